#pragma once
// The runtime: owns the world objects of the active scene (and those kept across loads), the
// clock, the routines and delayed calls, the type registry and the assets, and runs the frame on
// the platform it was given. One Runtime is one running game; nothing in it is global.
//
// The frame's order is the table frame_steps() (printed in docs/runtime.md). Within a phase
// components run in the order they joined it. Components that become live during a frame join the
// phases at the next frame; those that stop being live leave at once.
//
// Structural changes made while the frame or a hook runs:
//   destroy           queued; hooks and freeing at the end of the frame
//   load_scene        at the end of the frame
//   load_scene_now    refused inside a frame (use load_scene); elsewhere at once
//   set_active, set_enabled, set_parent, add_component    at once; a walk of the tree that the
//                     change reaches stops where the change made it stale
//   a collider leaving the simulation (disabled, deactivated, destroyed)    its touching pairs
//                     end at once: both sides' exit hooks run while both are still valid
// Memory of whatever is destroyed is freed at the start of the next frame, so a hook, an event
// or a routine that is still on the stack never runs on freed memory; Refs read absent at once.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.hpp"
#include "host/clock.hpp"
#include "host/delayed_calls.hpp"
#include "host/gui/gui.hpp"
#include "host/handle.hpp"
#include "host/log.hpp"
#include "host/object.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/platform/physics_world.hpp"
#include "host/platform/platform.hpp"
#include "host/random.hpp"
#include "host/routine_scheduler.hpp"
#include "host/runtime_slots.hpp"
#include "host/scene_source.hpp"
#include "host/type_registry.hpp"

namespace host {

class Template;

namespace detail {
// The runtime's platform and the headless doubles that fill its empty slots. It is a base of
// Runtime, so the language builds it before every member and destroys it after them all: nothing
// the runtime holds can outlive the doubles it may still call on the way out, however the
// members are ordered.
class RuntimePlatform {
protected:
    explicit RuntimePlatform(const Platform& given) : platform_(given) {}
    HeadlessPlatform fallback_;
    Platform platform_;
};
}  // namespace detail

class Runtime : private detail::RuntimePlatform {
public:
    /// A runtime on this platform; every empty slot that has a headless double gets the runtime's
    /// own.
    explicit Runtime(const Platform& platform = {});
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // ---- subsystems ----
    [[nodiscard]] Log& log() { return *platform_.log; }
    [[nodiscard]] Clock& clock() { return clock_; }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    [[nodiscard]] TypeRegistry& types() { return types_; }
    [[nodiscard]] HandleTable& handles() { return handles_; }
    [[nodiscard]] Assets& assets() { return assets_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] DelayedCalls& delayed_calls() { return delayed_; }
    [[nodiscard]] Random& random() { return random_; }
    /// The game's own state kept once per runtime, by type (host/runtime_slots.hpp).
    template <class T>
    [[nodiscard]] T& slot() {
        return slots_.get<T>();
    }

    // ---- the platform ----
    [[nodiscard]] const Platform& platform() const { return platform_; }
    [[nodiscard]] SettingsStore& store() { return *platform_.store; }
    [[nodiscard]] AppServices& app() { return *platform_.app; }
    [[nodiscard]] Input& input() { return *platform_.input; }
    [[nodiscard]] Vibration& vibration() { return *platform_.vibration; }
    [[nodiscard]] AudioOutput& audio() { return *platform_.audio; }
    /// The screen's size in pixels, and the gui pass's labels drawn onto it.
    [[nodiscard]] Screen& screen() { return *platform_.screen; }
    /// The network (host/platform/http_client.hpp); null when the run has none.
    [[nodiscard]] HttpClient* http() { return platform_.http; }
    /// Immediate-mode drawing of the gui pass (host/gui/gui.hpp).
    [[nodiscard]] Gui& gui() { return gui_; }
    /// Master volume of everything heard, 0 to 1.
    [[nodiscard]] float listener_volume() const;
    void set_listener_volume(float v);
    /// Configuration the executable reads (store web host, ad units...): text by key.
    [[nodiscard]] std::string setting(std::string_view key, std::string_view def = {}) const {
        auto it = settings_.find(key);
        return it == settings_.end() ? std::string(def) : it->second;
    }
    void set_setting(std::string key, std::string value) {
        settings_[std::move(key)] = std::move(value);
    }
    [[nodiscard]] const std::string& persistent_data_path() const { return data_path_; }
    void set_persistent_data_path(std::string p) { data_path_ = std::move(p); }

