/*
 * Turns a scenario's JSON into a typed Scenario, or into a list of messages saying what is wrong
 * with it. The overload taking a path parses the file and hands the document to the second, which
 * switches over the top-level keys and passes nested parts to helpers. Each element of "steps"
 * goes through read_step, which works out its time, finds its one kind in step_kinds and calls
 * that row's decoder. Helpers report into a shared Problems object and carry on where they can, so
 * one run shows many mistakes; its count then decides whether a Scenario is returned. Checks that
 * span several keys, such as the run's length and frame count, come last because they need the
 * finished values.
 */
#include "app/scenario_reader.hpp"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <type_traits>

#include "app/quote.hpp"
#include "host/clock.hpp"
#include "host/gui/screen.hpp"
#include "host/key_table.hpp"
#include "host/level/level_parser.hpp"

namespace app {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

// Problems of one file, each "file: where: what".
class Problems {
public:
    // The file name is made presentable once here and then prefixes each message. out is held by
    // reference, so the caller's vector must outlive this object.
    Problems(const std::string& file, std::vector<std::string>& out)
        : file_(name_shown(file)), out_(out) {}

    // An empty where stands for the document as a whole and drops the middle part: "file: what"
    // rather than "file: where: what".
    void add(const std::string& where, const std::string& what) {
        out_.push_back(where.empty() ? file_ + ": " + what : file_ + ": " + where + ": " + what);
        ++count_;
    }
    // Counts what was added through this object, not the size of the vector, which may already
    // hold the caller's earlier messages. Callers take the count before and after a piece of work
    // to learn whether it failed.
    [[nodiscard]] std::size_t count() const { return count_; }

private:
    std::string file_;
    std::vector<std::string>& out_;
    std::size_t count_ = 0;
};

// The step's value under key when it is a string; otherwise a problem at where.key.
std::optional<std::string> text(const json& st, const char* key, const std::string& where,
                                Problems& problems) {
    // at throws when the key is absent, so callers establish that it is there first: a step's own
    // key through read_step, "component" and "field" through contains.
    const json& v = st.at(key);
    if (v.is_string()) return v.get<std::string>();
    problems.add(where + "." + key, "expected a string");
    return std::nullopt;
}

// The step's value under key when it is there and of the kind `is` tests; otherwise the problem
// at the step.
const json* required(const json& st, const char* key, bool (json::*is)() const noexcept,
                     const std::string& where, const char* problem, Problems& problems) {
    // An absent key and one of the wrong kind get the same message. The pointer returned leads
    // into st and is good only as long as st is alive and unchanged.
    const auto v = st.find(key);
    if (v != st.end() && ((*v).*is)()) return &*v;
    problems.add(where, problem);
    return nullptr;
}

// True for a whole number from lo to hi.
bool whole(const json& v, long long lo, long long hi) {
    // Unsigned values are compared before they are converted: 18446744073709551615 read as a long
    // long would come out as -1. Once u <= hi holds, the cast for the lower bound cannot overflow.
    // hi must not be negative, or its own cast would turn it into a huge number.
    if (v.is_number_unsigned()) {
        const unsigned long long u = v.get<unsigned long long>();
        return u <= static_cast<unsigned long long>(hi) && static_cast<long long>(u) >= lo;
    }
    // A number written with a fraction is refused even when it is integral: 3 passes, 3.0 is a
    // float to the parser and does not.
    return v.is_number_integer() && v.get<long long>() >= lo && v.get<long long>() <= hi;
}

// True for a number that is neither infinite nor NaN (which a document built in code may hold).
bool finite(const json& v) {
    // The kind is tested first because get<double> throws on a string, an array or an object.
    return v.is_number() && std::isfinite(v.get<double>());
}

// True for a finite number from lo to hi.
bool within(const json& v, double lo, double hi) {
    return finite(v) && v.get<double>() >= lo && v.get<double>() <= hi;
}

// True when v nests arrays and objects more than limit deep ([1] is 1 deep). Walks with a stack
// of its own, so no value is too deep for it.
bool nested_deeper_than(const json& v, std::size_t limit) {
    // Each entry pairs a value with the number of containers around it. With limit 1, [1] passes:
    // the array is met at depth 0 and the 1 inside is a scalar. [[1]] fails: the inner array is
    // met at depth 1, which equals the limit.
    std::vector<std::pair<const json*, std::size_t>> todo{{&v, 0}};
    while (!todo.empty()) {
        // A copy, not a reference: pop_back destroys the entry on the next line.
        const auto [value, depth] = todo.back();
        todo.pop_back();
        if (!value->is_structured()) continue;
        if (depth == limit) return true;
        for (const json& inner : *value)
            todo.push_back({&inner, depth + 1});
    }
    return false;
}

// "0.5", "86400", "0.000001": a number for a message, in as few digits as give it exactly.
std::string decimal(double s) {
    // The longest results are about 330 characters, from the smallest magnitudes with their run of
    // zeros after the point, so to_chars cannot run out of room. It writes no terminating zero,
    // hence the string is built from the end pointer.
    char buffer[400];  // room for any double in fixed notation
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, s, std::chars_format::fixed).ptr;
    return std::string(buffer, end);
}

