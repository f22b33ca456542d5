#pragma once
// Everything the runtime asks of the machine it runs on, handed to it once, when it is made. The
// headless runner, the tests and the window front-end each put together their own (see
// HeadlessPlatform); the runtime fills a slot left empty with its own headless double, or leaves
// it empty for the kinds a run may go without (physics, network, ads, navigation, window).
//
// A new platform kind is one interface under host/ and one slot here.
namespace host {

class Log;
class SettingsStore;
class AppServices;
class Input;
class Vibration;
class AudioOutput;
class Screen;
class PhysicsWorld;
class HttpClient;
class AdSdk;
class AnalyticsSdk;
class Navigation;
class Window;

struct Platform {
    Log* log = nullptr;              // the capture of the game's info and error lines
    SettingsStore* store = nullptr;  // the player's progress
    AppServices* app = nullptr;      // addresses, package identifier, reachability, keep awake
    Input* input = nullptr;          // keys, axes and touches
    Vibration* vibration = nullptr;
    AudioOutput* audio = nullptr;       // what is heard
    Screen* screen = nullptr;           // its size, and the gui pass's labels
    PhysicsWorld* physics = nullptr;    // the physics world: none, no contacts
    HttpClient* http = nullptr;         // none: no network
    AdSdk* ads = nullptr;               // none: no ads
    AnalyticsSdk* analytics = nullptr;  // none: events are not sent
    Navigation* navigation = nullptr;   // none: no paths
    Window* window = nullptr;           // none: headless
};

}  // namespace host
