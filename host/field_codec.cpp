/*
 * Turns JSON values into FieldValues and sets component fields from them, in two separate passes.
 * A type's decoder returns a closure that tests a value's form, reports problems through the
 * CheckSink and yields one alternative of the FieldValue variant. Its apply later takes that same
 * alternative with std::get and asks the BuildSink for text, objects and assets, so decoder and
 * apply must change together. A value that had a problem comes back empty, and std::get throws on
 * it, so apply is only for values that passed the check.
 */
#include "host/field_codec.hpp"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "host/event.hpp"
#include "host/object.hpp"
#include "host/quote.hpp"

namespace host {

namespace {

/// A value that read() accepts and decodes; anything else is "expected what, found ...".
FieldCodec::Decode expect(const char* what, bool (*read)(const Json&, FieldValue&)) {
    // Only the two pointers are captured, not the text, so what must outlive the closure; a string
    // literal does. As read is a plain function pointer, a lambda passed for it cannot capture
    // anything.
    return [what, read](const Json& j, CheckSink& sink) {
        FieldValue v;
        if (!read(j, v)) sink.error(std::string("expected ") + what + ", found " + shown(j));
        return v;
    };
}

/// A number field: any number for a double, one within a float's range for a float.
FieldValue decode_number(const Json& j, CheckSink& sink, bool single) {
    // Booleans and numeric strings are not numbers to the JSON library, so true and "3" are
    // refused here.
    if (!j.is_number()) {
        sink.error("expected a number, found " + shown(j));
        return {};
    }
    // The value is known to be a number by now, so an empty float_of can only mean that it is out
    // of range. With 1e39 a float field reports a problem, while a double field skips this test
    // and keeps the number.
    if (single && !float_of(j)) {
        sink.error(float_range_problem(j));
        return {};
    }
    return {j.get<double>()};
}

/// A list of lo to hi numbers (what names its form), read into out; the problem when it is not.
bool decode_floats(const Json& j, std::size_t lo, std::size_t hi, float* out, const char* what,
                   CheckSink& sink) {
    std::size_t bad = 0;
    switch (read_floats(j, lo, hi, out, bad)) {
        case FloatsRead::ok:
            return true;
        case FloatsRead::not_a_list:
            sink.error(std::string("expected ") + what + ", found " + shown(j));
            return false;
        case FloatsRead::out_of_range:
            // The range problem belongs to one element: for [1, 1e39, 0] bad is 1 and the message
            // is reported against element 1. The enter and leave calls must stay paired, or later
            // messages would name the wrong place.
            sink.enter_element(bad);
            sink.error(float_range_problem(j[bad]));
            sink.leave_element();
            return false;
    }
    return false;
}

// A name of something (object id, template, asset): a string, or null for none.
FieldCodec::Decode named(TableIndex (CheckSink::*need)(std::string_view), const char* what) {
    // Calling through the member pointer still dispatches virtually, so the sink's own override
    // runs.
    return [need, what](const Json& j, CheckSink& sink) -> FieldValue {
        // Null is a valid value here and decodes to an index of none. An empty FieldValue would
        // instead mean a problem and make index_of throw.
        if (j.is_null()) return {TableIndex{}};
        if (!j.is_string()) {
            sink.error(std::string("expected ") + what + " (a string) or null, found " + shown(j));
            return {};
        }
        // The sink gets a view of the string inside j, with no copy made.
        return {(sink.*need)(j.get_ref<const std::string&>())};
    };
}

/// "a, b, c", each name between quote marks.
std::string joined(std::span<const std::string_view> names, std::string_view quote) {
    std::string out;
    for (std::string_view n : names) {
        if (!out.empty()) out += ", ";
        out.append(quote).append(n).append(quote);
    }
    return out;
}

// Shared by the apply of references and events; throws std::bad_variant_access when v holds
// anything but an index.
TableIndex index_of(const FieldValue& v) {
    return std::get<TableIndex>(v.value);
}

}  // namespace

std::optional<float> float_of(const Json& j) {
    // Whole numbers all lie within a float's range, and convert as they are.
    switch (j.type()) {
        // No range test is needed: even the largest 64-bit value, about 1.8e19, is far below a
        // float's limit of about 3.4e38. Precision can still be lost, as 16777217 becomes
        // 16777216.
        case Json::value_t::number_integer:
            return static_cast<float>(*j.get_ptr<const Json::number_integer_t*>());
        case Json::value_t::number_unsigned:
            return static_cast<float>(*j.get_ptr<const Json::number_unsigned_t*>());
        case Json::value_t::number_float: {
            const double d = *j.get_ptr<const Json::number_float_t*>();
            // Written as a negated <= so that NaN, which fails every ordered comparison, is
            // refused along with infinity. The test must come before the cast, which is undefined
            // for a finite double beyond a float's range.
            if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return std::nullopt;
            return static_cast<float>(d);
        }
        default:
            return std::nullopt;
    }
}

std::optional<std::int64_t> whole_number(const Json& j, std::int64_t lo, std::int64_t hi) {
    // True for signed and unsigned storage alike, but not for 2.0, which is stored as floating
    // point.
    if (!j.is_number_integer()) return std::nullopt;
    // The parser stores non-negative whole numbers as unsigned. Comparing them as unsigned
    // matters: 18446744073709551615 read as a signed 64-bit number would turn into -1 and pass for
    // an int.
    if (j.is_number_unsigned()) {
        const auto u = j.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(hi)) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    const auto v = j.get<std::int64_t>();
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

std::string float_range_problem(const Json& number) {
    return "number " + shown(number) + " does not fit a float";
}

FloatsRead read_floats(const Json& j, std::size_t lo, std::size_t hi, float* out,
                       std::size_t& bad) {
    if (!j.is_array()) return FloatsRead::not_a_list;
    const auto& list = j.get_ref<const Json::array_t&>();
    // Checked before anything is written, so a list that is too long cannot run past the end of
    // out.
    if (list.size() < lo || list.size() > hi) return FloatsRead::not_a_list;
    bool fits = true;
    // The loop goes on after a number that does not fit, because a non-number further along takes
    // precedence: [1e39, "x"] is not_a_list, not out_of_range. On either failure out may already
    // be partly overwritten.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].is_number()) return FloatsRead::not_a_list;
        // A number that does not fit leaves out[i] as it was, and fits lets only the first such
        // index into bad.
        if (const std::optional<float> f = float_of(list[i]))
            out[i] = *f;
        else if (fits)
            fits = false, bad = i;
    }
    return fits ? FloatsRead::ok : FloatsRead::out_of_range;
}

// bool
std::string FieldTraits<bool>::kind_name(TypeRegistry&) {
    return "bool";
}
FieldCodec::Decode FieldTraits<bool>::decoder(TypeRegistry&) {
    return expect("true or false", [](const Json& j, FieldValue& v) {
        if (!j.is_boolean()) return false;
        v.value = j.get<bool>();
        return true;
    });
}
void FieldTraits<bool>::apply(bool& out, const FieldValue& v, BuildSink&) {
    out = std::get<bool>(v.value);
}

// int
std::string FieldTraits<int>::kind_name(TypeRegistry&) {
    return "int";
}
FieldCodec::Decode FieldTraits<int>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) -> FieldValue {
        // Tested apart from the range so that the two mistakes get different messages: 2.5 is not
        // a whole number, while 3000000000 is one that does not fit an int.
        if (!j.is_number_integer()) {
            sink.error("expected a whole number, found " + shown(j));
        } else if (auto n = whole_number(j, std::numeric_limits<int>::min(),
                                         std::numeric_limits<int>::max())) {
            return {static_cast<int>(*n)};
        } else {
            sink.error("number " + shown(j) + " does not fit an int");
        }
        return {};
    };
}
void FieldTraits<int>::apply(int& out, const FieldValue& v, BuildSink&) {
    out = std::get<int>(v.value);
}