// The figure follows limits::max_time but the words "one simulated day" do not; a change of that
// limit needs the wording changed here and in the other messages that use it.
const std::string past_the_longest_run =
    "later than " + decimal(limits::max_time) + " s: a run lasts at most one simulated day";

// v must be a number already, or get throws. The text kept beside the value is the JSON library's
// rendering of it, not the characters in the file: 1.50 becomes "1.5".
WrittenNumber written(const json& v) {
    return {v.get<double>(), v.dump()};
}

using Decoded = std::optional<Action>;

/// {"key": number, ...} as store entries: each value an int or a float, and only when it fits one.
std::vector<host::StoreEntry> store_entries(const json& v, const std::string& where,
                                            Problems& problems) {
    // A bad entry is reported and left out while the good ones are still returned, so the result
    // alone does not tell success from failure; callers go by the problem count.
    std::vector<host::StoreEntry> out;
    if (!v.is_object()) {
        problems.add(where, "expected {\"key\": number, ...}");
        return out;
    }
    for (auto e = v.begin(); e != v.end(); ++e) {
        // The order decides the type: 5 is stored as an int, 5.0 as a float. 3000000000 is too big
        // for an int and is not a float to the parser either, so it is reported instead of being
        // rounded into a float. The range test before each cast keeps the conversion defined.
        if (whole(*e, INT_MIN, INT_MAX))
            out.push_back({e.key(), static_cast<int>(e->get<long long>())});
        else if (e->is_number_float() && within(*e, -FLT_MAX, FLT_MAX))
            out.push_back({e.key(), static_cast<float>(e->get<double>())});
        else
            problems.add(where + "." + name_shown(e.key()), "expected an int or a float");
    }
    return out;
}

Decoded decode_call(const json& st, const std::string& where, Problems& problems) {
    steps::Call c;
    // The path, "op" and "component" are all read before the first return, so mistakes in several
    // of them are reported together.
    auto path = text(st, "call", where, problems);
    const json* op =
        required(st, "op", &json::is_string, where, "a call needs an \"op\" name", problems);
    std::optional<std::string> component;
    if (st.contains("component")) component = text(st, "component", where, problems);
    // An empty component has two meanings here, left out or malformed; asking contains again tells
    // them apart, and only the malformed one fails the step.
    if (!path || !op || (st.contains("component") && !component)) return std::nullopt;
    c.path = *path;
    c.op = op->get<std::string>();
    c.component = component;
    if (auto arg = st.find("arg"); arg != st.end()) {
        // The depth is tested before the value is put into the step, so what a decoded call
        // carries is bounded by max_nesting.
        if (nested_deeper_than(*arg, limits::max_nesting)) {
            problems.add(where + ".arg",
                         "nested deeper than " + std::to_string(limits::max_nesting) + " levels");
            return std::nullopt;
        }
        c.arg = *arg;
    }
    if (auto args = st.find("args"); args != st.end()) {
        // One way to give what the operation takes: "arg" (one value) or "args" (a list).
        if (c.arg) {
            problems.add(where, "a call has \"arg\" or \"args\", not both");
            return std::nullopt;
        }
        if (!args->is_array()) {
            problems.add(where + ".args", "expected a list of arguments [...]");
            return std::nullopt;
        }
        // The list itself counts as a level, so an argument inside "args" may nest one level less
        // than the same value given as "arg": [1] is 1 deep as "arg", while the list [[1]] is 2
        // deep.
        if (nested_deeper_than(*args, limits::max_nesting)) {
            problems.add(where + ".args",
                         "nested deeper than " + std::to_string(limits::max_nesting) + " levels");
            return std::nullopt;
        }
        c.args = *args;
    }
    return c;
}

// The name of a step's key, as a template argument.
template <std::size_t N>
struct KeyName {
    // Public, because a class type used as a template argument may have no private members. N
    // includes the literal's terminating zero, which is copied too, so text can be passed on as an
    // ordinary C string.
    char text[N];
    constexpr KeyName(const char (&name)[N]) { std::copy_n(name, N, text); }
};

