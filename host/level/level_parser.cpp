#include "host/level/level_parser.hpp"

#include <algorithm>
#include <fstream>
#include <memory>
#include <span>
#include <unordered_map>

#include "host/key_table.hpp"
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

bool number_list(const json& j, std::size_t n) {
    if (!j.is_array() || j.size() != n) return false;
    for (const json& e : j)
        if (!e.is_number()) return false;
    return true;
}

Vec3 vec3(const json& j) {
    return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
}

// The keys of each kind of JSON object in a level file; ObjectKey follows object_keys' order.
const KeyTable scene_file_keys("a scene file", {"objects"});
const KeyTable template_file_keys("a template file", {"templates"});
const KeyTable object_keys("an object", {"name", "id", "tag", "active", "position", "rotation",
                                         "scale", "rect", "components", "children"});
const KeyTable component_keys("a component", {"type", "enabled"});  // any other key is a field
const KeyTable call_keys("a call", {"target", "component", "op", "arg"});

enum class ObjectKey : int {
    name,
    id,
    tag,
    active,
    position,
    rotation,
    scale,
    rect,
    components,
    children,
};
constexpr int kComponentType = 0, kComponentEnabled = 1;

std::string_view text_of(const json& j) {
    return j.get_ref<const std::string&>();
}

bool carries(const ObjectDef& def, const TypeInfo& type) {
    for (const ComponentDef& c : def.components)
        if (c.type->is_a(type)) return true;
    return false;
}

constexpr std::uint32_t kNoNode = UINT32_MAX;  // the parent of a root: an empty path

/// One of the file's tables of names (sprites, materials or templates): each name once, looked
/// up by views into the document while it is checked.
class NameTable {
public:
    explicit NameTable(std::vector<std::string>& names) : names_(names) {}
    TableIndex add(std::string_view name) {
        auto [it, fresh] = index_.try_emplace(name, static_cast<std::uint32_t>(names_.size()));
        if (fresh) names_.emplace_back(name);
        return {it->second};
    }

private:
    std::vector<std::string>& names_;
    std::unordered_map<std::string_view, std::uint32_t> index_;
};

/// The tables of the file being checked that decoded values index; shared by the checks of every
/// template of a template file.
struct FileTables {
    explicit FileTables(LevelFile& f)
        : file(f), sprites(f.sprites), materials(f.materials), templates(f.templates) {}
    LevelFile& file;
    NameTable sprites, materials, templates;
};

/// Walks one file (or one template): builds definitions, decodes each value, and records what must
/// exist elsewhere. Problem paths and fields are only spelled out when a problem is reported: while
/// walking, an object is a node (its parent and its name; its number is its definition's index), a
/// component a site (its object's node and its type name) and a field its key and list steps.
/// Names, ids and type names are views into the document, which outlives the check.
class Checker final : public CheckSink {
public:
    Checker(const std::string& file, const LevelContext& ctx, FileTables& tables,
            std::vector<Problem>& problems)
        : file_(file), ctx_(ctx), tables_(tables), problems_(problems) {}

    void object(const json& j, std::uint32_t parent, ObjectDef& out);
    void resolve();
    [[nodiscard]] bool failed() const { return failed_; }

