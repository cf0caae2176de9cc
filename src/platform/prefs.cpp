/*
 * Holds typed values in a sorted map and turns them to and from one strict, line-based text. The
 * setters change only memory and raise dirty_; flush() serialises what to_write() picks, the live
 * map or a held snapshot of it, and hands the text to the storage. attach() goes the other way and
 * accepts nothing but the form serialize() writes, so one damaged line rejects the whole text. The
 * snapshot needs its calls in order: mark_rest() takes it, hold_rest() makes flushes use it,
 * back_to_rest() drops it.
 */
#include "platform/prefs.h"

#include <charconv>
#include <string_view>
#include <vector>

#include "platform/log.h"

namespace platform {

namespace {

constexpr std::string_view kHeader = Prefs::kFirstLine.substr(0, Prefs::kFirstLine.size() - 1);

// Tabs separate fields and newlines end lines, so neither may stand raw in a key or text. The
// backslash is doubled so that a real backslash followed by t does not come back as a tab.
std::string escape(const std::string& raw) {
    std::string out;
    out.reserve(raw.size());
    for (char c : raw) {
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '\t': out += "\\t"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            default: out += c;
        }
    }
    return out;
}

// Reverses escape(); nullopt on an unknown escape or a raw character escape() never leaves.
std::optional<std::string> unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\t' || c == '\n' || c == '\r') return std::nullopt;
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i == text.size()) return std::nullopt;
        switch (text[i]) {
            case '\\': out += '\\'; break;
            case 't': out += '\t'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            default: return std::nullopt;
        }
    }
    return out;
}

// Only the exact form serialize() writes: no sign but '-', no leading zeros, no "-0".
template <typename Int>
std::optional<Int> parse_number(std::string_view text) {
    Int value{};
    const char* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // from_chars alone would take 007 as 7; writing the value back gives "7", which differs, so
    // the text is refused. An out-of-range number has already failed through result.ec.
    if (std::to_string(value) != text) return std::nullopt;
    return value;
}

// n separators give n + 1 pieces, empty ones included. The pieces are views into `text`, which
// must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    while (true) {
        const size_t at = text.find(separator, start);
        if (at == std::string_view::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace

// A key that holds a text reads 0 here, just as an absent one does; get_text() likewise gives ""
// for an int.
int Prefs::get_int(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return 0;
    const int* value = std::get_if<int>(&it->second);
    return value ? *value : 0;
}

std::string Prefs::get_text(const std::string& key) const {
    const auto it = values_.find(key);
    if (it == values_.end()) return {};
    const std::string* value = std::get_if<std::string>(&it->second);
    return value ? *value : std::string();
}

void Prefs::set_int(const std::string& key, int value) {
    values_[key] = value;
    dirty_ = true;
}

void Prefs::set_text(const std::string& key, const std::string& value) {
    values_[key] = value;
    dirty_ = true;
}

bool Prefs::has(const std::string& key) const { return values_.count(key) != 0; }

void Prefs::remove(const std::string& key) {
    values_.erase(key);
    dirty_ = true;
}

// `at` is the first entry not below the current key. It is walked forward while keys rise or
// repeat; a key smaller than the one before starts a fresh lookup, so unsorted input gives the
// same result at a higher cost.
void Prefs::write_texts(std::span<const TextWrite> writes) {
    auto at = values_.end();
    const std::string* previous = nullptr;
    for (const TextWrite& w : writes) {
        const std::string& key = *w.key;
        if (!previous || key < *previous) at = values_.lower_bound(key);
        else
            while (at != values_.end() && at->first < key) ++at;
        previous = w.key;
        const bool held = at != values_.end() && at->first == key;
        if (w.text) {
            if (held) at->second = *w.text;
            else at = values_.emplace_hint(at, key, *w.text);
            dirty_ = true;
        } else if (held) {
            at = values_.erase(at);
            dirty_ = true;
        }
    }
}

// The snapshot goes too: were it still held, the next flush would write the old values instead of
// the empty store.
void Prefs::clear() {
    values_.clear();
    rest_.reset();
    holding_ = false;
    dirty_ = true;
}

// The map's order puts the keys in the strictly rising order parse() demands, and the count in the
// end line lets it notice lost entries.
std::string Prefs::serialize(const std::map<std::string, Value>& values) {
    std::string text(kHeader);
    text += '\n';
    for (const auto& [key, value] : values) {
        if (const int* number = std::get_if<int>(&value)) {
            text += "i\t" + escape(key) + '\t' + std::to_string(*number) + '\n';
        } else {
            text += "t\t" + escape(key) + '\t' + escape(std::get<std::string>(value)) + '\n';
        }
    }
    text += "end\t" + std::to_string(values.size()) + '\n';
    return text;
}

std::optional<std::map<std::string, Prefs::Value>> Prefs::parse(const std::string& text) {
    // Every line ends with a newline, so the piece after the last one must be empty.
    std::vector<std::string_view> lines = split(text, '\n');
    // An empty store is the shortest valid text: first line, end line and the empty piece, three
    // in all.
    if (lines.size() < 3 || !lines.back().empty()) return std::nullopt;
    lines.pop_back();
    if (lines.front() != kHeader) return std::nullopt;

    const std::vector<std::string_view> end_line = split(lines.back(), '\t');
    if (end_line.size() != 2 || end_line[0] != "end") return std::nullopt;
    const auto count = parse_number<size_t>(end_line[1]);
    if (!count || *count != lines.size() - 2) return std::nullopt;

    std::map<std::string, Value> values;
    const std::string* previous_key = nullptr;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::vector<std::string_view> fields = split(lines[i], '\t');
        if (fields.size() != 3) return std::nullopt;
        std::optional<std::string> key = unescape(fields[1]);
        if (!key) return std::nullopt;
        // Keys are written sorted: an equal key is a duplicate, a smaller one a damaged file.
        if (previous_key && !(*previous_key < *key)) return std::nullopt;
        Value value;
        if (fields[0] == "i") {
            const auto number = parse_number<int>(fields[2]);
            if (!number) return std::nullopt;
            value = *number;
        } else if (fields[0] == "t") {
            std::optional<std::string> content = unescape(fields[2]);
            if (!content) return std::nullopt;
            value = std::move(*content);
        } else {
            return std::nullopt;
        }
        // Points at the key inside the map, whose entries do not move as others are added; the
        // local `key` has been moved from and ends with this pass.
        previous_key = &values.emplace(std::move(*key), std::move(value)).first->first;
    }
    return values;
}

