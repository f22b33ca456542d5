#include "host/field_codec.hpp"

#include <nlohmann/json.hpp>

#include "host/event.hpp"
#include "host/object.hpp"

namespace host {

namespace {

std::string shown(const Json& j) {
    std::string s = j.dump();
    return s.size() > 40 ? s.substr(0, 37) + "..." : s;
}

FieldCodec::Check expect(bool (*ok)(const Json&), const char* what) {
    return [ok, what](const Json& j, CheckSink& sink) {
        if (!ok(j)) sink.error(std::string("expected ") + what + ", found " + shown(j));
    };
}

bool is_float_array(const Json& j, std::size_t lo, std::size_t hi) {
    if (!j.is_array() || j.size() < lo || j.size() > hi) return false;
    for (const Json& e : j)
        if (!e.is_number()) return false;
    return true;
}

float num(const Json& j, std::size_t i, float def) {
    return i < j.size() ? j[i].get<float>() : def;
}

// A name of something (object id, template, asset): a string, or null for none.
FieldCodec::Check named(void (CheckSink::*need)(std::string_view), const char* what) {
    return [need, what](const Json& j, CheckSink& sink) {
        if (j.is_null()) return;
        if (!j.is_string()) {
            sink.error(std::string("expected ") + what + " (a string) or null, found " + shown(j));
            return;
        }
        (sink.*need)(j.get_ref<const std::string&>());
    };
}

std::string_view name_of(const Json& j) {
    return j.is_string() ? std::string_view(j.get_ref<const std::string&>()) : std::string_view{};
}

}  // namespace

// bool
std::string FieldTraits<bool>::kind_name(TypeRegistry&) {
    return "bool";
}
FieldCodec::Check FieldTraits<bool>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return j.is_boolean(); }, "true or false");
}
void FieldTraits<bool>::assign(bool& out, const Json& j, BuildSink&) {
    out = j.get<bool>();
}

// int
std::string FieldTraits<int>::kind_name(TypeRegistry&) {
    return "int";
}
FieldCodec::Check FieldTraits<int>::checker(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) {
        if (!j.is_number_integer()) {
            sink.error("expected a whole number, found " + shown(j));
        } else if (j.is_number_unsigned() ? j.get<std::uint64_t>() > 2147483647u
                                          : (j.get<std::int64_t>() < -2147483648LL ||
                                             j.get<std::int64_t>() > 2147483647LL)) {
            sink.error("number " + shown(j) + " does not fit an int");
        }
    };
}
void FieldTraits<int>::assign(int& out, const Json& j, BuildSink&) {
    out = j.get<int>();
}

// float and double
std::string FieldTraits<float>::kind_name(TypeRegistry&) {
    return "float";
}
FieldCodec::Check FieldTraits<float>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return j.is_number(); }, "a number");
}
void FieldTraits<float>::assign(float& out, const Json& j, BuildSink&) {
    out = j.get<float>();
}
std::string FieldTraits<double>::kind_name(TypeRegistry&) {
    return "float";
}
FieldCodec::Check FieldTraits<double>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return j.is_number(); }, "a number");
}
void FieldTraits<double>::assign(double& out, const Json& j, BuildSink&) {
    out = j.get<double>();
}

// string
std::string FieldTraits<std::string>::kind_name(TypeRegistry&) {
    return "string";
}
FieldCodec::Check FieldTraits<std::string>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return j.is_string(); }, "a string");
}
void FieldTraits<std::string>::assign(std::string& out, const Json& j, BuildSink&) {
    out = j.get<std::string>();
}

