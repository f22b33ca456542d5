#include "host/field_view.hpp"

#include "host/assets.hpp"
#include "host/component.hpp"
#include "host/event.hpp"
#include "host/object.hpp"
#include "host/template.hpp"
#include "host/type_registry.hpp"

namespace host::detail {

Json object_json(const Object* o) {
    return o ? Json(o->path()) : Json(nullptr);
}

Json component_json(const Component* c) {
    return c ? Json(c->object().path()) : Json(nullptr);
}

Json sprite_json(const Sprite* s) {
    return s ? Json(s->name) : Json(nullptr);
}

Json material_json(const Material* m) {
    return m ? Json(m->name) : Json(nullptr);
}

Json template_json(const Template* t) {
    return t ? Json(t->name()) : Json(nullptr);
}

Json event_json(const Event& e) {
    Json out = Json::array();
    for (const EventBinding& b : e.bindings()) {
        if (!b.op) {
            const Object* o = b.object.get();
            out.push_back((o ? o->path() : std::string("(gone)")) + " op SetActive");
            continue;
        }
        const Component* c = b.component.get();
        out.push_back((c ? c->object().path() : std::string("(gone)")) + " op " + b.op->name);
    }
    return out;
}

}  // namespace host::detail
