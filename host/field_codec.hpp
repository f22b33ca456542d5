#pragma once
// How level data sets a designer field of each C++ type. The check decodes the JSON value once,
// reporting what is wrong with it (and which ids and names it refers to), into a FieldValue that
// the definitions keep; building applies that value to a component, resolving only references,
// however often a template is copied.
//
// Values in level data:  bool -> true | false;  int, float -> number;  string -> "text";
// Vec3 -> [x, y, z];  Color -> [r, g, b] or [r, g, b, a];  Rect -> [x, y, w, h];
// enumeration -> "name" of one of its values;
// object or component reference -> "id" of an object in the same file, or null;
// sprite, material -> "name" of an asset of the build list;  template -> "name" of a template;
// list of T -> [T, ...];  event -> [{"target": "id", "component": "Type", "op": "Name", "arg": v}].
#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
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

/// A number into one of the checked file's tables; the field's kind says which one (the objects
/// that fields refer to, the names of sprites, materials or templates, the file's events). none
/// stands for null.
struct TableIndex {
    static constexpr std::uint32_t none = UINT32_MAX;
    std::uint32_t value = none;

    [[nodiscard]] bool is_none() const { return value == none; }
};

/// A string of the checked file: where it stands in the file's text, which holds them end to end
/// (one buffer for all of them rather than an allocation each).
struct TextSpan {
    std::uint32_t offset = 0, size = 0;
};

/// A field's value as the check decoded it, ready to be set: plain values as they are (a float
/// field's number as a double, a string as its span of the file's text), enumerations as the
/// number of their value, references as table indices, lists as one value an element. Empty only
/// for a value that had a problem.
struct FieldValue {
    std::variant<std::monostate, bool, int, double, TextSpan, Vec3, Color, Rect, TableIndex,
                 std::vector<FieldValue>>
        value;
};

/// Where a check reports problems and the references it needs to exist. Each need_ records the id
/// or name and returns the index that stands for it in the decoded value.
class CheckSink {
public:
    virtual ~CheckSink() = default;
    virtual void error(std::string message) = 0;
    /// Keeps a string value in the file's text.
    virtual TextSpan keep_text(std::string_view text) = 0;
    virtual TableIndex need_object(std::string_view id) = 0;
    virtual TableIndex need_component(std::string_view id, const TypeInfo& type) = 0;
    virtual TableIndex need_template(std::string_view name) = 0;
    virtual TableIndex need_sprite(std::string_view name) = 0;
    virtual TableIndex need_material(std::string_view name) = 0;
    /// Checks an event's list of calls and returns the index of its resolved calls.
    virtual TableIndex check_event(const Json& bindings) = 0;
    /// Whether tag is one the game knows; when not, the problem is reported here.
    virtual bool check_tag(std::string_view /*tag*/) { return true; }
    /// Element i of a list field is checked next: what it reports names field[i].
    virtual void enter_element(std::size_t /*index*/) {}
    virtual void leave_element() {}
};

/// What the indices of a decoded value stand for while objects are built (null for none).
class BuildSink {
public:
    virtual ~BuildSink() = default;
    virtual std::string_view text(TextSpan span) = 0;
    virtual Object* object(TableIndex reference) = 0;
    virtual const Template* template_at(TableIndex name) = 0;
    virtual Sprite* sprite(TableIndex name) = 0;
    virtual Material* material(TableIndex name) = 0;
    virtual void build_event(Event& event, TableIndex calls) = 0;
};

/// A JSON number as a float: nothing for anything else, a number outside a float's range too
/// (which would become infinite).
std::optional<float> float_of(const Json& j);

/// A JSON whole number from lo to hi (hi at least 0): nothing for anything else, 2.0 too.
std::optional<std::int64_t> whole_number(const Json& j, std::int64_t lo, std::int64_t hi);

/// "number 1e+39 does not fit a float": the problem of a number float_of refuses.
std::string float_range_problem(const Json& number);

