// ToonIdRecords, TileNameRecords, ShotRecords: the packed undo stacks.
#include "board/undo_records.h"

#include <algorithm>

#include "game_state/player_numbers.h"

namespace {

// Signed numbers as unsigned ones, small either way: 0, -1, 1, -2 ... become 0, 1, 2, 3 ...
uint64_t zigzag(int64_t v) { return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63); }
int64_t unzigzag(uint64_t u) { return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1); }

}  // namespace

// ---------------------------------------------------------------- packed entries

void PackedEntries::pop_back() {
    bytes_.resize(starts_.back());
    starts_.pop_back();
}

void PackedEntries::put(uint64_t value) {
    while (value >= 0x80) {
        bytes_.push_back(static_cast<uint8_t>(value | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<uint8_t>(value));
}

std::vector<uint64_t> PackedEntries::numbers(size_t k) const {
    const size_t end = k + 1 < starts_.size() ? starts_[k + 1] : bytes_.size();
    std::vector<uint64_t> out;
    uint64_t value = 0;
    int shift = 0;
    for (size_t at = starts_[k]; at < end; ++at) {
        value |= static_cast<uint64_t>(bytes_[at] & 0x7f) << shift;
        shift += 7;
        if (bytes_[at] & 0x80) continue;
        out.push_back(value);
        value = 0;
        shift = 0;
    }
    return out;
}

// ---------------------------------------------------------------- toon ids

void ToonIdRecords::push_back(std::span<const int> ids) {
    begin_entry();
    for (int id : ids) put(zigzag(id));
}

std::string ToonIdRecords::operator[](size_t k) const {
    std::string text;
    for (uint64_t n : numbers(k)) text += std::to_string(unzigzag(n)) + ",";
    return text;
}

// ---------------------------------------------------------------- tile names

uint32_t TileNameRecords::index_of(std::string_view name) {
    if (auto it = index_.find(name); it != index_.end()) return it->second;
    const auto index = static_cast<uint32_t>(names_.size());
    names_.emplace_back(name);
    index_.emplace(names_.back(), index);
    return index;
}

// An entry is pairs (start, length): a run of `length` consecutive names of the table from
// `start`, which is kept as its distance from where the run before ended.
void TileNameRecords::push_back(std::span<const std::string_view> names) {
    begin_entry();
    int64_t run_end = 0;
    for (size_t i = 0; i < names.size();) {
        const uint32_t start = index_of(names[i]);
        uint32_t length = 1;
        // The run goes on while the next name is the table's next one: names are kept once, so
        // a comparison tells, and only a name past the table's end is looked up (added there).
        while (i + length < names.size()) {
            const uint32_t next = start + length;
            const std::string_view name = names[i + length];
            if (next < names_.size() ? names_[next] != name : index_of(name) != next) break;
            ++length;
        }
        put(zigzag(static_cast<int64_t>(start) - run_end));
        put(length);
        run_end = static_cast<int64_t>(start) + length;
        i += length;
    }
}

std::string TileNameRecords::operator[](size_t k) const {
    const std::vector<uint64_t> runs = numbers(k);
    std::string text;
    int64_t run_end = 0;
    for (size_t r = 0; r + 1 < runs.size(); r += 2) {
        const int64_t start = run_end + unzigzag(runs[r]);
        run_end = start + static_cast<int64_t>(runs[r + 1]);
        for (int64_t n = start; n < run_end; ++n) text += names_[static_cast<size_t>(n)] + ",";
    }
    return text;
}

// ---------------------------------------------------------------- shot toon ids

void ShotRecords::push_back(const std::string& text) {
    const std::optional<int> value = player_numbers::parse_int(text);
    const bool as_number = value && std::to_string(*value) == text;
    if (!as_number) texts_.emplace_back(values_.size(), text);
    values_.push_back(as_number ? *value : 0);
}

void ShotRecords::pop_back() {
    values_.pop_back();
    if (!texts_.empty() && texts_.back().first == values_.size()) texts_.pop_back();
}

std::string ShotRecords::operator[](size_t k) const {
    auto it = std::lower_bound(texts_.begin(), texts_.end(), k, [](const auto& t, size_t at) { return t.first < at; });
    return it != texts_.end() && it->first == k ? it->second : std::to_string(values_[k]);
}
