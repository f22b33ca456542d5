#include "host/level/level_parser.hpp"

#include <algorithm>
#include <deque>
#include <span>
#include <unordered_map>

#include "host/key_table.hpp"
#include "host/level/contact_rules.hpp"
#include "host/level/instance_overrides.hpp"
#include "host/level/piece_library.hpp"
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
const KeyTable instance_keys("an instance", {"instance", "name", "active", "position", "rotation",
                                             "scale", "rect", "overrides"});
constexpr int kInstanceFile = 0, kInstanceName = 1, kInstanceOverrides = 7;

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
constexpr std::uint32_t kFileScope = 0;        // the ids of the file itself, outside any instance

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

    /// Checks the objects of list (a JSON list) at depth (1 for roots) below parent, each
    /// instance among them replaced by the objects it places, into out.
    void objects(const json& list, std::uint32_t parent, std::size_t depth,
                 std::vector<ObjectDef>& out, const ObjectOverride* changes = nullptr);
    /// Checks one entry of a list of objects: an object, or an instance and what it places.
    void entry(const json& j, std::uint32_t parent, std::size_t depth,
               std::vector<ObjectDef>& out) {
        const bool placed_here = object(j, parent, depth, out.emplace_back());
        // What is not an object is reported and leaves nothing behind: a definition without a
        // node would be looked up by an index no node has.
        if (!placed_here || !j.is_object()) out.pop_back();
        if (!placed_here) place(j, parent, depth, out);
    }
    /// Records a problem of the whole file.
    void file_problem(std::string message) {
        report([] { return Where{{}, {}, {}}; }, std::move(message));
    }
    /// Resolves ids, references and event calls, once every object of roots is checked.
    void resolve(std::span<const ObjectDef> roots);
    /// Where warnings go (null: nowhere, as when a scene is loaded to play).
    void keep_warnings(std::vector<Problem>* warnings) { warnings_ = warnings; }
    [[nodiscard]] bool failed() const { return failed_; }

    // CheckSink
    void error(std::string message) override {
        report(
            [&] {
                return Where{site_text(site_), field_text(key_, steps_),
                             value_origin(site_.node, field_scope_)};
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
    /// An object: its parent's node, the step of its path that names it, the scope of its ids
    /// and its JSON object (for the line of an object of a piece).
    struct Node {
        std::uint32_t parent;
        std::string_view step;
        std::uint32_t scope;
        const json* source;
    };
    /// The ids of the file itself (scope 0) or of one instance: each instance's ids reach only
    /// within it, and the ids of its surroundings are out of its reach.
    struct Scope {
        std::uint32_t parent = kFileScope;  // where the instance entry is
        std::string_view name;              // the instance's name
        std::uint32_t site = kNoNode;       // the node whose children the instance joins
        const PieceFile* piece = nullptr;
        InstanceOverrides overrides;
        std::size_t depth = 0;  // instances it is nested in, itself included
        bool placed = true;     // false: a problem of the instance kept its objects out
    };
    /// Where a problem's value is written, for a problem inside an instance.
    struct Origin {
        std::uint32_t scope = kFileScope;
        const json* source = nullptr;  // the JSON object, for its line in the piece
        bool in_overrides = false;     // the value is an override of instance scope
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
        std::uint32_t scope;        // where the id is looked up
    };
    struct EventNeed {
        Site site;
        FieldAt field;
        const json* binding;
        std::uint32_t event;  // its entry in the file's events
        std::uint32_t scope;
    };
    struct PendingId {
        std::uint32_t node;
        std::string_view id;
    };

    /// A problem's object path and field, spelled out, and where inside instances it lies.
    struct Where {
        std::string path, field;
        Origin origin;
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
        message += origin_text(w.origin);
        add_problem(problems_, {file_, std::move(w.path), std::move(w.field), std::move(message)});
    }
    /// The problem is at a key (or, when key is empty, the whole) of the object numbered node.
    void report_at(std::uint32_t node, std::string_view key, std::string message) {
        report(
            [&] {
                return Where{path_text(node), escaped(key), origin_of(node)};
            },
            std::move(message));
    }
    void report_at(const Site& site, std::string_view key, std::string message) {
        report(
            [&] {
                return Where{site_text(site), escaped(key), origin_of(site.node)};
            },
            std::move(message));
    }
    void report_at(const Site& site, const FieldAt& field, std::uint32_t scope,
                   std::string message) {
        report(
            [&] {
                return Where{site_text(site), field_text(field), value_origin(site.node, scope)};
            },
            std::move(message));
    }
    /// A reference's problem; an empty message: another problem says it already.
    void problem_unless_said(const Site& site, const FieldAt& field, std::uint32_t scope,
                             std::string message) {
        if (message.empty())
            failed_ = true;
        else
            report_at(site, field, scope, std::move(message));
    }
    [[nodiscard]] Origin origin_of(std::uint32_t node) const {
        if (node == kNoNode) return {};
        return {nodes_[node].scope, nodes_[node].source, false};
    }
    /// The origin of a field's value read in scope: an override when that is not its object's.
    [[nodiscard]] Origin value_origin(std::uint32_t node, std::uint32_t scope) const {
        Origin o = origin_of(node);
        if (node != kNoNode && scope != o.scope) return {o.scope, nullptr, true};
        return o;
    }
    /// "Rooms/Doorways/Hall": the path of the objects the instance joins, then its name.
    [[nodiscard]] std::string instance_path(std::uint32_t scope) const {
        const Scope& s = scopes_[scope];
        std::string out = path_text(s.site);
        if (!out.empty()) out += '/';
        out += escaped(s.name);
        return out;
    }
    /// " (in instance Rooms/Doorways/Hall, pieces/doorway.json line 12)"; empty outside
    /// instances.
    [[nodiscard]] std::string origin_text(const Origin& o) const {
        if (o.scope == kFileScope) return {};
        if (o.in_overrides) return " (in the overrides of instance " + instance_path(o.scope) + ")";
        const Scope& s = scopes_[o.scope];
        std::string out = " (in instance " + instance_path(o.scope) + ", " + escaped(s.piece->name);
        if (const std::uint32_t line = o.source ? s.piece->lines.line(*o.source) : 0)
            out += " line " + std::to_string(line);
        return out + ")";
    }
    /// "Menu/Start": each step escaped and shortened, so its length is bounded by the depth.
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
        needs_.push_back({site_, snapshot_field(), id, component, reference, field_scope_});
        return {reference};
    }
    /// Whether an object or a tag field may name tag; when not, what to report goes to problem
    /// (left empty once the list is full: the hint is sought only for a problem that is listed).
    bool known_tag(std::string_view tag, std::string& problem) const {
        if (!ctx_.tags || ctx_.tags->knows(tag)) return true;
        if (!problems_full(problems_)) problem = ctx_.tags->problem(tag);
        return false;
    }
    /// Checks the object j into out; false, with nothing done, when j is an instance entry.
    bool object(const json& j, std::uint32_t parent, std::size_t depth, ObjectDef& out);
    /// Checks the instance entry j and the objects it places, into out.
    void place(const json& j, std::uint32_t parent, std::size_t depth, std::vector<ObjectDef>& out);
    /// The scope's changes to the piece's object j; null when it has none.
    [[nodiscard]] const ObjectOverride* changes_of(const json& j) const {
        if (scope_ == kFileScope) return nullptr;
        const InstanceOverrides& o = scopes_[scope_].overrides;
        return o.objects.empty() ? nullptr : o.of(j);
    }
    void component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node,
                   const ObjectOverride* changes);
    /// What each component's type asks of the object carrying it (TypeInfo::object_rules).
    void object_rules(const ObjectDef& def, std::uint32_t node);
    /// What each component's references must agree with (TypeInfo::reference_rules), once every
    /// reference is resolved: warnings only.
    void reference_rules();
    /// A list of lo to hi numbers at an object's key, into out; the problem when it is not one.
    bool floats_at(std::uint32_t node, std::string_view key, const json& v, std::size_t count,
                   float* out, const char* what);
    void resolve_binding(const EventNeed& e);
    /// The object that id names from scope: an id of the scope, or "Instance/id" for an id of an
    /// instance the scope holds ("Outer/Inner/id" further in). Null when nothing has it.
    [[nodiscard]] const ObjectDef* find_ref(std::uint32_t scope, std::string_view id) const;
    /// Why find_ref found nothing.
    [[nodiscard]] std::string missing(std::uint32_t scope, std::string_view id) const;
    /// The scope of the instance named name in scope; kFileScope when none is (or several are).
    [[nodiscard]] std::uint32_t instance_in(std::uint32_t scope, std::string_view name,
                                            std::size_t* count = nullptr) const;

    const std::string& file_;
    const LevelContext& ctx_;
    FileTables& tables_;
    std::vector<Problem>& problems_;
    std::vector<Problem>* warnings_ = nullptr;
    bool failed_ = false;
    // The field being checked: its component, key and list steps, and the scope its references
    // are looked up in (its object's, or for an override the instance's surroundings).
    Site site_;
    std::uint32_t field_scope_ = kFileScope;
    // The scope of the objects being checked.
    std::uint32_t scope_ = kFileScope;
    bool too_many_ = false;                            // the file reached kMaxPlacedObjects
    std::deque<Scope> scopes_ = std::deque<Scope>(1);  // stays where it is as it grows
    // The definition of each node, once every object is checked.
    std::vector<const ObjectDef*> defs_;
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
        std::uint32_t node;
    };
    std::vector<IdAt> ids_;
    [[nodiscard]] static std::size_t id_hash(std::uint32_t scope, std::string_view id) {
        return std::hash<std::string_view>{}(id) ^ (scope * std::size_t{0x9e3779b97f4a7c15});
    }
    /// The first object in file order with this id in scope.
    [[nodiscard]] const ObjectDef* find_id(std::uint32_t scope, std::string_view id) const {
        const std::size_t hash = id_hash(scope, id);
        auto it = std::lower_bound(ids_.begin(), ids_.end(), hash,
                                   [](const IdAt& e, std::size_t h) { return e.hash < h; });
        for (; it != ids_.end() && it->hash == hash; ++it)
            if (it->id == id && nodes_[it->node].scope == scope) return defs_[it->node];
        return nullptr;
    }
    // The instances of each scope by name, for references from outside them.
    struct InstanceAt {
        std::uint32_t parent;
        std::string_view name;
        std::uint32_t scope;
    };
    std::vector<InstanceAt> instances_;
    std::vector<Need> needs_;
    std::vector<EventNeed> events_;
    // The keys of the object or component being read, other than its name or type.
    struct KeyAt {
        int kind;  // its place in the key table
        std::string_view key;
        const json* value;
        bool in_overrides = false;  // an instance's override replaced the piece's value
    };
    /// Puts the value of an override in keys_, in place of the piece's value of its key.
    void override_key(int kind, std::string_view key, const json* value) {
        for (KeyAt& k : keys_)
            if (k.key == key) {
                k.value = value;
                k.in_overrides = true;
                return;
            }
        keys_.push_back({kind, key, value, true});
    }
    std::vector<KeyAt> keys_;
    // The component types of a call's target, reused from call to call.
    std::vector<const TypeInfo*> target_types_;
};

