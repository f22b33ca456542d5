#include "host/level/level_parser.hpp"

#include <algorithm>
#include <span>
#include <unordered_map>

#include "host/key_table.hpp"
#include "host/level/contact_rules.hpp"
#include "host/quote.hpp"
#include "host/tag_table.hpp"
#include "host/type_registry.hpp"

namespace host {

using nlohmann::json;

namespace {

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

std::string nothing_has_id(std::string_view id) {
    return "reference to nothing: no object has id " + host::quoted(id);
}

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

    /// Checks the object j, at depth (1 for a root) below parent, into out.
    void object(const json& j, std::uint32_t parent, std::size_t depth, ObjectDef& out);
    void resolve();
    [[nodiscard]] bool failed() const { return failed_; }

    // CheckSink
    void error(std::string message) override {
        report(
            [&] {
                return Where{site_text(site_), field_text(key_, steps_)};
            },
            std::move(message));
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
            error("no template named " + host::quoted(name));
        return tables_.templates.add(name);
    }
    TableIndex need_sprite(std::string_view name) override {
        if (!ctx_.has_sprite || !ctx_.has_sprite(name))
            error("no sprite named " + host::quoted(name) + " in the build list");
        return tables_.sprites.add(name);
    }
    TableIndex need_material(std::string_view name) override {
        if (!ctx_.has_material || !ctx_.has_material(name))
            error("no material named " + host::quoted(name) + " in the build list");
        return tables_.materials.add(name);
    }
    TableIndex check_event(const json& bindings) override;
    bool check_tag(std::string_view tag) override {
        std::string problem;
        if (known_tag(tag, problem)) return true;
        error(std::move(problem));
        return false;
    }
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