// A step of one object path under its kind's key: click, press, release.
template <class Kind, KeyName key>
Decoded decode_path(const json& st, const std::string& where, Problems& problems) {
    // The key given as template argument must match the row's name in step_kinds: read_step has
    // only checked that the row's name is present, and text throws on an absent key.
    auto path = text(st, key.text, where, problems);
    if (!path) return std::nullopt;
    return Kind{*path};
}

Decoded decode_key(const json& st, const std::string& where, Problems& problems) {
    auto name = text(st, "key", where, problems);
    // Three states reach the step: true, false, and unset when "held" is left out.
    std::optional<bool> held;
    if (auto h = st.find("held"); h != st.end()) {
        if (!h->is_boolean()) {
            problems.add(where + ".held", "expected true or false");
            return std::nullopt;
        }
        held = h->get<bool>();
    }
    if (!name) return std::nullopt;
    return steps::Key{*name, held};
}

Decoded decode_axis(const json& st, const std::string& where, Problems& problems) {
    auto name = text(st, "axis", where, problems);
    // Takes any JSON number; the finite test further down is separate so that an infinite or NaN
    // value gets a message of its own.
    const json* value = required(st, "value", &json::is_number, where,
                                 "an axis step needs a \"value\" number", problems);
    if (!name || !value) return std::nullopt;
    if (!finite(*value)) {
        problems.add(where + ".value", "expected a finite number");
        return std::nullopt;
    }
    std::optional<WrittenNumber> hold_for;
    if (auto f = st.find("for"); f != st.end()) {
        // within includes both ends, so zero is ruled out separately: the accepted range is above
        // 0 up to and including max_time.
        if (!within(*f, 0, limits::max_time) || f->get<double>() == 0) {
            problems.add(where + ".for",
                         "expected seconds more than 0, at most " + decimal(limits::max_time));
            return std::nullopt;
        }
        hold_for = written(*f);
    }
    return steps::Axis{*name, written(*value), hold_for};
}

// A walk_to or (Drive) a drive_to step.
template <bool Drive>
Decoded decode_walk_to(const json& st, const std::string& where, Problems& problems) {
    // One decoder serves both kinds. Drive picks the key and the wording, and is stored in the
    // WalkTo so that the two can be told apart afterwards.
    const std::string kind = Drive ? "drive_to" : "walk_to";
    auto path = text(st, kind.c_str(), where, problems);
    const std::string needs_within = "a " + kind + " step needs \"within\": metres",
                      needs_limit = "a " + kind + " step needs \"limit\": seconds";
    const json* near =
        required(st, "within", &json::is_number, where, needs_within.c_str(), problems);
    const json* limit =
        required(st, "limit", &json::is_number, where, needs_limit.c_str(), problems);
    if (!path || !near || !limit) return std::nullopt;
    // Both ranges are judged before returning, so a step with a bad "within" and a bad "limit"
    // yields two messages. "within" has no upper bound; "limit" does, because the run's longest
    // possible length is summed from it.
    bool fit = true;
    if (!finite(*near) || near->get<double>() <= 0) {
        problems.add(where + ".within", "expected metres more than 0");
        fit = false;
    }
    if (!within(*limit, 0, limits::max_time) || limit->get<double>() == 0) {
        problems.add(where + ".limit",
                     "expected seconds more than 0, at most " + decimal(limits::max_time));
        fit = false;
    }
    if (!fit) return std::nullopt;
    return steps::WalkTo{*path, written(*near), written(*limit), Drive};
}

Decoded decode_network(const json& st, const std::string& where, Problems& problems) {
    const json& v = st.at("network");
    // The accepted names come from network_names, but the message below spells them out, so a
    // change to the table needs the same change there. A value that is no string matches nothing
    // and ends at that message.
    for (const NetworkName& n : network_names)
        if (v.is_string() && v.get<std::string>() == n.name) return steps::Network{n.reach};
    problems.add(where + ".network", "expected \"none\", \"carrier\" or \"wifi\"");
    return std::nullopt;
}

Decoded decode_time_scale(const json& st, const std::string& where, Problems& problems) {
    const json& v = st.at("time_scale");
    // Zero is accepted here, unlike for the durations of other steps.
    if (!within(v, 0, limits::max_time_scale)) {
        problems.add(where + ".time_scale",
                     "expected a number from 0 to " + decimal(limits::max_time_scale));
        return std::nullopt;
    }
    return steps::TimeScale{written(v)};
}

