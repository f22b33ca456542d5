#include "host/level/level_parser.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <span>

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
    // parse on large scenes), left uninitialised until the read fills it.
    std::unique_ptr<char[]> buffer;
    std::string_view s;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size > 0) {
        buffer = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(size));
        in.read(buffer.get(), size);
        s = {buffer.get(), static_cast<std::size_t>(in.gcount())};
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

enum class ObjectKey : std::uint8_t {
    name,
    comment,
    id,
    tag,
    active,
    position,
    rotation,
    scale,
    rect,
    components,
    children,
    other,
};

ObjectKey object_key(std::string_view k) {
    static constexpr std::pair<std::string_view, ObjectKey> words[] = {
        {"name", ObjectKey::name},
        {"id", ObjectKey::id},
        {"tag", ObjectKey::tag},
        {"active", ObjectKey::active},
        {"position", ObjectKey::position},
        {"rotation", ObjectKey::rotation},
        {"scale", ObjectKey::scale},
        {"rect", ObjectKey::rect},
        {"components", ObjectKey::components},
        {"children", ObjectKey::children},
    };
    if (is_comment(k)) return ObjectKey::comment;
    for (const auto& [word, key] : words)
        if (k == word) return key;
    return ObjectKey::other;
}

std::string_view text_of(const json& j) {
    return j.get_ref<const std::string&>();
}

/// The file's object ids, as views into the document.
struct IdEntry {
    const ObjectDef* def = nullptr;
    std::uint32_t node = 0;
};

constexpr std::uint32_t kNoNode = UINT32_MAX;  // the parent of a root: an empty path

/// Walks one file: builds definitions, checks each value, and records what must exist elsewhere.
/// Problem paths and fields are only spelled out when a problem is reported: while walking, an
/// object is a node (its parent and its name), a component a site (its object's node and its type
/// name) and a field its key and list steps. Names, ids and type names are views into the
/// document, which outlives the check (field checks hand the sink views into it too).
class Checker final : public CheckSink {
public:
    Checker(const std::string& file, const LevelContext& ctx, std::vector<Problem>& problems)
        : file_(file), ctx_(ctx), problems_(problems) {}

    void object(const json& j, std::uint32_t parent, ObjectDef& out);
    void resolve();
    [[nodiscard]] bool failed() const { return failed_; }

    // CheckSink
    void error(std::string message) override {
        report(site_text(site_), field_text(key_, steps_), std::move(message));
    }
    void need_object(std::string_view id) override {
        needs_.push_back({site_, snapshot_field(), id, nullptr});
    }
    void need_component(std::string_view id, const TypeInfo& type) override {
        needs_.push_back({site_, snapshot_field(), id, &type});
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
    void enter_element(std::size_t index) override { steps_.push_back(index); }
    void leave_element() override { steps_.pop_back(); }

private:
    /// An object: its parent's node and the step of its path that names it.
    struct Node {
        std::uint32_t parent;
        std::string_view step;
    };
    /// A component: its object's node and its type name.
    struct Site {
        std::uint32_t node = kNoNode;
        std::string_view type;
    };
    /// A field as it was when a reference was met: its key, then [i] for each of step_count
    /// indices kept in saved_steps_ from first_step on.
    struct FieldAt {
        std::string_view key;
        std::uint32_t first_step, step_count;
    };
    struct Need {
        Site site;
        FieldAt field;
        std::string_view id;
        const TypeInfo* component;  // null: any object will do
    };
    struct EventNeed {
        Site site;
        FieldAt field;
        const json* binding;
    };
    struct PendingId {
        const ObjectDef* def;
        std::string_view id;
        std::uint32_t node;
    };

    void report(std::string path, std::string field, std::string message) {
        failed_ = true;
        problems_.push_back({file_, std::move(path), std::move(field), std::move(message)});
    }
    [[nodiscard]] std::string path_text(std::uint32_t node) const {
        std::string out;
        if (node == kNoNode) return out;
        const Node& n = nodes_[node];
        if (n.parent != kNoNode) {
            out = path_text(n.parent);
            out += '/';
        }
        out += n.step;
        return out;
    }
    [[nodiscard]] std::string site_text(const Site& s) const {
        std::string out = path_text(s.node);
        out += " [";
        out += s.type;
        out += ']';
        return out;
    }
    static std::string field_text(std::string_view key, std::span<const std::size_t> steps) {
        std::string out(key);
        for (std::size_t i : steps) {
            out += '[';
            out += std::to_string(i);
            out += ']';
        }
        return out;
    }
    [[nodiscard]] std::string field_text(const FieldAt& f) const {
        return field_text(f.key, std::span(saved_steps_).subspan(f.first_step, f.step_count));
    }
    FieldAt snapshot_field() {
        const auto first = static_cast<std::uint32_t>(saved_steps_.size());
        saved_steps_.insert(saved_steps_.end(), steps_.begin(), steps_.end());
        return {key_, first, static_cast<std::uint32_t>(steps_.size())};
    }
    void component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node);
    void resolve_binding(const EventNeed& e);

