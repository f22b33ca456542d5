#pragma once
// A world object: a node of a scene's ordered tree with a name, a tag, an active flag, a transform
// and components. Its parent owns it; the runtime owns the roots. Destroying it is deferred to the
// end of the frame; until then it stays usable.
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "host/component.hpp"
#include "host/handle.hpp"
#include "host/math.hpp"
#include "host/value.hpp"

namespace host {

class Runtime;
class Object;
struct TypeInfo;

namespace detail {
/// T's registry entry in this runtime (defined in runtime.hpp).
template <class T>
const TypeInfo& registry_entry(Runtime& runtime);
}  // namespace detail

/// The axes a move or turn is given in: the world's, or the object's own (turned with it).
enum class Space { world, self };
inline std::span<const std::string_view> enum_names(Space) {
    static constexpr std::string_view names[] = {"world", "self"};
    return names;
}

/// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(Object& owner) : owner_(owner) {}
    // A copy would share the stamp of the original.
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    [[nodiscard]] const Vec3& local_position() const { return local_position_; }
    void set_local_position(Vec3 p) {
        local_position_ = p;
        touch();
    }
    [[nodiscard]] const Quat& local_rotation() const { return local_rotation_; }
    void set_local_rotation(Quat r) {
        local_rotation_ = r;
        touch();
    }
    [[nodiscard]] const Vec3& local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        touch();
    }
    /// Moves on with every write of a local value (even of the value it had), and no two writes
    /// anywhere share one: while an object's stamp and its ancestors' stay the same, its world
    /// pose is the one worked out before. The physics world looks at this instead of comparing
    /// every local value up to the root each step.
    [[nodiscard]] std::uint64_t stamp() const { return stamp_; }

    [[nodiscard]] Vec3 position() const;  // world position
    void set_position(Vec3 world);
    [[nodiscard]] Quat rotation() const;  // world rotation
    void set_rotation(Quat world);
    [[nodiscard]] Vec3 lossy_scale() const;
    /// A point given in this object's local space, in world space.
    [[nodiscard]] Vec3 transform_point(Vec3 local) const;
    [[nodiscard]] Vec3 inverse_transform_point(Vec3 world) const;

    /// Moves the object by offset metres: along the world's axes, or along its own axes as it is
    /// turned in the world (its scale and its parents' scale do not stretch the move).
    void translate(Vec3 offset, Space space);
    /// Turns the object by the angles in degrees (about z, then x, then y, as Quat::euler):
    /// about its own axes (applied after its rotation), or about the world's axes (applied to its
    /// world rotation). The result is kept at unit length.
    void rotate(Vec3 degrees, Space space);

private:
    static std::uint64_t next_stamp() {
        static std::atomic<std::uint64_t> stamps{0};
        return stamps.fetch_add(1, std::memory_order_relaxed) + 1;
    }
    void touch() { stamp_ = next_stamp(); }

    Object& owner_;
    Vec3 local_position_;
    Quat local_rotation_;
    Vec3 local_scale_{1, 1, 1};
    std::uint64_t stamp_ = next_stamp();
};

class Object : public Handled {
public:
    Object(Runtime& runtime, std::string name);
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    // ---- identity ----
    [[nodiscard]] const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    [[nodiscard]] const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    [[nodiscard]] bool compare_tag(std::string_view t) const { return tag_ == t; }
    [[nodiscard]] Runtime& runtime() const { return runtime_; }
    /// Names from the root down, joined by '/'.
    [[nodiscard]] std::string path() const;

    // ---- activity ----
    [[nodiscard]] bool active_self() const { return active_self_; }
    /// Active itself and every ancestor active.
    [[nodiscard]] bool active_in_world() const { return active_in_world_; }
    /// Activates or deactivates the object; components of the subtree get their creation, enable
    /// and disable hooks as their activity in the world changes.
    void set_active(bool on);
    /// Destroyed at the end of this frame (with its subtree).
    [[nodiscard]] bool destroy_queued() const { return destroy_queued_; }

