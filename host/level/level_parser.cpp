#include "host/level/level_parser.hpp"

#include <fstream>
#include <map>
#include <span>
#include <unordered_map>

#include "host/type_registry.hpp"

namespace host {

using nlohmann::json;

std::string Problem::text() const {
    std::string out = file;
    for (const std::string* part : {&path, &field})
        if (!part->empty()) out += ": " + *part;
    return out + ": " + message;
}

std::optional<json> read_json_file(const std::string& file, std::vector<Problem>& problems) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        problems.push_back({file, "", "", "cannot be read"});
        return std::nullopt;
    }
    // One read into a buffer of the file's size (a stream copy costs as much as a tenth of the
    // parse on large scenes).
    std::string s;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        s.resize(static_cast<std::size_t>(size));
        in.read(s.data(), size);
        s.resize(static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) {
        problems.push_back({file, "", "", "cannot be read"});
        return std::nullopt;
    }
    try {
        return json::parse(s, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        // The library names a byte offset; designers need a line and column.
        std::size_t line = 1, col = 1;
        for (std::size_t i = 0; i + 1 < e.byte && i < s.size(); ++i) {
            if (s[i] == '\n')
                ++line, col = 1;
            else
                ++col;
        }
        std::string what = e.what();
        if (auto at = what.find("syntax error"); at != std::string::npos) what = what.substr(at);
        problems.push_back({file, "", "",
                            "not valid JSON at line " + std::to_string(line) + ", column " +
                                std::to_string(col) + ": " + what});
        return std::nullopt;
    }
}

namespace {

bool is_comment(std::string_view key) {
    return key.starts_with("//");
}

bool number_list(const json& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (const json& e : j)
        if (!e.is_number()) return false;
    return true;
}

Vec3 vec3(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

/// Walks one file: builds definitions, checks each value, and records what must exist elsewhere.
class Checker final : public CheckSink {
public:
    Checker(const std::string& file, const LevelContext& ctx, std::vector<Problem>& problems)
        : file_(file), ctx_(ctx), problems_(problems) {}

    void object(const json& j, const std::string& parent_path, ObjectDef& out);
    void resolve();
    [[nodiscard]] bool failed() const { return failed_; }

    // CheckSink
    void error(std::string message) override { report(path_, field_, std::move(message)); }
    void need_object(std::string_view id) override {
        needs_.push_back({path_, field_, std::string(id), nullptr});
    }
    void need_component(std::string_view id, const TypeInfo& type) override {
        needs_.push_back({path_, field_, std::string(id), &type});
    }
    void need_template(std::string_view name) override {
        if (!ctx_.has_template || !ctx_.has_template(name))
            error("no template named \"" + std::string(name) + "\"");
    }
    void need_sprite(std::string_view name) override {
        if (!ctx_.has_sprite || !ctx_.has_sprite(name))
            error("no sprite named \"" + std::string(name) + "\" in the build list");
    }
    void need_material(std::string_view name) override {
        if (!ctx_.has_material || !ctx_.has_material(name))
            error("no material named \"" + std::string(name) + "\" in the build list");
    }
    void check_event(const json& bindings) override;
    void enter_element(std::size_t index) override {
        element_steps_.push_back(field_.size());
        field_ += '[';
        field_ += std::to_string(index);
        field_ += ']';
    }
    void leave_element() override {
        field_.resize(element_steps_.back());
        element_steps_.pop_back();
    }

private:
    struct Need {
        std::string path, field, id;
        const TypeInfo* component;  // null: any object will do
    };
    struct EventNeed {
        std::string path, field;
        const json* binding;
    };

    void report(const std::string& path, const std::string& field, std::string message) {
        failed_ = true;
        problems_.push_back({file_, path, field, std::move(message)});
    }
    void component(const json& j, ObjectDef& owner, std::size_t index);
    void resolve_binding(const EventNeed& e);

    const std::string& file_;
    const LevelContext& ctx_;
    std::vector<Problem>& problems_;
    bool failed_ = false;
    std::string path_, field_;
    std::vector<std::size_t> element_steps_;  // length of field_ before each list step
    struct IdEntry {
        const ObjectDef* def;
        const std::string* path;
    };
    struct ViewHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view v) const {
            return std::hash<std::string_view>{}(v);
        }
    };
    std::unordered_map<std::string_view, IdEntry, ViewHash, std::equal_to<>> ids_;
    std::vector<std::pair<ObjectDef*, std::string>> pending_ids_;
    std::vector<Need> needs_;
    std::vector<EventNeed> events_;
};

