#pragma once
// Every component type declares, once and beside its class, its designer fields and the operations
// that level data, events, delayed calls, messages, buttons and scenarios may name:
//
//   void Door::describe(host::TypeBuilder<Door>& t) {
//       t.field("speed", &Door::speed);
//       t.op("Open", &Door::Open);
//   }
//
// Nothing else in the runtime looks anything up by string.
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "host/component.hpp"
#include "host/field_codec.hpp"
#include "host/field_view.hpp"
#include "host/object.hpp"
#include "host/routine.hpp"
#include "host/tag_table.hpp"
#include "host/value.hpp"

namespace host {

struct TypeInfo;
struct ObjectDef;
struct ComponentDef;

/// A rule that the object carrying a component of a type must keep, looked at once the object's
/// components are read: the problem in words ("has no trigger collider, so ..."), empty when the
/// object is fine. Checking level data reports it at the component.
using ObjectRule = std::string (*)(const ObjectDef& object);

/// What a reference rule may ask of a checked file once its references are resolved.
class ResolvedReferences {
public:
    /// The object that the named object-reference field of the component names; null when the
    /// field is not set (or is no single object reference).
    [[nodiscard]] virtual const ObjectDef* referenced(const ComponentDef& component,
                                                      std::string_view field) const = 0;
    /// The object's path from its root, as problems name objects ("Chores/Mother/Breakfast").
    [[nodiscard]] virtual std::string path(const ObjectDef& object) const = 0;

protected:
    ~ResolvedReferences() = default;
};

/// A rule comparing what a component's references name with the object carrying it (its
/// children, say): looked at once every reference of the file is resolved. Its finding, empty
/// when all agree, is a warning at the component: the level still loads.
using ReferenceRule = std::string (*)(const ObjectDef& object, const ComponentDef& component,
                                      const ResolvedReferences& refs);

/// A designer field: its name, the kind of value it takes and how level data sets it: decode checks
/// a JSON value once into a FieldValue, apply sets the field of a component from that value.
struct FieldInfo {
    std::string name;
    std::string kind;  // for messages and docs: "int", "object", "list of Text", ...
    FieldCodec::Decode decode;
    std::function<void(Component&, const FieldValue&, BuildSink&)> apply;
    /// The field's current value, as field_json shows it.
    std::function<FieldShown(const Component&)> read;
    /// For an event field, the event itself: what a guide follows to learn which component calls
    /// which operation. Empty for every other field.
    std::function<const Event*(const Component&)> event;
};

/// A field the type's components share within one game: set and read without a component, in the
/// runtime that keeps it.
struct StaticFieldInfo {
    std::string name;
    std::string kind;
    FieldCodec::Decode decode;
    std::function<void(Runtime&, const FieldValue&, BuildSink&)> apply;
    std::function<FieldShown(Runtime&)> read;
};

/// A public operation callable by name, with the argument kind it takes.
struct OpInfo {
    std::string name;
    ArgKind arg = ArgKind::none;
    const TypeInfo* arg_component = nullptr;  // for ArgKind::component: the type it needs
    bool is_routine = false;
    std::function<void(Component&, const Value&)> invoke;
    /// The member function itself for operations without argument (delayed calls use it).
    void (Component::*plain)() = nullptr;
};

/// An operation only a scenario's call step reaches: any number of arguments (each of an ArgKind)
/// and a returned value that the transcript shows. Kept apart from `ops`, whose one-argument form
/// is what level data, events, delayed calls, messages and buttons bind to: registering one of
/// these changes nothing those can name.
struct ScenarioOpInfo {
    std::string name;
    std::vector<ArgKind> params;
    /// For each parameter of ArgKind::component: the type it needs (else null).
    std::vector<const TypeInfo*> param_components;
    bool returns = false;  // false: the operation returns nothing
    /// Calls the operation with exactly params.size() values, each of its parameter's kind; the
    /// returned value as field_json shows it (null when it returns nothing).
    std::function<FieldShown(Component&, std::span<const Value>)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type{typeid(void)};
    unsigned phases = 0;  // phase_bit() of every phase whose hook the type overrides
    std::function<std::unique_ptr<Component>()> make;
    std::vector<FieldInfo> fields;
    /// Fields shared by every component of the type (TypeBuilder::static_field).
    std::vector<StaticFieldInfo> static_fields;
    std::vector<OpInfo> ops;
    /// Operations only scenarios call (TypeBuilder::scenario_op).
    std::vector<ScenarioOpInfo> scenario_ops;
    /// Types this one derives from, so a field of a base type accepts it (set by
    /// TypeBuilder::base).
    std::vector<const TypeInfo*> bases;
    /// What the object carrying one must be like (set by TypeBuilder::object_rule, and taken
    /// over from the bases).
    std::vector<ObjectRule> object_rules;
    /// What its references must agree with (set by TypeBuilder::reference_rule, and taken over
    /// from the bases).
    std::vector<ReferenceRule> reference_rules;