Decoded decode_set_active(const json& st, const std::string& where, Problems& problems) {
    auto path = text(st, "set_active", where, problems);
    const json* active = required(st, "active", &json::is_boolean, where,
                                  "a set_active step needs \"active\": true or false", problems);
    if (!path || !active) return std::nullopt;
    return steps::SetActive{*path, active->get<bool>()};
}

Decoded decode_store(const json& st, const std::string& where, Problems& problems) {
    const json& v = st.at("store");
    // store_entries returns the good entries even when others failed, so a rise in the count is
    // what marks this step as bad.
    const std::size_t before = problems.count();
    std::vector<host::StoreEntry> entries = store_entries(v, where + ".store", problems);
    if (problems.count() != before) return std::nullopt;
    return steps::Store{std::move(entries), v.dump()};
}

// [width, height] in whole pixels, each from 1 to the largest a screen takes.
std::optional<steps::Screen> screen_size(const json& v, const std::string& where,
                                         Problems& problems) {
    // Used for a screen step and for the scenario's own "screen" key, which is why where arrives
    // complete, key included.
    const int most = host::HeadlessScreen::max_size;
    // The order matters: the elements may be indexed only once v is known to be an array of two.
    // Floats are refused, so [800.0, 600] is a problem.
    if (v.is_array() && v.size() == 2 && whole(v[0], 1, most) && whole(v[1], 1, most))
        return steps::Screen{v[0].get<int>(), v[1].get<int>(), v.dump()};
    problems.add(where, "expected [width, height]: whole numbers of pixels from 1 to " +
                            std::to_string(most));
    return std::nullopt;
}

Decoded decode_screen(const json& st, const std::string& where, Problems& problems) {
    auto size = screen_size(st.at("screen"), where + ".screen", problems);
    if (!size) return std::nullopt;
    return *size;
}

Decoded decode_peek(const json& st, const std::string& where, Problems& problems) {
    const json& v = st.at("peek");
    // any_of comes last so that it runs over an array only. An empty list is refused, as any_of
    // would find nothing wrong with it.
    if (!v.is_array() || v.empty() ||
        std::any_of(v.begin(), v.end(), [](const json& p) { return !p.is_string(); })) {
        problems.add(where + ".peek", "expected a list of object paths");
        return std::nullopt;
    }
    // Stays null when "pose" is left out, which the result below turns into false.
    const json* pose = nullptr;
    if (auto it = st.find("pose"); it != st.end()) {
        if (!it->is_boolean()) {
            problems.add(where + ".pose", "expected true or false");
            return std::nullopt;
        }
        pose = &*it;
    }
    // A type name is kept as given, true gives an engaged optional, and false leaves it unset,
    // just as leaving the key out does. An empty string is reported as a problem, not taken for
    // one of these.
    std::optional<std::string> fields;
    if (auto it = st.find("fields"); it != st.end()) {
        if (it->is_string() && !it->get<std::string>().empty())
            fields = it->get<std::string>();
        else if (it->is_boolean())
            fields = it->get<bool>() ? std::optional<std::string>("") : std::nullopt;
        else {
            problems.add(where + ".fields", "expected true, false or a component type name");
            return std::nullopt;
        }
    }
    return steps::Peek{v.get<std::vector<std::string>>(), pose && pose->get<bool>(),
                       std::move(fields)};
}

Decoded decode_set(const json& st, const std::string& where, Problems& problems) {
    auto target = text(st, "set", where, problems);
    std::optional<std::string> component, field;
    // fit &= evaluates its right side each time, unlike a chain of &&, so "component", "field" and
    // "value" are each checked and reported even after one has failed.
    bool fit = true;
    if (st.contains("component"))
        fit &= (component = text(st, "component", where, problems)).has_value();
    if (st.contains("field")) fit &= (field = text(st, "field", where, problems)).has_value();
    const auto value = st.find("value");
    if (value == st.end()) {
        problems.add(where, "a set step needs a \"value\"");
        fit = false;
    } else if (nested_deeper_than(*value, limits::max_nesting)) {
        problems.add(where + ".value",
                     "nested deeper than " + std::to_string(limits::max_nesting) + " levels");
        fit = false;
    }
    if (!target || !fit) return std::nullopt;
    // From here on, an unset field or component means it was left out, since malformed ones have
    // already returned.
    if (!field) {
        // A shared field: "Type.field", each part named.
        const std::size_t dot = target->find('.');
        // Splits at the first dot and wants something on both sides: "Type.field" passes, while
        // ".field", "Type." and a name without a dot do not. Later dots are not looked at, so
        // "A.b.c" passes with "b.c" as its second part.
        if (component || dot == 0 || dot == std::string::npos || dot + 1 == target->size()) {
            problems.add(where,
                         "a set step names an object path with a \"field\", or a shared "
                         "field as \"Type.field\" (no \"component\")");
            return std::nullopt;
        }
    }
    return steps::Set{*target, component, field, *value};
}