void Checker::objects(const json& list, std::uint32_t parent, std::size_t depth,
                      std::vector<ObjectDef>& out, const ObjectOverride* changes) {
    const auto& items = list.get_ref<const json::array_t&>();
    out.reserve(items.size());
    for (const json& j : items) {
        if (changes && std::find(changes->removed.begin(), changes->removed.end(), &j) !=
                           changes->removed.end())
            continue;
        entry(j, parent, depth, out);
    }
    if (changes && changes->added) {
        // Objects an override adds are written beside the instance: their ids and references
        // belong to its surroundings.
        const std::uint32_t inside = scope_;
        scope_ = scopes_[inside].parent;
        objects(*changes->added, parent, depth, out);
        scope_ = inside;
    }
}

bool Checker::object(const json& j, std::uint32_t parent, std::size_t depth, ObjectDef& out) {
    if (!j.is_object()) {
        report(
            [&] {
                return Where{path_text(parent), "", origin_of(parent)};
            },
            "expected an object {...}, found " + shown(j));
        return true;
    }
    // One pass over the keys (in the document's order) finds the name, which the path of every
    // problem of the object needs, and keeps the others for the checks below.
    const json* name = nullptr;
    keys_.clear();
    for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
        const int kind = object_keys.find(key);
        if (kind == static_cast<int>(ObjectKey::name))
            name = &value;
        else if (kind == KeyTable::unknown_key && key == "instance")
            return false;
        else if (kind != KeyTable::comment)
            keys_.push_back({kind, key, &value});
    }
    const ObjectOverride* changes = changes_of(j);
    if (changes)
        for (const ObjectOverride::Key& k : changes->keys) {
            const int kind = object_keys.find(k.key);
            if (kind == static_cast<int>(ObjectKey::name))
                name = k.value;
            else
                override_key(kind, k.key, k.value);
        }
    const bool named = name && name->is_string();
    // An object without a name is still checked, under a stand-in step of its path.
    std::string_view step = "(object without a name)";
    if (named) {
        step = text_of(*name);
        out.name = step;
    }
    const auto node = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back({parent, step, scope_, &j});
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
                    report_at(node, k.key, "expected a non-empty string");
                } else {
                    out.id = text_of(v);
                    pending_ids_.push_back({node, text_of(v)});
                }
                break;
            case ObjectKey::tag:
                if (!v.is_string()) {
                    report_at(node, k.key, "expected a string");
                    break;
                }
                out.tag = text_of(v);
                if (std::string problem; !known_tag(out.tag, problem))
                    report_at(node, k.key, std::move(problem));
                break;
            case ObjectKey::active:
                if (v.is_boolean())
                    out.active = v.get<bool>();
                else
                    report_at(node, k.key, "expected true or false");
                break;
            case ObjectKey::position:
            case ObjectKey::rotation:
            case ObjectKey::scale: {
                Vec3& to = kind == ObjectKey::position   ? out.position
                           : kind == ObjectKey::rotation ? out.rotation
                                                         : out.scale;
                float f[3];
                if (floats_at(node, k.key, v, 3, f, "[x, y, z]")) to = {f[0], f[1], f[2]};
                break;
            }
            case ObjectKey::rect: {
                float f[4];
                if (floats_at(node, k.key, v, 4, f, "[x, y, w, h]"))
                    out.rect = {f[0], f[1], f[2], f[3]};
                break;
            }
            case ObjectKey::components:
                if (v.is_array())
                    components = &v;
                else
                    report_at(node, k.key, "expected a list of components");
                break;
            case ObjectKey::children:
                if (!v.is_array())
                    report_at(node, k.key, "expected a list of objects");
                else if (depth < kMaxObjectDepth || v.empty())
                    children = &v;
                else
                    report_at(node, k.key,
                              "objects nest deeper than " + std::to_string(kMaxObjectDepth) +
                                  " levels (a root and " + std::to_string(kMaxObjectDepth - 1) +
                                  " levels of children); these children are not read");
                break;
            default:
                report_at(node, k.key, object_keys.unknown());
        }
    }
    // keys_ is free again from here on: the components and children below reuse it.
    if (components) {
        const auto& list = components->get_ref<const json::array_t&>();
        out.components.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i)
            component(list[i], out, i, node, changes);
    }
    if (children || (changes && changes->added)) {
        static const json none = json::array();
        objects(children ? *children : none, node, depth + 1, out.children, changes);
    }
    // Once the children are read too: a rule may ask what the object holds (a chore its
    // sub-tasks and start position).
    if (components) object_rules(out, node);
    out.tree_size = static_cast<std::uint32_t>(nodes_.size()) - node;
    return true;
}