    /// A problem's object path and field, spelled out.
    struct Where {
        std::string path, field;
    };
    /// Records a problem; where() spells out its path and field, only when the list has room for
    /// it (past that, it is only counted).
    template <class Spell>
    void report(Spell&& where, std::string message) {
        failed_ = true;
        if (problems_full(problems_)) {
            add_problem(problems_, {});
            return;
        }
        Where w = where();
        add_problem(problems_, {file_, std::move(w.path), std::move(w.field), std::move(message)});
    }
    /// The problem is at a key (or, when key is empty, the whole) of the object numbered node.
    void report_at(std::uint32_t node, std::string_view key, std::string message) {
        report([&] { return Where{path_text(node), escaped(key)}; }, std::move(message));
    }
    void report_at(const Site& site, std::string_view key, std::string message) {
        report([&] { return Where{site_text(site), escaped(key)}; }, std::move(message));
    }
    void report_at(const Site& site, const FieldAt& field, std::string message) {
        report([&] { return Where{site_text(site), field_text(field)}; }, std::move(message));
    }
    /// "Canvas/Menu/Play": each step escaped and shortened, so its length is bounded by the depth.
    [[nodiscard]] std::string path_text(std::uint32_t node) const {
        std::vector<std::uint32_t> chain;
        for (std::uint32_t n = node; n != kNoNode; n = nodes_[n].parent)
            chain.push_back(n);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
            if (!out.empty()) out += '/';
            out += escaped(nodes_[*it].step);
        }
        return out;
    }
    [[nodiscard]] std::string site_text(const Site& s) const {
        std::string out = path_text(s.node);
        out += " [";
        out += escaped(s.type);
        out += ']';
        return out;
    }
    static std::string field_text(std::string_view key, std::span<const std::size_t> steps) {
        std::string out = escaped(key);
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
    /// Whether an object or a tag field may name tag; when not, what to report goes to problem
    /// (left empty once the list is full: the hint is sought only for a problem that is listed).
    bool known_tag(std::string_view tag, std::string& problem) const {
        if (!ctx_.tags || ctx_.tags->knows(tag)) return true;
        if (!problems_full(problems_)) problem = ctx_.tags->problem(tag);
        return false;
    }
    void component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node);
    /// What each component's type asks of the object carrying it (TypeInfo::object_rules).
    void object_rules(const ObjectDef& def, std::uint32_t node);
    /// A list of lo to hi numbers at an object's key, into out; the problem when it is not one.
    bool floats_at(std::uint32_t node, std::string_view key, const json& v, std::size_t count,
                   float* out, const char* what);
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

void Checker::object(const json& j, std::uint32_t parent, std::size_t depth, ObjectDef& out) {
    if (!j.is_object()) {
        report_at(parent, "", "expected an object {...}, found " + shown(j));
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
    if (!named) report_at(node, "name", "every object needs a \"name\" string");
    const json* components = nullptr;
    const json* children = nullptr;
    for (const KeyAt& k : keys_) {
        const json& v = *k.value;
        const auto kind = static_cast<ObjectKey>(k.kind);
        switch (kind) {
            case ObjectKey::id:
                if (!v.is_string() || text_of(v).empty()) {
                    report_at(node, *k.key, "expected a non-empty string");
                } else {
                    out.id = text_of(v);
                    pending_ids_.push_back({&out, text_of(v)});
                }
                break;
            case ObjectKey::tag:
                if (!v.is_string()) {
                    report_at(node, *k.key, "expected a string");
                    break;
                }
                out.tag = text_of(v);
                if (std::string problem; !known_tag(out.tag, problem))
                    report_at(node, *k.key, std::move(problem));
                break;
            case ObjectKey::active:
                if (v.is_boolean())
                    out.active = v.get<bool>();
                else
                    report_at(node, *k.key, "expected true or false");
                break;
            case ObjectKey::position:
            case ObjectKey::rotation:
            case ObjectKey::scale: {
                Vec3& to = kind == ObjectKey::position   ? out.position
                           : kind == ObjectKey::rotation ? out.rotation
                                                         : out.scale;
                float f[3];
                if (floats_at(node, *k.key, v, 3, f, "[x, y, z]")) to = {f[0], f[1], f[2]};
                break;
            }
            case ObjectKey::rect: {
                float f[4];
                if (floats_at(node, *k.key, v, 4, f, "[x, y, w, h]"))
                    out.rect = {f[0], f[1], f[2], f[3]};
                break;
            }
            case ObjectKey::components:
                if (v.is_array())
                    components = &v;
                else
                    report_at(node, *k.key, "expected a list of components");
                break;
            case ObjectKey::children:
                if (!v.is_array())
                    report_at(node, *k.key, "expected a list of objects");
                else if (depth < kMaxObjectDepth || v.empty())
                    children = &v;
                else
                    report_at(node, *k.key,
                              "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                                  " levels (a root and " + std::to_string(kMaxObjectDepth - 1) +
                                  " levels of children); these children are not read");
                break;
            default:
                report_at(node, *k.key, object_keys.unknown());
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
            object(list[i], node, depth + 1, out.children[i]);
    }
    // Once the children are read too: a rule may ask what the object holds (a chore its
    // sub-tasks and start position).
    if (components) object_rules(out, node);
    out.tree_size = static_cast<std::uint32_t>(nodes_.size()) - node;
}

bool Checker::floats_at(std::uint32_t node, std::string_view key, const json& v, std::size_t count,
                        float* out, const char* what) {
    std::size_t bad = 0;
    switch (read_floats(v, count, count, out, bad)) {
        case FloatsRead::ok:
            return true;
        case FloatsRead::not_a_list:
            report_at(node, key, std::string("expected ") + what);
            return false;
        case FloatsRead::out_of_range:
            report(
                [&] {
                    return Where{path_text(node), field_text(key, std::span(&bad, 1))};
                },
                float_range_problem(v[bad]));
            return false;
    }
    return false;
}

void Checker::component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node) {
    auto at = [&](std::string_view key) {
        return [this, node, index, key] {
            return Where{path_text(node) + " [component " + std::to_string(index) + "]",
                         std::string(key)};
        };
    };
    if (!j.is_object()) {
        report(at(""), "expected a component {\"type\": ..., fields...}");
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
        report(at("type"), "every component needs a \"type\" string");
        return;
    }
    const std::string& type_name = type_value->get_ref<const std::string&>();
    const TypeInfo* type = ctx_.types->find(type_name);
    if (!type || !type->make) {
        report(at("type"), "unknown component type " + host::quoted(type_name));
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
                report_at(site, key, "expected true or false");
            continue;
        }
        const FieldInfo* f = type->field(key);
        if (!f) {
            report_at(site, key, "unknown field of " + escaped(type_name));
            continue;
        }
        site_ = site;
        key_ = key;
        def.fields.push_back({f, f->decode(v, *this)});
    }
    owner.components.push_back(std::move(def));
}

void Checker::object_rules(const ObjectDef& def, std::uint32_t node) {
    for (const ComponentDef& c : def.components)
        for (ObjectRule rule : c.type->object_rules)
            if (std::string problem = rule(def); !problem.empty())
                report_at(Site{node, c.type->name}, "", std::move(problem));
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
            // The message names a second path: spelled out only for a problem that is listed.
            report(
                [&] {
                    return Where{path_text(p.def->index), "id"};
                },
                problems_full(problems_) ? std::string()
                                         : "duplicate id " + host::quoted(p.id) + " (also on " +
                                               path_text(first->index) + ")");
    }
    for (const Need& n : needs_) {
        const ObjectDef* def = find_id(n.id);
        if (!def) {
            report_at(n.site, n.field, nothing_has_id(n.id));
            continue;
        }
        tables_.file.references[n.reference] = def->index;
        if (n.component && !carries(*def, *n.component))
            report_at(n.site, n.field,
                      "object " + host::quoted(n.id) + " has no " + n.component->name);
    }
    for (const EventNeed& e : events_)
        resolve_binding(e);
}

void Checker::resolve_binding(const EventNeed& e) {
    auto problem = [&](std::string message) { report_at(e.site, e.field, std::move(message)); };
    const json& b = *e.binding;
    const std::string& target = b["target"].get_ref<const std::string&>();
    const std::string& op_name = b["op"].get_ref<const std::string&>();
    auto arg_it = b.find("arg");
    const json* arg = arg_it == b.end() ? nullptr : &*arg_it;
    auto component = b.find("component");
    const ObjectDef* obj = find_id(target);
    if (!obj) {
        problem(nothing_has_id(target));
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
            problem("unknown component type " +
                    host::quoted(component->get_ref<const std::string&>()));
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
            problem(nothing_has_id(id));
            return;
        }
        if (call.op->arg == ArgKind::component && call.op->arg_component &&
            !carries(*ref, *call.op->arg_component)) {
            problem("object " + host::quoted(id) + " has no " + call.op->arg_component->name);
            return;
        }
        out.arg_object = ref->index;
    } else if (std::optional<Value> v = plain_argument(*call.op, arg)) {
        out.arg = std::move(*v);
    } else {
        problem("operation " + host::quoted(op_name) + " does not take " +
                (arg ? shown(*arg) : std::string("no argument")));
        return;
    }
    tables_.file.events[e.event].push_back(std::move(out));
}

}  // namespace