    // CheckSink
    void error(std::string message) override {
        report(site_text(site_), field_text(key_, steps_), std::move(message));
    }
    TextSpan keep_text(std::string_view text) override {
        std::string& all = tables_.file.text;
        const TextSpan span{static_cast<std::uint32_t>(all.size()),
                            static_cast<std::uint32_t>(text.size())};
        all += text;
        return span;
    }
    TableIndex need_object(std::string_view id) override { return need(id, nullptr); }
    TableIndex need_component(std::string_view id, const TypeInfo& type) override {
        return need(id, &type);
    }
    TableIndex need_template(std::string_view name) override {
        if (!ctx_.has_template || !ctx_.has_template(name))
            error("no template named \"" + std::string(name) + "\"");
        return tables_.templates.add(name);
    }
    TableIndex need_sprite(std::string_view name) override {
        if (!ctx_.has_sprite || !ctx_.has_sprite(name))
            error("no sprite named \"" + std::string(name) + "\" in the build list");
        return tables_.sprites.add(name);
    }
    TableIndex need_material(std::string_view name) override {
        if (!ctx_.has_material || !ctx_.has_material(name))
            error("no material named \"" + std::string(name) + "\" in the build list");
        return tables_.materials.add(name);
    }
    TableIndex check_event(const json& bindings) override;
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
        std::uint32_t reference;    // its entry in the file's references
    };
    struct EventNeed {
        Site site;
        FieldAt field;
        const json* binding;
        std::uint32_t event;  // its entry in the file's events
    };
    struct PendingId {
        const ObjectDef* def;
        std::string_view id;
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
    TableIndex need(std::string_view id, const TypeInfo* component) {
        std::vector<std::uint32_t>& refs = tables_.file.references;
        const auto reference = static_cast<std::uint32_t>(refs.size());
        refs.push_back(TableIndex::none);
        needs_.push_back({site_, snapshot_field(), id, component, reference});
        return {reference};
    }
    void component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node);
    void resolve_binding(const EventNeed& e);

    const std::string& file_;
    const LevelContext& ctx_;
    FileTables& tables_;
    std::vector<Problem>& problems_;
    bool failed_ = false;
    // The field being checked: its component, key and list steps.
    Site site_;
    std::string_view key_;
    std::vector<std::size_t> steps_;
    std::vector<std::size_t> saved_steps_;
    std::vector<Node> nodes_;
    std::vector<PendingId> pending_ids_;
    // The file's ids ordered by their hash (then in file order), so that a lookup is a binary
    // search over numbers and the table costs one allocation however many ids there are.
    struct IdAt {
        std::size_t hash;
        std::uint32_t order;  // its place in pending_ids_
        std::string_view id;
        const ObjectDef* def;
    };
    std::vector<IdAt> ids_;
    /// The first object in file order with this id.
    [[nodiscard]] const ObjectDef* find_id(std::string_view id) const {
        const std::size_t hash = std::hash<std::string_view>{}(id);
        auto it = std::lower_bound(ids_.begin(), ids_.end(), hash,
                                   [](const IdAt& e, std::size_t h) { return e.hash < h; });
        for (; it != ids_.end() && it->hash == hash; ++it)
            if (it->id == id) return it->def;
        return nullptr;
    }
    std::vector<Need> needs_;
    std::vector<EventNeed> events_;
    // The keys of the object or component being read, other than its name or type.
    struct KeyAt {
        int kind;  // its place in the key table
        const std::string* key;
        const json* value;
    };
    std::vector<KeyAt> keys_;
    // The component types of a call's target, reused from call to call.
    std::vector<const TypeInfo*> target_types_;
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
        const int kind = object_keys.find(key);
        if (kind == static_cast<int>(ObjectKey::name))
            name = &value;
        else if (kind != KeyTable::comment)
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
    out.index = node;
    if (!named) report(path_text(node), "name", "every object needs a \"name\" string");
    const json* components = nullptr;
    const json* children = nullptr;
    for (const KeyAt& k : keys_) {
        const json& v = *k.value;
        const auto kind = static_cast<ObjectKey>(k.kind);
        switch (kind) {
            case ObjectKey::id:
                if (!v.is_string() || text_of(v).empty()) {
                    report(path_text(node), *k.key, "expected a non-empty string");
                } else {
                    out.id = text_of(v);
                    pending_ids_.push_back({&out, text_of(v)});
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
                (kind == ObjectKey::position   ? out.position
                 : kind == ObjectKey::rotation ? out.rotation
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
                report(path_text(node), *k.key, object_keys.unknown());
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
    out.tree_size = static_cast<std::uint32_t>(nodes_.size()) - node;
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
        const int kind = component_keys.find(key);
        if (kind == kComponentType)
            type_value = &value;
        else if (kind != KeyTable::comment)
            keys_.push_back({kind, &key, &value});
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
        if (k.kind == kComponentEnabled) {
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
        def.fields.push_back({f, f->decode(v, *this)});
    }
    owner.components.push_back(std::move(def));
}

TableIndex Checker::check_event(const json& bindings) {
    if (!bindings.is_array()) {
        error("expected a list of calls [{\"target\": ..., \"op\": ...}, ...]");
        return {};
    }
    const TableIndex event{static_cast<std::uint32_t>(tables_.file.events.size())};
    tables_.file.events.emplace_back().reserve(bindings.size());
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
            if (!call_keys.allows(it.key())) {
                error(call_keys.unknown(it.key()));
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
        if (ok) events_.push_back({site_, snapshot_field(), &b, event.value});
        steps_.pop_back();
    }
    return event;
}

void Checker::resolve() {
    ids_.reserve(pending_ids_.size());
    for (const PendingId& p : pending_ids_)
        ids_.push_back({std::hash<std::string_view>{}(p.id),
                        static_cast<std::uint32_t>(ids_.size()), p.id, p.def});
    std::sort(ids_.begin(), ids_.end(), [](const IdAt& a, const IdAt& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
    });
    // In file order: every object whose id an earlier object already has is a duplicate.
    for (const PendingId& p : pending_ids_) {
        const ObjectDef* first = find_id(p.id);
        if (first != p.def)
            report(path_text(p.def->index), "id",
                   "duplicate id \"" + std::string(p.id) + "\" (also on " +
                       path_text(first->index) + ")");
    }
    for (const Need& n : needs_) {
        const ObjectDef* def = find_id(n.id);
        if (!def) {
            report(site_text(n.site), field_text(n.field),
                   "reference to nothing: no object has id \"" + std::string(n.id) + "\"");
            continue;
        }
        tables_.file.references[n.reference] = def->index;
        if (n.component && !carries(*def, *n.component))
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
    auto component = b.find("component");
    const ObjectDef* obj = find_id(target);
    if (!obj) {
        problem("reference to nothing: no object has id \"" + target + "\"");
        return;
    }
    BindingDef out;
    out.target = obj->index;
    if (op_name == "SetActive" && component == b.end()) {
        if (!arg || !arg->is_boolean()) {
            problem("SetActive takes true or false");
            return;
        }
        out.arg = arg->get<bool>();
        tables_.file.events[e.event].push_back(std::move(out));
        return;
    }
    const TypeInfo* want = nullptr;
    if (component != b.end()) {
        want = ctx_.types->find(component->get_ref<const std::string&>());
        if (!want) {
            problem("unknown component type \"" + component->get<std::string>() + "\"");
            return;
        }
    }
    target_types_.clear();
    for (const ComponentDef& cd : obj->components)
        target_types_.push_back(cd.type);
    ResolvedCall call =
        resolve_call(target_types_, want, op_name, arg, target, CallWording::level_data);
    if (!call) {
        problem(std::move(call.problem));
        return;
    }
    out.op = call.op;
    out.component = static_cast<std::uint32_t>(call.component);
    if (call.op->arg == ArgKind::object || call.op->arg == ArgKind::component) {
        const std::string& id = arg->get_ref<const std::string&>();
        const ObjectDef* ref = find_id(id);
        if (!ref) {
            problem("reference to nothing: no object has id \"" + id + "\"");
            return;
        }
        if (call.op->arg == ArgKind::component && call.op->arg_component &&
            !carries(*ref, *call.op->arg_component)) {
            problem("object \"" + id + "\" has no " + call.op->arg_component->name);
            return;
        }
        out.arg_object = ref->index;
    } else {
        out.arg = *plain_argument(*call.op, arg);
    }
    tables_.file.events[e.event].push_back(std::move(out));
}

}  // namespace

std::optional<LevelFile> parse_level(const json& doc, const std::string& file,
                                     std::string_view list_key, const LevelContext& context,
                                     std::vector<Problem>& problems) {
    if (!doc.is_object()) {
        problems.push_back({file, "", "", "expected {\"" + std::string(list_key) + "\": [...]}"});
        return std::nullopt;
    }
    const bool templates = list_key == "templates";
    const KeyTable& top_keys = templates ? template_file_keys : scene_file_keys;
    bool bad_keys = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!top_keys.allows(it.key())) {
            problems.push_back({file, "", it.key(), top_keys.unknown()});
            bad_keys = true;
        }
    }
    auto list = doc.find(list_key);
    if (list == doc.end() || !list->is_array()) {
        problems.push_back({file, "", std::string(list_key), "expected a list of objects"});
        return std::nullopt;
    }
    LevelFile out;
    out.file = file;
    FileTables tables(out);
    out.roots.resize(list->size());
    bool failed = false;
    if (templates) {
        // Each template is copied on its own, so its ids only reach within its own tree.
        for (std::size_t i = 0; i < list->size(); ++i) {
            Checker one(file, context, tables, problems);
            one.object((*list)[i], kNoNode, out.roots[i]);
            one.resolve();
            failed |= one.failed();
        }
    } else {
        Checker checker(file, context, tables, problems);
        for (std::size_t i = 0; i < list->size(); ++i)
            checker.object((*list)[i], kNoNode, out.roots[i]);
        checker.resolve();
        failed = checker.failed();
    }
    if (failed || bad_keys) return std::nullopt;
    return out;
}

}  // namespace host
