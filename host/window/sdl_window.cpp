/*
 * Opens an OpenGL 3.3 core window through SDL and translates SDL's event queue into DeviceEvents.
 * open() sets the hints, starts SDL, creates the window and then the context, and passes the
 * handles on in a Devices struct, whose destructor also cleans up when a later step fails.
 * next_event() polls until it meets an event with a counterpart in the game's terms, converting
 * pointer positions to drawable pixels on the way. Controllers are opened and closed inside that
 * same loop, so pads work only while events are being polled.
 */
#include "host/window/sdl_window.hpp"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstdlib>
#include <map>

namespace host::window {

// Owns the handles and SDL itself: destroying one shuts SDL down for the whole process.
struct SdlWindow::Devices {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    // Keyed by instance id, the id that button, axis and removal events carry.
    std::map<SDL_JoystickID, SDL_GameController*> pads;

    // Controllers, context and window go before SDL_Quit, as their handles need SDL still running.
    // The null checks serve an open() that gave up halfway.
    ~Devices() {
        for (auto& [id, pad] : pads)
            SDL_GameControllerClose(pad);
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

namespace {

// Scancodes stand for positions on the keyboard, so W, A, S and D keep their places whatever the
// layout prints on them.
std::optional<Key> key_of(SDL_Scancode code) {
    switch (code) {
        case SDL_SCANCODE_W:
            return Key::w;
        case SDL_SCANCODE_A:
            return Key::a;
        case SDL_SCANCODE_S:
            return Key::s;
        case SDL_SCANCODE_D:
            return Key::d;
        case SDL_SCANCODE_UP:
            return Key::up;
        case SDL_SCANCODE_DOWN:
            return Key::down;
        case SDL_SCANCODE_LEFT:
            return Key::left;
        case SDL_SCANCODE_RIGHT:
            return Key::right;
        case SDL_SCANCODE_ESCAPE:
            return Key::escape;
        case SDL_SCANCODE_F12:
            return Key::f12;
        default:
            return std::nullopt;
    }
}

// SDL's A, B, X and Y are positions too: bottom, right, left and top. Shoulder buttons, the
// directional pad and the rest give nullopt, and next_event() passes over them.
std::optional<PadButton> button_of(Uint8 b) {
    switch (b) {
        case SDL_CONTROLLER_BUTTON_A:
            return PadButton::south;
        case SDL_CONTROLLER_BUTTON_B:
            return PadButton::east;
        case SDL_CONTROLLER_BUTTON_X:
            return PadButton::west;
        case SDL_CONTROLLER_BUTTON_Y:
            return PadButton::north;
        case SDL_CONTROLLER_BUTTON_START:
            return PadButton::start;
        case SDL_CONTROLLER_BUTTON_BACK:
            return PadButton::back;
        default:
            return std::nullopt;
    }
}

// The triggers are axes to SDL as well; they give nullopt and are skipped.
std::optional<PadAxis> axis_of(Uint8 a) {
    switch (a) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return PadAxis::left_x;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return PadAxis::left_y;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return PadAxis::right_x;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return PadAxis::right_y;
        default:
            return std::nullopt;
    }
}

// SDL leaves the text empty when it has recorded no error, hence the fallback.
std::string sdl_error() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no reason given";
}

}  // namespace

SdlWindow::SdlWindow(std::unique_ptr<Devices> devices) : devices_(std::move(devices)) {}
// Defined here because unique_ptr needs the complete Devices to delete it, and the header only
// declares that type.
SdlWindow::~SdlWindow() = default;

// The failure is set ahead of each stage, so after success it still reads no_opengl: callers must
// go by the returned pointer. Once d exists, an early return undoes everything through its
// destructor.
std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, OpenFailure& failure,
                                           std::string& why) {
    // The fingers are pointers of their own: the mouse SDL would make of them would press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // A window a person can see, or none: left to itself SDL falls back to drawing offscreen,
    // and the game would run on unseen. SDL_VIDEODRIVER still chooses any driver by name.
    // Wayland only with a compositor to talk to: its library complains out loud otherwise.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") ? "x11,wayland" : "x11");
    failure = OpenFailure::no_window;
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0) {
        why = sdl_error();
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
            why += " (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)";
        // No Devices exists yet to do this, and one subsystem may have started before the other
        // failed.
        SDL_Quit();
        return nullptr;
    }
    auto d = std::make_unique<Devices>();
    // These have to be set before the window is created, since they decide which pixel format it
    // gets.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    d->window =
        SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(1, options.width), std::max(1, options.height),
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!d->window) {
        why = sdl_error();
        return nullptr;
    }
    failure = OpenFailure::no_opengl;
    // Creating the context also makes it current, which the version query and glGetString below
    // depend on.
    d->context = SDL_GL_CreateContext(d->window);
    if (!d->context) {
        why = sdl_error();
        return nullptr;
    }
    // A context that says yes to 3.3 and then is less (a version forced down) is no good either.
    const int version = epoxy_gl_version();
    // epoxy gives ten times the major version plus the minor: 3.3 is 33 and 4.6 is 46.
    if (version < 33) {
        const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        why = "the driver offers OpenGL " + std::string(text ? text : "of an unknown version");
        return nullptr;
    }
    // Vsync paces the drawing to the display; without it the loop still runs on real time.
    if (SDL_GL_SetSwapInterval(-1) != 0) SDL_GL_SetSwapInterval(1);
    // make_unique cannot reach the private constructor.
    auto w = std::unique_ptr<SdlWindow>(new SdlWindow(std::move(d)));
    const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    w->gl_version_ = text ? text : "";
    return w;
}