    const std::string& file_;
    const LevelContext& ctx_;
    std::vector<Problem>& problems_;
    bool failed_ = false;
    // The field being checked: its component, key and list steps.
    Site site_;
    std::string_view key_;
    std::vector<std::size_t> steps_;
    std::vector<std::size_t> saved_steps_;
    std::vector<Node> nodes_;
    std::vector<PendingId> pending_ids_;
    // Sorted by id (equal ids in file order), so that a lookup is a binary search and the
    // table costs one allocation however many ids there are.
    std::vector<std::pair<std::string_view, IdEntry>> ids_;
    [[nodiscard]] const IdEntry* find_id(std::string_view id) const {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id,
                                   [](const auto& e, std::string_view v) { return e.first < v; });
        return it != ids_.end() && it->first == id ? &it->second : nullptr;
    }
    std::vector<Need> needs_;
    std::vector<EventNeed> events_;
    // The keys of the object or component being read, other than its name or type.
    struct KeyAt {
        ObjectKey kind;
        const std::string* key;
        const json* value;
    };
    std::vector<KeyAt> keys_;
};

void Checker::object(const json& j, std::uint32_t parent, ObjectDef& out) {
    if (!j.is_object()) {
        report(path_text(parent), "", "expected an object {...}, found " + j.dump().substr(0, 40));
        return;
    }
    // One pass over the keys (in the document's order) finds the name, which the path of every
    // problem of the object needs, and keeps the others for the checks below.
    const json* name = nullptr;
    keys_.clear();
    for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
        const ObjectKey kind = object_key(key);
        if (kind == ObjectKey::name)
            name = &value;
        else if (kind != ObjectKey::comment)
            keys_.push_back({kind, &key, &value});
    }
    const bool named = name && name->is_string();
    // An object without a name is still checked, under a stand-in step of its path.
    std::string_view step = "(object without a name)";
    if (named) {
        step = text_of(*name);
        out.name = step;
    }
    const auto node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({parent, step});
    if (!named) report(path_text(node), "name", "every object needs a \"name\" string");
    const json* components = nullptr;
    const json* children = nullptr;
    for (const KeyAt& k : keys_) {
        const json& v = *k.value;
        switch (k.kind) {
            case ObjectKey::id:
                if (!v.is_string() || text_of(v).empty()) {
                    report(path_text(node), *k.key, "expected a non-empty string");
                } else {
                    out.id = text_of(v);
                    pending_ids_.push_back({&out, text_of(v), node});
                }
                break;
            case ObjectKey::tag:
                if (v.is_string())
                    out.tag = text_of(v);
                else
                    report(path_text(node), *k.key, "expected a string");
                break;
            case ObjectKey::active:
                if (v.is_boolean())
                    out.active = v.get<bool>();
                else
                    report(path_text(node), *k.key, "expected true or false");
                break;
            case ObjectKey::position:
            case ObjectKey::rotation:
            case ObjectKey::scale:
                if (!number_list(v, 3)) {
                    report(path_text(node), *k.key, "expected [x, y, z]");
                    break;
                }
                (k.kind == ObjectKey::position   ? out.position
                 : k.kind == ObjectKey::rotation ? out.rotation
                                                 : out.scale) = vec3(v);
                break;
            case ObjectKey::rect:
                if (!number_list(v, 4))
                    report(path_text(node), *k.key, "expected [x, y, w, h]");
                else
                    out.rect = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>(),
                                v[3].get<float>()};
                break;
            case ObjectKey::components:
                if (v.is_array())
                    components = &v;
                else
                    report(path_text(node), *k.key, "expected a list of components");
                break;
            case ObjectKey::children:
                if (v.is_array())
                    children = &v;
                else
                    report(path_text(node), *k.key, "expected a list of objects");
                break;
            default:
                report(path_text(node), *k.key,
                       "unknown key (an object has name, id, tag, active, position, "
                       "rotation, scale, rect, components, children)");
        }
    }
    // keys_ is free again from here on: the components and children below reuse it.
    if (components) {
        const auto& list = components->get_ref<const json::array_t&>();
        out.components.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            component(list[i], out, i, node);
    }
    if (children) {
        const auto& list = children->get_ref<const json::array_t&>();
        out.children.resize(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            object(list[i], node, out.children[i]);
    }
}

