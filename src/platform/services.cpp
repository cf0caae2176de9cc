/*
 * Decides by plain text checks which addresses may be opened, which of them are web addresses and
 * which name a page of a given site. Nothing is parsed or decoded.
 */
#include "platform/services.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace platform {

namespace {

bool starts_with_scheme(std::string_view address, std::string_view scheme) {
    if (address.size() < scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(address[i])) != scheme[i]) return false;
    }
    return true;
}

}  // namespace

std::string printable_address(std::string_view address) {
    std::string out;
    for (char c : address) {
        // Unsigned, so that byte 0xe9 prints as \xe9 and not as a sign-extended value.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f) {
            out += c;
        } else {
            char code[8];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            out += code;
        }
    }
    return out;
}

bool is_openable_address(std::string_view address) {
    constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "market://"};
    bool scheme_ok = false;
    for (std::string_view scheme : kSchemes) {
        if (starts_with_scheme(address, scheme) && address.size() > scheme.size()) scheme_ok = true;
    }
    if (!scheme_ok) return false;
    for (char c : address) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7f) return false;  // controls, space, DEL, non-ASCII
    }
    return true;
}

std::string page_of_site(std::string_view address, std::string_view site) {
    // Requiring more than the site itself also keeps page from being empty, which front() needs.
    if (site.empty() || address.size() <= site.size() || address.substr(0, site.size()) != site) return "";
    const std::string_view page = address.substr(site.size());
    if (page.front() == '.') return "";  // no ".." nor hidden files
    // A slash, '?' or '#' fails here, so subfolders and queries give "" too.
    for (char c : page)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return "";
    return std::string(page);
}

bool is_web_address(std::string_view address) {
    return is_openable_address(address) && !starts_with_scheme(address, "market://");
}

}  // namespace platform