    /// The game asks to quit: the run ends after the current frame.
    void quit() { quit_requested_ = true; }
    [[nodiscard]] bool quit_requested() const { return quit_requested_; }

    // ---- the frame ----
    /// One step of the frame: its name, what it does, and the runtime's function that does it.
    struct FrameStep {
        std::string_view name;
        std::string_view what;
        void (Runtime::*run)();
        /// The component phase whose hooks this step runs, if any (host/frame_phases.hpp).
        std::optional<Phase> phase = std::nullopt;
    };
    /// The frame, in order.
    [[nodiscard]] static std::span<const FrameStep> frame_steps();
    /// Runs one frame that lasted dt real seconds. Refused (an error line) from inside a frame.
    void step(double dt);
    /// True while step() runs.
    [[nodiscard]] bool in_frame() const { return in_frame_; }

    // ---- world objects ----
    /// A new active object, a root of the active scene or a child of parent.
    Object& create_object(std::string name, Object* parent = nullptr);
    /// Queues the object and its subtree for destruction at the end of the frame.
    void destroy(Object& obj);
    void destroy(Component& c);
    /// Keeps this root object (and its subtree) alive across scene loads.
    void keep_across_loads(Object& root);
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    /// Object by path from a root ("Menu/Buttons/Start"), active or not; nullptr when absent.
    [[nodiscard]] Object* find(std::string_view path) const;
    /// Every component of type T on objects active in the world, in tree order.
    template <class T>
    [[nodiscard]] std::vector<T*> find_all(bool include_inactive = false) const;

    // ---- templates and built-in resources ----
    void add_resource(const Template& t);
    /// Built-in template by name ("Ads_Mediator"); nullptr when there is none.
    [[nodiscard]] const Template* resource(std::string_view name) const;
    /// A copy of the template, active, under parent (a root when null).
    Object* instantiate(const Template& t, Object* parent = nullptr);

    // ---- scenes ----
    void set_scene_source(SceneSource* s) { scenes_ = s; }
    [[nodiscard]] SceneSource* scene_source() const { return scenes_; }
    /// Number of the active scene in the build list (-1 before the first load).
    [[nodiscard]] int active_scene() const { return active_scene_; }
    /// Scenes brought up so far, a scene that reloads itself included.
    [[nodiscard]] std::uint64_t scene_loads() const { return scene_loads_; }
    /// Replaces the active scene now (to start a run); false when it cannot be loaded, and
    /// refused inside a frame, where load_scene replaces it at the frame's end instead.
    bool load_scene_now(int number);
    /// Replaces the active scene at the end of this frame; false (and an error line) when the
    /// number is not in the build list or the scene has problems.
    bool load_scene(int number);
    /// Starts a background load; nullptr (and an error line) when it cannot be loaded.
    std::shared_ptr<const AsyncLoad> load_scene_async(int number);
    /// Frames a background load takes from progress 0 to 0.9 (headless).
    void set_load_frames(int frames) { load_frames_ = frames < 1 ? 1 : frames; }
    /// Builds the navigation world's mesh (Platform::navigation) from the scene's static boxes
    /// and its NavMeshSettings; done when a scene has loaded, and by whoever builds a world in
    /// code. Nothing without a navigation world.
    void rebuild_navigation();
    /// True while a scene is being built: hooks are held back until it is complete.
    [[nodiscard]] bool building_scene() const { return building_; }

    /// Holds every hook back while a tree of objects is built (a scene or a template copy);
    /// activate() then runs creation for the new tree as a whole.
    class HeldHooks {
    public:
        explicit HeldHooks(Runtime& rt) : rt_(rt), was_(rt.building_) { rt.building_ = true; }
        ~HeldHooks() { rt_.building_ = was_; }
        HeldHooks(const HeldHooks&) = delete;
        HeldHooks& operator=(const HeldHooks&) = delete;

    private:
        Runtime& rt_;
        bool was_;
    };
    /// Brings a tree built under HeldHooks to life: creation and enable where it is active.
    void activate(Object& new_root);

