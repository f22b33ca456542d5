/*
 * Turns checked level definitions into live objects in two passes over the same tree. The first
 * creates objects and components, noting each object under its definition's index and each
 * component that has fields to set. The second applies those fields, which call back into the
 * builder to turn table indices into text, objects, assets and event calls. Names are resolved
 * beforehand into link tables, so a build looks nothing up by name. Building a scene's roots
 * leaves activation to the caller, while instantiating a template activates its root itself.
 */
#include "host/level/level_builder.hpp"

#include <algorithm>

#include "host/event.hpp"
#include "host/runtime.hpp"

namespace host {

namespace {

/// The entry of a table that an index names; null for none or out of range.
template <class T>
T* entry(const std::vector<T*>& table, TableIndex i) {
    return i.value < table.size() ? table[i.value] : nullptr;
}

class Builder final : public BuildSink {
public:
    Builder(Runtime& rt, const LevelFile& file, const LevelLinks& links)
        : rt_(rt), file_(file), links_(links) {}
    /// Room for the objects numbered below count.
    void reserve(std::size_t count) { objects_.resize(count); }

    // Works depth first, parent before children. The slots must be sized by reserve first: an
    // object whose index has no slot is still created, but references to it resolve to null.
    Object& create(const ObjectDef& def, Object* parent) {
        Object& o = rt_.create_object(def.name, parent);
        o.set_tag(def.tag);
        o.set_active(def.active);
        Transform& t = o.transform();
        t.set_local_position(def.position);
        if (def.rotation != Vec3{})
            t.set_local_rotation(Quat::euler(def.rotation.x, def.rotation.y, def.rotation.z));
        t.set_local_scale(def.scale);
        o.rect = def.rect;
        if (def.index < objects_.size()) objects_[def.index] = Ref<Object>(&o);
        for (const ComponentDef& cd : def.components) {
            Component& c = o.add_component(*cd.type);
            if (!cd.enabled) c.set_enabled(false);
            // Values wait here because a field may refer to an object that comes later in the
            // tree.
            if (!cd.fields.empty()) pending_.emplace_back(&c, &cd);
        }
        for (const ObjectDef& child : def.children)
            create(child, &o);
        return o;
    }

    void assign_fields() {
        for (auto& [c, cd] : pending_)
            for (const FieldDef& f : cd->fields)
                f.field->apply(*c, f.value, *this);
    }

    // BuildSink
    std::string_view text(TextSpan span) override {
        const std::string_view all = file_.text;
        // substr throws when the offset lies past the end, hence the test; a size running past the
        // end is merely cut short.
        return span.offset <= all.size() ? all.substr(span.offset, span.size) : std::string_view{};
    }
    Object* object(TableIndex reference) override {
        // Two steps: the reference picks an entry of the file's references, and that entry is a
        // definition index. With references[2] == 7, reference 2 yields objects_[7].
        return reference.value < file_.references.size() ? built(file_.references[reference.value])
                                                         : nullptr;
    }
    const Template* template_at(TableIndex name) override { return entry(links_.templates, name); }
    Sprite* sprite(TableIndex name) override { return entry(links_.sprites, name); }
    Material* material(TableIndex name) override { return entry(links_.materials, name); }
    void build_event(Event& event, TableIndex index) override;

private:
    /// The object built from the definition numbered index, if it was (and still is).
    [[nodiscard]] Object* built(std::uint32_t index) const {
        return index < objects_.size() ? objects_[index].get() : nullptr;
    }

    Runtime& rt_;
    const LevelFile& file_;
    const LevelLinks& links_;
    // By ObjectDef::index: the objects of this build.
    std::vector<Ref<Object>> objects_;
    // Filled by create and read by assign_fields; these are raw pointers, so components and
    // definitions must both stay in place in between.
    std::vector<std::pair<Component*, const ComponentDef*>> pending_;
};

void Builder::build_event(Event& event, TableIndex index) {
    if (index.value >= file_.events.size()) return;
    // Every call was resolved when the file was checked: a miss now can only be an object that is
    // not part of this build, which events skip anyway.
    for (const BindingDef& b : file_.events[index.value]) {
        Object* target = built(b.target);
        if (!target) continue;
        if (!b.op) {
            // The check stores a bool for a call without an op; std::get would throw on another
            // type.
            event.add_set_active(*target, std::get<bool>(b.arg));
            continue;
        }
        // The number is a position in the definition's component list, so it fits only while
        // create adds components in that same order.
        if (b.component >= target->components().size()) continue;
        Component& receiver = *target->components()[b.component];
        if (b.op->arg == ArgKind::object || b.op->arg == ArgKind::component) {
            Object* o = built(b.arg_object);
            if (b.op->arg == ArgKind::object) {
                // A missing argument object drops the call instead of passing null.
                if (o) event.add(receiver, *b.op, Ref<Object>(o));
                continue;
            }
            Component* c =
                o && b.op->arg_component ? o->get_component(*b.op->arg_component) : nullptr;
            if (c) event.add(receiver, *b.op, Ref<Component>(c));
            continue;
        }
        event.add(receiver, *b.op, b.arg);
    }
}

}  // namespace

// Each name takes a slot even when it resolves to null, since fields index these tables by the
// name's position in the file.
LevelLinks link_level(const LevelFile& file, Runtime& runtime, const TemplateLookup& templates) {
    LevelLinks out;
    out.sprites.reserve(file.sprites.size());
    for (const std::string& name : file.sprites)
        out.sprites.push_back(runtime.assets().sprite(name));
    out.materials.reserve(file.materials.size());
    for (const std::string& name : file.materials)
        out.materials.push_back(runtime.assets().material(name));
    out.templates.reserve(file.templates.size());
    for (const std::string& name : file.templates)
        out.templates.push_back(templates ? templates(name) : nullptr);
    return out;
}

std::vector<Object*> build_objects(Runtime& runtime, const LevelFile& file,
                                   const std::vector<const ObjectDef*>& roots, Object* parent,
                                   const LevelLinks& links) {
    Builder b(runtime, file, links);
    std::uint32_t count = 0;
    // One past the highest index in any root's subtree: roots at index 0 with 3 objects and index
    // 3 with 2 give max(3, 5) = 5 slots.
    for (const ObjectDef* def : roots)
        count = std::max(count, def->index + def->tree_size);
    b.reserve(count);
    std::vector<Object*> out;
    out.reserve(roots.size());
    {
        // The inner block ends the hold only after assign_fields, so hooks do not meet half-filled
        // components.
        Runtime::HeldHooks held(runtime);
        for (const ObjectDef* def : roots)
            out.push_back(&b.create(*def, parent));
        b.assign_fields();
    }
    return out;
}

Object* LevelTemplate::instantiate(Runtime& runtime, Object* parent) const {
    // One root goes in, so exactly one object comes back and front() is valid.
    std::vector<Object*> made = build_objects(runtime, *file_, {&def_}, parent, *links_);
    runtime.activate(*made.front());
    return made.front();
}

}  // namespace host