void Checker::place(const json& j, std::uint32_t parent, std::size_t depth,
                    std::vector<ObjectDef>& out) {
    const json* file = nullptr;
    const json* name = nullptr;
    const json* overrides = nullptr;
    std::vector<ObjectOverride::Key> root_keys;
    for (const auto& [key, value] : j.get_ref<const json::object_t&>()) {
        switch (instance_keys.find(key)) {
            case kInstanceFile:
                file = &value;
                break;
            case kInstanceName:
                name = &value;
                break;
            case kInstanceOverrides:
                overrides = &value;
                break;
            case KeyTable::comment:
                break;
            case KeyTable::unknown_key:
                root_keys.push_back({key, nullptr});  // reported below, once the path is known
                break;
            default:
                root_keys.push_back({key, &value});
        }
    }
    // Until the instance has a scope, its problems are those of the entry in its surroundings.
    const std::string_view shown_name =
        name && name->is_string() ? text_of(*name) : "(instance without a name)";
    auto at = [&](std::string field, std::string message) {
        report(
            [&] {
                std::string path = path_text(parent);
                if (!path.empty()) path += '/';
                path += escaped(shown_name);
                return Where{std::move(path), std::move(field), Origin{scope_, &j, false}};
            },
            std::move(message));
    };
    bool ok = true;
    for (const ObjectOverride::Key& k : root_keys)
        if (!k.value) at(escaped(k.key), instance_keys.unknown()), ok = false;
    if (!name || !name->is_string() || text_of(*name).empty())
        at("name", "every instance needs a \"name\" string"), ok = false;
    if (overrides && !overrides->is_object())
        at("overrides", "expected an object {\"PATH.key\": value, ...}"), ok = false;
    if (!file || !file->is_string() || text_of(*file).empty()) {
        at("instance", "expected the name of a piece file");
        return;
    }
    if (!ctx_.pieces) {
        at("instance", "instances are not read here (the file is checked without its folder)");
        return;
    }
    const Scope& outer = scopes_[scope_];
    if (outer.depth + 1 > kMaxInstanceDepth) {
        at("instance", "instances nest deeper than " + std::to_string(kMaxInstanceDepth) +
                           " levels; this one is not placed");
        return;
    }
    if (nodes_.size() >= kMaxPlacedObjects) {
        // Said once: every instance after it is refused for the same reason.
        if (!too_many_) {
            too_many_ = true;
            at("instance", "the file holds more than " + std::to_string(kMaxPlacedObjects) +
                               " objects with what its instances place; this one and those after "
                               "it are not placed");
        }
        failed_ = true;
        return;
    }
    const PieceFile& piece = ctx_.pieces->piece(std::string(text_of(*file)));
    if (!piece.problem.empty()) {
        at("instance", piece.problem);
        return;
    }
    // A piece that places itself, directly or through others, would never end.
    for (std::uint32_t s = scope_; s != kFileScope; s = scopes_[s].parent)
        if (scopes_[s].piece == &piece) {
            std::string chain = escaped(piece.name);
            for (std::uint32_t t = scope_;; t = scopes_[t].parent) {
                chain = escaped(scopes_[t].piece->name) + " -> " + chain;
                if (t == s) break;
            }
            at("instance", "pieces place each other in a cycle: " + chain);
            return;
        }
    Scope inner;
    inner.parent = scope_;
    inner.name = shown_name;
    inner.site = parent;
    inner.piece = &piece;
    inner.depth = outer.depth + 1;
    if (overrides && overrides->is_object()) {
        std::vector<OverrideProblem> wrong;
        inner.overrides =
            read_overrides(*overrides, *piece.objects, escaped(piece.name), *ctx_.types, wrong);
        for (OverrideProblem& w : wrong)
            at("overrides." + escaped(w.key), std::move(w.message)), ok = false;
    }
    if (!ok) {
        // Known by its name still, so that a reference into it is not a second problem.
        inner.placed = false;
        instances_.push_back({scope_, inner.name, static_cast<std::uint32_t>(scopes_.size())});
        scopes_.push_back(std::move(inner));
        return;
    }
    // The entry's own keys apply to every root of the piece (its single root, usually), before
    // the overrides that name a root; a piece of one root takes the instance's name.
    const auto& roots = piece.objects->get_ref<const json::array_t&>();
    if (roots.size() == 1) root_keys.insert(root_keys.begin(), {"name", name});
    if (!root_keys.empty())
        for (const json& r : roots) {
            std::vector<ObjectOverride::Key>& keys = inner.overrides.objects[&r].keys;
            keys.insert(keys.begin(), root_keys.begin(), root_keys.end());
        }
    const auto scope = static_cast<std::uint32_t>(scopes_.size());
    instances_.push_back({scope_, inner.name, scope});
    scopes_.push_back(std::move(inner));
    const std::uint32_t outside = scope_;
    scope_ = scope;
    objects(*piece.objects, parent, depth, out, &scopes_[scope].overrides.roots);
    scope_ = outside;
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
                    return Where{path_text(node), field_text(key, std::span(&bad, 1)),
                                 origin_of(node)};
                },
                float_range_problem(v[bad]));
            return false;
    }
    return false;
}