// float and double: both decode to a double
std::string FieldTraits<float>::kind_name(TypeRegistry&) {
    return "float";
}
FieldCodec::Decode FieldTraits<float>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) { return decode_number(j, sink, true); };
}
void FieldTraits<float>::apply(float& out, const FieldValue& v, BuildSink&) {
    // The narrowing stays in range because this type's decoder already refused numbers beyond a
    // float.
    out = static_cast<float>(std::get<double>(v.value));
}
std::string FieldTraits<double>::kind_name(TypeRegistry&) {
    // Messages name a double field like a float one; the two differ only in the range test and the
    // final cast.
    return "float";
}
FieldCodec::Decode FieldTraits<double>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) { return decode_number(j, sink, false); };
}
void FieldTraits<double>::apply(double& out, const FieldValue& v, BuildSink&) {
    out = std::get<double>(v.value);
}

// string
std::string FieldTraits<std::string>::kind_name(TypeRegistry&) {
    return "string";
}
FieldCodec::Decode FieldTraits<std::string>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) -> FieldValue {
        // The decoded value holds just an offset and size, so it means something only together
        // with the text this sink keeps.
        if (j.is_string()) return {sink.keep_text(j.get_ref<const std::string&>())};
        sink.error("expected a string, found " + shown(j));
        return {};
    };
}
void FieldTraits<std::string>::apply(std::string& out, const FieldValue& v, BuildSink& sink) {
    // Assigning from the view copies the characters, so the component owns its string.
    out = sink.text(std::get<TextSpan>(v.value));
}

