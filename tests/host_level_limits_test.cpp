// The limits of level data and of the JSON files it comes in: only regular files of at most 64 MB
// are read, JSON nests at most 256 deep and objects 100, at most 1000 problems are listed, and
// names and values show escaped and cut short in messages. Whatever a file holds, the result is
// one clear problem, never a crash, a hang or a huge message.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/level/build_list.hpp"
#include "host/level/level_parser.hpp"
#include "host/quote.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Problem;
using nlohmann::json;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::SizeIs;

// Reserving the full size first keeps the long inputs cheap to build. A count of 0 gives an empty
// string, which the scene builders rely on for a depth of 1.
std::string repeat(std::string_view s, std::size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// ---- showing names and values ----

struct QuoteCase {
    const char* name;
    std::string text;
    std::string escaped;  // escaped(text) with the default length
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it a
// failure would dump the bytes of the struct rather than the name of the case.
void PrintTo(const QuoteCase& c, std::ostream* os) {
    *os << c.name;
}

class Escaped : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(Escaped, IsOneLineOfAtMostSixtyCharacters) {
    EXPECT_EQ(host::escaped(GetParam().text), GetParam().escaped);
    // The surrounding quotes come on top of the sixty characters, so a quoted text may be 62 long.
    EXPECT_EQ(host::quoted(GetParam().text), '"' + GetParam().escaped + '"');
}

// The limit counts characters of the escaped text, and the ellipsis is one of them: 61 letters
// become 59 plus "…". Forty line breaks escape to 80 characters; 29 pairs take 58, and a thirtieth
// would leave no room for the ellipsis, so the result is 59 long. The "K\xc3\xbc" literals are
// split before "che" because a hex escape would swallow the "c" as another digit. The NUL is
// appended separately, as a literal's text would end there.
INSTANTIATE_TEST_SUITE_P(
    Quote, Escaped,
    ::testing::Values(
        QuoteCase{"plain", "Canvas", "Canvas"}, QuoteCase{"empty", "", ""},
        QuoteCase{"quote_and_backslash", R"(say "hi" \o/)", R"(say \"hi\" \\o/)"},
        QuoteCase{"line_breaks_and_tabs", "two\nlines\r\tand\b\f", R"(two\nlines\r\tand\b\f)"},
        QuoteCase{"other_controls", std::string("\x01\x1f\x7f", 3) + std::string(1, '\0'),
                  R"(\u0001\u001f\u007f\u0000)"},
        QuoteCase{"c1_control", "a\xc2\x85z", R"(a\u0085z)"},
        QuoteCase{"line_and_paragraph_separators", "a\xe2\x80\xa8z\xe2\x80\xa9",
                  R"(a\u2028z\u2029)"},
        QuoteCase{"utf8_kept",
                  "K\xc3\xbc"
                  "che \xe2\x9c\x93 \xf0\x9f\xa7\xb9",
                  "K\xc3\xbc"
                  "che \xe2\x9c\x93 \xf0\x9f\xa7\xb9"},
        QuoteCase{"stray_bytes", "a\xff\xc3", R"(a\xff\xc3)"},
        QuoteCase{"overlong_and_surrogate", "\xc0\xaf\xed\xa0\x80", R"(\xc0\xaf\xed\xa0\x80)"},
        QuoteCase{"sixty_characters_stay", repeat("a", 60), repeat("a", 60)},
        QuoteCase{"sixty_one_are_cut", repeat("a", 61), repeat("a", 59) + "\u2026"},
        QuoteCase{"cut_by_characters_not_bytes", repeat("\xc3\xbc", 100),
                  repeat("\xc3\xbc", 59) + "\u2026"},
        QuoteCase{"an_escape_is_never_cut_in_half", repeat("\n", 40),
                  repeat("\\n", 29) + "\u2026"}),
    [](const auto& info) { return std::string(info.param.name); });

// The length includes the ellipsis but not the quotes: quoted("abcdef", 3) keeps "ab", adds "…"
// and then wraps the three characters. A length of 0 still yields the ellipsis, so a text that was
// cut is never shown as an empty one.
TEST(Quote, LengthCanBeChosenOrLeftWhole) {
    EXPECT_EQ(host::escaped("abcdef", 4), "abc\u2026");
    EXPECT_EQ(host::escaped("abcd", 4), "abcd");
    EXPECT_EQ(host::escaped("abc", 0), "\u2026");
    EXPECT_EQ(host::escaped(repeat("a\n", 100), host::kWholeText), repeat("a\\n", 100));
    EXPECT_EQ(host::quoted("abcdef", 3), "\"ab\u2026\"");
    EXPECT_EQ(host::escaped(std::string(1'000'000, 'x')), repeat("x", 59) + "\u2026");
}

struct ShownCase {
    const char* name;
    json value;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class Shown : public ::testing::TestWithParam<ShownCase> {};

TEST_P(Shown, IsCompactJsonOfAtMostFortyCharacters) {
    // The value goes in as a json document rather than as text, so a case can hold content that no
    // parser would have let through, such as a lone 0xff byte.
    EXPECT_EQ(host::shown(GetParam().value), GetParam().shown);
}

/// Lists nested depth deep, deeper than any file may nest them.
json deep_lists(std::size_t depth) {
    // The outer list is already level one, so the loop starts at 1, and a depth of 0 or 1 gives
    // "[]". The pointer stays valid because each step adds only to the innermost list and leaves
    // the lists around it alone. Going down by pointer also avoids recursion while building.
    json out = json::array();
    json* at = &out;
    for (std::size_t i = 1; i < depth; ++i) {
        at->push_back(json::array());
        at = &at->back();
    }
    return out;
}

// Here the limit is forty and the cut is marked by three dots, with the JSON quotes counted. 38
// letters and two quotes make exactly 40 and stay; 39 letters would make 41, so the opening quote,
// 36 letters and "..." are shown. The library's own dump throws on invalid UTF-8 by default, so
// the last case pins that such a byte is shown as an escape instead.
INSTANTIATE_TEST_SUITE_P(
    Quote, Shown,
    ::testing::Values(ShownCase{"number", 3, "3"}, ShownCase{"big_number", 1e39, "1e+39"},
                      ShownCase{"null", nullptr, "null"},
                      ShownCase{"list", json::parse(R"([1, true, "three", {"a": null}])"),
                                R"([1,true,"three",{"a":null}])"},
                      ShownCase{"forty_stay", repeat("a", 38), '"' + repeat("a", 38) + '"'},
                      ShownCase{"past_forty_cut", repeat("a", 39), '"' + repeat("a", 36) + "..."},
                      ShownCase{"string_escaped", "a\nb\x01", R"("a\nb\u0001")"},
                      ShownCase{"key_escaped", json{{"k\ty", 1}}, R"({"k\ty":1})"},
                      ShownCase{"invalid_utf8_made_in_code", "\xff", R"("\xff")"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Quote, ShowsNoMoreOfAHugeValueThanItPrints) {
    // Made here rather than in the table: copying a deep document recurses as deep as it nests.
    EXPECT_EQ(host::shown(json(std::vector<int>(1'000'000, 7))), "[" + repeat("7,", 18) + "...");
    // The expected text is 37 brackets and three dots, forty in all. A printer that recursed
    // through the whole document before cutting could run out of stack at this depth.
    EXPECT_EQ(host::shown(deep_lists(100'000)), repeat("[", 37) + "...");
}

// ---- reading a JSON file ----

struct FileCase {
    const char* name;
    /// Makes the file in dir and returns its name.
    std::function<std::string(const host_test::TempDir&)> make;
    std::string field;    // of the one problem
    std::string message;  // empty: read without a problem
};

void PrintTo(const FileCase& c, std::ostream* os) {
    *os << c.name;
}

class JsonFile : public ::testing::TestWithParam<FileCase> {
protected:
    // GoogleTest builds a new fixture for each case, so the cases can all write names like f.json
    // without meeting each other's files. It is also why a case holds a function: the table is
    // made when no folder exists yet.
    host_test::TempDir dir;
};

TEST_P(JsonFile, IsReadOrIsOneProblemNamingIt) {
    const FileCase& c = GetParam();
    // The file is made inside the test body, so a failed EXPECT in a maker is reported against the
    // case it belongs to.
    const std::string file = c.make(dir);
    std::vector<Problem> problems;
    const auto doc = host::read_json_file(file, problems);
    if (c.message.empty()) {
        EXPECT_TRUE(doc.has_value());
        EXPECT_THAT(problems, IsEmpty());
        return;
    }
    EXPECT_FALSE(doc.has_value());
    // This must be an ASSERT: with an empty list the lines below would index past its end.
    ASSERT_THAT(problems, SizeIs(1));
    EXPECT_EQ(problems[0].file, file);
    // Reading knows nothing of scene objects, so the object path stays empty. A place inside the
    // document, such as objects[0].position[1], goes into the field instead.
    EXPECT_EQ(problems[0].path, "");
    EXPECT_EQ(problems[0].field, c.field);
    EXPECT_EQ(problems[0].message, c.message);
}

/// A file of this text.
std::function<std::string(const host_test::TempDir&)> text(std::string t) {
    // The text is captured by value because the function runs long after this call has returned.
    return [t](const host_test::TempDir& d) { return d.write("f.json", t); };
}

/// A file of this size whose bytes are all 0, made without writing them.
std::function<std::string(const host_test::TempDir&)> sparse(off_t size) {
    return [size](const host_test::TempDir& d) {
        const std::string f = d.write("big.json", "");
        // Growing an empty file with truncate leaves a hole that reads as zero bytes, so a 64 MB
        // case needs no 64 MB write. EXPECT is used because ASSERT can't appear in a function that
        // returns a value; the same holds for the other makers.
        EXPECT_EQ(::truncate(f.c_str(), size), 0);
        return f;
    };
}

// `{"x": "[{\"", /* [[ */ "b": // {` and a line of `lists` nested lists under it: 1 + lists deep.
std::string lists_under_comments(std::size_t lists) {
    return "{\"x\": \"[{\\\"\", /* [[ */ \"b\": // {\n" + repeat("[", lists) + repeat("]", lists) +
           "}";
}

// Columns count from 1 and point at the first character of the offending token: in the second line
// of the 1e400 case, the number starts after 17 characters, at column 18. A number too large for a
// double is a problem, while one too small, like -1e-400, is still read. The largest allowed file
// passes the size check and then fails on its first zero byte, which shows that it was really
// read. The text with a NUL inside is given its length of 6, as the literal would otherwise stop
// at the NUL.
INSTANTIATE_TEST_SUITE_P(
    Level, JsonFile,
    ::testing::Values(
        FileCase{"plain", text(R"({"a": [1, 2.5, "x", null, true]})"), "", ""},
        FileCase{"comments", text("// note\n{\"a\": /* one */ 1}"), "", ""},
        FileCase{"number_past_a_double_in_a_field",
                 text("{\"objects\": [{\"name\": \"Big\",\n \"position\": [1, 1e400, 0]}]}"),
                 "objects[0].position[1]",
                 "number out of range at line 2, column 18: 1e400 does not fit a double"},
        FileCase{"negative_number_past_a_double", text(R"({"a": {"b": -1e400}})"), "a.b",
                 "number out of range at line 1, column 13: -1e400 does not fit a double"},
        FileCase{"number_past_a_double_at_the_top", text("1e400"), "",
                 "number out of range at line 1, column 1: 1e400 does not fit a double"},
        FileCase{"a_long_number_past_a_double", text("[" + repeat("9", 400) + "]"), "[0]",
                 "number out of range at line 1, column 2: " + repeat("9", 59) +
                     "\u2026 does not fit a double"},
        FileCase{"largest_double_is_read", text("[1.7976931348623157e308, -1e-400]"), "", ""},
        FileCase{"syntax_error", text("{\n  \"a\": [1,,]\n}"), "",
                 "not valid JSON at line 2, column 11: syntax error while parsing value - "
                 "unexpected ','; expected '[', '{', or a literal"},
        FileCase{"syntax_error_quoting_a_long_text", text("{\"a\": \"" + repeat("x", 100) + "\n"),
                 "",
                 "not valid JSON at line 1, column 108: syntax error while parsing value - "
                 "invalid string: control character U+000A (LF) must be escaped to \\u000A or "
                 "\\n; last read: '\\\"" +
                     repeat("x", 57) + "\u2026'"},
        FileCase{"empty", text(""), "",
                 "not valid JSON at line 1, column 1: syntax error while parsing value - "
                 "unexpected end of input; expected '[', '{', or a literal"},
        FileCase{"nesting_at_the_limit", text(lists_under_comments(255)), "", ""},
        FileCase{"nesting_past_the_limit", text(lists_under_comments(256)), "",
                 "lists and objects nest deeper than 256 levels at line 2, column 256"},
        FileCase{"nesting_far_past_the_limit",
                 [](const host_test::TempDir& d) {
                     // None of these lists is closed, yet the expected problem is the depth at
                     // column 257, not the missing end, so the limit has to be noticed on the way
                     // in.
                     return d.write("f.json", std::string(1'000'000, '['));
                 },
                 "", "lists and objects nest deeper than 256 levels at line 1, column 257"},
        FileCase{"missing", [](const host_test::TempDir& d) { return d.path("none.json"); }, "",
                 "cannot be read: no such file or directory"},
        FileCase{"folder_missing",
                 [](const host_test::TempDir& d) { return d.write("f.json", "{}") + "/x.json"; },
                 "", "cannot be read: not a directory"},
        FileCase{"directory",
                 [](const host_test::TempDir& d) {
                     // The file inside is there to bring the folder into being; the name returned
                     // is the folder's.
                     d.write("scenes/s.json", "{}");
                     return d.path("scenes");
                 },
                 "", "is a directory"},
        FileCase{"fifo_without_a_writer",
                 [](const host_test::TempDir& d) {
                     // A plain blocking open of a FIFO for reading waits until someone opens it
                     // for writing. Nobody does here, so a reader that opened it that way would
                     // hang the test.
                     const std::string f = d.path("pipe.json");
                     EXPECT_EQ(::mkfifo(f.c_str(), 0600), 0);
                     return f;
                 },
                 "", "is a FIFO, not a regular file"},
        FileCase{"device", [](const host_test::TempDir&) { return std::string("/dev/zero"); }, "",
                 "is a device, not a regular file"},
        FileCase{"symlink_loop",
                 [](const host_test::TempDir& d) {
                     // Each link names the other, so following either one never reaches a file and
                     // the system gives up with an error.
                     const std::string a = d.path("a.json"), b = d.path("b.json");
                     EXPECT_EQ(::symlink(a.c_str(), b.c_str()), 0);
                     EXPECT_EQ(::symlink(b.c_str(), a.c_str()), 0);
                     return a;
                 },
                 "", "cannot be read: too many levels of symbolic links"},
        FileCase{"symlink_to_a_file",
                 [](const host_test::TempDir& d) {
                     // Links are followed: the kind of file that counts is that of the target,
                     // while the name handed to the reader is the link's.
                     const std::string f = d.write("f.json", "[]"), l = d.path("l.json");
                     EXPECT_EQ(::symlink(f.c_str(), l.c_str()), 0);
                     return l;
                 },
                 "", ""},
        FileCase{"nul_in_the_name",
                 [](const host_test::TempDir& d) {
                     // The file f.json exists on purpose. A name passed on as a C string would end
                     // at the NUL and quietly open that file, so reading it without a problem
                     // would be the wrong outcome.
                     d.write("f.json", "[]");
                     return d.path("f.json") + std::string(1, '\0') + "x";
                 },
                 "", "cannot be read: the name holds a NUL character"},
        FileCase{"too_large", sparse(static_cast<off_t>(host::kMaxJsonFileBytes) + 1), "",
                 "is too large: 67108865 bytes (at most 67108864, 64 MB)"},
        FileCase{"nul_after_the_document", text(std::string("{}\n \0{", 6)), "",
                 "not valid JSON at line 2, column 2: a NUL character"},
        FileCase{"largest_size_is_read", sparse(static_cast<off_t>(host::kMaxJsonFileBytes)), "",
                 "not valid JSON at line 1, column 1: a NUL character"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JsonFileProblem, NamesTheFileEscaped) {
    EXPECT_EQ((Problem{"a\nb.json", "", "", "is a directory"}).text(),
              R"(a\nb.json: is a directory)");
    // With no file, path or field, the text is the bare message with no leading colon. The closing
    // entry of a full list depends on this.
    EXPECT_EQ((Problem{"", "", "", "... and 2 more problems"}).text(), "... and 2 more problems");
}

// ---- checking level data ----

/// Holds a field of the kinds whose problems quote names.
class Holder : public host::Component {
public:
    // A level file fills this with the id of an object, and an id that no object has is a problem.
    host::Ref<host::Object> target;
    host::Sprite* icon = nullptr;
    // In a level file this is a list of calls, each with target, component, op and arg, and a
    // problem in one is placed by its index, as in done[0].
    host::Event done;
    // The strings are the keys a level file must use. A key that differs from them by even a line
    // break is reported as an unknown field of Holder.
    static void describe(host::TypeBuilder<Holder>& t) {
        t.field("target", &Holder::target);
        t.field("icon", &Holder::icon);
        t.field("done", &Holder::done);
    }
};

std::unique_ptr<host::Runtime> make_runtime() {
    auto rt = std::make_unique<host::Runtime>();
    rt->types().add<host_test::Probe>("Probe");
    rt->types().add<Holder>("Holder");
    return rt;
}

class LevelLimits : public ::testing::Test {
protected:
    /// Checks a lone scene file of this text; the problems' texts, without the folder.
    std::vector<std::string> check(const std::string& scene) {
        const std::string file = dir.write("s.json", scene);
        // The problems stay in the fixture as well as being returned as text, so that a test can
        // still ask for their full count.
        problems = host::check_level_files({file}, make_runtime);
        std::vector<std::string> out;
        for (const Problem& p : problems) {
            std::string t = p.text();
            // The folder's name differs from run to run, so it is dropped to let the tests compare
            // whole lines. The closing "... and N more problems" entry names no file and passes
            // through unchanged.
            if (t.starts_with(file)) t = "s.json" + t.substr(file.size());
            out.push_back(std::move(t));
        }
        return out;
    }

    host_test::TempDir dir;
    std::vector<Problem> problems;
};

/// A scene of one chain of objects, depth deep, each named name, the last one with its own keys.
std::string nested_objects(std::size_t depth, std::string_view name = "x",
                           std::string_view last = "") {
    // Each object opens two JSON levels, its own braces and its list of children. The depth must
    // be at least 1, since depth - 1 is unsigned and would wrap around at 0. The extra keys in
    // last must start with a comma: they follow straight after the name.
    const std::string open = "{\"name\": \"" + std::string(name) + "\", \"children\": [";
    return "{\"objects\": [" + repeat(open, depth - 1) + "{\"name\": \"" + std::string(name) +
           "\"" + std::string(last) + "}" + repeat("]}", depth - 1) + "]}";
}

TEST_F(LevelLimits, ObjectsNestAHundredLevelsAndTheWholeChainIsBuilt) {
    const std::string scene =
        nested_objects(host::kMaxObjectDepth, "x", R"(, "components": [{"type": "Probe"}])");
    dir.write("scenes/deep.json", scene);
    auto rt = make_runtime();
    host::BuildList list;
    std::vector<Problem> found;
    ASSERT_TRUE(
        list.load(dir.write("build.json", R"({"scenes": ["scenes/deep.json"]})"), *rt, found))
        << (found.empty() ? "" : found.front().text());
    // The build list has to be loaded before it can serve scene 0, so an ASSERT on the load comes
    // first and prints the first problem if there is one.
    rt->set_scene_source(&list);
    ASSERT_TRUE(rt->load_scene_now(0));
    // The path starts with the root's name, so 99 more steps name all 100 levels. Finding the
    // object by this path shows that no level in between was dropped, and the Probe, which only
    // the last object has, shows that it is the deepest one.
    std::string path = "x";
    for (std::size_t i = 1; i < host::kMaxObjectDepth; ++i)
        path += "/x";
    host::Object* deepest = rt->find(path);
    ASSERT_NE(deepest, nullptr);
    EXPECT_NE(deepest->get_component<host_test::Probe>(), nullptr);
    EXPECT_TRUE(deepest->active_in_world());
}

TEST_F(LevelLimits, DeeperObjectsAreOneProblemAtTheDeepestObjectRead) {
    std::string path = "x";
    for (std::size_t i = 1; i < host::kMaxObjectDepth; ++i)
        path += "/x";
    // This scene has 101 objects but only 2 + 2 * 100 + 1 = 203 JSON levels, so it stays under the
    // limit of 256 and reaches the object limit. The problem is placed on object 100, whose
    // children key holds the one too many.
    EXPECT_THAT(check(nested_objects(host::kMaxObjectDepth + 1)),
                ElementsAre("s.json: " + path +
                            ": children: objects nest deeper than 100 levels (a root and 99 "
                            "levels of children); these children are not read"));
}

TEST_F(LevelLimits, ThirtyThousandLevelsOfChildrenAreOneProblem) {
    // As deep as this, the JSON nesting limit is met first: past it nothing is built at all.
    const std::size_t levels = 30'000;
    const std::string scene = nested_objects(levels);
    const std::string prefix = "{\"objects\": [", unit = "{\"name\": \"x\", \"children\": [";
    // The object that opens level 257: the outer object and its list, then two levels an object.
    const std::size_t column = prefix.size() + (host::kMaxJsonDepth + 1 - 3) / 2 * unit.size() + 1;
    EXPECT_THAT(check(scene), ElementsAre("s.json: lists and objects nest deeper than 256 levels "
                                          "at line 1, column " +
                                          std::to_string(column)));
}

TEST_F(LevelLimits, AThousandProblemsAreListedAndTheRestCounted) {
    std::string scene = R"({"objects": [)";
    for (int i = 0; i < 1500; ++i)
        scene += std::string(i ? ", " : "") + R"({"name": "o)" + std::to_string(i) +
                 R"(", "colour": 1})";
    scene += "]}";
    const std::vector<std::string> texts = check(scene);
    // The extra entry is the closing one: o0 to o999 take the thousand places and the other 500
    // are only counted. The ASSERT also guards the indexing below.
    ASSERT_THAT(texts, SizeIs(host::kMaxListedProblems + 1));
    EXPECT_THAT(texts.front(), HasSubstr("s.json: o0: colour: unknown key"));
    EXPECT_THAT(texts[host::kMaxListedProblems - 1], HasSubstr("s.json: o999: colour: unknown"));
    EXPECT_EQ(texts.back(), "... and 500 more problems");
    // The count adds up the listed problems and the number kept in the closing entry, so it is
    // more than the size of the list.
    EXPECT_EQ(host::problem_count(problems), 1500u);
}

TEST(ProblemList, CountsPastItsLimitInOneClosingEntry) {
    std::vector<Problem> problems;
    for (std::size_t i = 0; i < host::kMaxListedProblems; ++i)
        host::add_problem(problems, {"f.json", "", "", "broken"});
    // A list of exactly a thousand is already full but has no closing entry yet, so its count and
    // its size still agree.
    EXPECT_FALSE(host::problems_full({}));
    EXPECT_TRUE(host::problems_full(problems));
    EXPECT_EQ(host::problem_count(problems), host::kMaxListedProblems);
    // The first problem past the limit adds the closing entry, in the singular. Later ones change
    // its number and leave the size at 1001, whichever file they are in.
    host::add_problem(problems, {"f.json", "", "", "broken"});
    ASSERT_THAT(problems, SizeIs(host::kMaxListedProblems + 1));
    EXPECT_EQ(problems.back().text(), "... and 1 more problem");
    host::add_problem(problems, {"g.json", "", "", "broken"});
    EXPECT_EQ(problems.back().text(), "... and 2 more problems");
    EXPECT_EQ(host::problem_count(problems), host::kMaxListedProblems + 2);
}

// If each line repeated the parent's name whole, the thousand listed problems would take about 200
// MB.
TEST_F(LevelLimits, HugeNamesMakeShortProblems) {
    // A 200,000-character name above 3,000 objects with problems, and a 200,000-character id twice:
    // every problem is a short line, however long what it names.
    const std::string huge(200'000, 'n');
    std::string scene = R"({"objects": [{"name": ")" + huge + R"(", "children": [)";
    for (int i = 0; i < 3000; ++i)
        scene += std::string(i ? ", " : "") + R"({"name": "c", "colour": 1})";
    scene +=
        R"(]}, {"name": "a", "id": ")" + huge + R"("}, {"name": "b", "id": ")" + huge + R"("}]})";
    const std::vector<std::string> texts = check(scene);
    ASSERT_THAT(texts, SizeIs(host::kMaxListedProblems + 1));
    // The ASSERT stops at the first long line, and the message prints no more than 200 bytes of
    // it, so a failure here stays readable too.
    for (const std::string& t : texts)
        ASSERT_LT(t.size(), 200u) << t.substr(0, 200);
    // Each name in a path is cut on its own, so the short child name "c" still shows after its cut
    // parent.
    EXPECT_THAT(texts.front(), HasSubstr("s.json: " + repeat("n", 59) + "\u2026/c: colour: "));
    // There are 3000 unknown keys and one duplicate id, 3001 problems in all; a thousand are
    // listed and 2001 remain.
    EXPECT_EQ(texts.back(), "... and 2001 more problems") << "the duplicate id is counted too";
}

struct MessageCase {
    const char* name;
    std::string scene;
    std::string problem;  // the whole text of the one problem
};

void PrintTo(const MessageCase& c, std::ostream* os) {
    *os << c.name;
}

// LevelLimits is already a GoogleTest fixture, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base and make the class ambiguous.
class ProblemMessages : public LevelLimits, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ProblemMessages, ShowNamesEscapedAndShortOnOneLine) {
    // ElementsAre with a single element also demands that there be no further problem, so the rest
    // of each scene has to be valid.
    EXPECT_THAT(check(GetParam().scene), ElementsAre(GetParam().problem));
}

/// A scene of an object named Room holding a Holder with these fields, and a Sink with id "sink".
std::string holder(const std::string& fields) {
    // The fields go straight after the comma that follows the type, so they must be at least one
    // "key": value pair, without braces or a trailing comma. The Sink gives a call a target that
    // exists, so that only the part under test is wrong.
    return R"({"objects": [{"name": "Room", "components": [{"type": "Holder", )" + fields +
           R"(}]}, {"name": "Sink", "id": "sink", "components": [{"type": "Probe"}]}]})";
}

// In these raw strings \n is a backslash and an n. In a scene the JSON parser turns it into a real
// line break; in the expected text it is the escape that the message has to show. A raw break in a
// message would spread one problem over two lines.
INSTANTIATE_TEST_SUITE_P(
    Level, ProblemMessages,
    ::testing::Values(
        MessageCase{
            "name_with_line_breaks", R"({"objects": [{"name": "Tab\tle\nTop", "colour": 1}]})",
            R"(s.json: Tab\tle\nTop: colour: unknown key (an object has name, id, tag, active, position, rotation, scale, rect, components, children))"},
        MessageCase{"name_with_quotes_and_separators",
                    R"({"objects": [{"name": "Say \"hi\"\u2028", "active": 1}]})",
                    R"(s.json: Say \"hi\"\u2028: active: expected true or false)"},
        MessageCase{"long_name",
                    R"({"objects": [{"name": ")" + repeat("N", 100) + R"(", "tag": 1}]})",
                    "s.json: " + repeat("N", 59) + "\u2026: tag: expected a string"},
        MessageCase{
            "key_with_a_control_character", R"({"objects": [{"name": "Room", "col\u0007our": 1}]})",
            R"(s.json: Room: col\u0007our: unknown key (an object has name, id, tag, active, position, rotation, scale, rect, components, children))"},
        MessageCase{"top_key_with_a_line_break", R"({"objects": [], "ob\njects": 1})",
                    R"(s.json: ob\njects: unknown key (a scene file has objects))"},
        MessageCase{"type_name_with_an_escape",
                    R"({"objects": [{"name": "Room", "components": [{"type": "Blen\u001bder"}]}]})",
                    R"(s.json: Room [component 0]: type: unknown component type "Blen\u001bder")"},
        MessageCase{"field_with_a_line_break", holder(R"("tar\nget": 1)"),
                    R"(s.json: Room [Holder]: tar\nget: unknown field of Holder)"},
        MessageCase{
            "reference_with_a_line_break", holder(R"("target": "si\nnk")"),
            R"(s.json: Room [Holder]: target: reference to nothing: no object has id "si\nnk")"},
        MessageCase{"long_reference", holder(R"("target": ")" + repeat("i", 500) + R"(")"),
                    "s.json: Room [Holder]: target: reference to nothing: no object has id \"" +
                        repeat("i", 59) + "\u2026\""},
        MessageCase{"sprite_with_a_tab", holder(R"("icon": "Sun\tny")"),
                    R"(s.json: Room [Holder]: icon: no sprite named "Sun\tny" in the build list)"},
        MessageCase{
            "value_with_a_line_break", holder(R"("icon": ["a\nb"])"),
            R"(s.json: Room [Holder]: icon: expected a sprite name (a string) or null, found ["a\nb"])"},
        MessageCase{
            "call_key_with_a_line_break",
            holder(R"("done": [{"target": "sink", "op": "Ping", "ar\ng": 1}])"),
            R"(s.json: Room [Holder]: done[0]: unknown key "ar\ng" (a call has target, component, op, arg))"},
        MessageCase{
            "call_target_with_a_line_break",
            holder(R"("done": [{"target": "si\nnk", "op": "Ping"}])"),
            R"(s.json: Room [Holder]: done[0]: reference to nothing: no object has id "si\nnk")"},
        MessageCase{
            "call_operation_with_a_line_break",
            holder(R"("done": [{"target": "sink", "op": "Pi\nng"}])"),
            R"(s.json: Room [Holder]: done[0]: unknown operation "Pi\nng": no component of "sink" has it)"},
        MessageCase{"call_component_with_a_line_break",
                    holder(R"("done": [{"target": "sink", "component": "Pro\nbe", "op": "Ping"}])"),
                    R"(s.json: Room [Holder]: done[0]: unknown component type "Pro\nbe")"},
        MessageCase{"duplicate_id_with_a_line_break",
                    R"({"objects": [{"name": "A", "id": "i\nd"}, {"name": "B", "id": "i\nd"}]})",
                    R"(s.json: B: id: duplicate id "i\nd" (also on A))"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LevelDocumentMadeInCode, WithTextThatIsNotUtf8IsReportedNotThrown) {
    // A file's text is always valid UTF-8 (the reader refuses anything else); a document made in
    // code need not be, and still gives problems rather than an exception.
    auto rt = make_runtime();
    // The context points into the runtime's type table, so the runtime is made first and outlives
    // it.
    host::LevelContext ctx;
    ctx.types = &rt->types();
    std::vector<Problem> problems;
    // The library reads a braced list as an object when each element is a pair that starts with a
    // string, and as an array otherwise. So "objects" becomes an array of two elements, the bare
    // string "\xff" and an object, and "components" an array holding one object.
    const json doc = {
        {"objects",
         {"\xff", {{"name", "Bad\xc3"}, {"components", {{{"type", "Holder"}, {"t\xfe", 1}}}}}}}};
    // The file name is only a label for the messages here, since the document is handed over
    // directly. The bad first element doesn't end the parse: the object after it is still checked
    // and gives the second problem.
    EXPECT_FALSE(host::parse_level(doc, "made.json", "objects", ctx, problems));
    std::vector<std::string> texts;
    for (const Problem& p : problems)
        texts.push_back(p.text());
    EXPECT_THAT(texts,
                ElementsAre(R"(made.json: expected an object {...}, found "\xff")",
                            R"(made.json: Bad\xc3 [Holder]: t\xfe: unknown field of Holder)"));
}

}  // namespace