    [[nodiscard]] const FieldInfo* field(std::string_view n) const;
    [[nodiscard]] const StaticFieldInfo* static_field(std::string_view n) const;
    /// Every overload of the named operation.
    [[nodiscard]] std::vector<const OpInfo*> ops_named(std::string_view n) const;
    /// True when the type has an operation of that name (with any argument).
    [[nodiscard]] bool has_op(std::string_view n) const;
    /// The overload of the named operation that takes this argument kind.
    [[nodiscard]] const OpInfo* op(std::string_view n, ArgKind arg) const;
    /// The scenario operation of that name (null: none).
    [[nodiscard]] const ScenarioOpInfo* scenario_op(std::string_view n) const;
    /// True when this type is t or derives from it.
    [[nodiscard]] bool is_a(const TypeInfo& t) const;
};

class TypeRegistry;

/// A rule that a designer field's value must keep beyond its kind: the problem with the value in
/// words ("must be more than 0 kg, found -1"), empty when the value is fine.
template <class F>
using FieldRule = std::string (*)(const F&);

namespace detail {
/// Field types whose decoded value needs nothing from the file to be read back: the ones a
/// FieldRule can look at while the level is checked.
template <class F>
concept PlainField = std::is_arithmetic_v<F> || NamedEnum<F> || std::is_same_v<F, Vec3> ||
    std::is_same_v<F, Color> || std::is_same_v<F, Rect>;

/// Reads a plain field's decoded value back into F.
template <PlainField F>
F plain_value(const FieldValue& v) {
    class NoFile final : public BuildSink {
    public:
        std::string_view text(TextSpan) override { return {}; }
        Object* object(TableIndex) override { return nullptr; }
        const Template* template_at(TableIndex) override { return nullptr; }
        Sprite* sprite(TableIndex) override { return nullptr; }
        Material* material(TableIndex) override { return nullptr; }
        void build_event(Event&, TableIndex) override {}
    } none;
    F out{};
    FieldTraits<F>::apply(out, v, none);
    return out;
}
}  // namespace detail

/// Fills in one TypeInfo; handed to T::describe.
template <class T>
class TypeBuilder {
public:
    TypeBuilder(TypeInfo& info, TypeRegistry& registry) : info_(info), registry_(registry) {}