void Checker::object(const json& j, const std::string& parent_path, ObjectDef& out) {
    if (!j.is_object()) {
        report(parent_path, "", "expected an object {...}, found " + j.dump().substr(0, 40));
        return;
    }
    auto name = j.find("name");
    const bool named = name != j.end() && name->is_string();
    if (named) out.name = name->get<std::string>();
    // An object without a name is still checked, under a stand-in step of its path.
    const std::string step = named ? out.name : std::string("(object without a name)");
    const std::string path = parent_path.empty() ? step : parent_path + "/" + step;
    if (!named) report(path, "name", "every object needs a \"name\" string");
    const json* components = nullptr;
    const json* children = nullptr;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key_text = it.key();
        const std::string_view key = key_text;
        const json& v = it.value();
        if (key == "name" || is_comment(key)) continue;
        if (key == "id") {
            if (!v.is_string() || v.get_ref<const std::string&>().empty()) {
                report(path, key_text, "expected a non-empty string");
            } else {
                out.id = v.get<std::string>();
                pending_ids_.emplace_back(&out, path);
            }
        } else if (key == "tag") {
            if (v.is_string())
                out.tag = v.get<std::string>();
            else
                report(path, key_text, "expected a string");
        } else if (key == "active") {
            if (v.is_boolean())
                out.active = v.get<bool>();
            else
                report(path, key_text, "expected true or false");
        } else if (key == "position" || key == "rotation" || key == "scale") {
            if (!number_list(v, 3)) {
                report(path, key_text, "expected [x, y, z]");
                continue;
            }
            (key == "position"   ? out.position
             : key == "rotation" ? out.rotation
                                 : out.scale) = vec3(v);
        } else if (key == "rect") {
            if (!number_list(v, 4))
                report(path, key_text, "expected [x, y, w, h]");
            else
                out.rect = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                            v[3].get<float>()};
        } else if (key == "components") {
            if (v.is_array())
                components = &v;
            else
                report(path, key_text, "expected a list of components");
        } else if (key == "children") {
            if (v.is_array())
                children = &v;
            else
                report(path, key_text, "expected a list of objects");
        } else {
            report(path, key_text,
                   "unknown key (an object has name, id, tag, active, position, "
                   "rotation, scale, rect, components, children)");
        }
    }
    if (components) {
        out.components.reserve(components->size());
        for (std::size_t i = 0; i < components->size(); ++i) {
            path_ = path;
            component((*components)[i], out, i);
        }
    }
    if (children) {
        out.children.resize(children->size());
        for (std::size_t i = 0; i < children->size(); ++i)
            object((*children)[i], path, out.children[i]);
    }
}

void Checker::component(const json& j, ObjectDef& owner, std::size_t index) {
    auto at = [&] { return path_ + " [component " + std::to_string(index) + "]"; };
    if (!j.is_object()) {
        report(at(), "", "expected a component {\"type\": ..., fields...}");
        return;
    }
    auto type_it = j.find("type");
    if (type_it == j.end() || !type_it->is_string()) {
        report(at(), "type", "every component needs a \"type\" string");
        return;
    }
    const std::string& type_name = type_it->get_ref<const std::string&>();
    const TypeInfo* type = ctx_.types->find(type_name);
    if (!type || !type->make) {
        report(at(), "type", "unknown component type \"" + type_name + "\"");
        return;
    }
    ComponentDef def;
    def.type = type;
    const std::string obj_path = path_;
    path_ = obj_path + " [" + type_name + "]";
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const std::string_view k = key;
        if (k == "type" || is_comment(k)) continue;
        if (k == "enabled") {
            if (it->is_boolean())
                def.enabled = it->get<bool>();
            else
                report(path_, key, "expected true or false");
            continue;
        }
        const FieldInfo* f = type->field(key);
        if (!f) {
            report(path_, key, "unknown field of " + type_name);
            continue;
        }
        field_ = key;
        f->check(it.value(), *this);
        field_.clear();
        def.fields.emplace_back(f, &it.value());
    }
    path_ = obj_path;
    owner.components.push_back(std::move(def));
}