void Checker::component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node) {
    auto at = [&] { return path_text(node) + " [component " + std::to_string(index) + "]"; };
    if (!j.is_object()) {
        report(at(), "", "expected a component {\"type\": ..., fields...}");
        return;
    }
    // One pass finds the type and keeps the other keys (in the document's order) for the checks.
    const json* type_value = nullptr;
    keys_.clear();
    for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
        if (key == "type")
            type_value = &value;
        else if (!is_comment(key))
            keys_.push_back({ObjectKey::other, &key, &value});
    }
    if (!type_value || !type_value->is_string()) {
        report(at(), "type", "every component needs a \"type\" string");
        return;
    }
    const std::string& type_name = type_value->get_ref<const std::string&>();
    const TypeInfo* type = ctx_.types->find(type_name);
    if (!type || !type->make) {
        report(at(), "type", "unknown component type \"" + type_name + "\"");
        return;
    }
    ComponentDef def;
    def.type = type;
    def.fields.reserve(keys_.size());
    const Site site{node, type_name};
    for (const KeyAt& k : keys_) {
        const std::string& key = *k.key;
        const json& v = *k.value;
        if (key == "enabled") {
            if (v.is_boolean())
                def.enabled = v.get<bool>();
            else
                report(site_text(site), key, "expected true or false");
            continue;
        }
        const FieldInfo* f = type->field(key);
        if (!f) {
            report(site_text(site), key, "unknown field of " + type_name);
            continue;
        }
        site_ = site;
        key_ = key;
        f->check(v, *this);
        def.fields.emplace_back(f, &v);
    }
    owner.components.push_back(std::move(def));
}