    // ---- tree ----
    [[nodiscard]] Object* parent() const { return parent_; }
    [[nodiscard]] std::size_t child_count() const { return children_.size(); }
    /// Child i, or nullptr when there are not that many.
    [[nodiscard]] Object* child(std::size_t i) const {
        return i < children_.size() ? children_[i].get() : nullptr;
    }
    [[nodiscard]] const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
    /// Child path lookup, "A/B/C" from this object; nullptr when any step is missing.
    [[nodiscard]] Object* find(std::string_view path) const;
    /// Moves this object under new_parent (nullptr: a root of the active scene), keeping its world
    /// position unless keep_world is false.
    void set_parent(Object* new_parent, bool keep_world = true);
    [[nodiscard]] std::size_t sibling_index() const;

    // ---- transform and layout ----
    [[nodiscard]] Transform& transform() { return transform_; }
    [[nodiscard]] const Transform& transform() const { return transform_; }
    /// Screen rectangle for widgets (front-end layout; unused headless).
    Rect rect;

    // ---- components ----
    /// Adds a component; on an object active in the world its creation and enable run at once.
    template <class T>
    T& add_component();
    Component& add_component(const TypeInfo& type);
    [[nodiscard]] const std::vector<std::unique_ptr<Component>>& components() const {
        return components_;
    }
    /// First component of type T (or derived) on this object.
    template <class T>
    [[nodiscard]] T* get_component() const;
    /// First component that is of this registered type (or derives from it).
    [[nodiscard]] Component* get_component(const TypeInfo& type) const;
    template <class T>
    void get_components(std::vector<T*>& out) const;
    /// On this object or, depth first in order, a descendant active in the world (any descendant
    /// when include_inactive).
    template <class T>
    [[nodiscard]] T* get_component_in_children(bool include_inactive = false) const;
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const;
    /// On this object or its nearest ancestor that has one.
    template <class T>
    [[nodiscard]] T* get_component_in_parent() const;

    /// Runs the named operation on every component of this object that has one taking this
    /// argument; returns how many ran.
    int send_message(std::string_view op_name, const Value& arg = {});

private:
    friend class Runtime;

    Runtime& runtime_;
    std::string name_;
    std::string tag_ = "Untagged";
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;
    Transform transform_{*this};
    bool active_self_ = true;
    bool active_in_world_ = false;
    bool destroy_queued_ = false;
    bool destroy_hooks_run_ = false;  // a scene teardown ran them
    bool kept_across_loads_ = false;
    // Moves on whenever children_ gains or loses an entry, so that a walk over the children that
    // runs hooks notices a hook that changed the list under it.
    std::uint32_t children_version_ = 0;
};

// ---- templates ----

template <class T>
T& Object::add_component() {
    return static_cast<T&>(add_component(detail::registry_entry<T>(runtime_)));
}

template <class T>
T* Object::get_component() const {
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) return p;
    return nullptr;
}

template <class T>
void Object::get_components(std::vector<T*>& out) const {
    for (const auto& c : components_)
        if (auto* p = dynamic_cast<T*>(c.get())) out.push_back(p);
}

template <class T>
T* Object::get_component_in_children(bool include_inactive) const {
    if (!include_inactive && !active_in_world_) return nullptr;
    if (T* p = get_component<T>()) return p;
    for (const auto& ch : children_)
        if (T* p = ch->get_component_in_children<T>(include_inactive)) return p;
    return nullptr;
}

template <class T>
void Object::get_components_in_children(std::vector<T*>& out, bool include_inactive) const {
    if (!include_inactive && !active_in_world_) return;
    get_components(out);
    for (const auto& ch : children_)
        ch->get_components_in_children(out, include_inactive);
}

template <class T>
T* Object::get_component_in_parent() const {
    for (const Object* o = this; o; o = o->parent_)
        if (T* p = o->get_component<T>()) return p;
    return nullptr;
}

}  // namespace host