void Checker::check_event(const json& bindings) {
    if (!bindings.is_array()) {
        error("expected a list of calls [{\"target\": ..., \"op\": ...}, ...]");
        return;
    }
    const std::string field = field_;
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const json& b = bindings[i];
        field_ = field + "[" + std::to_string(i) + "]";
        if (!b.is_object()) {
            error("expected a call {\"target\": ..., \"op\": ...}");
            continue;
        }
        bool ok = true;
        for (auto it = b.begin(); it != b.end(); ++it) {
            const std::string& k = it.key();
            if (k != "target" && k != "component" && k != "op" && k != "arg" && !is_comment(k)) {
                error("unknown key \"" + k + "\" (a call has target, component, op, arg)");
                ok = false;
            }
        }
        auto t = b.find("target");
        auto op = b.find("op");
        auto comp = b.find("component");
        if (t == b.end() || !t->is_string())
            error("a call needs a \"target\" object id"), ok = false;
        if (op == b.end() || !op->is_string()) error("a call needs an \"op\" name"), ok = false;
        if (comp != b.end() && !comp->is_string())
            error("\"component\" must be a type name"), ok = false;
        if (ok) events_.push_back({path_, field_, &b});
    }
    field_ = field;
}

void Checker::resolve() {
    ids_.reserve(pending_ids_.size());
    for (auto& [def, path] : pending_ids_) {
        auto [it, fresh] = ids_.emplace(std::string_view(def->id), IdEntry{def, &path});
        if (!fresh)
            report(path, "id",
                   "duplicate id \"" + def->id + "\" (also on " + *it->second.path + ")");
    }
    for (const Need& n : needs_) {
        auto it = ids_.find(n.id);
        if (it == ids_.end()) {
            report(n.path, n.field, "reference to nothing: no object has id \"" + n.id + "\"");
            continue;
        }
        if (!n.component) continue;
        bool carries = false;
        for (const ComponentDef& c : it->second.def->components)
            carries |= c.type->is_a(*n.component);
        if (!carries)
            report(n.path, n.field, "object \"" + n.id + "\" has no " + n.component->name);
    }
    for (const EventNeed& e : events_)
        resolve_binding(e);
}