void Checker::check_event(const json& bindings) {
    if (!bindings.is_array()) {
        error("expected a list of calls [{\"target\": ..., \"op\": ...}, ...]");
        return;
    }
    for (std::size_t i = 0; i < bindings.size(); ++i) {
        const json& b = bindings[i];
        steps_.push_back(i);
        if (!b.is_object()) {
            error("expected a call {\"target\": ..., \"op\": ...}");
            steps_.pop_back();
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
        if (ok) events_.push_back({site_, snapshot_field(), &b});
        steps_.pop_back();
    }
}

void Checker::resolve() {
    ids_.reserve(pending_ids_.size());
    for (const PendingId& p : pending_ids_)
        ids_.push_back({p.id, IdEntry{p.def, p.node}});
    std::stable_sort(ids_.begin(), ids_.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // In file order: every object whose id an earlier object already has is a duplicate.
    for (const PendingId& p : pending_ids_) {
        const IdEntry* first = find_id(p.id);
        if (first->def != p.def)
            report(path_text(p.node), "id",
                   "duplicate id \"" + std::string(p.id) + "\" (also on " + path_text(first->node) +
                       ")");
    }
    for (const Need& n : needs_) {
        const IdEntry* e = find_id(n.id);
        if (!e) {
            report(site_text(n.site), field_text(n.field),
                   "reference to nothing: no object has id \"" + std::string(n.id) + "\"");
            continue;
        }
        if (!n.component) continue;
        bool carries = false;
        for (const ComponentDef& c : e->def->components)
            carries |= c.type->is_a(*n.component);
        if (!carries)
            report(site_text(n.site), field_text(n.field),
                   "object \"" + std::string(n.id) + "\" has no " + n.component->name);
    }
    for (const EventNeed& e : events_)
        resolve_binding(e);
}

void Checker::resolve_binding(const EventNeed& e) {
    auto problem = [&](std::string message) {
        report(site_text(e.site), field_text(e.field), std::move(message));
    };
    const json& b = *e.binding;
    const std::string& target = b["target"].get_ref<const std::string&>();
    const std::string& op_name = b["op"].get_ref<const std::string&>();
    auto arg_it = b.find("arg");
    const json* arg = arg_it == b.end() ? nullptr : &*arg_it;
    const IdEntry* it = find_id(target);
    if (!it) {
        problem("reference to nothing: no object has id \"" + target + "\"");
        return;
    }
    const ObjectDef& obj = *it->def;
    if (op_name == "SetActive" && b.find("component") == b.end()) {
        if (!arg || !arg->is_boolean()) problem("SetActive takes true or false");
        return;
    }
    const TypeInfo* type = nullptr;
    if (auto c = b.find("component"); c != b.end()) {
        type = ctx_.types->find(c->get_ref<const std::string&>());
        if (!type) {
            problem("unknown component type \"" + c->get<std::string>() + "\"");
            return;
        }
        bool carries = false;
        for (const ComponentDef& cd : obj.components)
            carries |= cd.type->is_a(*type);
        if (!carries) {
            problem("object \"" + target + "\" has no " + type->name);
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
            problem("unknown operation \"" + op_name + "\": no component of \"" + target +
                    "\" has it");
            return;
        }
    }
    const OpInfo* op = match_op(*type, op_name, arg);
    if (!op) {
        problem(type->ops_named(op_name).empty()
                    ? "unknown operation \"" + op_name + "\" of " + type->name
                    : "operation \"" + op_name + "\" of " + type->name + " does not take " +
                          (arg ? arg->dump() : std::string("no argument")));
        return;
    }
    if ((op->arg == ArgKind::object || op->arg == ArgKind::component)) {
        const std::string& id = arg->get_ref<const std::string&>();
        const IdEntry* ref = find_id(id);
        if (!ref) {
            problem("reference to nothing: no object has id \"" + id + "\"");
        } else if (op->arg == ArgKind::component && op->arg_component) {
            bool carries = false;
            for (const ComponentDef& cd : ref->def->components)
                carries |= cd.type->is_a(*op->arg_component);
            if (!carries) problem("object \"" + id + "\" has no " + op->arg_component->name);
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
            one.object((*list)[i], kNoNode, out.roots[i]);
            one.resolve();
            failed |= one.failed();
        }
    } else {
        for (std::size_t i = 0; i < list->size(); ++i)
            checker.object((*list)[i], kNoNode, out.roots[i]);
        checker.resolve();
        failed = checker.failed();
    }
    if (failed || bad_keys) return std::nullopt;
    return out;
}

}  // namespace host
