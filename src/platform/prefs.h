// Preference store: ints and texts by key. An absent int reads 0, an absent text "".
// Persisted to one file, replaced atomically (temporary file, rename, folder sync) on every
// flush, and only when the file there is a preference file; a file that cannot be parsed is
// moved aside and the store starts empty.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace platform {

class Log;

class Prefs {
public:
    using Value = std::variant<int, std::string>;

    int get_int(const std::string& key) const;
    std::string get_text(const std::string& key) const;
    void set_int(const std::string& key, int value);
    void set_text(const std::string& key, const std::string& value);
    bool has(const std::string& key) const;
    void remove(const std::string& key);
    void clear();
    const std::map<std::string, Value>& all() const { return values_; }

    // Binds the store to a file and loads it. A missing file gives an empty store.
    // An unreadable or corrupt file is renamed to "<path>.corrupt-<n>" (never overwritten)
    // and reported in the log. Returns false only when that happened.
    bool attach_file(const std::string& path, Log* log);
    void detach_file() { path_.reset(); }
    // Binds the store to a file without reading it: the next flush replaces the file with
    // this store (how a tool hands the store over to a fresh process).
    void bind_file(const std::string& path, Log* log) {
        path_ = path;
        log_ = log;
    }
    // Writes the whole store (no-op without a file). Returns false on an I/O error.
    bool flush();
    bool dirty() const { return dirty_; }
    // Told before each write of the file, with the text about to be written (written false),
    // and again once it is on disk (written true); for tools that watch what reaches the disk.
    using FlushWatcher = std::function<void(const std::string& text, bool written)>;
    void watch_flushes(FlushWatcher watcher) { watcher_ = std::move(watcher); }

    // Text form of the file, and its parser (nullopt on any defect).
    static std::string serialize(const std::map<std::string, Value>& values);
    static std::optional<std::map<std::string, Value>> parse(const std::string& text);

private:
    std::map<std::string, Value> values_;
    std::optional<std::string> path_;
    Log* log_ = nullptr;
    bool dirty_ = false;
    FlushWatcher watcher_;
};

}  // namespace platform