void Checker::resolve_binding(const EventNeed& e) {
    const json& b = *e.binding;
    const std::string& target = b["target"].get_ref<const std::string&>();
    const std::string& op_name = b["op"].get_ref<const std::string&>();
    auto arg_it = b.find("arg");
    const json* arg = arg_it == b.end() ? nullptr : &*arg_it;
    auto it = ids_.find(target);
    if (it == ids_.end()) {
        report(e.path, e.field, "reference to nothing: no object has id \"" + target + "\"");
        return;
    }
    const ObjectDef& obj = *it->second.def;
    if (op_name == "SetActive" && b.find("component") == b.end()) {
        if (!arg || !arg->is_boolean()) report(e.path, e.field, "SetActive takes true or false");
        return;
    }
    const TypeInfo* type = nullptr;
    if (auto c = b.find("component"); c != b.end()) {
        type = ctx_.types->find(c->get_ref<const std::string&>());
        if (!type) {
            report(e.path, e.field, "unknown component type \"" + c->get<std::string>() + "\"");
            return;
        }
        bool carries = false;
        for (const ComponentDef& cd : obj.components)
            carries |= cd.type->is_a(*type);
        if (!carries) {
            report(e.path, e.field, "object \"" + target + "\" has no " + type->name);
            return;
        }
    } else {
        // The first component whose operation takes this argument; failing that, the first that
        // has the operation at all, so that the problem names the argument.
        for (const ComponentDef& cd : obj.components)
            if (match_op(*cd.type, op_name, arg)) {
                type = cd.type;
                break;
            }
        for (const ComponentDef& cd : obj.components)
            if (!type && !cd.type->ops_named(op_name).empty()) type = cd.type;
        if (!type) {
            report(
                e.path, e.field,
                "unknown operation \"" + op_name + "\": no component of \"" + target + "\" has it");
            return;
        }
    }
    const OpInfo* op = match_op(*type, op_name, arg);
    if (!op) {
        report(e.path, e.field,
               type->ops_named(op_name).empty()
                   ? "unknown operation \"" + op_name + "\" of " + type->name
                   : "operation \"" + op_name + "\" of " + type->name + " does not take " +
                         (arg ? arg->dump() : std::string("no argument")));
        return;
    }
    if ((op->arg == ArgKind::object || op->arg == ArgKind::component)) {
        const std::string& id = arg->get_ref<const std::string&>();
        auto ref = ids_.find(id);
        if (ref == ids_.end()) {
            report(e.path, e.field, "reference to nothing: no object has id \"" + id + "\"");
        } else if (op->arg == ArgKind::component && op->arg_component) {
            bool carries = false;
            for (const ComponentDef& cd : ref->second.def->components)
                carries |= cd.type->is_a(*op->arg_component);
            if (!carries)
                report(e.path, e.field, "object \"" + id + "\" has no " + op->arg_component->name);
        }
    }
}

}  // namespace

const OpInfo* match_op(const TypeInfo& type, std::string_view name, const json* arg) {
    // The argument's JSON type picks the overload: nothing, bool, whole number (int before
    // float), number, or string (text before an object or component id).
    static constexpr ArgKind none[] = {ArgKind::none};
    static constexpr ArgKind boolean[] = {ArgKind::boolean};
    static constexpr ArgKind integer[] = {ArgKind::integer, ArgKind::real};
    static constexpr ArgKind real[] = {ArgKind::real};
    static constexpr ArgKind text[] = {ArgKind::text, ArgKind::object, ArgKind::component};
    std::span<const ArgKind> order;
    if (!arg || arg->is_null())
        order = none;
    else if (arg->is_boolean())
        order = boolean;
    else if (arg->is_number_integer())
        order = integer;
    else if (arg->is_number())
        order = real;
    else if (arg->is_string())
        order = text;
    for (ArgKind k : order)
        for (const OpInfo& o : type.ops)
            if (o.name == name && o.arg == k) return &o;
    return nullptr;
}

std::optional<LevelFile> parse_level(std::shared_ptr<const json> document, const std::string& file,
                                     std::string_view list_key, const LevelContext& context,
                                     std::vector<Problem>& problems) {
    const json& doc = *document;
    Checker checker(file, context, problems);
    LevelFile out;
    out.file = file;
    out.document = document;
    if (!doc.is_object()) {
        problems.push_back({file, "", "", "expected {\"" + std::string(list_key) + "\": [...]}"});
        return std::nullopt;
    }
    bool bad_keys = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() != list_key && !is_comment(it.key())) {
            problems.push_back(
                {file, "", it.key(), "unknown key (expected \"" + std::string(list_key) + "\")"});
            bad_keys = true;
        }
    }
    auto list = doc.find(list_key);
    if (list == doc.end() || !list->is_array()) {
        problems.push_back({file, "", std::string(list_key), "expected a list of objects"});
        return std::nullopt;
    }
    out.roots.resize(list->size());
    bool failed = false;
    if (list_key == "templates") {
        // Each template is copied on its own, so its ids only reach within its own tree.
        for (std::size_t i = 0; i < list->size(); ++i) {
            Checker one(file, context, problems);
            one.object((*list)[i], "", out.roots[i]);
            one.resolve();
            failed |= one.failed();
        }
    } else {
        for (std::size_t i = 0; i < list->size(); ++i)
            checker.object((*list)[i], "", out.roots[i]);
        checker.resolve();
        failed = checker.failed();
    }
    if (failed || bad_keys) return std::nullopt;
    return out;
}

}  // namespace host