// vectors, colours, rectangles
std::string FieldTraits<Vec3>::kind_name(TypeRegistry&) {
    return "vector [x, y, z]";
}
FieldCodec::Check FieldTraits<Vec3>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return is_float_array(j, 3, 3); }, "[x, y, z]");
}
void FieldTraits<Vec3>::assign(Vec3& out, const Json& j, BuildSink&) {
    out = {num(j, 0, 0), num(j, 1, 0), num(j, 2, 0)};
}
std::string FieldTraits<Color>::kind_name(TypeRegistry&) {
    return "colour [r, g, b, a]";
}
FieldCodec::Check FieldTraits<Color>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return is_float_array(j, 3, 4); },
                  "[r, g, b] or [r, g, b, a]");
}
void FieldTraits<Color>::assign(Color& out, const Json& j, BuildSink&) {
    out = {num(j, 0, 1), num(j, 1, 1), num(j, 2, 1), num(j, 3, 1)};
}
std::string FieldTraits<Rect>::kind_name(TypeRegistry&) {
    return "rectangle [x, y, w, h]";
}
FieldCodec::Check FieldTraits<Rect>::checker(TypeRegistry&) {
    return expect([](const Json& j) { return is_float_array(j, 4, 4); }, "[x, y, w, h]");
}
void FieldTraits<Rect>::assign(Rect& out, const Json& j, BuildSink&) {
    out = {num(j, 0, 0), num(j, 1, 0), num(j, 2, 0), num(j, 3, 0)};
}

// references
std::string FieldTraits<Ref<Object>>::kind_name(TypeRegistry&) {
    return "object";
}
FieldCodec::Check FieldTraits<Ref<Object>>::checker(TypeRegistry&) {
    return named(&CheckSink::need_object, "an object id");
}
void FieldTraits<Ref<Object>>::assign(Ref<Object>& out, const Json& j, BuildSink& sink) {
    out = Ref<Object>(detail::build_object_ref(j, sink));
}
std::string FieldTraits<Sprite*>::kind_name(TypeRegistry&) {
    return "sprite";
}
FieldCodec::Check FieldTraits<Sprite*>::checker(TypeRegistry&) {
    return named(&CheckSink::need_sprite, "a sprite name");
}
void FieldTraits<Sprite*>::assign(Sprite*& out, const Json& j, BuildSink& sink) {
    out = j.is_string() ? sink.sprite(name_of(j)) : nullptr;
}
std::string FieldTraits<Material*>::kind_name(TypeRegistry&) {
    return "material";
}
FieldCodec::Check FieldTraits<Material*>::checker(TypeRegistry&) {
    return named(&CheckSink::need_material, "a material name");
}
void FieldTraits<Material*>::assign(Material*& out, const Json& j, BuildSink& sink) {
    out = j.is_string() ? sink.material(name_of(j)) : nullptr;
}
std::string FieldTraits<const Template*>::kind_name(TypeRegistry&) {
    return "template";
}
FieldCodec::Check FieldTraits<const Template*>::checker(TypeRegistry&) {
    return named(&CheckSink::need_template, "a template name");
}
void FieldTraits<const Template*>::assign(const Template*& out, const Json& j, BuildSink& sink) {
    out = j.is_string() ? sink.template_named(name_of(j)) : nullptr;
}

// events
std::string FieldTraits<Event>::kind_name(TypeRegistry&) {
    return "event";
}
FieldCodec::Check FieldTraits<Event>::checker(TypeRegistry&) {
    return [](const Json& j, CheckSink& sink) { sink.check_event(j); };
}
void FieldTraits<Event>::assign(Event& out, const Json& j, BuildSink& sink) {
    out.clear();
    sink.build_event(out, j);
}

namespace detail {

void check_component_ref(const Json& j, CheckSink& sink, const TypeInfo& type) {
    if (j.is_null()) return;
    if (!j.is_string()) {
        sink.error("expected an object id (a string) or null, found " + shown(j));
        return;
    }
    sink.need_component(j.get_ref<const std::string&>(), type);
}

Object* build_object_ref(const Json& j, BuildSink& sink) {
    return j.is_string() ? sink.object(name_of(j)) : nullptr;
}

void check_list(const Json& j, CheckSink& sink, const FieldCodec::Check& element) {
    if (!j.is_array()) {
        sink.error("expected a list [...], found " + shown(j));
        return;
    }
    for (std::size_t i = 0; i < j.size(); ++i) {
        sink.enter_element(i);
        element(j[i], sink);
        sink.leave_element();
    }
}

void for_each_element(const Json& j, const std::function<void(const Json&)>& fn) {
    for (const Json& e : j)
        fn(e);
}

}  // namespace detail

}  // namespace host