// vectors, colours, rectangles
std::string FieldTraits<Vec3>::kind_name(TypeRegistry&) {
    return "vector [x, y, z]";
}
FieldCodec::Decode FieldTraits<Vec3>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) -> FieldValue {
        // Left uninitialised because the list must have exactly three numbers, so success fills
        // every entry.
        float f[3];
        if (!decode_floats(j, 3, 3, f, "[x, y, z]", sink)) return {};
        return {Vec3{f[0], f[1], f[2]}};
    };
}
void FieldTraits<Vec3>::apply(Vec3& out, const FieldValue& v, BuildSink&) {
    out = std::get<Vec3>(v.value);
}
std::string FieldTraits<Color>::kind_name(TypeRegistry&) {
    return "colour [r, g, b, a]";
}
FieldCodec::Decode FieldTraits<Color>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) -> FieldValue {
        // The preset 1 serves as alpha when the list has three numbers: [0.2, 0.4, 0.6] leaves
        // f[3] at 1.
        float f[4] = {1, 1, 1, 1};
        if (!decode_floats(j, 3, 4, f, "[r, g, b] or [r, g, b, a]", sink)) return {};
        return {Color{f[0], f[1], f[2], f[3]}};
    };
}
void FieldTraits<Color>::apply(Color& out, const FieldValue& v, BuildSink&) {
    out = std::get<Color>(v.value);
}
std::string FieldTraits<Rect>::kind_name(TypeRegistry&) {
    return "rectangle [x, y, w, h]";
}
FieldCodec::Decode FieldTraits<Rect>::decoder(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) -> FieldValue {
        float f[4];
        if (!decode_floats(j, 4, 4, f, "[x, y, w, h]", sink)) return {};
        return {Rect{f[0], f[1], f[2], f[3]}};
    };
}
void FieldTraits<Rect>::apply(Rect& out, const FieldValue& v, BuildSink&) {
    out = std::get<Rect>(v.value);
}