namespace {

std::optional<LevelFile> check_level(const json& doc, const std::string& file,
                                     std::string_view list_key, const LevelContext& context,
                                     std::vector<Problem>& problems) {
    if (!doc.is_object()) {
        add_problem(problems,
                    {file, "", "", "expected {\"" + std::string(list_key) + "\": [...]}"});
        return std::nullopt;
    }
    const bool templates = list_key == "templates";
    const KeyTable& top_keys = templates ? template_file_keys : scene_file_keys;
    bool bad_keys = false;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (!top_keys.allows(it.key())) {
            add_problem(problems, {file, "", escaped(it.key()), top_keys.unknown()});
            bad_keys = true;
        }
    }
    auto list = doc.find(list_key);
    if (list == doc.end() || !list->is_array()) {
        add_problem(problems, {file, "", std::string(list_key), "expected a list of objects"});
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
            one.object((*list)[i], kNoNode, 1, out.roots[i]);
            one.resolve();
            failed |= one.failed();
        }
    } else {
        Checker checker(file, context, tables, problems);
        for (std::size_t i = 0; i < list->size(); ++i)
            checker.object((*list)[i], kNoNode, 1, out.roots[i]);
        checker.resolve();
        failed = checker.failed();
        if (std::string p = dynamic_bodies_problem(out.roots); !p.empty()) {
            add_problem(problems, {file, "", "", std::move(p)});
            failed = true;
        }
    }
    if (failed || bad_keys) return std::nullopt;
    return out;
}

}  // namespace

std::optional<LevelFile> parse_level(const json& doc, const std::string& file,
                                     std::string_view list_key, const LevelContext& context,
                                     std::vector<Problem>& problems) {
    // The checks test each value's type before they read it; should one still not, the file's
    // problem says so instead of the exception ending the program.
    try {
        return check_level(doc, file, list_key, context, problems);
    } catch (const json::exception& e) {
        add_problem(problems, {file, "", "", std::string("cannot be checked: ") + e.what()});
        return std::nullopt;
    }
}

}  // namespace host
