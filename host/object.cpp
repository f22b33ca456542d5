/*
 * Transforms store local values alone and work out world poses on request by recursing through the
 * parents, so moving an ancestor needs no update below it. Objects own their children and
 * components, and a change of parent moves the owning pointer from one list to another.
 * Registration, handles and activity hooks are left to the runtime; while a scene is being built,
 * activity changes are only recorded, not passed on.
 */
#include "host/object.hpp"

#include <algorithm>

#include "host/runtime.hpp"

namespace host {

// ---- Transform ----

Vec3 Transform::position() const {
    const Object* p = owner_.parent();
    return p ? p->transform().transform_point(local_position_) : local_position_;
}

void Transform::set_position(Vec3 world) {
    const Object* p = owner_.parent();
    set_local_position(p ? p->transform().inverse_transform_point(world) : world);
}

// The parent's turn stands on the left because it applies after the local one; set_rotation
// removes it from the same side.
Quat Transform::rotation() const {
    const Object* p = owner_.parent();
    return p ? p->transform().rotation() * local_rotation_ : local_rotation_;
}

void Transform::set_rotation(Quat world) {
    const Object* p = owner_.parent();
    set_local_rotation(p ? p->transform().rotation().inverse() * world : world);
}

// Multiplies the scales up to the root without regard to the rotations between them, so it is
// inexact when a turned object sits under an unevenly scaled parent.
Vec3 Transform::lossy_scale() const {
    const Object* p = owner_.parent();
    return p ? p->transform().lossy_scale() * local_scale_ : local_scale_;
}

// Scale, then rotation, then offset, then the parent's. Unrotated at (5,0,0) with scale 2, the
// point (1,0,0) becomes (7,0,0).
Vec3 Transform::transform_point(Vec3 local) const {
    Vec3 here = local_rotation_.rotate(local * local_scale_) + local_position_;
    const Object* p = owner_.parent();
    return p ? p->transform().transform_point(here) : here;
}

// Undoes transform_point from the outermost ancestor inwards: with the same numbers 7 becomes 2
// after the offset and 1 after the scale.
Vec3 Transform::inverse_transform_point(Vec3 world) const {
    const Object* p = owner_.parent();
    Vec3 in_parent = p ? p->transform().inverse_transform_point(world) : world;
    Vec3 v = local_rotation_.inverse().rotate(in_parent - local_position_);
    // An axis scaled to zero has no inverse; it gives 0 here instead of an infinity that would
    // spread into positions.
    auto safe = [](float s) { return s == 0.0f ? 0.0f : 1.0f / s; };
    return {v.x * safe(local_scale_.x), v.y * safe(local_scale_.y), v.z * safe(local_scale_.z)};
}

void Transform::translate(Vec3 offset, Space space) {
    // Goes through the world position, so under a parent of scale 2 a move of 1 changes the local
    // position by 0.5.
    set_position(position() + (space == Space::self ? rotation().rotate(offset) : offset));
}

void Transform::rotate(Vec3 degrees, Space space) {
    const Quat turn = Quat::euler(degrees.x, degrees.y, degrees.z);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    // Normalizing keeps rounding errors from building up over many small turns.
    if (space == Space::self)
        set_local_rotation((local_rotation_ * turn).normalized());
    else
        set_rotation((turn * rotation()).normalized());
}

// ---- Object ----

Object::Object(Runtime& runtime, std::string name) : runtime_(runtime), name_(std::move(name)) {
    runtime_.register_object(*this);
}

Object::~Object() {
    // Children first, then components, then our own slot: every Ref reads absent afterwards.
    children_.clear();
    // Every component is released from the runtime before the first one is destroyed.
    for (auto& c : components_)
        runtime_.release_component(*c);
    components_.clear();
    if (handle_table_) runtime_.handles().release(handle_index_);
}

std::string Object::path() const {
    if (!parent_) return name_;
    return parent_->path() + "/" + name_;
}

void Object::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    if (runtime_.building_scene()) return;  // the whole scene activates once it is built
    // A root counts as having an active parent.
    bool parent_active = parent_ ? parent_->active_in_world_ : true;
    runtime_.refresh_activity(*this, parent_active);
}

// An empty path gives this object. Among children of the same name the first is taken without
// going back: if only the second "A" has a "B", "A/B" is not found.
Object* Object::find(std::string_view path) const {
    const Object* at = this;
    while (!path.empty()) {
        std::size_t slash = path.find('/');
        std::string_view step = path.substr(0, slash);
        const Object* next = nullptr;
        for (const auto& c : at->children_)
            if (c->name_ == step) {
                next = c.get();
                break;
            }
        if (!next) return nullptr;
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Object*>(at);
}

std::size_t Object::sibling_index() const {
    const auto& list = parent_ ? parent_->children_ : runtime_.roots_;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Object::set_parent(Object* new_parent, bool keep_world) {
    if (new_parent == parent_) return;
    // Starts at new_parent itself, so an object is also refused as its own parent.
    for (Object* p = new_parent; p; p = p->parent_)
        if (p == this) {
            runtime_.log().error("cannot move " + path() + " under " + new_parent->path() +
                                 ": an object cannot become its own descendant");
            return;
        }
    // Read before the tree changes, as both depend on the old ancestors.
    Vec3 world_pos = transform_.position();
    Quat world_rot = transform_.rotation();
    auto& from = parent_ ? parent_->children_ : runtime_.roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](auto& p) { return p.get() == this; });
    assert(it != from.end());
    // Ownership is held here while the object is in neither list; erasing the entry with the
    // pointer still in it would destroy the object.
    std::unique_ptr<Object> self = std::move(*it);
    from.erase(it);
    if (parent_) ++parent_->children_version_;
    parent_ = new_parent;
    auto& to = parent_ ? parent_->children_ : runtime_.roots_;
    to.push_back(std::move(self));
    if (parent_) ++parent_->children_version_;
    // Moves on for every change of parent, even between two parents that are not roots.
    ++runtime_.roots_version_;
    // Only position and rotation are restored; the local scale stays, so the world scale can
    // change with the new parent.
    if (keep_world) {
        transform_.set_position(world_pos);
        transform_.set_rotation(world_rot);
    }
    if (!runtime_.building_scene())
        runtime_.refresh_activity(*this, parent_ ? parent_->active_in_world_ : true);
}

Component& Object::add_component(const TypeInfo& type) {
    assert(type.make && "this component type cannot be made by name");
    components_.push_back(type.make());
    // Refers to the component itself, not to its slot, so it stays valid if the list grows during
    // the calls below. Owner and type are set before the runtime sees the component.
    Component& c = *components_.back();
    c.object_ = this;
    c.type_ = &type;
    runtime_.register_component(c);
    runtime_.component_added(c);
    return c;
}

Component* Object::get_component(const TypeInfo& type) const {
    for (const auto& c : components_)
        if (c->type_->is_a(type)) return c.get();
    return nullptr;
}

int Object::send_message(std::string_view op_name, const Value& arg) {
    int ran = 0;
    // Operations may add components; only those present when the message was sent receive it.
    const std::size_t n = components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        // Looked up by index each time, since an operation that adds a component may reallocate
        // the list.
        Component* c = components_[i].get();
        if (const OpInfo* op = c->type_->op(op_name, kind_of(arg))) {
            op->invoke(*c, arg);
            ++ran;
        }
    }
    return ran;
}

}  // namespace host