    /// Live components in one phase (for tests and benchmarks).
    [[nodiscard]] std::size_t phase_size(Phase phase) const;

private:
    friend class Object;
    friend class Component;

    struct PhaseList {
        std::vector<Component*> items;
        bool dirty = false;
    };

    // lifecycle plumbing used by Object and Component
    void register_object(Object& o);
    void register_component(Component& c);
    void release_component(Component& c);
    void release_handles(Object& subtree);
    void refresh_activity(Object& o, bool parent_active);
    void enable_component(Component& c);
    void disable_component(Component& c);
    void component_added(Component& c);

    // the frame's steps, in frame_steps() order
    static constexpr auto frame_table();
    static constexpr bool phases_follow_the_list();
    void frame_time();
    void run_start_phase();
    void advance_loads();
    void poll_sdks();
    void run_physics();
    template <Phase P>
    void run_hooks();
    void run_routines();
    void run_delayed();
    void run_gui();
    void frame_end();

    void run_phase(Phase phase);
    /// Runs the phase's hooks, calling before(component) ahead of each.
    template <class Before>
    void run_phase(Phase phase, Before before);
    void compact(PhaseList& list);
    void dispatch_contacts();
    /// Ends at once every touching pair with a collider on this object (or this one collider),
    /// which is leaving the simulation: both sides get their exit hook while both are still valid.
    void end_contacts(const Object* object, const Collider* collider);
    void flush_destruction();
    void destroy_now(Object& o);
    void run_destruction_hooks(Object& o);
    void teardown_scene();
    bool switch_scene(int number);
    bool valid_scene(int number);

    Clock clock_;
    HandleTable handles_;
    TypeRegistry types_;
    Assets assets_;
    RoutineScheduler routines_;
    DelayedCalls delayed_;
    Random random_;
    // Before the objects: the components' destruction hooks clear their slots while tearing down.
    RuntimeSlots slots_;
    Gui gui_{platform_};

    std::string data_path_ = ".";
    std::map<std::string, std::string, std::less<>> settings_;
    bool quit_requested_ = false;

    std::vector<std::unique_ptr<Object>> roots_;
    std::uint32_t roots_version_ = 0;  // as Object::children_version_, for the roots
    // Destroyed objects and components, their hooks run and their handles released, kept until
    // the next frame begins (see the header comment).
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> component_graveyard_;
    PhaseList phases_[phase_count];
    std::vector<Ref<Component>> joining_;
    std::vector<Ref<Object>> destroy_objects_;
    std::vector<Ref<Component>> destroy_components_;
    struct Touch {
        Ref<Collider> a, b;
        std::uint64_t key;  // slots of a (high) and b (low)
        bool trigger;       // a trigger contact (either is a trigger), else a solid one
        [[nodiscard]] bool same(const Touch& t) const {
            return key == t.key && a == t.a && b == t.b && trigger == t.trigger;
        }
    };
    // The pairs touching since the last physics step, sorted by key; a pair that leaves the
    // simulation in between is taken out at once (end_contacts).
    std::vector<Touch> touching_;
    std::vector<ContactPair> contact_scratch_;

    std::map<std::string, const Template*, std::less<>> resources_;  // by name
    SceneSource* scenes_ = nullptr;
    int active_scene_ = -1;
    int requested_scene_ = -1;
    std::uint64_t scene_loads_ = 0;
    struct PendingLoad {
        std::shared_ptr<AsyncLoad> load;
        int frames = 0;  // frames it has advanced; progress is worked out from it, not summed
    };
    std::vector<PendingLoad> loads_;
    int load_frames_ = 6;
    double frame_dt_ = 0;  // the dt of the frame that runs
    bool building_ = false;
    bool in_frame_ = false;
    bool switching_ = false;
};

// ---- templates ----

namespace detail {
template <class T>
const TypeInfo& registry_entry(Runtime& runtime) {
    return runtime.types().ensure<T>();
}
}  // namespace detail

template <class T>
std::vector<T*> Runtime::find_all(bool include_inactive) const {
    std::vector<T*> out;
    for (const auto& r : roots_)
        r->get_components_in_children(out, include_inactive);
    if (!include_inactive) {
        std::erase_if(out, [](T* c) { return !c->enabled(); });
    }
    return out;
}

}  // namespace host
