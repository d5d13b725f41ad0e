#include "platform/host/DesktopHost.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <utility>

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SyncWait.h"
#include "platform/host/HostKeyboard.h"
#include "platform/host/HostPointer.h"
#include "platform/render/DisplayFrame.h"
#include "platform/ui/Pasteboard.h"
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

// Desktop pixels per point for a phone screen of size on this display: 2 where twice its size fits
// the display's usable area, else 1, or the fraction that fits a smaller display.
float fittingScale(Size size) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
    const float fit = std::min(float(usable.w) / size.width, float(usable.h) / size.height);
    if (fit >= 2) return 2;
    if (fit >= 1) return 1;
    return std::max(0.25f, fit);
}

// The window objects of one run. The window can be resized: the phone screen is drawn anew at the
// scale that fills it keeping the phone's aspect (so text stays sharp), centred on black.
class Session {
public:
    ~Session() {
        if (texture_) SDL_DestroyTexture(texture_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }

    bool open(const DesktopHostOptions& options) {
        if (!videoReady()) return false;
        points_ = options.screenSize;
        const float scale = options.scale > 0 ? options.scale : fittingScale(points_);
        const int width = int(std::lround(points_.width * scale));
        const int height = int(std::lround(points_.height * scale));
        window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window_) return false;
        SDL_SetWindowMinimumSize(window_, int(points_.width / 2), int(points_.height / 2));
        // Software drawing works on every display, virtual ones included.
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) return false;
        resized();
        return true;
    }

    // The window's size changed (or was first set): the scale and the place of the screen in it.
    void resized() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) SDL_GetWindowSize(window_, &w, &h);
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        pixelsPerWindowUnit_ = ww > 0 ? float(w) / float(ww) : 1;
        scale_ = std::max(0.1f, std::min(float(w) / points_.width, float(h) / points_.height));
        place_ = {(w - pixelWidth()) / 2, (h - pixelHeight()) / 2, pixelWidth(), pixelHeight()};
    }

    float scale() const { return scale_; }
    void setSize(int width, int height) { SDL_SetWindowSize(window_, width, height); }
    // The phone screen's drawing in pixels.
    int pixelWidth() const { return int(std::ceil(points_.width * scale_)); }
    int pixelHeight() const { return int(std::ceil(points_.height * scale_)); }

    // A mouse position (window units) in the phone screen's points.
    Point toPoints(int x, int y) const {
        return {(float(x) * pixelsPerWindowUnit_ - float(place_.x)) / scale_,
                (float(y) * pixelsPerWindowUnit_ - float(place_.y)) / scale_};
    }

    void present(const Surface& surface) {
        if (!surface || surface.pixelWidth() != place_.w || surface.pixelHeight() != place_.h) return;
        if (!texture_ || textureWidth_ != place_.w || textureHeight_ != place_.h) {
            if (texture_) SDL_DestroyTexture(texture_);
            texture_ =
                SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, place_.w, place_.h);
            if (!texture_) return;
            textureWidth_ = place_.w;
            textureHeight_ = place_.h;
        }
        cairo_surface_t* s = surface.get();
        cairo_surface_flush(s);
        // cairo's ARGB32 is SDL's ARGB8888 on this machine's byte order.
        SDL_UpdateTexture(texture_, nullptr, cairo_image_surface_get_data(s), cairo_image_surface_get_stride(s));
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderCopy(renderer_, texture_, nullptr, &place_);
        SDL_RenderPresent(renderer_);
    }

private:
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
    Size points_;
    float scale_ = 1;
    float pixelsPerWindowUnit_ = 1;
    SDL_Rect place_{};
    int textureWidth_ = 0;
    int textureHeight_ = 0;
};

// A key press to the keyboard path; returns whether anything took it.
bool handleKey(const SDL_Keysym& key, HostKeyboard& keyboard) {
    unsigned mods = 0;
    if (key.mod & KMOD_SHIFT) mods |= ModShift;
    if (key.mod & KMOD_CTRL) mods |= ModControl;
    if (mods & ModControl) {
        // The shortcut's letter is the key's own on a Latin layout; on another (Cyrillic, Greek) it is
        // the letter the same key carries on the standard layout, as desktop programs take it.
        if (key.sym >= SDLK_a && key.sym <= SDLK_z) return keyboard.shortcut(char(key.sym));
        if (key.scancode >= SDL_SCANCODE_A && key.scancode <= SDL_SCANCODE_Z && (key.sym < 0x20 || key.sym > 0x7e))
            return keyboard.shortcut(char('a' + (key.scancode - SDL_SCANCODE_A)));
    }
    switch (key.sym) {
        case SDLK_BACKSPACE:
            return keyboard.key(HostKey::Backspace, mods);
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return keyboard.key(HostKey::Return, mods);
        case SDLK_ESCAPE:
            return keyboard.key(HostKey::Escape, mods);
        case SDLK_TAB:
            return keyboard.key(HostKey::Tab, mods);
        case SDLK_DELETE:
            return keyboard.key(HostKey::Delete, mods);
        case SDLK_LEFT:
            return keyboard.key(HostKey::Left, mods);
        case SDLK_RIGHT:
            return keyboard.key(HostKey::Right, mods);
        case SDLK_HOME:
            return keyboard.key(HostKey::Home, mods);
        case SDLK_END:
            return keyboard.key(HostKey::End, mods);
        case SDLK_UP:
            return keyboard.key(HostKey::Up, mods);
        case SDLK_DOWN:
            return keyboard.key(HostKey::Down, mods);
        case SDLK_PAGEUP:
            return keyboard.key(HostKey::PageUp, mods);
        case SDLK_PAGEDOWN:
            return keyboard.key(HostKey::PageDown, mods);
        default:
            return false;
    }
}

