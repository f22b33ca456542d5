// The level check's look at each screen of a scene, laid out at 1920 x 1080: buttons a player
// cannot press where they tap, texts that leave their rectangles, texts over texts or over
// buttons. Each case is a scene of a canvas and a few widgets, checked alone.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/game_runtime.hpp"
#include "host/components/widgets.hpp"
#include "host/level/build_list.hpp"
#include "host/level/screen_check.hpp"
#include "host/object.hpp"
#include "tests/host_probes.hpp"
#include "tests/level_snippets.hpp"

namespace {

using level_test::problems_of;
using ::testing::ElementsAreArray;

/// A case of the table: its name, the scene's objects, the problem lines expected.
struct Screen {
    // Also the test's name, so only letters, digits and underscores will do.
    const char* name;
    // JSON objects separated by commas, without the brackets of the list around them.
    std::string objects;
    // Complete lines in the order the check gives them; empty for a scene that must pass.
    std::vector<std::string> problems;
};

// Keeps GoogleTest's output to the case's name; its default printing knows nothing of this struct
// and would dump its bytes.
void PrintTo(const Screen& c, std::ostream* os) {
    *os << c.name;
}

/// A canvas of the reference size around the widgets given.
std::string canvas(const std::string& children) {
    // A rect is x, y, width and height. Children give theirs in the canvas's units, not relative
    // to their parent: the gear in the menu below is at 1770, 50 inside a button at 1760, 40.
    // Among the children, a later one is drawn over an earlier one, so their order decides which
    // button of an overlapping pair is covered.
    return R"({"name": "Canvas", "rect": [0, 0, 1920, 1080], "children": [)" + children + "]}";
}

// The rect is pasted in as JSON text, brackets included. Name and label are pasted in unescaped,
// so a quote or a backslash in either would break the scene.
std::string button(const char* name, const char* rect, const char* label = "Go") {
    return std::string(R"({"name": ")") + name + R"(", "rect": )" + rect +
           R"(, "components": [{"type": "Image"}, {"type": "Button"},
               {"type": "Text", "text": ")" +
           label + R"(", "font_size": 40}]})";
}

// Shares its name with the checker in host, which is why the font test below has to write
// host::ScreenCheck in full.
class ScreenCheck : public ::testing::TestWithParam<Screen> {};

// The whole list is compared in order, so a false alarm fails a case as surely as a fault that
// goes unreported.
TEST_P(ScreenCheck, ReportsWhatAPlayerWouldTripOver) {
    EXPECT_THAT(problems_of(GetParam().objects), ElementsAreArray(GetParam().problems));
}

// The guard against false alarms: everything in it resembles a fault but must give no line. The
// popups cover every button of the menu, which is fine since each holds a button to press. Inside
// them the button ends at y 420 and the message starts at 500, so the two do not meet. The pieces
// are joined by hand, and each has to bring the comma that separates it from the next.
const std::string clean_menu = canvas(
    R"({"name": "Title", "rect": [460, 760, 1000, 180],
        "components": [{"type": "Text", "text": "Busy House", "font_size": 96}]},)" +
    button("Play", "[800, 420, 320, 110]", "Play") + "," +
    button("Shop", "[800, 280, 320, 110]", "Shop") + "," +
    // A label on a picture of its button: the button's own, and the press still lands on it.
    R"({"name": "Settings", "rect": [1760, 40, 120, 120],
        "components": [{"type": "Button"}],
        "children": [{"name": "Gear", "rect": [1770, 50, 100, 100],
                      "components": [{"type": "Image"}]}]},)"
    // A modal popup over the whole menu, which has a way out of its own.
    R"({"name": "Popup", "rect": [0, 0, 1920, 1080], "active": false,
        "components": [{"type": "Image"}],
        "children": [
          {"name": "Message", "rect": [560, 500, 800, 200],
           "components": [{"type": "Text", "text": "A new room is open", "font_size": 48}]},)" +
    button("OK", "[810, 300, 300, 120]", "OK") +
    R"(]},)"
    // Two popups in the same place: never shown together, so their texts never meet.
    R"({"name": "Other", "rect": [0, 0, 1920, 1080], "active": false,
        "components": [{"type": "Image"}],
        "children": [
          {"name": "Message", "rect": [560, 500, 800, 200],
           "components": [{"type": "Text", "text": "No internet", "font_size": 48}]},)" +
    button("Retry", "[810, 300, 300, 120]", "Retry") + "]}," +
    // A wait screen, which the game takes away when its bar is full, and a bare fade.
    R"({"name": "Loading", "rect": [0, 0, 1920, 1080], "active": false,
        "components": [{"type": "Image"}],
        "children": [{"name": "Bar", "rect": [560, 420, 800, 200],
                      "components": [{"type": "Image", "filled": true}]}]},
       {"name": "Fade", "rect": [0, 0, 1920, 1080], "active": false,
        "components": [{"type": "Image"}]})");

