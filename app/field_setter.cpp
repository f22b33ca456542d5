/*
 * Sets one field of a live component, or one shared field of a type, from a JSON value. set_field
 * finds the field in the type registry and passes its decode and apply functions to
 * decode_and_apply, which runs both against one LiveSink. While decoding, the sink looks up paths
 * and names and hands out indexes into its tables; while applying, it turns those indexes back
 * into pointers and text. A problem met in decoding returns before apply runs, so the field is not
 * touched.
 */
#include "app/field_setter.hpp"

#include <vector>

#include "app/quote.hpp"
#include "host/assets.hpp"
#include "host/call_resolver.hpp"
#include "host/type_registry.hpp"

namespace app {

namespace {

// What a field's value refers to, looked up in the running world: objects and components by
// path, sprites and materials by name. The first problem is kept; the value is then not set.
class LiveSink final : public host::CheckSink, public host::BuildSink {
public:
    explicit LiveSink(host::Runtime& rt) : rt_(rt) {}

    [[nodiscard]] const std::string& problem() const { return problem_; }

    // CheckSink
    void error(std::string message) override {
        // The position is added right away, because steps_ changes as soon as the element is left.
        // Later errors are dropped.
        if (problem_.empty()) problem_ = where() + std::move(message);
    }
    host::TextSpan keep_text(std::string_view text) override {
        // The span is taken before the text is appended, so its offset is the old length: with
        // "abc" stored, keeping "de" gives offset 3, size 2. Offsets stay good when text_ grows
        // and moves its storage, which a view would not.
        const host::TextSpan span{static_cast<std::uint32_t>(text_.size()),
                                  static_cast<std::uint32_t>(text.size())};
        text_ += text;
        return span;
    }
    host::TableIndex need_object(std::string_view path) override {
        host::Object* o = rt_.find(path);
        if (!o) error("no object at " + quote(path));
        // A missing object is stored as null as well, so decoding gets an index and can carry on;
        // the recorded problem keeps apply from running.
        return keep(objects_, o);
    }
    host::TableIndex need_component(std::string_view path, const host::TypeInfo& type) override {
        host::Object* o = rt_.find(path);
        if (!o)
            error("no object at " + quote(path));
        else if (!carries(*o, type))
            error(quote(path) + " has no " + type.name);
        // Keeps the object, not the matching component, in the same table need_object uses. The
        // type is only checked here.
        return keep(objects_, o);
    }
    host::TableIndex need_template(std::string_view) override {
        error("a template field is not set by a scenario");
        // The error alone stops the set, so apply never sees this default index.
        return {};
    }
    host::TableIndex need_sprite(std::string_view name) override {
        host::Sprite* s = rt_.assets().sprite(name);
        if (!s) error("no sprite named " + quote(name) + " in the build list");
        return keep(sprites_, s);
    }
    host::TableIndex need_material(std::string_view name) override {
        host::Material* m = rt_.assets().material(name);
        if (!m) error("no material named " + quote(name) + " in the build list");
        return keep(materials_, m);
    }
    host::TableIndex check_event(const nlohmann::json&) override {
        error("an event field is not set by a scenario");
        return {};
    }
    // Lists inside lists add one index per level, so an error in the first element of the second
    // list begins "[1][0]: ". Each enter needs its leave, or later messages name the wrong place.
    void enter_element(std::size_t index) override { steps_.push_back(index); }
    void leave_element() override { steps_.pop_back(); }