// The session of the running run(), for the calls from its loop.
Session* running = nullptr;

// A key pressed with Control is a shortcut: the letter a non-Latin layout also sends as text for it is
// not typed.
bool textOfAShortcut = false;

// Feeds one SDL event to the window; returns whether it may have changed the screen.
bool handle(const SDL_Event& e, Session& session, HostPointer& pointer, HostKeyboard& keyboard) {
    double now = RunLoop::main().now();
    auto at = [&session](int x, int y) { return session.toPoints(x, y); };
    switch (e.type) {
        case SDL_QUIT:
            stopRequested = true;
            return false;
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            // The release comes to this window wherever the mouse is let go, also past its edge.
            SDL_CaptureMouse(SDL_TRUE);
            pointer.press(at(e.button.x, e.button.y), now);
            return true;
        case SDL_MOUSEMOTION:
            if (!pointer.isPressed()) return false;
            // A release the window never heard (let go outside it, before the capture took): the press
            // ends where the mouse was last seen held, not wherever it comes back.
            if ((e.motion.state & SDL_BUTTON_LMASK) == 0) {
                pointer.releaseWhereLastSeen(now);
                return true;
            }
            pointer.move(at(e.motion.x, e.motion.y), now);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.button != SDL_BUTTON_LEFT) return false;
            SDL_CaptureMouse(SDL_FALSE);
            pointer.release(at(e.button.x, e.button.y), now);
            return true;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            float direction = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.f : 1.f;
            const unsigned mods = (SDL_GetModState() & KMOD_CTRL) ? unsigned(ModControl) : 0u;
            pointer.wheel(at(x, y), float(e.wheel.x) * direction, float(e.wheel.y) * direction, mods);
            return true;
        }
        case SDL_TEXTINPUT:
            if (std::exchange(textOfAShortcut, false)) return false;
            return keyboard.typeText(e.text.text);
        case SDL_KEYDOWN: {
            textOfAShortcut = (e.key.keysym.mod & KMOD_CTRL) != 0 && (e.key.keysym.mod & KMOD_ALT) == 0;
            // The scroll keys move what lies under the mouse.
            int x = 0, y = 0;
            SDL_GetMouseState(&x, &y);
            keyboard.setPointer(at(x, y));
            return handleKey(e.key.keysym, keyboard);
        }
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                session.resized();
                return true;
            }
            // Another window took the mouse mid-press: its release will not come here.
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pointer.isPressed()) {
                SDL_CaptureMouse(SDL_FALSE);
                pointer.releaseWhereLastSeen(now);
                return true;
            }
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

void DesktopHost::stop() {
    stopRequested = true;
}

float DesktopHost::scale() {
    return running ? running->scale() : 0;
}

void DesktopHost::setWindowSize(int width, int height) {
    if (running && width > 0 && height > 0) running->setSize(width, height);
}

int DesktopHost::framesDrawn() {
    return frames;
}

bool DesktopHost::run(const std::shared_ptr<View>& window, const DesktopHostOptions& given) {
    if (!window || given.scale < 0) return false;
    DesktopHostOptions options = given;
    if (options.screenSize.width <= 0 || options.screenSize.height <= 0)
        options.screenSize = Screen::main().bounds().size;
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
    // Copy and paste reach the desktop's other programs while the window runs.
    Pasteboard::connectClipboard({[]() -> std::optional<std::string> {
                                      char* text = SDL_GetClipboardText();
                                      if (!text) return std::nullopt;
                                      std::string copy = text;
                                      SDL_free(text);
                                      return copy;
                                  },
                                  [](const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }});
    running = &session;
    RunLoop& loop = RunLoop::main();
    double started = loop.now();
    bool dirty = true;
    // While a synchronous request holds the main thread: frames go on, input made meanwhile is dropped.
    SyncWait::setHook([&] {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            if (e.type == SDL_QUIT) stopRequested = true;
            if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) session.resized();
            // A button let go now ends a press from before the wait as cancelled, never as a later click.
            if (e.type == SDL_MOUSEBUTTONUP) handle(e, session, pointer, keyboard);
        }
        window->layoutIfNeeded();
        session.present(renderDisplayFrame(*window, options.screenSize, session.scale()));
        ++frames;
    });
    while (!stopRequested) {
        SDL_Event e;
        // Short waits keep timers on time without spinning.
        if (SDL_WaitEventTimeout(&e, 8)) {
            dirty |= handle(e, session, pointer, keyboard);
            while (SDL_PollEvent(&e)) dirty |= handle(e, session, pointer, keyboard);
        }
        if (loop.runPending() > 0) dirty = true;
        if (dirty && !stopRequested) {
            window->layoutIfNeeded();
            session.present(renderDisplayFrame(*window, options.screenSize, session.scale()));
            ++frames;
            dirty = false;
            if (options.afterFrame) options.afterFrame();
        }
        if (options.maxSeconds > 0 && loop.now() - started >= options.maxSeconds) break;
    }
    SyncWait::setHook({});
    SDL_StopTextInput();
    Pasteboard::connectClipboard({});
    running = nullptr;
    return true;
}

}  // namespace platform
