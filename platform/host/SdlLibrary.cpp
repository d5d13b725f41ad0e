// The SDL functions the desktop host uses, loaded from the SDL library at their first call: a
// headless run never asks for a window and so never loads SDL and the display and sound libraries
// behind it, which would be a good share of the program's start. Without the library every call
// fails the way SDL reports failure (no video, no window, no event).
#include <SDL.h>
#include <dlfcn.h>

namespace {

void* library() {
    static void* const handle = [] {
        void* h = ::dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        return h ? h : ::dlopen("libSDL2.so", RTLD_NOW | RTLD_LOCAL);
    }();
    return handle;
}

template <typename Function>
Function* symbol(const char* name) {
    void* handle = library();
    return handle ? reinterpret_cast<Function*>(::dlsym(handle, name)) : nullptr;
}

}  // namespace

// Each function forwards to the library's own; `failed` is what it gives without the library.
#define PAPERLARK_SDL_FORWARD(result, name, parameters, arguments, failed) \
    extern "C" result name parameters {                                     \
        static auto* const real = symbol<decltype(name)>(#name);            \
        if (!real) return failed;                                           \
        return real arguments;                                              \
    }
#define PAPERLARK_SDL_FORWARD_VOID(name, parameters, arguments) \
    extern "C" void name parameters {                           \
        static auto* const real = symbol<decltype(name)>(#name); \
        if (real) real arguments;                               \
    }

PAPERLARK_SDL_FORWARD(int, SDL_InitSubSystem, (Uint32 flags), (flags), -1)
PAPERLARK_SDL_FORWARD(const char*, SDL_GetCurrentVideoDriver, (void), (), nullptr)
PAPERLARK_SDL_FORWARD(const char*, SDL_GetError, (void), (), "the SDL library cannot be loaded")
PAPERLARK_SDL_FORWARD(SDL_Window*, SDL_CreateWindow, (const char* title, int x, int y, int w, int h, Uint32 flags),
                      (title, x, y, w, h, flags), nullptr)
PAPERLARK_SDL_FORWARD(SDL_Renderer*, SDL_CreateRenderer, (SDL_Window * window, int index, Uint32 flags),
                      (window, index, flags), nullptr)
PAPERLARK_SDL_FORWARD(SDL_Texture*, SDL_CreateTexture,
                      (SDL_Renderer * renderer, Uint32 format, int access, int w, int h),
                      (renderer, format, access, w, h), nullptr)
PAPERLARK_SDL_FORWARD(int, SDL_UpdateTexture,
                      (SDL_Texture * texture, const SDL_Rect* rect, const void* pixels, int pitch),
                      (texture, rect, pixels, pitch), -1)
PAPERLARK_SDL_FORWARD(int, SDL_RenderClear, (SDL_Renderer * renderer), (renderer), -1)
PAPERLARK_SDL_FORWARD(int, SDL_RenderCopy,
                      (SDL_Renderer * renderer, SDL_Texture* texture, const SDL_Rect* source, const SDL_Rect* target),
                      (renderer, texture, source, target), -1)
PAPERLARK_SDL_FORWARD_VOID(SDL_RenderPresent, (SDL_Renderer * renderer), (renderer))
PAPERLARK_SDL_FORWARD_VOID(SDL_DestroyTexture, (SDL_Texture * texture), (texture))
PAPERLARK_SDL_FORWARD_VOID(SDL_DestroyRenderer, (SDL_Renderer * renderer), (renderer))
PAPERLARK_SDL_FORWARD_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
PAPERLARK_SDL_FORWARD_VOID(SDL_StartTextInput, (void), ())
PAPERLARK_SDL_FORWARD_VOID(SDL_StopTextInput, (void), ())
PAPERLARK_SDL_FORWARD(int, SDL_WaitEventTimeout, (SDL_Event * event, int timeout), (event, timeout), 0)
PAPERLARK_SDL_FORWARD(int, SDL_PollEvent, (SDL_Event * event), (event), 0)
PAPERLARK_SDL_FORWARD(int, SDL_PushEvent, (SDL_Event * event), (event), -1)
PAPERLARK_SDL_FORWARD(Uint32, SDL_GetMouseState, (int* x, int* y), (x, y), 0)
