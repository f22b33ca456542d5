#pragma once
// The runtime: owns the world objects of the active scene (and those kept across loads), the
// clock, the routines and delayed calls, the type registry, the assets and the platform services,
// and runs the frame. One Runtime is one running game; nothing in it is global.
//
// One frame, step(dt), in this order:
//   1. time       the clock advances (game time by dt x time scale, real time by dt)
//   2. start      components that became live since the last frame run on_start (in the order
//                 they became live), then join the per-frame phases
//   3. loading    background scene loads advance their progress
//   4. physics    for each 0.02 s of game time owed: on_physics_tick, then the trigger contacts of
//                 that step, sorted: every exit, then enter, then stay
//   5. tick       on_tick
//   6. routines   timed routines whose wait is over resume (frame waits, then game time, then
//                 real time; ties in start order)
//   7. delayed    delayed calls that are due run (by due time, then scheduling order)
//   8. late tick  on_late_tick, then the ik pass, then the gui pass
//   9. end        destruction is flushed, then a requested scene replaces the active one
// Within a phase components run in the order they joined it. Components that become live during
// a frame join the phases at the next frame; those that stop being live leave at once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/assets.hpp"
#include "host/clock.hpp"
#include "host/delayed_calls.hpp"
#include "host/handle.hpp"
#include "host/log.hpp"
#include "host/object.hpp"
#include "host/platform/app_services.hpp"
#include "host/platform/input.hpp"
#include "host/random.hpp"
#include "host/routine_scheduler.hpp"
#include "host/type_registry.hpp"

namespace host {

class SettingsStore;
class Collider;
class Template;

/// Where scenes come from: the build list of numbered scene files.
class SceneSource {
public:
    virtual ~SceneSource() = default;
    [[nodiscard]] virtual int scene_count() const = 0;
    [[nodiscard]] virtual std::string scene_name(int number) const = 0;
    /// Checks scene `number` (reading it if needed); false, with every problem logged, when it
    /// cannot be built. Nothing in the runtime changes.
    virtual bool prepare_scene(int number, Runtime& runtime) = 0;
    /// Builds the prepared scene's objects as new roots of the runtime (which holds their hooks
    /// back until the whole scene is built).
    virtual void build_scene(int number, Runtime& runtime) = 0;
};

/// A background scene load: progress runs from 0 to 0.9, then the scene activates at the end of
/// that frame and the load reports done.
struct AsyncLoad {
    int scene = -1;
    float progress = 0.0f;
    bool done = false;
    bool failed = false;
};

/// One overlap of two colliders in a physics step, as reported by the physics world.
struct ContactPair {
    Ref<Collider> a, b;
};

/// The physics world's view of which trigger volumes overlap what, once per physics step.
class ContactSource {
public:
    virtual ~ContactSource() = default;
    virtual void step(double fixed_step) = 0;
    virtual void overlaps(std::vector<ContactPair>& out) = 0;
};

class Runtime {
public:
    Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;
    ~Runtime();

    // ---- subsystems ----
    [[nodiscard]] Log& log() { return log_; }
    [[nodiscard]] Clock& clock() { return clock_; }
    [[nodiscard]] const Clock& clock() const { return clock_; }
    [[nodiscard]] TypeRegistry& types() { return types_; }
    [[nodiscard]] HandleTable& handles() { return handles_; }
    [[nodiscard]] Assets& assets() { return assets_; }
    [[nodiscard]] RoutineScheduler& routines() { return routines_; }
    [[nodiscard]] DelayedCalls& delayed_calls() { return delayed_; }
    [[nodiscard]] Input& input() { return input_; }
    [[nodiscard]] Random& random() { return random_; }

    // ---- platform services (headless doubles until replaced) ----
    [[nodiscard]] SettingsStore& store() { return *store_; }
    void set_store(SettingsStore& s) { store_ = &s; }
    [[nodiscard]] AppServices& app() { return *app_; }
    void set_app(AppServices& a) { app_ = &a; }
    [[nodiscard]] Vibration& vibration() { return *vibration_; }
    void set_vibration(Vibration& v) { vibration_ = &v; }
    /// Master volume of everything heard, 0 to 1.
    [[nodiscard]] float listener_volume() const { return listener_volume_; }
    void set_listener_volume(float v) { listener_volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }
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
    void set_contact_source(ContactSource* s) { contacts_ = s; }