    /// A designer field bound to a member (of T or of a base of T).
    template <class F, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, F B::*member);
    /// A designer field kept in a member struct of T, where a large type groups its fields by
    /// concern (`t.field("seconds", &Clock::countdown, &Countdown::seconds)`): level data, field
    /// peeks and set steps name it as a field of T itself, so grouping renames nothing.
    template <class F, class S, class B>
    requires std::is_base_of_v<B, T> && std::is_class_v<S> TypeBuilder& field(std::string name,
                                                                              S B::*group,
                                                                              F S::*member);
    /// A field shared by every T of one game (kept per runtime, reached through `shared(rt)`),
    /// which a scenario may read and set.
    template <class F>
    TypeBuilder& static_field(std::string name, F& (*shared)(Runtime&));
    /// A designer field whose value must also keep rule: checking level data reports the rule's
    /// problem at the field (file, object, component and field named), like a value of the wrong
    /// kind, so a level that breaks it never loads.
    template <detail::PlainField F, class B>
    requires std::is_base_of_v<B, T> TypeBuilder& field(std::string name, F B::*member,
                                                        FieldRule<F> rule);
    /// A grouped designer field (as above) whose value must also keep rule.
    template <detail::PlainField F, class S, class B>
    requires std::is_base_of_v<B, T> && std::is_class_v<S> TypeBuilder& field(std::string name,
                                                                              S B::*group,
                                                                              F S::*member,
                                                                              FieldRule<F> rule);
    /// A designer field whose string (or each string of whose list) is a tag the component
    /// compares: checking level data reports one that is not a known tag.
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& tag_field(std::string name,
                                                            std::string B::*member);
    template <class B>
    requires std::is_base_of_v<B, T> TypeBuilder& tag_field(std::string name,
                                                            std::vector<std::string> B::*member);
    /// Registers a tag that T compares objects' tags with, so that level data may use it.
    TypeBuilder& compares_tag(std::string_view tag);
    /// A rule for the object that carries a T (see ObjectRule).
    TypeBuilder& object_rule(ObjectRule rule);
    /// A rule for what a T's references name (see ReferenceRule): a warning, never an error.
    TypeBuilder& reference_rule(ReferenceRule rule);
    /// An operation taking nothing or one bool, int, float, string, object or component argument.
    template <class R, class B, class... A>
    requires std::is_base_of_v<B, T> TypeBuilder& op(std::string name, R (B::*fn)(A...));
    /// An operation that only a scenario's call step reaches (see ScenarioOpInfo): any number of
    /// bool, int, float, string, object or component arguments, and a returned value of any type
    /// field_json shows (or none). Give it a name of its own: a call step tries it before the ops.
    template <class R, class B, class... A>
    requires std::is_base_of_v<B, T> TypeBuilder& scenario_op(std::string name, R (B::*fn)(A...));
    template <class R, class B, class... A>
    requires std::is_base_of_v<B, T> TypeBuilder& scenario_op(std::string name,
                                                              R (B::*fn)(A...) const);
    /// Declares that T derives from B: B's fields, operations and object rules apply to T too.
    template <class B>
    TypeBuilder& base();

private:
    /// Adds a field of type F that `at` reaches in a T (or a const T): the one place that knows
    /// how a field is decoded, applied and read back, whichever way its member is named.
    template <class F, class At>
    TypeBuilder& field_at(std::string name, At at);
    /// Makes the last added field's decoding also refuse a value that breaks rule.
    template <detail::PlainField F>
    void keep_rule(FieldRule<F> rule);
    template <class R, class... A, class Call>
    TypeBuilder& add_scenario_op(std::string name, Call call);

    TypeInfo& info_;
    TypeRegistry& registry_;
};

/// The runtime's component types by name and by C++ type.
class TypeRegistry {
public:
    TypeRegistry() = default;
    TypeRegistry(const TypeRegistry&) = delete;
    TypeRegistry& operator=(const TypeRegistry&) = delete;

    /// Registers T under name (calling T::describe when it has one); again is a no-op.
    template <class T>
    const TypeInfo& add(std::string_view name);
    /// T's entry, registering it under its C++ name if nobody has yet.
    template <class T>
    const TypeInfo& ensure();

    [[nodiscard]] const TypeInfo* find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* find(std::type_index t) const;
    [[nodiscard]] std::vector<const TypeInfo*> all() const;

    /// The tags that the registered types compare, and those a loaded build list added.
    [[nodiscard]] TagTable& tags() { return tags_; }
    [[nodiscard]] const TagTable& tags() const { return tags_; }

private:
    std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> by_name_;
    std::map<std::type_index, TypeInfo*> by_type_;
    TagTable tags_;
};

// ---- implementation ------------------------------------------------------------------------