// Shop spans y 280 to 390 and Play 320 to 430, so they share 70 units. Shop's middle, at 335, lies
// under Play, which is drawn later; Play's own middle is in the shared strip too, but Play is on
// top and is not reported. Caption ends at x 900 and Price starts at 860, hence 40. Where a price
// sits inside a labelled button, the overlap is 54 x 51 and not the price's full 140 x 80: the
// label counts by the space its text takes, so the same pair in the wider button passes.
INSTANTIATE_TEST_SUITE_P(
    Screens, ScreenCheck,
    ::testing::Values(
        Screen{"a_clean_menu_and_its_popups", clean_menu, {}},
        Screen{"a_button_partly_under_another",
               canvas(button("Shop", "[800, 280, 320, 110]", "Shop") + "," +
                      button("Play", "[800, 320, 320, 110]", "Play")),
               {"s.json: Canvas/Shop: its tap point is under Canvas/Play, which covers 320 x 70 "
                "of its 320 x 110 units: a player sees it and cannot press it",
                "s.json: Canvas/Shop: overlaps the button Canvas/Play by 320 x 70 units"}},
        Screen{"a_tutorial_panel_over_the_start_button",
               canvas(button("Start", "[800, 420, 320, 110]", "Start") + "," +
                      R"({"name": "Tutorial", "rect": [400, 300, 1120, 500], "active": false,
                         "components": [{"type": "Image"}],
                         "children": [{"name": "Tip", "rect": [440, 600, 1040, 150],
                           "components": [{"type": "Text", "text": "Walk to the stove",
                                           "font_size": 48}]}]})"),
               {"s.json: Canvas/Start: hidden whole under Canvas/Tutorial, which has no button "
                "of its own to press: a player who reaches this screen is stuck (with "
                "Canvas/Tutorial shown)"}},
        Screen{"a_ring_or_a_picture_over_a_button_is_no_wait_screen",
               canvas(button("Jump", "[1600, 100, 220, 110]", "Jump") + "," +
                      R"({"name": "Timer", "rect": [1700, 120, 160, 160],
                          "components": [{"type": "Image", "filled": true}]},)" +
                      button("Pick", "[1600, 400, 220, 110]", "Pick") + "," +
                      R"({"name": "Sticker", "rect": [1590, 390, 240, 130],
                          "components": [{"type": "Image"}]})"),
               {"s.json: Canvas/Jump: its tap point is under Canvas/Timer, which covers 120 x 90 "
                "of its 220 x 110 units: a player sees it and cannot press it",
                "s.json: Canvas/Pick: hidden whole under Canvas/Sticker, which has no button of "
                "its own to press: a player who reaches this screen is stuck"}},
        Screen{"a_text_of_too_many_lines",
               canvas(R"({"name": "Hint", "rect": [100, 100, 400, 60],
                    "components": [{"type": "Text", "font_size": 40,
                                    "text": "Carry the plates to the kitchen"}]})"),
               {"s.json: Canvas/Hint: \"Carry the plates to the kitchen\" at font size 40 takes "
                "2 lines, 94 units high, in a rectangle 60 high"}},
        Screen{"a_word_wider_than_its_rectangle",
               canvas(R"({"name": "Name", "rect": [100, 100, 150, 400],
                    "components": [{"type": "Text", "font_size": 40, "text": "Household"}]})"),
               {"s.json: Canvas/Name: \"Household\" at font size 40 has a word wider than its "
                "rectangle's 150 units: it is broken between letters"}},
        Screen{"a_caption_over_its_price",
               canvas(
                   R"({"name": "Unlock", "rect": [600, 400, 400, 100],
                         "components": [{"type": "Image"}, {"type": "Button"}],
                         "children": [
                           {"name": "Caption", "rect": [600, 400, 300, 100],
                            "components": [{"type": "Text", "text": "Unlock one", "font_size": 40}]},
                           {"name": "Price", "rect": [860, 400, 140, 100],
                            "components": [{"type": "Text", "text": "100", "font_size": 40}]}]})"),
               {"s.json: Canvas/Unlock/Caption: overlaps the text Canvas/Unlock/Price by 40 x "
                "100 units"}},
        Screen{"a_price_inside_a_labelled_button",
               canvas(R"({"name": "Unlock", "rect": [760, 160, 400, 120],
                          "components": [{"type": "Image"}, {"type": "Button"},
                            {"type": "Text", "text": "Unlock one", "font_size": 44}],
                          "children": [
                            {"name": "Price", "rect": [1000, 180, 140, 80],
                             "components": [{"type": "Text", "text": "100", "font_size": 44}]}]},
                         {"name": "Wide", "rect": [600, 600, 720, 120],
                          "components": [{"type": "Image"}, {"type": "Button"},
                            {"type": "Text", "text": "Unlock one", "font_size": 44}],
                          "children": [
                            {"name": "Price", "rect": [1180, 620, 120, 80],
                             "components": [{"type": "Text", "text": "100", "font_size": 44}]}]})"),
               {"s.json: Canvas/Unlock: overlaps the text Canvas/Unlock/Price by 54 x 51 units"}},
        Screen{"a_popup_button_over_its_message",
               canvas(
                   R"({"name": "Popup", "rect": [510, 240, 900, 600], "active": false,
                         "components": [{"type": "Image"}],
                         "children": [
                           {"name": "Message", "rect": [570, 340, 780, 300],
                            "components": [{"type": "Text", "text": "Unlocked!", "font_size": 48}]},)" +
                   button("OK", "[810, 280, 300, 120]", "OK") + "]}"),
               {"s.json: Canvas/Popup/Message: overlaps the button Canvas/Popup/OK by 300 x 60 "
                "units (with Canvas/Popup shown)"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

/// The problem lines of files checked as `chores check` does, each file named from the project's
/// folder.
std::vector<std::string> check_lines(const std::vector<std::string>& files) {
    // The build supplies the folder as a macro, so the test finds its data from any working
    // directory. The slash belongs to the prefix, so that a shortened name starts with "data/".
    const std::string source = std::string(CHORES_SOURCE_DIR) + "/";
    std::vector<std::string> full, out;
    for (const std::string& f : files)
        full.push_back(source + f);
    // The check is handed a function that makes runtimes, not a runtime, so it can create one
    // whenever it needs it. The loop variable is a plain reference because the file name is edited
    // in place; the returned list lives until the loop ends.
    for (host::Problem& p :
         host::check_level_files(full, [] { return app::make_game_runtime(); })) {
        // Without the test for the prefix, erase would cut the same number of characters from a
        // name that lies outside the folder.
        if (p.file.starts_with(source)) p.file.erase(0, source.size());
        out.push_back(p.text());
    }
    return out;
}

// Reads the example from disk, so a change to that file, to a rule or to its wording has to be
// matched here. Faults of the screen as it loads come first, followed by those that appear only
// with the hidden tutorial shown, which say so in brackets. The title's two lines take 224 units,
// 112 each, so even one line would be too high for its rectangle of 100.
TEST(ScreenCheckOfShippedData, TheExampleOfTheDocsGivesOneFaultOfEachKind) {
    EXPECT_THAT(
        check_lines({"data/examples/broken/screen_problems.json"}),
        ElementsAreArray(
            {"data/examples/broken/screen_problems.json: Canvas/Title: \"The busiest house in the "
             "street\" at font size 96 takes 2 lines, 224 units high, in a rectangle 100 high",
             "data/examples/broken/screen_problems.json: Canvas/Shop: overlaps the text "
             "Canvas/Badge by 80 x 30 units",
             "data/examples/broken/screen_problems.json: Canvas/Start: hidden whole under "
             "Canvas/Tutorial, which has no button of its own to press: a player who reaches this "
             "screen is stuck (with Canvas/Tutorial shown)",
             "data/examples/broken/screen_problems.json: Canvas/Shop: its tap point is under "
             "Canvas/Tutorial, which covers 320 x 90 of its 320 x 110 units: a player sees it and "
             "cannot press it (with Canvas/Tutorial shown)"}));
}

// The objects are built in code and handed straight to the checker, because its constructor is
// where a test can choose the font file.
TEST(ScreenCheckFont, AFontThatCannotBeReadIsAProblemAndTheOtherRulesStillRun) {
    auto rt = app::make_game_runtime();
    // Within this test the name hides the canvas() helper above.
    host::Object& canvas = rt->create_object("Canvas");
    canvas.rect = {0, 0, 1920, 1080};
    // Created before Play, and so beneath it. The rectangles are those of the table's overlapping
    // pair, so the same 320 x 70 is expected.
    host::Object& shop = rt->create_object("Shop", &canvas);
    shop.rect = {800, 280, 320, 110};
    // No text and no picture: being a button is enough for the tap rule to apply, both to the one
    // covered and to the one on top.
    shop.add_component<host::Button>();
    host::Object& play = rt->create_object("Play", &canvas);
    play.rect = {800, 320, 320, 110};
    play.add_component<host::Button>();
    host::Object& label = rt->create_object("Label", &canvas);
    label.rect = {100, 100, 20, 20};  // far too small, yet not measured
    // With a font that could be read, this text would be reported as too big for its 20 x 20
    // rectangle. That no such line is expected shows that the text rules were skipped, not passed.
    label.add_component<host::Text>().text = "A long label";

    host_test::TempDir dir;
    // The folder is new and nothing is written to it, so the path is certain not to exist.
    const std::string font = dir.path("missing.ttf");
    std::vector<host::Problem> problems;
    // One checker serves both scenes, since it has to remember that the font has already been
    // reported. A new one for each scene would say it twice.
    host::ScreenCheck check(font);
    check.check("s.json", *rt, {&canvas}, problems);
    // The same objects under a second name: any difference between the two results comes from what
    // the checker remembers, not from the scene. Problems are added to the list, not put in place
    // of the earlier ones, so the lines of both scenes end up in it.
    check.check("t.json", *rt, {&canvas}, problems);
    std::vector<std::string> lines;
    for (const host::Problem& p : problems)
        lines.push_back(p.text());
    // Three lines in all: the font once, then the covered button for each scene. The table's
    // "overlaps the button" line is absent, since it concerns the text of a labelled button and
    // Shop has none here.
    EXPECT_THAT(lines,
                ElementsAreArray(
                    {"s.json: cannot read the font " + font +
                         ": no such file or directory: its texts are not measured",
                     std::string("s.json: Canvas/Shop: its tap point is under Canvas/Play, which "
                                 "covers 320 x 70 of its 320 x 110 units: a player sees it and "
                                 "cannot press it"),
                     // Said once, on the first scene.
                     std::string("t.json: Canvas/Shop: its tap point is under Canvas/Play, which "
                                 "covers 320 x 70 of its 320 x 110 units: a player sees it and "
                                 "cannot press it")}));
}

}  // namespace