// references
std::string FieldTraits<Ref<Object>>::kind_name(TypeRegistry&) {
    return "object";
}
FieldCodec::Decode FieldTraits<Ref<Object>>::decoder(TypeRegistry&) {
    return named(&CheckSink::need_object, "an object id");
}
void FieldTraits<Ref<Object>>::apply(Ref<Object>& out, const FieldValue& v, BuildSink& sink) {
    // A none index yields a null object, so a null in level data ends as an empty reference.
    out = Ref<Object>(sink.object(index_of(v)));
}
std::string FieldTraits<Sprite*>::kind_name(TypeRegistry&) {
    return "sprite";
}
FieldCodec::Decode FieldTraits<Sprite*>::decoder(TypeRegistry&) {
    return named(&CheckSink::need_sprite, "a sprite name");
}
void FieldTraits<Sprite*>::apply(Sprite*& out, const FieldValue& v, BuildSink& sink) {
    out = sink.sprite(index_of(v));
}
std::string FieldTraits<Material*>::kind_name(TypeRegistry&) {
    return "material";
}
FieldCodec::Decode FieldTraits<Material*>::decoder(TypeRegistry&) {
    return named(&CheckSink::need_material, "a material name");
}
void FieldTraits<Material*>::apply(Material*& out, const FieldValue& v, BuildSink& sink) {
    out = sink.material(index_of(v));
}
std::string FieldTraits<const Template*>::kind_name(TypeRegistry&) {
    return "template";
}
FieldCodec::Decode FieldTraits<const Template*>::decoder(TypeRegistry&) {
    return named(&CheckSink::need_template, "a template name");
}
void FieldTraits<const Template*>::apply(const Template*& out, const FieldValue& v,
                                         BuildSink& sink) {
    out = sink.template_at(index_of(v));
}

// events
std::string FieldTraits<Event>::kind_name(TypeRegistry&) {
    return "event";
}
FieldCodec::Decode FieldTraits<Event>::decoder(TypeRegistry&) {
    // No form is tested here, not even that j is a list; that is left to check_event.
    return [](const Json& j, CheckSink& sink) { return FieldValue{sink.check_event(j)}; };
}
void FieldTraits<Event>::apply(Event& out, const FieldValue& v, BuildSink& sink) {
    // The decoded event replaces the field's bindings, so those already in out are dropped before
    // building.
    out.clear();
    sink.build_event(out, index_of(v));
}

namespace detail {

FieldValue decode_component_ref(const Json& j, CheckSink& sink, const TypeInfo& type) {
    if (j.is_null()) return {TableIndex{}};
    if (!j.is_string()) {
        sink.error("expected an object id (a string) or null, found " + shown(j));
        return {};
    }
    // The string names an object, so the type goes along to say which of its components is meant.
    return {sink.need_component(j.get_ref<const std::string&>(), type)};
}

FieldValue decode_list(const Json& j, CheckSink& sink, const FieldCodec::Decode& element) {
    if (!j.is_array()) {
        sink.error("expected a list [...], found " + shown(j));
        return {};
    }
    std::vector<FieldValue> items;
    items.reserve(j.size());
    // A bad element does not stop the loop, so one check reports the problems of all elements; its
    // empty value keeps the later ones at their own index. An empty list decodes to an empty
    // vector, which is a valid value.
    for (std::size_t i = 0; i < j.size(); ++i) {
        // Calls nest when elements are lists themselves: in a list of vectors [[0, 0, 0], [1,
        // 1e39, 0]] the sink enters element 1 twice, first for the vector and then for its number.
        sink.enter_element(i);
        items.push_back(element(j[i], sink));
        sink.leave_element();
    }
    return {std::move(items)};
}

FieldValue decode_tag(const Json& j, CheckSink& sink) {
    if (!j.is_string()) {
        sink.error("expected a tag (a string), found " + shown(j));
        return {};
    }
    const std::string& tag = j.get_ref<const std::string&>();
    // No error is added here because check_tag has already reported the unknown tag.
    if (!sink.check_tag(tag)) return {};
    // Gives the same alternative as a plain string, so the string field's apply can set it.
    return {sink.keep_text(tag)};
}

std::string enum_kind_name(std::span<const std::string_view> names) {
    return "one of " + joined(names, "");
}

// The position of the matching name becomes the value: with names box and sphere, "sphere" decodes
// to 1, which apply casts back to the enumeration. Reordering names without the enumerators would
// silently change what level data means. Matching is exact, including case.
FieldValue decode_enum(const Json& j, CheckSink& sink, std::span<const std::string_view> names) {
    if (j.is_string())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == j.get_ref<const std::string&>()) return {static_cast<int>(i)};
    // Reached both by values that are not strings and by strings that match no name.
    sink.error("expected one of " + joined(names, "\"") + ", found " + shown(j));
    return {};
}

}  // namespace detail

}  // namespace host
