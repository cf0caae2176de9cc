// Reading option values the same way in every command of the program.
#pragma once

#include <charconv>
#include <string>

namespace app::cli {

// The whole text is one number of type T (no sign for unsigned types, nothing after it).
template <class T>
bool parse_number(const std::string& text, T& out) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    auto [ptr, err] = std::from_chars(text.data(), end, out);
    return err == std::errc() && ptr == end;
}

constexpr int kMaxBoardSide = 200;

// "CxR": columns and grid tiles per column, each from 1 to kMaxBoardSide.
inline bool parse_board(const std::string& text, int& columns, int& rows) {
    const size_t x = text.find('x');
    int c = 0, r = 0;
    if (x == std::string::npos || !parse_number(text.substr(0, x), c) || !parse_number(text.substr(x + 1), r) ||
        c < 1 || r < 1 || c > kMaxBoardSide || r > kMaxBoardSide)
        return false;
    columns = c;
    rows = r;
    return true;
}

}  // namespace app::cli
