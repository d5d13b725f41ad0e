// The SDL functions the program uses (the desktop host's window, the sound of the audio streamer),
// loaded from the SDL library at their first call: a headless run never asks for a window or a sound
// device and so never loads SDL and the display and sound libraries behind it, which would be a good
// share of the program's start. Without the library every call fails the way SDL reports failure (no
// video, no window, no event, no audio device).
#include <SDL.h>

#include <cstddef>
#include <tuple>

#include "platform/foundation/LazyLibrary.h"

namespace {

void* findSymbol(const char* name) {
    static void* const library = platform::LazyLibrary::open({"libSDL2-2.0.so.0", "libSDL2.so"});
    return platform::LazyLibrary::symbol({library}, name);
}

}  // namespace

#define PAPERLARK_SDL_FORWARD(result, name, parameters, arguments, failed) \
    PAPERLARK_FORWARD(findSymbol, result, name, parameters, arguments, failed)
#define PAPERLARK_SDL_FORWARD_VOID(name, parameters, arguments) \
    PAPERLARK_FORWARD_VOID(findSymbol, name, parameters, arguments)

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
PAPERLARK_SDL_FORWARD(int, SDL_CaptureMouse, (SDL_bool enabled), (enabled), -1)
PAPERLARK_SDL_FORWARD(SDL_Keymod, SDL_GetModState, (void), (), KMOD_NONE)
PAPERLARK_SDL_FORWARD(int, SDL_GetDisplayUsableBounds, (int display, SDL_Rect* rect), (display, rect), -1)
PAPERLARK_SDL_FORWARD_VOID(SDL_SetWindowMinimumSize, (SDL_Window * window, int w, int h), (window, w, h))
PAPERLARK_SDL_FORWARD_VOID(SDL_SetWindowSize, (SDL_Window * window, int w, int h), (window, w, h))
PAPERLARK_SDL_FORWARD_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
PAPERLARK_SDL_FORWARD(int, SDL_GetRendererOutputSize, (SDL_Renderer * renderer, int* w, int* h), (renderer, w, h), -1)
PAPERLARK_SDL_FORWARD(int, SDL_SetRenderDrawColor, (SDL_Renderer * renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a),
                      (renderer, r, g, b, a), -1)
// The desktop clipboard.
PAPERLARK_SDL_FORWARD(int, SDL_SetClipboardText, (const char* text), (text), -1)
PAPERLARK_SDL_FORWARD(char*, SDL_GetClipboardText, (void), (), nullptr)
PAPERLARK_SDL_FORWARD_VOID(SDL_free, (void* memory), (memory))

// Sound.
PAPERLARK_SDL_FORWARD(Uint32, SDL_WasInit, (Uint32 flags), (flags), 0)
PAPERLARK_SDL_FORWARD(const char*, SDL_GetCurrentAudioDriver, (void), (), nullptr)
// The wanted and obtained formats keep the types of SDL's own declaration.
namespace {
template <typename Function>
struct Parameters;
template <typename Result, typename... Arguments>
struct Parameters<Result(Arguments...)> {
    template <std::size_t index>
    using At = std::tuple_element_t<index, std::tuple<Arguments...>>;
};
using OpenAudio = Parameters<decltype(SDL_OpenAudioDevice)>;
}  // namespace
PAPERLARK_SDL_FORWARD(SDL_AudioDeviceID, SDL_OpenAudioDevice,
                      (const char* device, int iscapture, OpenAudio::At<2> desired, OpenAudio::At<3> obtained,
                       int allowed_changes),
                      (device, iscapture, desired, obtained, allowed_changes), 0)
PAPERLARK_SDL_FORWARD_VOID(SDL_PauseAudioDevice, (SDL_AudioDeviceID device, int pause_on), (device, pause_on))
PAPERLARK_SDL_FORWARD_VOID(SDL_CloseAudioDevice, (SDL_AudioDeviceID device), (device))
