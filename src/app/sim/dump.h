// The simulator's dump: the state of the game as one line of JSON. Each top-level key is
// written by one section function, listed in dump.cpp's table; a new section is one more
// function there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace app::sim {

// A small JSON writer: commas and quoting are its business, the structure the caller's.
class Json {
public:
    Json& object();
    Json& array();
    Json& end();  // closes the innermost object or array
    Json& key(std::string_view name);
    Json& value(bool v);
    Json& value(int v);
    Json& value(long long v);
    Json& value(double v);
    Json& value(std::string_view v);
    Json& value(const char* v) { return value(std::string_view(v)); }
    Json& null();
    const std::string& text() const { return out_; }

private:
    void before_value();
    std::string out_;
    struct Level {
        char close;  // '}' or ']'
        bool first;  // nothing written in it yet
    };
    std::vector<Level> open_;
    bool after_key_ = false;
};

// What happened since the previous dump, gathered by the runner.
struct SinceLastDump {
    std::vector<std::string> log;     // developer log lines
    std::vector<std::string> sounds;  // one-shot clips played (named after the Music fields)
};

// The whole dump, one line, no newline.
std::string dump_line(const SinceLastDump& since);

// Every target on screen (app/watch/targets.h) as an array of objects {kind, name, x, y, w,
// h}, in screen pixels.
void write_targets(Json& j);

}  // namespace app::sim
