#include "host/level/level_builder.hpp"

#include <string_view>
#include <unordered_map>

#include "host/event.hpp"
#include "host/level/level_parser.hpp"
#include "host/runtime.hpp"

namespace host {

using nlohmann::json;

namespace {

class Builder final : public BuildSink {
public:
    Builder(Runtime& rt, const TemplateLookup& templates) : rt_(rt), templates_(templates) {}
    void reserve(std::size_t objects) { ids_.reserve(objects); }

    Object& create(const ObjectDef& def, Object* parent) {
        Object& o = rt_.create_object(def.name, parent);
        o.set_tag(def.tag);
        o.set_active(def.active);
        Transform& t = o.transform();
        t.local_position = def.position;
        if (def.rotation != Vec3{})
            t.local_rotation = Quat::euler(def.rotation.x, def.rotation.y, def.rotation.z);
        t.local_scale = def.scale;
        o.rect = def.rect;
        if (!def.id.empty()) ids_.emplace(std::string_view(def.id), Ref<Object>(&o));
        for (const ComponentDef& cd : def.components) {
            Component& c = o.add_component(*cd.type);
            if (!cd.enabled) c.set_enabled(false);
            if (!cd.fields.empty()) pending_.emplace_back(&c, &cd);
        }
        for (const ObjectDef& child : def.children)
            create(child, &o);
        return o;
    }

    void assign_fields() {
        for (auto& [c, cd] : pending_)
            for (auto& [field, value] : cd->fields)
                field->assign(*c, *value, *this);
    }

    // BuildSink
    Object* object(std::string_view id) override {
        auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second.get();
    }
    const Template* template_named(std::string_view name) override {
        return templates_ ? templates_(name) : nullptr;
    }
    Sprite* sprite(std::string_view name) override { return rt_.assets().sprite(name); }
    Material* material(std::string_view name) override { return rt_.assets().material(name); }
    void build_event(Event& event, const json& bindings) override;

private:
    Runtime& rt_;
    const TemplateLookup& templates_;
    // Keys view the ids of the definitions, which outlive the build.
    std::unordered_map<std::string_view, Ref<Object>> ids_;
    std::vector<std::pair<Component*, const ComponentDef*>> pending_;
};

void Builder::build_event(Event& event, const json& bindings) {
    // Everything here was checked when the file was read: a miss now can only be a target that
    // is gone, which events skip anyway.
    for (const json& b : bindings) {
        Object* target = object(b["target"].get_ref<const std::string&>());
        if (!target) continue;
        const std::string& op_name = b["op"].get_ref<const std::string&>();
        auto arg_it = b.find("arg");
        const json* arg = arg_it == b.end() ? nullptr : &*arg_it;
        auto comp_it = b.find("component");
        if (op_name == "SetActive" && comp_it == b.end()) {
            event.add_set_active(*target, arg->get<bool>());
            continue;
        }
        const TypeInfo* want =
            comp_it != b.end() ? rt_.types().find(comp_it->get_ref<const std::string&>()) : nullptr;
        Component* comp = nullptr;
        for (const auto& c : target->components()) {
            if (want ? c->type().is_a(*want) : match_op(c->type(), op_name, arg) != nullptr) {
                comp = c.get();
                break;
            }
        }
        if (!comp) continue;
        const OpInfo* op = match_op(comp->type(), op_name, arg);
        if (!op) continue;
        auto v = call_argument(*op, arg, [&](std::string_view id) { return object(id); });
        if (!v) continue;
        event.add(*comp, *op, std::move(*v));
    }
}

}  // namespace

std::optional<Value> call_argument(const OpInfo& op, const json* arg,
                                   const std::function<Object*(std::string_view)>& find) {
    switch (op.arg) {
        case ArgKind::none:
            return Value{};
        case ArgKind::boolean:
            return Value{arg->get<bool>()};
        case ArgKind::integer:
            return Value{arg->get<int>()};
        case ArgKind::real:
            return Value{arg->get<float>()};
        case ArgKind::text:
            return Value{arg->get<std::string>()};
        case ArgKind::object: {
            Object* o = find(arg->get_ref<const std::string&>());
            if (!o) return std::nullopt;
            return Value{Ref<Object>(o)};
        }
        case ArgKind::component: {
            Object* o = find(arg->get_ref<const std::string&>());
            Component* c = o && op.arg_component ? o->get_component(*op.arg_component) : nullptr;
            if (!c) return std::nullopt;
            return Value{Ref<Component>(c)};
        }
    }
    return std::nullopt;
}

std::vector<Object*> build_objects(Runtime& runtime, const LevelFile& /*file*/,
                                   const std::vector<const ObjectDef*>& roots, Object* parent,
                                   const TemplateLookup& templates) {
    Builder b(runtime, templates);
    std::vector<Object*> out;
    out.reserve(roots.size());
    {
        Runtime::HeldHooks held(runtime);
        for (const ObjectDef* def : roots)
            out.push_back(&b.create(*def, parent));
        b.assign_fields();
    }
    return out;
}

Object* LevelTemplate::instantiate(Runtime& runtime, Object* parent) const {
    std::vector<Object*> made = build_objects(runtime, *file_, {&def_}, parent, lookup_);
    runtime.activate(*made.front());
    return made.front();
}

}  // namespace host