// Asks SDL on each call, so a resize shows at once. The result is at least 1.
int SdlWindow::drawable_width() const {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(devices_->window, &w, &h);
    return std::max(1, w);
}

int SdlWindow::drawable_height() const {
    int w = 1, h = 1;
    SDL_GL_GetDrawableSize(devices_->window, &w, &h);
    return std::max(1, h);
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(devices_->window);
}

// The counter starts at an arbitrary point, so only the difference between two readings means
// anything.
double SdlWindow::seconds() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

// A break in the switch drops the event and polls again, so nullopt means that SDL's queue is
// empty and not that an event was unknown.
std::optional<DeviceEvent> SdlWindow::next_event() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        int ww = 1, wh = 1;
        SDL_GetWindowSize(devices_->window, &ww, &wh);
        // The mouse comes in window units, the drawing and the layout go by pixels.
        const float sx = static_cast<float>(drawable_width()) / static_cast<float>(std::max(1, ww));
        // With a 1280 x 720 window and a 2560 x 1440 drawable both factors are 2: a click at (100,
        // 50) becomes (200, 100).
        const float sy =
            static_cast<float>(drawable_height()) / static_cast<float>(std::max(1, wh));
        // Fingers arrive as fractions of the window, so they are multiplied by the whole size: 0.5
        // across 2560 pixels is 1280.
        const float fw = static_cast<float>(drawable_width());
        const float fh = static_cast<float>(drawable_height());
        switch (e.type) {
            case SDL_QUIT:
                return CloseRequested{};
            case SDL_WINDOWEVENT:
                // SDL normally follows the closing of the last window with SDL_QUIT, so one click
                // can yield CloseRequested twice.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) return CloseRequested{};
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                    return Resized{drawable_width(), drawable_height()};
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) return FocusLost{};
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // Auto-repeat is not a change of the key's state.
                if (e.key.repeat) break;
                if (auto k = key_of(e.key.keysym.scancode))
                    return KeyChange{*k, e.type == SDL_KEYDOWN};
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT)
                    break;
                // The empty PointerId is the mouse: finger false, id 0.
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    return PointerDown{{},
                                       static_cast<float>(e.button.x) * sx,
                                       static_cast<float>(e.button.y) * sy};
                return PointerUp{
                    {}, static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy};
            // Motion is reported with the button up as well; InputMapping ignores it for want of a
            // matching down.
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                return PointerMove{
                    {}, static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy};
            case SDL_FINGERDOWN:
                return PointerDown{{true, e.tfinger.fingerId}, e.tfinger.x * fw, e.tfinger.y * fh};
            case SDL_FINGERMOTION:
                return PointerMove{{true, e.tfinger.fingerId}, e.tfinger.x * fw, e.tfinger.y * fh};
            case SDL_FINGERUP:
                return PointerUp{{true, e.tfinger.fingerId}, e.tfinger.x * fw, e.tfinger.y * fh};
            case SDL_CONTROLLERDEVICEADDED:
                if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) {
                    // In this one event `which` is a device index; the others carry the instance
                    // id, so that is fetched for the map's key.
                    const SDL_JoystickID id =
                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
                    // SDL counts the opens of a controller, so for an id already in the map this
                    // close undoes just the extra one.
                    if (!devices_->pads.emplace(id, pad).second) SDL_GameControllerClose(pad);
                }
                break;
            case SDL_CONTROLLERDEVICEREMOVED:
                // A controller that was not opened here is not reported as removed.
                if (auto it = devices_->pads.find(e.cdevice.which); it != devices_->pads.end()) {
                    SDL_GameControllerClose(it->second);
                    devices_->pads.erase(it);
                    return PadRemoved{e.cdevice.which};
                }
                break;
            case SDL_CONTROLLERBUTTONDOWN:
            case SDL_CONTROLLERBUTTONUP:
                if (auto b = button_of(e.cbutton.button))
                    return PadButtonChange{e.cbutton.which, *b, e.type == SDL_CONTROLLERBUTTONDOWN};
                break;
            case SDL_CONTROLLERAXISMOTION:
                if (auto a = axis_of(e.caxis.axis))
                    return PadAxisChange{
                        // Raw values run from -32768 to 32767. Dividing by 32767 makes full right
                        // exactly 1 and full left slightly less than -1, which the max brings back
                        // to -1.
                        e.caxis.which, *a,
                        std::max(-1.0f, static_cast<float>(e.caxis.value) / SDL_JOYSTICK_AXIS_MAX)};
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

}  // namespace host::window
