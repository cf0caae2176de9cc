/*
 * Encodes an image to PNG in memory before any file is touched, and decodes files through
 * stb_image into RGBA rows without padding. Both directions report failure through one helper.
 */
#include "render/png.h"

#include <stb_image.h>
#include <stb_image_write.h>

#include <cstdio>

#include "platform/backends/posix/atomic_write.h"

namespace render {

namespace {

// A screenshot replaces only a PNG image: the eight bytes every PNG file starts with.
constexpr platform::FileKind kPngFile{"PNG image", std::string_view("\x89PNG\r\n\x1a\n", 8)};

// Returns false in every case, so a caller can return its result directly; a null error drops the
// message.
bool fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

bool write_png(const Image& img, const std::string& path, std::string* error) {
    // The encoder gets a bare pointer and trusts w and h, so a shorter buffer would be read past
    // its end: 2 x 3 pixels need 24 bytes.
    if (img.empty() || img.rgba.size() != static_cast<size_t>(img.w) * img.h * 4)
        return fail(error, "cannot write " + path + ": the image is empty or its size does not match its pixels");
    std::string bytes;
    // Captures nothing, so that it converts to the plain function pointer stb takes; the string
    // comes in through `to`.
    auto append = [](void* to, void* data, int size) {
        static_cast<std::string*>(to)->append(static_cast<const char*>(data), static_cast<size_t>(size));
    };
    if (!stbi_write_png_to_func(append, &bytes, img.w, img.h, 4, img.rgba.data(), img.w * 4))
        return fail(error, "cannot write " + path + ": the image could not be encoded");
    // An empty string means success.
    if (std::string problem = platform::write_file_atomically(path, bytes, kPngFile); !problem.empty())
        return fail(error, problem);
    return true;
}

bool read_png(const std::string& path, Image& out, std::string* error) {
    out = Image{};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return fail(error, "cannot read " + path + ": no such file or no permission");
    int w = 0, h = 0, channels = 0;
    // The final 4 makes stb expand grey or RGB files to four channels, whatever `channels`
    // reports.
    unsigned char* pixels = stbi_load_from_file(file, &w, &h, &channels, 4);
    std::fclose(file);
    if (!pixels)
        return fail(error,
                    "cannot read " + path + ": " + (stbi_failure_reason() ? stbi_failure_reason() : "not a PNG"));
    out.w = w;
    out.h = h;
    out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}

}  // namespace render