bool Prefs::attach(std::unique_ptr<PrefsStorage> storage, Log* log) {
    storage_ = std::move(storage);
    log_ = log;
    values_.clear();
    dirty_ = false;
    rest_.reset();
    holding_ = false;
    if (!storage_) return true;

    std::string bytes;
    const PrefsStorage::Found found = storage_->load(bytes, log_);
    if (found == PrefsStorage::Found::Nothing) return true;
    std::optional<std::map<std::string, Value>> values;
    if (found == PrefsStorage::Found::Bytes) values = parse(bytes);
    if (values) {
        values_ = std::move(*values);
        return true;
    }
    storage_->set_aside(found == PrefsStorage::Found::Bytes ? "is corrupt" : "cannot be read", log_);
    return false;
}

void Prefs::mark_rest() {
    rest_ = values_;
    holding_ = false;
    rest_dirty_ = true;
}

void Prefs::hold_rest() {
    if (rest_) holding_ = true;
}

// Writing to both maps puts the value into a flush made during a hold and keeps back_to_rest()
// from undoing it. rest_dirty_ is raised because flush() would otherwise skip a held rest it has
// already written.
void Prefs::set_int_kept(const std::string& key, int value) {
    set_int(key, value);
    if (rest_) (*rest_)[key] = value;
    rest_dirty_ = true;
}

// Without a hold the live values stay and only the snapshot is dropped. Comparing first avoids
// marking the store dirty when the move changed nothing.
void Prefs::back_to_rest() {
    if (holding() && values_ != *rest_) {
        values_ = *rest_;
        dirty_ = true;
    }
    rest_.reset();
    holding_ = false;
}

size_t Prefs::drop_past_limit() {
    size_t dropped = 0;
    for (std::map<std::string, Value>* values : {&values_, rest_ ? &*rest_ : nullptr}) {
        if (!values) continue;
        const auto line_size = [](const std::pair<const std::string, Value>& kv) {
            const std::string* text = std::get_if<std::string>(&kv.second);
            // 11 is the length of the longest int, -2147483648; the 4 are the type letter, two
            // tabs and the newline.
            return kv.first.size() + (text ? text->size() : 11) + 4;
        };
        size_t total = kFirstLine.size() + 16;
        for (const auto& kv : *values)
            if (keep_(kv.first)) total += line_size(kv);
        for (auto it = values->begin(); it != values->end();) {
            if (keep_(it->first)) {
                ++it;
                continue;
            }
            total += line_size(*it);
            // A dropped entry's size stays in the total, so the first one that does not fit also
            // shuts out the droppable keys after it. With a limit of 100 and 90 used, a line of 20
            // makes 110 and goes, and so does a following line of 5.
            if (total <= max_bytes_) {
                ++it;
                continue;
            }
            it = values->erase(it);
            dropped += values == &values_;
        }
    }
    return dropped;
}

// Does not look at dirty_: without a hold, each call with a storage writes. On failure both dirty
// flags keep their state, so a later flush tries again, and a watcher gets only the first of its
// two calls.
bool Prefs::flush() {
    if (!storage_) return true;
    // A held rest already on disk is not written again (credits in a chain flush nothing).
    if (holding() && !rest_dirty_) return true;
    std::string text = serialize(to_write());
    if (max_bytes_ > 0 && keep_ && text.size() > max_bytes_) {
        const size_t before = text.size();
        const size_t dropped = drop_past_limit();
        text = serialize(to_write());
        if (log_)
            log_->warn("prefs: the store had grown to " + std::to_string(before) + " bytes, past its limit of " +
                       std::to_string(max_bytes_) + "; dropped " + std::to_string(dropped) +
                       " keys the game does not use and kept all of its own");
    }
    if (watcher_) watcher_(text, false);
    const std::string problem = storage_->persist(text);
    last_problem_ = problem;
    if (!problem.empty()) {
        if (log_) log_->warn("prefs: " + problem);
        return false;
    }
    // During a hold only the snapshot was written, so the live changes still count as unsaved.
    if (!holding()) dirty_ = false;
    rest_dirty_ = false;
    if (watcher_) watcher_(text, true);
    return true;
}

}  // namespace platform