    // ---- the frame ----
    /// Runs one frame that lasted dt real seconds.
    void step(double dt);

    // ---- world objects ----
    /// A new active object, a root of the active scene or a child of parent.
    Object& create_object(std::string name, Object* parent = nullptr);
    /// Queues the object and its subtree for destruction at the end of the frame.
    void destroy(Object& obj);
    void destroy(Component& c);
    /// Keeps this root object (and its subtree) alive across scene loads.
    void keep_across_loads(Object& root);
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
    /// Object by path from a root ("Canvas/Menu/Play"), active or not; nullptr when absent.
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
    /// Replaces the active scene now (used to start a run); false when it cannot be loaded.
    bool load_scene_now(int number);
    /// Replaces the active scene at the end of this frame; false (and an error line) when the
    /// number is not in the build list or the scene has problems.
    bool load_scene(int number);
    /// Starts a background load; nullptr (and an error line) when it cannot be loaded.
    std::shared_ptr<const AsyncLoad> load_scene_async(int number);
    /// Frames a background load takes from progress 0 to 0.9 (headless).
    void set_load_frames(int frames) { load_frames_ = frames < 1 ? 1 : frames; }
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
    [[nodiscard]] std::size_t phase_size(int phase) const;

private:
    friend class Object;
    friend class Component;

    struct PhaseList {
        std::vector<Component*> items;
        bool dirty = false;
    };

    // lifecycle plumbing used by Object and Component
    void register_object(Object& o);
    void release_object(Object& o);
    void register_component(Component& c);
    void release_component(Component& c);
    void refresh_activity(Object& o, bool parent_active);
    void enable_component(Component& c);
    void disable_component(Component& c);
    void component_added(Component& c);

    void run_start_phase();
    void run_phase(int phase, void (Component::*hook)());
    void compact(PhaseList& list);
    void run_physics_step();
    void dispatch_contacts();
    void flush_destruction();
    void destroy_now(Object& o);
    void run_destruction_hooks(Object& o);
    void teardown_scene();
    bool switch_scene(int number);
    void advance_loads();
    bool valid_scene(int number);

    Log log_;
    Clock clock_;
    HandleTable handles_;
    TypeRegistry types_;
    Assets assets_;
    RoutineScheduler routines_;
    DelayedCalls delayed_;
    Input input_;
    Random random_;

    std::unique_ptr<SettingsStore> own_store_;
    HeadlessAppServices own_app_;
    HeadlessVibration own_vibration_;
    SettingsStore* store_;
    AppServices* app_ = &own_app_;
    Vibration* vibration_ = &own_vibration_;
    float listener_volume_ = 1.0f;
    std::string data_path_ = ".";
    std::map<std::string, std::string, std::less<>> settings_;
    ContactSource* contacts_ = nullptr;

    std::vector<std::unique_ptr<Object>> roots_;
    PhaseList phases_[phase_count];
    std::vector<Ref<Component>> joining_;
    std::vector<Ref<Object>> destroy_objects_;
    std::vector<Ref<Component>> destroy_components_;
    struct Touch {
        Ref<Collider> a, b;
        std::uint64_t key;  // slots of a (high) and b (low)
    };
    std::vector<Touch> touching_;  // the last physics step's overlaps, sorted by key
    std::vector<ContactPair> contact_scratch_;

    std::vector<const Template*> resources_;
    SceneSource* scenes_ = nullptr;
    int active_scene_ = -1;
    int requested_scene_ = -1;
    struct PendingLoad {
        std::shared_ptr<AsyncLoad> load;
        int frames = 0;  // frames it has advanced; progress is worked out from it, not summed
    };
    std::vector<PendingLoad> loads_;
    int load_frames_ = 6;
    bool building_ = false;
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
