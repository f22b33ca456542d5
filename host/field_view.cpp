/*
 * Turns pointers, events and float lists into FieldShown values for field_json. A null pointer
 * leaves the variant empty, which is shown as null, while an event's call whose target is gone
 * still keeps its place in the list.
 */
#include "host/field_view.hpp"

#include "host/assets.hpp"
#include "host/component.hpp"
#include "host/event.hpp"
#include "host/object.hpp"
#include "host/template.hpp"
#include "host/type_registry.hpp"

namespace host::detail {

FieldShown object_json(const Object* o) {
    if (o) return {o->path()};
    return {};
}

FieldShown component_json(const Component* c) {
    if (c) return {c->object().path()};
    return {};
}

FieldShown sprite_json(const Sprite* s) {
    if (s) return {s->name};
    return {};
}

FieldShown material_json(const Material* m) {
    if (m) return {m->name};
    return {};
}

FieldShown template_json(const Template* t) {
    if (t) return {t->name()};
    return {};
}

FieldShown event_json(const Event& e) {
    std::vector<FieldShown> out;
    for (const EventBinding& b : e.bindings()) {
        // Without an op the binding is a SetActive call on its object, so b.op is tested before
        // its name is read.
        if (!b.op) {
            const Object* o = b.object.get();
            out.push_back({(o ? o->path() : std::string("(gone)")) + " op SetActive"});
            continue;
        }
        const Component* c = b.component.get();
        out.push_back({(c ? c->object().path() : std::string("(gone)")) + " op " + b.op->name});
    }
    return {std::move(out)};
}

FieldShown numbers(std::initializer_list<float> values) {
    std::vector<FieldShown> out;
    // Widened because double is the variant's only floating-point alternative.
    for (const float v : values)
        out.push_back({static_cast<double>(v)});
    return {std::move(out)};
}

}  // namespace host::detail