void Checker::component(const json& j, ObjectDef& owner, std::size_t index, std::uint32_t node,
                        const ObjectOverride* changes) {
    auto at = [&](std::string_view key) {
        return [this, node, index, key] {
            return Where{path_text(node) + " [component " + std::to_string(index) + "]",
                         std::string(key), origin_of(node)};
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
            keys_.push_back({kind, key, &value});
    }
    if (changes)
        for (const ObjectOverride::Field& f : changes->fields)
            if (f.component == index)
                override_key(f.key == "enabled" ? kComponentEnabled : KeyTable::unknown_key, f.key,
                             f.value);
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
    const std::uint32_t scope = nodes_[node].scope;
    const std::uint32_t outside = scopes_[scope].parent;
    for (const KeyAt& k : keys_) {
        const std::string_view key = k.key;
        const json& v = *k.value;
        field_scope_ = k.in_overrides ? outside : scope;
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
    field_scope_ = scope;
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
        if (ok) events_.push_back({site_, snapshot_field(), &b, event.value, field_scope_});
        steps_.pop_back();
    }
    return event;
}

void Checker::resolve(std::span<const ObjectDef> roots) {
    // The definitions stay where they are from here on: each node's is found by its index.
    defs_.resize(nodes_.size());
    std::vector<const ObjectDef*> todo;
    for (const ObjectDef& r : roots)
        todo.push_back(&r);
    while (!todo.empty()) {
        const ObjectDef* d = todo.back();
        todo.pop_back();
        defs_[d->index] = d;
        for (const ObjectDef& c : d->children)
            todo.push_back(&c);
    }
    ids_.reserve(pending_ids_.size());
    for (const PendingId& p : pending_ids_)
        ids_.push_back({id_hash(nodes_[p.node].scope, p.id),
                        static_cast<std::uint32_t>(ids_.size()), p.id, p.node});
    std::sort(ids_.begin(), ids_.end(), [](const IdAt& a, const IdAt& b) {
        return a.hash != b.hash ? a.hash < b.hash : a.order < b.order;
    });
    // In file order: every object whose id an earlier object of its scope already has is a
    // duplicate.
    for (const PendingId& p : pending_ids_) {
        const ObjectDef* first = find_id(nodes_[p.node].scope, p.id);
        if (first != defs_[p.node])
            // The message names a second path: spelled out only for a problem that is listed.
            report(
                [&] {
                    return Where{path_text(p.node), "id", origin_of(p.node)};
                },
                problems_full(problems_) ? std::string()
                                         : "duplicate id " + host::quoted(p.id) + " (also on " +
                                               path_text(first->index) + ")");
    }
    for (const Need& n : needs_) {
        const ObjectDef* def = find_ref(n.scope, n.id);
        if (!def) {
            problem_unless_said(n.site, n.field, n.scope, missing(n.scope, n.id));
            continue;
        }
        tables_.file.references[n.reference] = def->index;
        if (n.component && !carries(*def, *n.component))
            report_at(n.site, n.field, n.scope,
                      "object " + host::quoted(n.id) + " has no " + n.component->name);
    }
    for (const EventNeed& e : events_)
        resolve_binding(e);
    if (warnings_) reference_rules();
}

void Checker::reference_rules() {
    // Answers from the resolved tables: a reference that did not resolve (its problem is
    // reported) names nothing, so a rule never compares against a wrong object.
    class Resolved final : public ResolvedReferences {
    public:
        explicit Resolved(const Checker& c) : c_(c) {}
        const ObjectDef* referenced(const ComponentDef& component,
                                    std::string_view field) const override {
            for (const FieldDef& f : component.fields) {
                if (f.field->name != field || f.field->kind != "object") continue;
                const auto* at = std::get_if<TableIndex>(&f.value.value);
                if (!at || at->is_none()) return nullptr;
                const std::vector<std::uint32_t>& refs = c_.tables_.file.references;
                if (at->value >= refs.size() || refs[at->value] >= c_.defs_.size()) return nullptr;
                return c_.defs_[refs[at->value]];
            }
            return nullptr;
        }
        std::string path(const ObjectDef& object) const override {
            return c_.path_text(object.index);
        }

    private:
        const Checker& c_;
    } refs(*this);
    for (const ObjectDef* def : defs_) {
        if (!def) continue;
        for (const ComponentDef& c : def->components)
            for (ReferenceRule rule : c.type->reference_rules) {
                std::string warning = rule(*def, c, refs);
                if (warning.empty()) continue;
                warning += origin_text(origin_of(def->index));
                Problem p{file_, site_text(Site{def->index, c.type->name}), "", std::move(warning)};
                p.warning = true;
                add_problem(*warnings_, std::move(p));
            }
    }
}

std::uint32_t Checker::instance_in(std::uint32_t scope, std::string_view name,
                                   std::size_t* count) const {
    std::uint32_t found = kFileScope;
    std::size_t n = 0;
    for (const InstanceAt& i : instances_)
        if (i.parent == scope && i.name == name && n++ == 0) found = i.scope;
    if (count) *count = n;
    return n == 1 ? found : kFileScope;
}

const ObjectDef* Checker::find_ref(std::uint32_t scope, std::string_view id) const {
    if (const ObjectDef* d = find_id(scope, id)) return d;
    if (instances_.empty()) return nullptr;
    // "Instance/id": an id inside an instance of this scope, and so on further in.
    for (std::size_t slash = id.find('/'); slash != std::string_view::npos; slash = id.find('/')) {
        scope = instance_in(scope, id.substr(0, slash));
        if (scope == kFileScope) return nullptr;
        id.remove_prefix(slash + 1);
        if (const ObjectDef* d = find_id(scope, id)) return d;
    }
    return nullptr;
}

std::string Checker::missing(std::uint32_t scope, std::string_view id) const {
    const std::string_view whole = id;
    std::string_view through;  // the instances passed so far: "Outer/Inner"
    for (std::size_t slash; (slash = id.find('/')) != std::string_view::npos;) {
        if (instances_.empty()) break;
        const std::string_view name = id.substr(0, slash);
        std::size_t count = 0;
        const std::uint32_t inner = instance_in(scope, name, &count);
        if (count > 1)
            return "reference " + host::quoted(whole) + " is ambiguous: " + std::to_string(count) +
                   " instances are named " + host::quoted(name);
        if (inner != kFileScope && !scopes_[inner].placed) return {};  // its problem says why
        if (inner == kFileScope)
            return "reference to nothing: no instance named " + host::quoted(name) +
                   (through.empty() ? std::string() : " in instance " + host::quoted(through));
        through =
            whole.substr(0, static_cast<std::size_t>(name.data() + name.size() - whole.data()));
        scope = inner;
        id.remove_prefix(slash + 1);
    }
    if (!through.empty())
        return "reference to nothing: instance " + host::quoted(through) +
               " has no object with id " + host::quoted(id);
    return nothing_has_id(whole);
}

void Checker::resolve_binding(const EventNeed& e) {
    auto problem = [&](std::string message) {
        report_at(e.site, e.field, e.scope, std::move(message));
    };
    const json& b = *e.binding;
    const std::string& target = b["target"].get_ref<const std::string&>();
    const std::string& op_name = b["op"].get_ref<const std::string&>();
    auto arg_it = b.find("arg");
    const json* arg = arg_it == b.end() ? nullptr : &*arg_it;
    auto component = b.find("component");
    const ObjectDef* obj = find_ref(e.scope, target);
    if (!obj) {
        problem_unless_said(e.site, e.field, e.scope, missing(e.scope, target));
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
        const ObjectDef* ref = find_ref(e.scope, id);
        if (!ref) {
            problem_unless_said(e.site, e.field, e.scope, missing(e.scope, id));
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
                                     std::vector<Problem>& problems,
                                     std::vector<Problem>* warnings) {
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
    bool failed = false;
    if (templates) {
        // Each template is copied on its own, so its ids only reach within its own tree.
        // Each template is one object; an instance among them places as many as its piece has.
        for (std::size_t i = 0; i < list->size(); ++i) {
            Checker one(file, context, tables, problems);
            one.keep_warnings(warnings);
            std::vector<ObjectDef> made;
            one.entry((*list)[i], kNoNode, 1, made);
            if (made.size() > 1)
                one.file_problem("templates[" + std::to_string(i) +
                                 "]: a template is one object, and this instance places " +
                                 std::to_string(made.size()));
            one.resolve(made);
            failed |= one.failed();
            for (ObjectDef& d : made)
                out.roots.push_back(std::move(d));
        }
    } else {
        Checker checker(file, context, tables, problems);
        checker.keep_warnings(warnings);
        checker.objects(*list, kNoNode, 1, out.roots);
        checker.resolve(out.roots);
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
                                     std::vector<Problem>& problems,
                                     std::vector<Problem>* warnings) {
    // The checks test each value's type before they read it; should one still not, the file's
    // problem says so instead of the exception ending the program.
    try {
        return check_level(doc, file, list_key, context, problems, warnings);
    } catch (const json::exception& e) {
        add_problem(problems, {file, "", "", std::string("cannot be checked: ") + e.what()});
        return std::nullopt;
    }
}

}  // namespace host