namespace detail {

template <class T, class = void>
struct has_describe : std::false_type {};
template <class T>
struct has_describe<T, std::void_t<decltype(T::describe(std::declval<TypeBuilder<T>&>()))>>
    : std::true_type {};

// A type takes part in a phase when its hook is not the Component default.
template <class T>
constexpr unsigned phases_of() {
    unsigned p = 0;
#define HOST_PHASE_OVERRIDDEN(name, hook) \
    if (!std::is_same_v<decltype(&T::hook), void (Component::*)()>) p |= phase_bit(Phase::name);
    HOST_COMPONENT_PHASES(HOST_PHASE_OVERRIDDEN)
#undef HOST_PHASE_OVERRIDDEN
    return p;
}

std::string readable_type_name(const std::type_info& t);

template <class A>
struct ArgTraits;
template <>
struct ArgTraits<void> {
    static constexpr ArgKind kind = ArgKind::none;
};
template <>
struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::boolean;
    static bool get(const Value& v) { return std::get<bool>(v); }
};
template <>
struct ArgTraits<int> {
    static constexpr ArgKind kind = ArgKind::integer;
    static int get(const Value& v) { return std::get<int>(v); }
};
template <>
struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::real;
    static float get(const Value& v) {
        if (const int* i = std::get_if<int>(&v)) return static_cast<float>(*i);
        return std::get<float>(v);
    }
};
template <>
struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::text;
    static const std::string& get(const Value& v) { return std::get<std::string>(v); }
};
template <>
struct ArgTraits<const std::string&> : ArgTraits<std::string> {};
template <>
struct ArgTraits<Object*> {
    static constexpr ArgKind kind = ArgKind::object;
    static Object* get(const Value& v) { return std::get<Ref<Object>>(v).get(); }
};
template <>
struct ArgTraits<Ref<Object>> {
    static constexpr ArgKind kind = ArgKind::object;
    static Ref<Object> get(const Value& v) { return std::get<Ref<Object>>(v); }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgTraits<C*> {
    static constexpr ArgKind kind = ArgKind::component;
    static C* get(const Value& v) {
        Component* c = std::get<Ref<Component>>(v).get();
        return c ? dynamic_cast<C*>(c) : nullptr;
    }
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ArgTraits<Ref<C>> {
    static constexpr ArgKind kind = ArgKind::component;
    static Ref<C> get(const Value& v) {
        Component* c = std::get<Ref<Component>>(v).get();
        return Ref<C>(c ? dynamic_cast<C*>(c) : nullptr);
    }
};

template <class A>
struct ComponentOf {
    using type = void;
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ComponentOf<C*> {
    using type = C;
};
template <class C>
requires std::is_base_of_v<Component, C>
struct ComponentOf<Ref<C>> {
    using type = C;
};

}  // namespace detail

template <class T>
template <class F, class At>
TypeBuilder<T>& TypeBuilder<T>::field_at(std::string name, At at) {
    FieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<F>::kind_name(registry_);
    f.decode = FieldTraits<F>::decoder(registry_);
    f.apply = [at](Component& c, const FieldValue& v, BuildSink& sink) {
        FieldTraits<F>::apply(at(static_cast<T&>(c)), v, sink);
    };
    f.read = [at](const Component& c) { return field_json(at(static_cast<const T&>(c))); };
    if constexpr (std::is_same_v<F, Event>)
        f.event = [at](const Component& c) -> const Event* {
            return &at(static_cast<const T&>(c));
        };
    info_.fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <class F, class B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::field(std::string name, F B::*member) {
    return field_at<F>(
        std::move(name), [member](auto& c) -> auto& { return c.*member; });
}

template <class T>
template <class F, class S, class B>
requires std::is_base_of_v<B, T> && std::is_class_v<S> TypeBuilder<T>
&TypeBuilder<T>::field(std::string name, S B::*group, F S::*member) {
    return field_at<F>(
        std::move(name), [ group, member ](auto& c) -> auto& { return (c.*group).*member; });
}

template <class T>
template <class F>
TypeBuilder<T>& TypeBuilder<T>::static_field(std::string name, F& (*shared)(Runtime&)) {
    StaticFieldInfo f;
    f.name = std::move(name);
    f.kind = FieldTraits<F>::kind_name(registry_);
    f.decode = FieldTraits<F>::decoder(registry_);
    f.apply = [shared](Runtime& rt, const FieldValue& v, BuildSink& sink) {
        FieldTraits<F>::apply(shared(rt), v, sink);
    };
    f.read = [shared](Runtime& rt) { return field_json(shared(rt)); };
    info_.static_fields.push_back(std::move(f));
    return *this;
}

template <class T>
template <detail::PlainField F>
void TypeBuilder<T>::keep_rule(FieldRule<F> rule) {
    FieldInfo& f = info_.fields.back();
    f.decode = [decode = std::move(f.decode), rule](const Json& j, CheckSink& sink) {
        FieldValue v = decode(j, sink);
        if (std::holds_alternative<std::monostate>(v.value)) return v;
        std::string problem = rule(detail::plain_value<F>(v));
        if (problem.empty()) return v;
        sink.error(std::move(problem));
        return FieldValue{};
    };
}

template <class T>
template <detail::PlainField F, class B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::field(std::string name, F B::*member, FieldRule<F> rule) {
    field(std::move(name), member);
    keep_rule(rule);
    return *this;
}

template <class T>
template <detail::PlainField F, class S, class B>
requires std::is_base_of_v<B, T> && std::is_class_v<S> TypeBuilder<T>
&TypeBuilder<T>::field(std::string name, S B::*group, F S::*member, FieldRule<F> rule) {
    field(std::move(name), group, member);
    keep_rule(rule);
    return *this;
}

template <class T>
template <class B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::tag_field(std::string name, std::string B::*member) {
    field(std::move(name), member);
    info_.fields.back().kind = "tag";
    info_.fields.back().decode = &detail::decode_tag;
    return *this;
}

template <class T>
template <class B>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::tag_field(std::string name, std::vector<std::string> B::*member) {
    field(std::move(name), member);
    info_.fields.back().kind = "list of tag";
    info_.fields.back().decode = [](const Json& j, CheckSink& sink) {
        return detail::decode_list(j, sink, &detail::decode_tag);
    };
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::compares_tag(std::string_view tag) {
    registry_.tags().add(tag);
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::object_rule(ObjectRule rule) {
    info_.object_rules.push_back(rule);
    return *this;
}

template <class T>
TypeBuilder<T>& TypeBuilder<T>::reference_rule(ReferenceRule rule) {
    info_.reference_rules.push_back(rule);
    return *this;
}

template <class T>
template <class R, class B, class... A>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::op(std::string name, R (B::*fn)(A...)) {
    static_assert(sizeof...(A) <= 1, "operations take at most one argument");
    static_assert(std::is_void_v<R> || std::is_same_v<R, Routine>,
                  "operations return nothing or a Routine");
    static_assert(!std::is_same_v<R, Routine> || (!std::is_reference_v<A> && ...),
                  "a routine operation takes its argument by value: the routine outlives the call, "
                  "so a reference would dangle once it waits");
    OpInfo o;
    o.name = std::move(name);
    o.is_routine = std::is_same_v<R, Routine>;
    if constexpr (sizeof...(A) == 0) {
        o.arg = ArgKind::none;
        if constexpr (std::is_void_v<R>) {
            o.plain = static_cast<void (Component::*)()>(fn);
            o.invoke = [fn](Component& c, const Value&) { (static_cast<T&>(c).*fn)(); };
        } else {
            o.invoke = [fn](Component& c, const Value&) {
                c.start_routine((static_cast<T&>(c).*fn)());
            };
        }
    } else {
        using Arg = std::tuple_element_t<0, std::tuple<A...>>;
        using Traits = detail::ArgTraits<Arg>;
        o.arg = Traits::kind;
        if constexpr (!std::is_void_v<typename detail::ComponentOf<Arg>::type>)
            o.arg_component = &registry_.template ensure<typename detail::ComponentOf<Arg>::type>();
        o.invoke = [fn](Component& c, const Value& v) {
            if constexpr (std::is_void_v<R>)
                (static_cast<T&>(c).*fn)(Traits::get(v));
            else
                c.start_routine((static_cast<T&>(c).*fn)(Traits::get(v)));
        };
    }
    info_.ops.push_back(std::move(o));
    return *this;
}

template <class T>
template <class R, class... A, class Call>
TypeBuilder<T>& TypeBuilder<T>::add_scenario_op(std::string name, Call call) {
    static_assert(!std::is_same_v<R, Routine>,
                  "a scenario operation returns a value at once; a routine is an op");
    ScenarioOpInfo o;
    o.name = std::move(name);
    o.returns = !std::is_void_v<R>;
    [[maybe_unused]] auto param = [&]<class Arg>(std::type_identity<Arg>) {
        using Plain = std::conditional_t<std::is_pointer_v<Arg>, Arg, std::remove_cvref_t<Arg>>;
        o.params.push_back(detail::ArgTraits<Plain>::kind);
        if constexpr (!std::is_void_v<typename detail::ComponentOf<Plain>::type>)
            o.param_components.push_back(
                &registry_.template ensure<typename detail::ComponentOf<Plain>::type>());
        else
            o.param_components.push_back(nullptr);
    };
    (param(std::type_identity<A>{}), ...);
    o.invoke = [call](Component& c, [[maybe_unused]] std::span<const Value> args) -> FieldShown {
        return [&]<std::size_t... I>(std::index_sequence<I...>)->FieldShown {
            [[maybe_unused]] auto get = [&]<class Arg>(std::type_identity<Arg>,
                                                       const Value& v) -> decltype(auto) {
                using Plain =
                    std::conditional_t<std::is_pointer_v<Arg>, Arg, std::remove_cvref_t<Arg>>;
                return detail::ArgTraits<Plain>::get(v);
            };
            T& self = static_cast<T&>(c);
            if constexpr (std::is_void_v<R>) {
                call(self, get(std::type_identity<A>{}, args[I])...);
                return {};
            } else {
                return field_json(call(self, get(std::type_identity<A>{}, args[I])...));
            }
        }
        (std::index_sequence_for<A...>{});
    };
    info_.scenario_ops.push_back(std::move(o));
    return *this;
}

template <class T>
template <class R, class B, class... A>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::scenario_op(std::string name, R (B::*fn)(A...)) {
    return add_scenario_op<R, A...>(std::move(name),
                                    [fn](T& self, auto&&... a) -> R { return (self.*fn)(a...); });
}

template <class T>
template <class R, class B, class... A>
requires std::is_base_of_v<B, T> TypeBuilder<T>
&TypeBuilder<T>::scenario_op(std::string name, R (B::*fn)(A...) const) {
    return add_scenario_op<R, A...>(std::move(name),
                                    [fn](T& self, auto&&... a) -> R { return (self.*fn)(a...); });
}

template <class T>
template <class B>
TypeBuilder<T>& TypeBuilder<T>::base() {
    static_assert(std::is_base_of_v<B, T>);
    const TypeInfo& b = registry_.template ensure<B>();
    info_.bases.push_back(&b);
    for (const FieldInfo& f : b.fields)
        info_.fields.push_back(f);
    for (const StaticFieldInfo& f : b.static_fields)
        info_.static_fields.push_back(f);
    for (const OpInfo& o : b.ops)
        info_.ops.push_back(o);
    for (const ScenarioOpInfo& o : b.scenario_ops)
        info_.scenario_ops.push_back(o);
    info_.object_rules.insert(info_.object_rules.end(), b.object_rules.begin(),
                              b.object_rules.end());
    info_.reference_rules.insert(info_.reference_rules.end(), b.reference_rules.begin(),
                                 b.reference_rules.end());
    return *this;
}

template <class T>
const TypeInfo& TypeRegistry::add(std::string_view name) {
    static_assert(std::is_base_of_v<Component, T>, "only components are registered");
    if (auto it = by_type_.find(typeid(T)); it != by_type_.end()) return *it->second;
    auto info = std::make_unique<TypeInfo>();
    TypeInfo& ref = *info;
    ref.name = std::string(name);
    ref.type = typeid(T);
    ref.phases = detail::phases_of<T>();
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
        ref.make = [] { return std::unique_ptr<Component>(new T()); };
    by_type_[typeid(T)] = &ref;
    by_name_[ref.name] = std::move(info);
    if constexpr (detail::has_describe<T>::value) {
        TypeBuilder<T> b(ref, *this);
        T::describe(b);
    }
    return ref;
}

template <class T>
const TypeInfo& TypeRegistry::ensure() {
    if (auto it = by_type_.find(typeid(T)); it != by_type_.end()) return *it->second;
    return add<T>(detail::readable_type_name(typeid(T)));
}

template <class C>
std::string FieldTraits<Ref<C>>::kind_name(TypeRegistry& r) {
    return r.template ensure<C>().name;
}

template <class C>
FieldCodec::Decode FieldTraits<Ref<C>>::decoder(TypeRegistry& r) {
    const TypeInfo* type = &r.template ensure<C>();
    return [type](const Json& j, CheckSink& sink) {
        return detail::decode_component_ref(j, sink, *type);
    };
}

template <class C>
void FieldTraits<Ref<C>>::apply(Ref<C>& out, const FieldValue& v, BuildSink& sink) {
    // The check made sure the object carries a C: the reference is its first one.
    Object* o = sink.object(std::get<TableIndex>(v.value));
    out = Ref<C>(o ? o->get_component<C>() : nullptr);
}

}  // namespace host