// Every kind of step: the key that names it, every key it may carry, and its decoder.
struct StepKind {
    // name must also be listed in keys, or read_step would reject the step's own key. It must not
    // be an optional key of another kind either, since any kind's name found in a step counts as
    // that kind.
    std::string_view name;
    host::KeyTable keys;
    Decoded (*decode)(const json& st, const std::string& where, Problems& problems);
};
// A new kind needs one row here plus its decoder; dispatch, key checking and the list in the
// "unknown step" message all read this table. "at" and "after" belong in each row because
// read_step checks all keys against it.
const StepKind step_kinds[] = {
    {"call",
     {"a call step", {"at", "after", "call", "op", "component", "arg", "args"}},
     decode_call},
    {"click", {"a click step", {"at", "after", "click"}}, decode_path<steps::Click, "click">},
    {"key", {"a key step", {"at", "after", "key", "held"}}, decode_key},
    {"axis", {"an axis step", {"at", "after", "axis", "value", "for"}}, decode_axis},
    {"network", {"a network step", {"at", "after", "network"}}, decode_network},
    {"time_scale", {"a time_scale step", {"at", "after", "time_scale"}}, decode_time_scale},
    {"set_active",
     {"a set_active step", {"at", "after", "set_active", "active"}},
     decode_set_active},
    {"peek", {"a peek step", {"at", "after", "peek", "pose", "fields"}}, decode_peek},
    {"set", {"a set step", {"at", "after", "set", "component", "field", "value"}}, decode_set},
    {"store", {"a store step", {"at", "after", "store"}}, decode_store},
    {"press", {"a press step", {"at", "after", "press"}}, decode_path<steps::Press, "press">},
    {"release",
     {"a release step", {"at", "after", "release"}},
     decode_path<steps::Release, "release">},
    {"walk_to",
     {"a walk_to step", {"at", "after", "walk_to", "within", "limit"}},
     decode_walk_to<false>},
    {"drive_to",
     {"a drive_to step", {"at", "after", "drive_to", "within", "limit"}},
     decode_walk_to<true>},
    {"screen", {"a screen step", {"at", "after", "screen"}}, decode_screen},
};

// Joins the names in table order with ", "; the separator is left out while out is still empty.
std::string step_kind_list() {
    std::string out;
    for (const StepKind& k : step_kinds)
        out += (out.empty() ? "" : ", ") + std::string(k.name);
    return out;
}

// The time of a step from its "at" or "after" and the time of the step before.
void read_time(const json& st, const std::string& where, double& t, Problems& problems) {
    // Giving both is reported but does not stop the reading; "at" is then used for t. With
    // neither, t stays put and the step shares the time of the one before.
    if (st.contains("at") && st.contains("after"))
        problems.add(where, "a step has \"at\" or \"after\", not both");
    // On entry t is the previous step's time and on success this step's; a refused value leaves it
    // alone. From t = 2, "after": 1.5 gives 3.5; a following "at": 3 is refused and t stays 3.5.
    // An "at" equal to t is fine.
    if (auto a = st.find("at"); a != st.end()) {
        if (!finite(*a) || a->get<double>() < t)
            problems.add(where + ".at", "expected seconds, not earlier than the step before");
        else if (a->get<double>() > limits::max_time)
            problems.add(where + ".at", past_the_longest_run);
        else
            t = a->get<double>();
    } else if (auto d = st.find("after"); d != st.end()) {
        if (!finite(*d) || d->get<double>() < 0)
            problems.add(where + ".after", "expected seconds");
        else if (t + d->get<double>() > limits::max_time)
            problems.add(where + ".after", past_the_longest_run);
        else
            t += d->get<double>();
    }
}

