// The one place the stb single-header libraries are compiled (font, PNG write, PNG read).
// Their folder is a system include directory of the build, so their own warnings stay quiet.

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>
