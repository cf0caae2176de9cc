// Reading a dump: the raw text of the value at a dotted path ("board.2",
// "switches.IsFatchingStop", "guideLine.0.scale") of a JSON text. Scenario expectations and
// the tests read dumps with it.
#pragma once

#include <cctype>
#include <optional>
#include <string>
#include <string_view>

namespace app::sim::json_path {

inline size_t skip_space(std::string_view s, size_t i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    return i;
}

// The end of the value starting at i (no leading space).
inline size_t skip_value(std::string_view s, size_t i) {
    if (i >= s.size()) return i;
    if (s[i] == '"') {
        for (++i; i < s.size() && s[i] != '"'; ++i)
            if (s[i] == '\\') ++i;
        return i + 1;
    }
    if (s[i] == '{' || s[i] == '[') {
        int depth = 0;
        for (; i < s.size(); ++i) {
            if (s[i] == '"') {
                i = skip_value(s, i) - 1;
            } else if (s[i] == '{' || s[i] == '[') {
                ++depth;
            } else if (s[i] == '}' || s[i] == ']') {
                if (--depth == 0) return i + 1;
            }
        }
        return i;
    }
    while (i < s.size() && s[i] != ',' && s[i] != '}' && s[i] != ']' && !std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    return i;
}

// The member `key` of the object, or element `key` (a decimal index) of the array, at s.
inline std::optional<std::string_view> member(std::string_view s, std::string_view key) {
    size_t i = skip_space(s, 0);
    if (i >= s.size() || (s[i] != '{' && s[i] != '[')) return std::nullopt;
    const bool object = s[i] == '{';
    int index = 0;
    for (i = skip_space(s, i + 1); i < s.size() && s[i] != '}' && s[i] != ']';) {
        std::string_view name;
        if (object) {
            const size_t end = skip_value(s, i);
            name = s.substr(i + 1, end - i - 2);
            i = skip_space(s, skip_space(s, end) + 1);  // past the colon
        }
        const size_t end = skip_value(s, i);
        if (object ? name == key : std::to_string(index) == key) return s.substr(i, end - i);
        ++index;
        i = skip_space(s, end);
        if (i < s.size() && s[i] == ',') i = skip_space(s, i + 1);
    }
    return std::nullopt;
}

inline std::optional<std::string> at(std::string_view json, std::string_view path) {
    std::string_view value = json;
    while (!path.empty()) {
        const size_t dot = path.find('.');
        auto next = member(value, path.substr(0, dot));
        if (!next) return std::nullopt;
        value = *next;
        path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    }
    return std::string(value);
}

// The text without white space outside strings, to compare values however they are written.
inline std::string compact(std::string_view s) {
    std::string out;
    bool in_string = false;
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (in_string) {
            out += c;
            if (c == '\\' && i + 1 < s.size()) out += s[++i];
            else if (c == '"') in_string = false;
        } else if (c == '"') {
            in_string = true;
            out += c;
        } else if (!std::isspace(static_cast<unsigned char>(c))) {
            out += c;
        }
    }
    return out;
}

}  // namespace app::sim::json_path