std::optional<Step> read_step(const json& st, const std::string& where, double& t,
                              Problems& problems) {
    if (!st.is_object()) {
        problems.add(where, "expected a step object");
        return std::nullopt;
    }
    // Done before the kind is known, so t moves on even if the step is rejected below, and the
    // following steps are still judged against the time this one gave.
    read_time(st, where, t, problems);
    const StepKind* kind = nullptr;
    for (const StepKind& k : step_kinds) {
        if (!st.contains(k.name)) continue;
        // The loop goes on after the first match in order to catch a second one, as in a step with
        // both "click" and "press".
        if (kind) {
            problems.add(where, "a step does one thing: both \"" + std::string(kind->name) +
                                    "\" and \"" + std::string(k.name) + "\"");
            return std::nullopt;
        }
        kind = &k;
    }
    if (!kind) {
        problems.add(where, "unknown step (one of " + step_kind_list() + ")");
        return std::nullopt;
    }
    // Unknown keys do not stop the decoder from running, so its problems show up in the same pass;
    // the step is dropped afterwards if either found fault.
    bool known_keys = true;
    for (auto e = st.begin(); e != st.end(); ++e)
        if (!kind->keys.allows(e.key())) {
            problems.add(where + "." + name_shown(e.key()), kind->keys.unknown());
            known_keys = false;
        }
    auto action = kind->decode(st, where, problems);
    if (!action || !known_keys) return std::nullopt;
    return Step{t, where, std::move(*action)};
}

// A host name: dot-separated labels of letters, digits and hyphens, none starting or ending with
// a hyphen, at least one letter somewhere (an address is no host name).
bool host_name(const std::string& h) {
    if (h.empty() || h.size() > 253) return false;
    std::size_t start = 0;
    bool letter = false;
    // <= rather than <, so that a trailing dot is seen: in "a." the second round starts at 2, the
    // size, finds an empty label and refuses the name. For "a.b" start goes 0, 2, 4 and the loop
    // ends.
    while (start <= h.size()) {
        // find gives npos for the last label; min turns that into the end of the string.
        const std::size_t dot = std::min(h.find('.', start), h.size());
        const std::string_view label(h.data() + start, dot - start);
        // The emptiness test must come first, as front and back are undefined on an empty view.
        if (label.empty() || label.size() > 63 || label.front() == '-' || label.back() == '-')
            return false;
        for (char c : label) {
            const bool alpha = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
            letter = letter || alpha;
            if (!alpha && !(c >= '0' && c <= '9') && c != '-') return false;
        }
        start = dot + 1;
    }
    return letter;
}

// A served folder is the scenario's own data: a path inside its folder, which a scenario copied
// elsewhere takes along, and never a way to put the rest of the machine on the server.
std::string outside(const std::string& named) {
    return quote(named) +
           " leads outside the scenario's folder (a served folder is a path inside it)";
}

// Whether folder, its links resolved, lies in the scenario file's folder (or is that folder).
bool inside_scenario_folder(const std::string& file, const std::string& folder) {
    std::error_code ec;
    // A bare file name has an empty parent path, which canonical cannot resolve; "." takes its
    // place.
    const fs::path parent = fs::path(file).parent_path();
    const fs::path base = fs::canonical(parent.empty() ? fs::path(".") : parent, ec);
    // A path that cannot be resolved counts as outside, here and for the folder below.
    if (ec) return false;
    const fs::path resolved = fs::canonical(folder, ec);
    if (ec) return false;
    // With base /a/b, /a/b/www gives "www" and /a/c gives "../c"; the base itself gives "." and
    // counts as inside. Whole path elements are compared, so a folder named "..data" is not
    // mistaken for a step upwards. The result is empty when no relative path exists.
    const fs::path relative = resolved.lexically_relative(base);
    return !relative.empty() && *relative.begin() != "..";
}

