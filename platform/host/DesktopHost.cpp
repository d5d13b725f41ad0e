#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <cairo.h>

#include <atomic>
#include <cstring>
#include <string>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

std::atomic<bool> stopRequested{false};
std::atomic<int> frames{0};

// SDL's video part starts once and stays for the process: shutting it down unloads the display
// libraries, and runs after the first would pay for loading them again.
bool videoReady() {
    static const bool ready = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return ready;
}

// The window objects of one run.
class Session {
public:
    ~Session() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open(const DesktopHostOptions& options) {
        if (!videoReady()) return false;
        width_ = int(options.screenSize.width * options.scale);
        height_ = int(options.screenSize.height * options.scale);
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width_,
                                   height_, SDL_WINDOW_SHOWN);
        if (!window_) return false;
        // Software drawing works on every display, virtual ones included.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        return texture_ != nullptr;
    }

    void present(const Surface& surface) {
        if (!surface || surface.pixelWidth() != width_ || surface.pixelHeight() != height_) return;
        cairo_surface_t* s = surface.get();
        cairo_surface_flush(s);
        // cairo's ARGB32 is SDL's ARGB8888 on this machine's byte order.
        SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
};

// Feeds one SDL event to the window; returns whether it may have changed the screen.
bool handle(const SDL_Event& e, float scale, HostPointer& pointer, HostKeyboard& keyboard) {
    double now = RunLoop::main().now();
    auto at = [scale](int x, int y) { return Point{float(x) / scale, float(y) / scale}; };
    switch (e.type) {
    case SDL_QUIT:
        stopRequested = true;
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        pointer.press(at(e.button.x, e.button.y), now);
        return true;
    case SDL_MOUSEMOTION:
        if (!pointer.isPressed()) return false;
        pointer.move(at(e.motion.x, e.motion.y), now);
        return true;
    case SDL_MOUSEBUTTONUP:
        if (e.button.button != SDL_BUTTON_LEFT) return false;
        pointer.release(at(e.button.x, e.button.y), now);
        return true;
    case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        float direction = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
        pointer.wheel(at(x, y), float(e.wheel.x) * direction, float(e.wheel.y) * direction);
        return true;
    }
    case SDL_TEXTINPUT:
        return keyboard.typeText(e.text.text);
    case SDL_KEYDOWN:
        if (e.key.keysym.sym == SDLK_BACKSPACE) return keyboard.backspace();
        if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) return keyboard.returnKey();
        return false;
    case SDL_WINDOWEVENT:
        return e.window.event == SDL_WINDOWEVENT_EXPOSED;
    default:
        return false;
    }
}

}  // namespace

bool DesktopHost::displayAvailable() {
    if (!videoReady()) return false;
    // SDL falls back to drivers that open no window anyone can see; those count as no display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const std::string name = driver ? driver : "";
    return !name.empty() && name != "offscreen" && name != "dummy" && name != "evdev";
}

void DesktopHost::stop() { stopRequested = true; }

int DesktopHost::framesDrawn() { return frames; }

bool DesktopHost::run(const std::shared_ptr<View>& window, const DesktopHostOptions& given) {
    if (!window || given.scale <= 0) return false;
    DesktopHostOptions options = given;
    if (options.screenSize.width <= 0 || options.screenSize.height <= 0) options.screenSize = Screen::main().bounds().size;
    Session session;
    if (!session.open(options)) {
        Log::line(std::string("desktop host: no window: ") + SDL_GetError());
        return false;
    }
    stopRequested = false;
    frames = 0;
    HostPointer pointer(window);
    HostKeyboard keyboard(window);
    SDL_StartTextInput();
    RunLoop& loop = RunLoop::main();
    double started = loop.now();
    bool dirty = true;
    // While a synchronous request holds the main thread: frames go on, input made meanwhile is dropped.
    SyncWait::setHook([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e))
            if (e.type == SDL_QUIT) stopRequested = true;
        window->layoutIfNeeded();
        session.present(renderView(*window, options.screenSize, options.scale));
        ++frames;
    });
    while (!stopRequested) {
        SDL_Event e;
        // Short waits keep timers on time without spinning.
        if (SDL_WaitEventTimeout(&e, 8)) {
            dirty |= handle(e, options.scale, pointer, keyboard);
            while (SDL_PollEvent(&e)) dirty |= handle(e, options.scale, pointer, keyboard);
        }
        if (loop.runPending() > 0) dirty = true;
        if (dirty && !stopRequested) {
            window->layoutIfNeeded();
            session.present(renderView(*window, options.screenSize, options.scale));
            ++frames;
            dirty = false;
            if (options.afterFrame) options.afterFrame();
        }
        if (options.maxSeconds > 0 && loop.now() - started >= options.maxSeconds) break;
    }
    SyncWait::setHook({});
    SDL_StopTextInput();
    return true;
}

}  // namespace platform
