// Reading and writing images as PNG files (screenshots, previews, test fixtures).
#pragma once

#include <string>

#include "render/canvas.h"

namespace render {

// Writes img as an 8-bit RGBA PNG, atomically; an existing file is replaced only when it is a
// PNG image (never a link, folder or other file). On failure returns false and says why.
bool write_png(const Image& img, const std::string& path, std::string* error = nullptr);
// Reads a PNG into out as RGBA. On failure returns false, leaves out empty and says why.
bool read_png(const std::string& path, Image& out, std::string* error = nullptr);

}  // namespace render