std::optional<Serve> read_serve(const json& v, const std::string& file, Problems& problems) {
    if (!v.is_object()) {
        problems.add("serve", "expected {\"folder\": \"...\", \"host\": \"...\"}");
        return std::nullopt;
    }
    // The enumerators must stay in the order of the key list below, because the switch matches the
    // position that find returns against them. The enumerator host does not get in the way of
    // host::KeyTable: a name before :: is looked up among namespaces and types only.
    enum { folder, host, latency, delay, answers };
    static const host::KeyTable keys("serve", {"folder", "host", "latency", "delay", "answers"});
    const std::size_t before = problems.count();
    Serve s;
    for (auto it = v.begin(); it != v.end(); ++it) {
        const std::string where = "serve." + name_shown(it.key());
        const json& x = it.value();
        switch (keys.find(it.key())) {
            case host::KeyTable::comment:
                break;
            case folder: {
                if (!x.is_string() || x.get<std::string>().empty()) {
                    problems.add(where, "expected a folder name");
                    break;
                }
                // Normalising moves any surplus ".." to the front, so looking at the first element
                // is enough: "a/../b" becomes "b", "a/../../b" becomes "../b". An absolute name
                // would replace the parent when joined, hence the separate test for it.
                const fs::path named = fs::path(x.get<std::string>()).lexically_normal();
                s.folder = (fs::path(file).parent_path() / named).lexically_normal().string();
                // From the written form to the disk: the name is judged as text first, then the
                // folder must exist, and only then can its links be resolved, since canonical
                // fails on a missing path.
                if (named.is_absolute() || *named.begin() == "..")
                    problems.add(where, outside(x.get<std::string>()));
                else if (std::error_code ec; !fs::is_directory(s.folder, ec))
                    problems.add(where, "no folder " + quote(s.folder));
                else if (!inside_scenario_folder(file, s.folder))
                    problems.add(where, outside(x.get<std::string>()) + " through a link");
                break;
            }
            case host:
                if (x.is_string() && host_name(x.get<std::string>()))
                    s.host = x.get<std::string>();
                else
                    problems.add(where, "expected a host name (\"catalog.test\")");
                break;
            case latency:
                if (within(x, 0, 60))
                    s.latency = x.get<double>();
                else
                    problems.add(where, "expected simulated seconds from 0 to 60");
                break;
            case delay:
                if (within(x, 0, 10))
                    s.delay = x.get<double>();
                else
                    problems.add(where, "expected real seconds from 0 to 10");
                break;
            case answers:
                if (!x.is_object()) {
                    problems.add(where, "expected {\"/path\": status or \"stall\", ...}");
                    break;
                }
                // "stall" is stored as status 0, which cannot collide with a real entry because
                // accepted statuses run from 400 to 599. A bad entry is reported by its own path
                // and the rest are still read.
                for (auto a = x.begin(); a != x.end(); ++a) {
                    const std::string at = where + "." + name_shown(a.key());
                    if (!a.key().starts_with("/"))
                        problems.add(at, "expected a path starting with \"/\"");
                    else if (a->is_string() && a->get<std::string>() == "stall")
                        s.answers.push_back({a.key(), 0});
                    else if (whole(*a, 400, 599))
                        s.answers.push_back({a.key(), a->get<int>()});
                    else
                        problems.add(at, "expected a status from 400 to 599 or \"stall\"");
                }
                break;
            default:
                problems.add(where, keys.unknown());
        }
    }
    // Tests for the key and not for a filled field, so a folder or host that is present but wrong
    // gets just the message from the loop.
    if (!v.contains("folder")) problems.add("serve", "needs a folder");
    if (!v.contains("host")) problems.add("serve", "needs a host");
    if (problems.count() != before) return std::nullopt;
    return s;
}

void read_steps(const json& v, Scenario& s, Problems& problems) {
    if (!v.is_array()) {
        problems.add("steps", "expected a list of steps");
        return;
    }
    // Shared by all steps through read_step's reference parameter, which is what makes "after"
    // relative and "at" non-decreasing. The first step is measured from 0.
    double t = 0;
    // The index is the position in the document, so "steps[3]" points to the right element even
    // when earlier steps were rejected and s.steps is shorter.
    for (std::size_t i = 0; i < v.size(); ++i)
        if (auto st = read_step(v[i], "steps[" + std::to_string(i) + "]", t, problems))
            s.steps.push_back(std::move(*st));
}

}  // namespace

std::optional<Scenario> read_scenario(const std::string& file, std::vector<std::string>& errors) {
    std::vector<host::Problem> problems;
    // What the reader reports is passed on before doc is tested, so the caller receives it whether
    // or not a document came back.
    auto doc = host::read_json_file(file, problems);
    for (const auto& p : problems)
        errors.push_back(p.text());
    if (!doc) return std::nullopt;
    return read_scenario(*doc, file, errors);
}

