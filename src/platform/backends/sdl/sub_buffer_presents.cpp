/*
 * Finds GLX's functions at run time and uses them to copy rectangles of the back buffer to the
 * window. start() has to succeed first, with the renderer's context current: copy_ is set only
 * when the extension is listed, and it decides whether copy() does anything. copy() asks for the
 * current display and drawable afresh at each call, and clears copy_ once there is none, so the
 * caller can tell that partial presents have ended.
 */
#include "platform/backends/sdl/sub_buffer_presents.h"

#include <SDL.h>

#include <cstring>

namespace platform::sdl {

namespace {

constexpr int kGlxScreen = 0x800C;  // glXQueryContext: the context's screen

// Matches whole words of a space-separated list, so a longer extension name that merely contains
// the word does not count. A null list has no words.
bool has_word(const char* list, const char* word) {
    const size_t n = std::strlen(word);
    for (const char* at = list; at && (at = std::strstr(at, word)) != nullptr; at += n)
        if ((at == list || at[-1] == ' ') && (at[n] == ' ' || at[n] == '\0')) return true;
    return false;
}

}  // namespace

SubBufferPresents::~SubBufferPresents() {
    if (library_) SDL_UnloadObject(library_);
}

bool SubBufferPresents::start() {
    // SDL has loaded the library already when it draws through GLX: this only finds it.
    library_ = SDL_LoadObject("libGL.so.1");
    if (!library_) return false;
    using QueryContext = int (*)(void* display, void* context, int attribute, int* value);
    using QueryExtensions = const char* (*)(void* display, int screen);
    using GetProcAddress = void* (*)(const unsigned char* name);
    auto current_context = reinterpret_cast<GetCurrent>(SDL_LoadFunction(library_, "glXGetCurrentContext"));
    current_display_ = reinterpret_cast<GetCurrent>(SDL_LoadFunction(library_, "glXGetCurrentDisplay"));
    current_drawable_ = reinterpret_cast<GetCurrentDrawable>(SDL_LoadFunction(library_, "glXGetCurrentDrawable"));
    auto query_context = reinterpret_cast<QueryContext>(SDL_LoadFunction(library_, "glXQueryContext"));
    auto query_extensions = reinterpret_cast<QueryExtensions>(SDL_LoadFunction(library_, "glXQueryExtensionsString"));
    auto get_proc = reinterpret_cast<GetProcAddress>(SDL_LoadFunction(library_, "glXGetProcAddressARB"));
    // A context made through EGL is no GLX context: then there is none current.
    void* context = current_context ? current_context() : nullptr;
    void* display = current_display_ ? current_display_() : nullptr;
    int screen = 0;
    // glXQueryContext returns 0 on success. The extension is looked up by name because
    // glXGetProcAddressARB may return a pointer even for a function that is not supported.
    if (!context || !display || !current_drawable_ || !query_context || !query_extensions || !get_proc ||
        query_context(display, context, kGlxScreen, &screen) != 0 ||
        !has_word(query_extensions(display, screen), "GLX_MESA_copy_sub_buffer")) {
        SDL_UnloadObject(library_);
        library_ = nullptr;
        return false;
    }
    copy_ = reinterpret_cast<CopySubBuffer>(get_proc(reinterpret_cast<const unsigned char*>("glXCopySubBufferMESA")));
    return copy_ != nullptr;
}

// In a window 600 pixels high, a box at y 10 with height 20 goes to GLX as y 570, its lower edge
// counted from the bottom.
bool SubBufferPresents::copy(const std::vector<PixelBox>& boxes, int height) {
    void* display = copy_ ? current_display_() : nullptr;
    const unsigned long drawable = display ? current_drawable_() : 0;
    if (!drawable) {
        copy_ = nullptr;
        return false;
    }
    // OpenGL counts rows from the bottom.
    for (const PixelBox& b : boxes) copy_(display, drawable, b.x, height - b.y - b.h, b.w, b.h);
    return true;
}

}  // namespace platform::sdl