/// How read_floats went: read, not a list of lo to hi numbers, or a number that does not fit.
enum class FloatsRead { ok, not_a_list, out_of_range };

/// Reads a list of lo to hi numbers into out (whose later entries keep their values); on
/// out_of_range, bad is the index of the first number that does not fit a float.
FloatsRead read_floats(const Json& j, std::size_t lo, std::size_t hi, float* out, std::size_t& bad);

struct FieldCodec {
    /// Checks a JSON value and decodes it (an empty value after reporting a problem).
    using Decode = std::function<FieldValue(const Json&, CheckSink&)>;
};

/// How level data writes a field of type F: kind_name (for messages and docs), decoder (the
/// check) and apply (sets the field from the decoded value).
template <class F>
struct FieldTraits;  // specialised for every supported field type below

#define HOST_FIELD_TRAITS(T)                                             \
    template <>                                                          \
    struct FieldTraits<T> {                                              \
        static std::string kind_name(TypeRegistry&);                     \
        static FieldCodec::Decode decoder(TypeRegistry&);                \
        static void apply(T& out, const FieldValue& v, BuildSink& sink); \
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

/// An enumeration that level data writes by name: a function enum_names(E), found by
/// argument-dependent lookup (a friend of the class the enumeration is declared in, or a function
/// beside it), returns its names in the order of its values, which count from 0:
///
///   enum class Shape { box, sphere };
///   friend std::span<const std::string_view> enum_names(Shape) {
///       static constexpr std::string_view names[] = {"box", "sphere"};
///       return names;
///   }
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    { enum_names(e) } -> std::convertible_to<std::span<const std::string_view>>;
};

namespace detail {
FieldValue decode_component_ref(const Json& j, CheckSink& sink, const TypeInfo& type);
FieldValue decode_list(const Json& j, CheckSink& sink, const FieldCodec::Decode& element);
/// A string field that names a tag: decoded as a string, checked with CheckSink::check_tag.
FieldValue decode_tag(const Json& j, CheckSink& sink);
std::string enum_kind_name(std::span<const std::string_view> names);
FieldValue decode_enum(const Json& j, CheckSink& sink, std::span<const std::string_view> names);
}  // namespace detail

/// Reference to a component of type C: the id of an object carrying one.
template <class C>
struct FieldTraits<Ref<C>> {
    static std::string kind_name(TypeRegistry& r);
    static FieldCodec::Decode decoder(TypeRegistry& r);
    static void apply(Ref<C>& out, const FieldValue& v, BuildSink& sink);
};

template <NamedEnum E>
struct FieldTraits<E> {
    static std::string kind_name(TypeRegistry&) { return detail::enum_kind_name(enum_names(E{})); }
    static FieldCodec::Decode decoder(TypeRegistry&) {
        return [](const Json& j, CheckSink& sink) {
            return detail::decode_enum(j, sink, enum_names(E{}));
        };
    }
    static void apply(E& out, const FieldValue& v, BuildSink&) {
        out = static_cast<E>(std::get<int>(v.value));
    }
};

template <class E>
struct FieldTraits<std::vector<E>> {
    static std::string kind_name(TypeRegistry& r) {
        return "list of " + FieldTraits<E>::kind_name(r);
    }
    static FieldCodec::Decode decoder(TypeRegistry& r) {
        FieldCodec::Decode element = FieldTraits<E>::decoder(r);
        return [element](const Json& j, CheckSink& sink) {
            return detail::decode_list(j, sink, element);
        };
    }
    static void apply(std::vector<E>& out, const FieldValue& v, BuildSink& sink) {
        const auto& items = std::get<std::vector<FieldValue>>(v.value);
        out.clear();
        out.reserve(items.size());
        for (const FieldValue& item : items) {
            E e{};
            FieldTraits<E>::apply(e, item, sink);
            out.push_back(std::move(e));
        }
    }
};

}  // namespace host