std::optional<Scenario> read_scenario(const json& doc, const std::string& file,
                                      std::vector<std::string>& errors) {
    Problems problems(file, errors);
    if (!doc.is_object()) {
        problems.add("", "expected a scenario object {\"build\": ..., \"steps\": [...]}");
        return std::nullopt;
    }
    // As in read_serve, the order must match the key list below, since find's result is switched
    // on as a position.
    enum { build, scene, frame_time, end, load_frames, store, settings, screen, serve, steps };
    static const host::KeyTable keys(
        "a scenario", {"build", "scene", "frame_time", "end", "load_frames", "store", "settings",
                       "screen", "serve", "steps"});
    // The value into field when it is fit; otherwise the problem at the key.
    auto take = [&](const std::string& key, const json& v, bool fit, auto& field,
                    const char* problem) {
        // The caller has already worked out fit, so get meets a value of the right kind and range.
        // The type to convert to is taken from the field itself.
        if (fit)
            field = v.get<std::remove_reference_t<decltype(field)>>();
        else
            problems.add(key, problem);
    };
    static const std::string frame_time_range = "expected seconds from " +
                                                decimal(limits::min_frame_time) + " to " +
                                                decimal(limits::max_frame_time);
    static const std::string end_range =
        "expected seconds from 0 to " + decimal(limits::max_time) + " (one simulated day)";
    Scenario s;
    s.file = file;
    // nlohmann::json keeps object keys sorted, so they come in alphabetical order and not as
    // written in the file. Nothing in the loop may therefore rely on another key having been read;
    // such checks follow it.
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& k = it.key();
        const json& v = it.value();
        switch (keys.find(k)) {
            case host::KeyTable::comment:
                break;
            case build:
                if (!v.is_string() || v.get<std::string>().empty())
                    problems.add(k, "expected the build list's file name");
                else
                    s.build_list = (fs::path(file).parent_path() / v.get<std::string>())
                                       .lexically_normal()
                                       .string();
                break;
            case scene:
                take(k, v, whole(v, 0, INT_MAX), s.scene, "expected a scene number");
                break;
            case frame_time:
                take(k, v, within(v, limits::min_frame_time, limits::max_frame_time), s.frame_time,
                     frame_time_range.c_str());
                break;
            case end:
                take(k, v, within(v, 0, limits::max_time), s.end, end_range.c_str());
                break;
            case load_frames:
                take(k, v, whole(v, 1, INT_MAX), s.load_frames,
                     "expected a whole number of frames");
                break;
            case store:
                s.store = store_entries(v, k, problems);
                break;
            case settings: {
                // read_settings gathers its messages in a list of its own; passing them through
                // problems adds the file and key, and makes them count towards refusing the
                // scenario.
                std::vector<std::string> found;
                s.settings = read_settings(v, found);
                for (const std::string& p : found)
                    problems.add(k, p);
                break;
            }
            case screen:
                s.screen = screen_size(v, k, problems);
                break;
            case serve:
                s.serve = read_serve(v, file, problems);
                break;
            case steps:
                read_steps(v, s, problems);
                break;
            default:
                problems.add(k, keys.unknown());
        }
    }
    // Held back while there are other problems, so a "build" that is present but malformed is not
    // also reported as absent.
    if (s.build_list.empty() && problems.count() == 0)
        problems.add("build", "a scenario needs a build list");
    if (problems.count() != 0) return std::nullopt;
    // Step times never decrease, so the last step has the latest one; a shorter "end" is stretched
    // to reach it.
    if (!s.steps.empty()) s.end = std::max(s.end, s.steps.back().at);
    // A held axis lets go within the run; a walk may take up to its limit, and each walk holds
    // the steps after it back, so the longest run adds every limit.
    double longest = s.end;
    double walks = 0;
    for (const Step& st : s.steps) {
        // Example: "end" 12 and an axis step at 10 held for 5 move s.end to 15. Two walks with
        // limits 30 and 20 then make longest 65, while s.end stays 15, since the walks count only
        // towards the checks below.
        if (const auto* a = std::get_if<steps::Axis>(&st.action); a && a->hold_for)
            s.end = std::max(s.end, st.at + a->hold_for->value);
        if (const auto* w = std::get_if<steps::WalkTo>(&st.action)) walks += w->limit.value;
    }
    longest = std::max(longest, s.end) + walks;
    if (longest > limits::max_time) {
        problems.add("steps", "the holds and walks may last " + decimal(longest) +
                                  " s: a run lasts at most one simulated day");
        return std::nullopt;
    }
    // Both are within their ranges; together they may still ask for too many frames. Counted in
    // the clock's whole nanoseconds, as the run counts them.
    const std::int64_t frame_ns = host::Clock::to_ns(s.frame_time);
    // Rounds up, so a part of a frame counts as a whole one: 1 s at 0.3 s a frame is (1000000000 +
    // 299999999) / 300000000 = 4. Integers avoid the rounding of a floating-point division;
    // frame_ns must not be zero.
    const std::int64_t frames = (host::Clock::to_ns(longest) + frame_ns - 1) / frame_ns;
    if (frames > limits::max_frames) {
        problems.add("frame_time", "too short for a run of " + decimal(s.end) + " s (" +
                                       std::to_string(frames) + " frames; a run has at most " +
                                       std::to_string(limits::max_frames) + ")");
        return std::nullopt;
    }
    return s;
}

}  // namespace app