    // BuildSink
    std::string_view text(host::TextSpan span) override {
        // The view points into text_, which ends with the sink when decode_and_apply returns;
        // whoever needs the text longer must copy it.
        return std::string_view(text_).substr(span.offset, span.size);
    }
    host::Object* object(host::TableIndex i) override { return at(objects_, i); }
    const host::Template* template_at(host::TableIndex) override { return nullptr; }
    host::Sprite* sprite(host::TableIndex i) override { return at(sprites_, i); }
    host::Material* material(host::TableIndex i) override { return at(materials_, i); }
    void build_event(host::Event&, host::TableIndex) override {}

private:
    static bool carries(const host::Object& o, const host::TypeInfo& type) {
        for (const auto& c : o.components())
            if (c->type().is_a(type)) return true;
        return false;
    }
    template <class T>
    static host::TableIndex keep(std::vector<T*>& table, T* item) {
        table.push_back(item);
        // The index is that of the entry just added; the same item kept twice gets two entries.
        return {static_cast<std::uint32_t>(table.size() - 1)};
    }
    template <class T>
    static T* at(const std::vector<T*>& table, host::TableIndex i) {
        // An index past the end gives null instead of reading outside the table.
        return i.value < table.size() ? table[i.value] : nullptr;
    }
    // "[2]: " for a list's element, so the message says which one.
    [[nodiscard]] std::string where() const {
        std::string out;
        for (const std::size_t i : steps_)
            out += "[" + std::to_string(i) + "]";
        return out.empty() ? out : out + ": ";
    }

    host::Runtime& rt_;
    std::string problem_;
    std::string text_;
    std::vector<std::size_t> steps_;
    std::vector<host::Object*> objects_;
    std::vector<host::Sprite*> sprites_;
    std::vector<host::Material*> materials_;
};

// Decodes the value with decode and, when it fits, sets it with apply.
template <class Decode, class Apply>
std::optional<std::string> decode_and_apply(host::Runtime& rt, const std::string& named,
                                            const Decode& decode, const Apply& apply,
                                            const nlohmann::json& value) {
    // One sink has to serve both calls, since the indexes in v mean something only in its own
    // tables.
    LiveSink sink(rt);
    const host::FieldValue v = decode(value, sink);
    // An empty value means that decoding failed. The sink's message is preferred because it tells
    // what was wrong.
    if (!sink.problem().empty() || std::holds_alternative<std::monostate>(v.value))
        return named + ": " + (sink.problem().empty() ? "the value does not fit" : sink.problem());
    apply(v, sink);
    return std::nullopt;
}

std::optional<std::string> set_shared(const steps::Set& s, host::Runtime& rt) {
    const std::size_t dot = s.target.find('.');
    // "Door.count" splits at 4 into "Door" and "count"; only the first dot counts. Without a dot,
    // npos + 1 wraps to 0, both parts are the whole target, and the type lookup decides.
    const std::string type_name = s.target.substr(0, dot), field = s.target.substr(dot + 1);
    const host::TypeInfo* type = rt.types().find(type_name);
    if (!type) return "unknown component type " + quote(type_name);
    const host::StaticFieldInfo* f = type->static_field(field);
    if (!f) return type->name + " has no shared field " + quote(field);
    return decode_and_apply(
        rt, s.target, f->decode,
        [&](const host::FieldValue& v, host::BuildSink& b) { f->apply(rt, v, b); }, s.value);
}

}  // namespace

std::optional<std::string> set_field(const steps::Set& s, host::Runtime& rt) {
    // Without a field name the target is read as type and shared field, not as an object's path.
    if (!s.field) return set_shared(s, rt);
    host::Object* o = rt.find(s.target);
    if (!o) return "no object at " + quote(s.target);
    const host::TypeInfo* want = nullptr;
    if (s.component) {
        want = rt.types().find(*s.component);
        if (!want) return "unknown component type " + quote(*s.component);
    }
    // The first component (of the named type, when given) that declares the field.
    bool any_wanted = false;
    for (const auto& c : o->components()) {
        const host::TypeInfo& type = c->type();
        if (want && !type.is_a(*want)) continue;
        // Noted before the field lookup, so that the messages at the end can tell an object
        // without the type from a type without the field.
        any_wanted = true;
        const host::FieldInfo* f = type.field(*s.field);
        // Not yet an error: a later component may declare the field.
        if (!f) continue;
        // The first component with the field settles the result, even when the value does not fit;
        // no later one is tried.
        return decode_and_apply(
            rt, quote(s.target) + " " + type.name + "." + *s.field, f->decode,
            [&](const host::FieldValue& v, host::BuildSink& b) { f->apply(*c, v, b); }, s.value);
    }
    if (want && !any_wanted) return quote(s.target) + " has no " + want->name;
    if (want) return want->name + " has no field " + quote(*s.field);
    return "no component of " + quote(s.target) + " has field " + quote(*s.field);
}

}  // namespace app
