#pragma once
// How level data sets a designer field of each C++ type. Checking reads the JSON value and reports
// what is wrong with it (and which ids it refers to); assigning converts it once the check passed.
//
// Values in level data:  bool -> true | false;  int, float -> number;  string -> "text";
// Vec3 -> [x, y, z];  Color -> [r, g, b] or [r, g, b, a];  Rect -> [x, y, w, h];
// object or component reference -> "id" of an object in the same file, or null;
// sprite, material -> "name" of an asset of the build list;  template -> "name" of a template;
// list of T -> [T, ...];  event -> [{"target": "id", "component": "Type", "op": "Name", "arg": v}].
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "host/handle.hpp"
#include "host/math.hpp"

namespace host {

using Json = nlohmann::json;

class Event;
class Object;
class Component;
class Template;
class TypeRegistry;
struct TypeInfo;
struct Sprite;
struct Material;

/// Where a check reports problems and the references it needs to exist.
class CheckSink {
public:
    virtual ~CheckSink() = default;
    virtual void error(std::string message) = 0;
    virtual void need_object(std::string_view id) = 0;
    virtual void need_component(std::string_view id, const TypeInfo& type) = 0;
    virtual void need_template(std::string_view name) = 0;
    virtual void need_sprite(std::string_view name) = 0;
    virtual void need_material(std::string_view name) = 0;
    virtual void check_event(const Json& bindings) = 0;
    /// Element i of a list field is checked next: what it reports names field[i].
    virtual void enter_element(std::size_t /*index*/) {}
    virtual void leave_element() {}
};

/// What a checked value is resolved against while objects are built.
class BuildSink {
public:
    virtual ~BuildSink() = default;
    virtual Object* object(std::string_view id) = 0;
    virtual const Template* template_named(std::string_view name) = 0;
    virtual Sprite* sprite(std::string_view name) = 0;
    virtual Material* material(std::string_view name) = 0;
    virtual void build_event(Event& event, const Json& bindings) = 0;
};

struct FieldCodec {
    using Check = std::function<void(const Json&, CheckSink&)>;
};

template <class F>
struct FieldTraits;  // specialised for every supported field type below

#define HOST_FIELD_TRAITS(T)                                        \
    template <>                                                     \
    struct FieldTraits<T> {                                         \
        static std::string kind_name(TypeRegistry&);                \
        static FieldCodec::Check checker(TypeRegistry&);            \
        static void assign(T& out, const Json& j, BuildSink& sink); \
    }

HOST_FIELD_TRAITS(bool);
HOST_FIELD_TRAITS(int);
HOST_FIELD_TRAITS(float);
HOST_FIELD_TRAITS(double);
HOST_FIELD_TRAITS(std::string);
HOST_FIELD_TRAITS(Vec3);
HOST_FIELD_TRAITS(Color);
HOST_FIELD_TRAITS(Rect);
HOST_FIELD_TRAITS(Ref<Object>);
HOST_FIELD_TRAITS(Sprite*);
HOST_FIELD_TRAITS(Material*);
HOST_FIELD_TRAITS(const Template*);
HOST_FIELD_TRAITS(Event);
#undef HOST_FIELD_TRAITS

namespace detail {
void check_component_ref(const Json& j, CheckSink& sink, const TypeInfo& type);
Object* build_object_ref(const Json& j, BuildSink& sink);
void check_list(const Json& j, CheckSink& sink, const FieldCodec::Check& element);
void for_each_element(const Json& j, const std::function<void(const Json&)>& fn);
}  // namespace detail

/// Reference to a component of type C: the id of an object carrying one.
template <class C>
struct FieldTraits<Ref<C>> {
    static std::string kind_name(TypeRegistry& r);
    static FieldCodec::Check checker(TypeRegistry& r);
    static void assign(Ref<C>& out, const Json& j, BuildSink& sink);
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static std::string kind_name(TypeRegistry& r) {
        return "list of " + FieldTraits<E>::kind_name(r);
    }
    static FieldCodec::Check checker(TypeRegistry& r) {
        FieldCodec::Check element = FieldTraits<E>::checker(r);
        return [element](const Json& j, CheckSink& sink) { detail::check_list(j, sink, element); };
    }
    static void assign(std::vector<E>& out, const Json& j, BuildSink& sink) {
        out.clear();
        detail::for_each_element(j, [&](const Json& e) {
            E v{};
            FieldTraits<E>::assign(v, e, sink);
            out.push_back(std::move(v));
        });
    }
};

}  // namespace host
