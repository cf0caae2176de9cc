// Preference store: ints and texts by key. An absent int reads 0, an absent text "".
// Its bytes (the text form below) are kept where the backend keeps them, its PrefsStorage:
// a file replaced atomically on the desktop and in the tools (backends/posix/prefs_file.h),
// localStorage in a browser. Every flush writes the whole store; stored bytes that cannot
// be parsed are set aside, never overwritten, and the store starts empty.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

class Log;

// Where a store's bytes are kept. The store reads, parses and serialises; the storage only
// keeps bytes, and says in the log what it did about anything it found amiss.
class PrefsStorage {
public:
    virtual ~PrefsStorage() = default;
    enum class Found { Nothing, Bytes, Unreadable };
    // What is kept now, into `bytes`. Leftovers of an unfinished write are cleared first.
    virtual Found load(std::string& bytes, Log* log) = 0;
    // What load() found cannot be used (`problem`: "is corrupt", "cannot be read"): moves it
    // where nothing overwrites it and says so; the storage then holds nothing.
    virtual void set_aside(const char* problem, Log* log) = 0;
    // Replaces what is kept by `bytes` in one step: "" on success, else what went wrong
    // (what was kept stays as it was).
    virtual std::string persist(const std::string& bytes) = 0;
};

class Prefs {
public:
    using Value = std::variant<int, std::string>;

    int get_int(const std::string& key) const;
    std::string get_text(const std::string& key) const;
    void set_int(const std::string& key, int value);
    void set_text(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;
    void remove(const std::string& key);
    // One write of a batch: the text of `key`, or its removal when `text` is null.
    struct TextWrite {
        const std::string* key;
        const std::string* text;
    };
    // Leaves the store as set_text, and remove of a key it holds, one after the other would;
    // in one pass over it when the keys come in increasing order.
    void write_texts(std::span<const TextWrite> writes);
    void clear();
    const std::map<std::string, Value>& all() const { return values_; }

    // The store at the game's last rest. While a move is under way (held), a flush writes
    // that state instead of the live values, so what reaches the disk is always a moment
    // the game passed through at rest: a board with the counters of that same moment.
    void mark_rest();
    void hold_rest();
    bool holding() const { return rest_.has_value() && holding_; }
    // A value that is the player's at once, move or not: set live and in the held rest.
    void set_int_kept(const std::string& key, int value);
    // The move is abandoned (its scene ends): the live values go back to the held rest.
    void back_to_rest();
    // What a flush writes now.
    const std::map<std::string, Value>& to_write() const { return holding() ? *rest_ : values_; }

    // Binds the store to a storage and loads it. Nothing stored gives an empty store; bytes
    // that cannot be read or parsed are set aside (reported in the log) and the store starts
    // empty. Returns false only when that happened.
    bool attach(std::unique_ptr<PrefsStorage> storage, Log* log);
    void detach() { storage_.reset(); }
    // Binds the store to a storage without reading it: the next flush replaces what it keeps
    // with this store (how a tool hands the store over to a fresh process).
    void bind(std::unique_ptr<PrefsStorage> storage, Log* log) {
        storage_ = std::move(storage);
        log_ = log;
    }
    // Writes the whole store (no-op without a storage). Returns false when it cannot.
    bool flush();
    // A store whose written form passes `max_bytes` keeps every key `keep` says yes to and, of
    // the others, those that fit in key order: the rest are dropped at the next flush, which
    // says so in the log. A store someone filled is not rewritten whole at every flush.
    void limit_size(size_t max_bytes, std::function<bool(const std::string&)> keep) {
        max_bytes_ = max_bytes;
        keep_ = std::move(keep);
    }
    // What the last flush that failed said ("" when the last flush succeeded).
    const std::string& last_problem() const { return last_problem_; }
    bool dirty() const { return dirty_; }
    // Told before each write of the file, with the text about to be written (written false),
    // and again once it is on disk (written true); for tools that watch what reaches the disk.
    using FlushWatcher = std::function<void(const std::string& text, bool written)>;
    void watch_flushes(FlushWatcher watcher) { watcher_ = std::move(watcher); }

    // Text form of the store, and its parser (nullopt on any defect). The text starts with
    // kFirstLine.
    static constexpr std::string_view kFirstLine = "toon-merge prefs 1\n";
    static std::string serialize(const std::map<std::string, Value>& values);
    static std::optional<std::map<std::string, Value>> parse(const std::string& text);

private:
    std::map<std::string, Value> values_;
    std::unique_ptr<PrefsStorage> storage_;
    Log* log_ = nullptr;
    bool dirty_ = false;
    std::optional<std::map<std::string, Value>> rest_;
    bool holding_ = false;
    bool rest_dirty_ = false;  // the held rest changed since it was last written
    FlushWatcher watcher_;
    std::string last_problem_;
    size_t max_bytes_ = 0;  // 0: no limit
    std::function<bool(const std::string&)> keep_;
    // Drops keys as limit_size says, from the live values and the held rest; how many.
    size_t drop_past_limit();
};

}  // namespace platform
