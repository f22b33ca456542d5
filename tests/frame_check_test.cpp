// The check over a screenshot's sidecar (tests/frame_check.hpp), on small frames made to show
// each fault and each way a frame is sound; and the sidecar's widget list as the layout, the hit
// test and a text measure give it (host/render/drawn_widgets_json.hpp).
#include "tests/frame_check.hpp"

#include <gtest/gtest.h>

#include "host/components/widgets.hpp"
#include "host/platform/headless_platform.hpp"
#include "host/render/drawn_widgets_json.hpp"
#include "host/runtime.hpp"

namespace {

using nlohmann::json;

/// A widget of a sidecar: a control when hit is given (the path the hit test gives at its
/// centre, "-" for nothing), a text when extent is given.
json widget(const std::string& path, std::vector<double> rect, int parent,
            std::optional<std::string> hit = std::nullopt, std::string under = "",
            std::optional<std::vector<double>> extent = std::nullopt) {
    // Rectangles are x, y, width and height in window pixels with y going down, so {100, 100, 200,
    // 80} has its centre at (200, 140). Each widget starts out stopping the pointer; frame()
    // clears that for the ones a case wants see-through.
    json w = {{"path", path}, {"rect", rect}, {"parent", parent}, {"catches", true}};
    // Being a control follows from hit being given at all, so "-" still makes a control, one whose
    // centre does not lead to it.
    w["button"] = hit.has_value();
    if (hit) {
        // A null hit is a key that is present with no path in it, the same shape the real list
        // gives for a covered button; a widget that is no control has no hit key.
        w["hit"] = *hit == "-" ? json(nullptr) : json(*hit);
        // What lies on top is written only where a case names it, as in the real list, where a
        // button that hits itself has no "under".
        if (!under.empty()) w["under"] = under;
    }
    if (extent) {
        w["text"] = "Play";
        w["extent"] = *extent;
    }
    return w;
}

/// A frame of those widgets; the ones at see_through let the pointer through themselves.
json frame(std::vector<json> widgets, bool house = false,
           std::vector<std::size_t> see_through = {}) {
    // The indices count from the start of the list, where the canvas is 0, and are not checked, so
    // one past the end is undefined. The vector is the function's own copy, so the caller's
    // widgets keep their flag.
    for (std::size_t i : see_through)
        widgets[i]["catches"] = false;
    json j = {{"screenshot", "chores-screenshot-1.png"}, {"window", {1280, 720}}};
    // The player key is what marks a frame as taken in the house: without it the marker test below
    // expects no fault even for a marker at x 9000.
    if (house) j["player"] = {{"at", {0, 0, 0}}};
    // A widget's parent is a position in this array, so putting a new widget in the middle of a
    // case shifts the parent numbers of those after it.
    j["widgets"] = widgets;
    return j;
}

// Parent -1 marks a root. The canvas goes first in the frames below, which is why the widgets
// directly under it give 0 as their parent.
const json canvas = widget("Canvas", {0, 0, 1280, 720}, -1);

// The cases pin down when a covered control is no fault: it must be hidden whole, and either
// something that stops the pointer fills the window, or what hides it comes with a control that
// can still be pressed. A cover with no such control, or one that leaves part of the button
// showing, is a fault. So is a cover from within the button's own panel, even when another button
// of that panel still works.
TEST(FrameCheck, FindsCoveredControlsSpillingTextAndMarkersOffTheScreen) {
    // Two cases worked through. Jump spans x 1100 to 1200 and y 600 to 700, wholly inside Story,
    // which runs from x 100 to 1280, and Story's OK answers at its own centre, so nothing is
    // wrong. Popup starts at x 150 while Play spans 100 to 300: Play's centre at 200 is taken, yet
    // its left 50 pixels still show and invite a press, so that is a fault although Popup has a
    // working OK.
    struct Case {
        const char* what;
        // In the see-through loading case index 2 is Canvas/Loading, which then no longer counts
        // as hiding anything. Its ring starts at y 346 and Sound at y 320, so the top 26 pixels of
        // Sound stay in view while its centre (640, 360) belongs to the ring.
        json sidecar;
        // For text, the rectangle 100 to 300 allows an extent from 99.5 to 300.5, half a pixel
        // over on each side. An extent from 80 to 320 is 20 over on each side and spills; so does
        // one from y 90 to 190 in a rectangle from 100 to 180.
        std::vector<std::string> faults;  // "kind path"
    } cases[] = {
        {"a control on its own",
         frame({canvas, widget("Canvas/Play", {100, 100, 200, 80}, 0, "Canvas/Play")}),
         {}},
        {"a panel with no control of its own over a button",
         frame({canvas, widget("Canvas/Play", {100, 100, 200, 80}, 0, "-", "Canvas/Cover"),
                widget("Canvas/Cover", {50, 50, 400, 300}, 0)}),
         {"covered Canvas/Play"}},
        {"a modal with its own OK wholly over the HUD",
         frame({canvas, widget("Canvas/HUD", {0, 0, 1280, 720}, 0),
                widget("Canvas/HUD/Jump", {1100, 600, 100, 100}, 1, "-", "Canvas/Story"),
                widget("Canvas/Story", {100, 0, 1180, 720}, 0),
                widget("Canvas/Story/Ok", {540, 500, 200, 70}, 3, "Canvas/Story/Ok")}),
         {}},
        {"a result panel's backdrop over the whole window, under the panel's own button",
         frame({canvas,
                widget("Canvas/HUD/Jump", {1100, 600, 100, 100}, 0, "-",
                       "Canvas/LevelComplete/Backdrop"),
                widget("Canvas/LevelComplete", {340, 160, 600, 400}, 0),
                widget("Canvas/LevelComplete/Backdrop", {0, 0, 1280, 720}, 2),
                widget("Canvas/LevelComplete/Collect", {540, 200, 200, 70}, 2,
                       "Canvas/LevelComplete/Collect")}),
         {}},
        {"a prompt's canvas shading the whole window over the game's canvas",
         frame({canvas, widget("Canvas/HUD/Jump", {1100, 600, 100, 100}, 0, "-", "Prompts"),
                widget("Prompts", {0, 0, 1280, 720}, -1),
                widget("Prompts/Panel/Close", {540, 200, 200, 70}, 2, "Prompts/Panel/Close")}),
         {}},
        {"a modal whose own OK is covered too offers nothing",
         frame({canvas, widget("Canvas/HUD/Jump", {1100, 600, 100, 100}, 0, "-", "Canvas/Story"),
                widget("Canvas/Story", {100, 0, 1180, 720}, 0),
                widget("Canvas/Story/Ok", {540, 500, 200, 70}, 2, "-", "Canvas/Hint"),
                widget("Canvas/Hint", {500, 450, 300, 200}, 0)}),
         {"covered Canvas/HUD/Jump", "covered Canvas/Story/Ok"}},
        {"a loading screen over the whole window hides what is under it",
         frame({canvas, widget("Canvas/Play", {100, 100, 200, 80}, 0, "-", "Canvas/Loading/Bar"),
                widget("Canvas/Loading", {0, 0, 1280, 720}, 0),
                widget("Canvas/Loading/Bar", {0, 100, 1280, 100}, 2)}),
         {}},
        {"a see-through loading screen whose ring still stops the pointer",
         frame({canvas, widget("Canvas/Sound", {600, 320, 80, 80}, 0, "-", "Canvas/Loading/Ring"),
                widget("Canvas/Loading", {0, 0, 1280, 720}, 0),
                widget("Canvas/Loading/Ring", {593, 346, 93, 93}, 2)},
               false, {2}),
         {"covered Canvas/Sound"}},
        {"a blocker with a control of another panel drawn over it",
         frame({canvas, widget("Canvas/HUD/Jump", {1100, 600, 100, 100}, 0, "-", "Canvas/Blocker"),
                widget("Canvas/Blocker", {100, 0, 1180, 720}, 0),
                widget("Canvas/StartGame", {540, 500, 200, 70}, 0, "Canvas/StartGame")}),
         {}},
        {"a panel over only a part of a button hides it from no one",
         frame({canvas, widget("Canvas/Play", {100, 100, 200, 80}, 0, "-", "Canvas/Popup"),
                widget("Canvas/Popup", {150, 50, 400, 300}, 0),
                widget("Canvas/Popup/Ok", {300, 200, 100, 50}, 2, "Canvas/Popup/Ok")}),
         {"covered Canvas/Play"}},
        {"a control inside a panel covered by its own sibling",
         frame({canvas, widget("Canvas/Shop", {0, 0, 1280, 720}, 0),
                widget("Canvas/Shop/Buy", {100, 100, 200, 80}, 1, "-", "Canvas/Shop/Banner"),
                widget("Canvas/Shop/Banner", {0, 0, 1280, 300}, 1),
                widget("Canvas/Shop/Back", {20, 600, 100, 60}, 1, "Canvas/Shop/Back")}),
         {"covered Canvas/Shop/Buy"}},
        {"a press area inside a button takes its press",
         frame({canvas, widget("Canvas/Drop", {100, 100, 200, 200}, 0, "Canvas/Drop/Press"),
                widget("Canvas/Drop/Press", {100, 100, 200, 200}, 1, "Canvas/Drop/Press")}),
         {}},
        {"a control off the window is not looked at",
         frame({canvas, widget("Canvas/Away", {2000, 100, 200, 80}, 0, "-", "Canvas/Cover"),
                widget("Canvas/Cover", {1900, 0, 400, 300}, 0)}),
         {}},
        {"text inside its rectangle, and one pixel of rounding",
         frame({canvas, widget("Canvas/Title", {100, 100, 200, 80}, 0, std::nullopt, "",
                               std::vector<double>{99.5, 120, 201, 40})}),
         {}},
        {"text wider than its rectangle",
         frame({canvas, widget("Canvas/Title", {100, 100, 200, 80}, 0, std::nullopt, "",
                               std::vector<double>{80, 120, 240, 40})}),
         {"spilling Canvas/Title"}},
        {"text taller than its rectangle",
         frame({canvas, widget("Canvas/Title", {100, 100, 200, 80}, 0, std::nullopt, "",
                               std::vector<double>{120, 90, 100, 100})}),
         {"spilling Canvas/Title"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // Kind and path are joined so that a failing case prints as readable text; the wording of
        // the fault is left to the report test.
        for (const auto& f : frame_check::faults_of(c.sidecar))
            got.push_back(f.kind + " " + f.path);
        // Comparing whole lists also catches a fault too many or one in another order, and an
        // empty list demands a frame with none.
        EXPECT_EQ(got, c.faults) << c.what;
    }
}

// The window holds x from 0 up to but not including 1280, and y likewise up to 720: a marker at
// (0, 719) is on the screen and one at x 1280 is off it.
TEST(FrameCheck, AMarkerListedInTheHouseMustBeOnTheScreen) {
    struct Case {
        const char* what;
        bool house;
        // Null stands for a sidecar with no markers key. An entry that is no object, or lacks a
        // numeric x and y, must count as a fault and not be skipped.
        json markers;
        // The count is per marker: with one at (5, 5) and one at (5, 900), only the second adds a
        // fault.
        std::size_t faults;
    } cases[] = {
        {"no marker listed", true, nullptr, 0},
        {"on the screen", true, json::array({{{"x", 640}, {"y", 300}}}), 0},
        {"on its edge", true, json::array({{{"x", 0}, {"y", 719}}}), 0},
        {"right of it", true, json::array({{{"x", 1280}, {"y", 300}}}), 1},
        {"above it", true, json::array({{{"x", 640}, {"y", -4}}}), 1},
        {"one of two off", true, json::array({{{"x", 5}, {"y", 5}}, {{"x", 5}, {"y", 900}}}), 1},
        {"no place given", true, json::array({json::object()}), 1},
        {"a place that is no number", true, json::array({{{"x", "left"}, {"y", 3}}}), 1},
        {"no object", true, json::array({7}), 1},
        {"on the menu, no house to find a way in", false, json::array({{{"x", 9000}, {"y", 0}}}),
         0},
    };
    for (const Case& c : cases) {
        // The canvas is the only widget, being neither control nor text, so what is counted can
        // come from the markers alone.
        json j = frame({canvas}, c.house);
        // The key is left out when the case holds null, since a sidecar with a null marker list
        // would be a different input.
        if (!c.markers.is_null()) j["markers"] = c.markers;
        EXPECT_EQ(frame_check::faults_of(j).size(), c.faults) << c.what;
    }
}

TEST(FrameCheck, TheReportNamesTheScreenshotAndLeavesOutTheKnownFaults) {
    // One fault of each widget kind: Cover has no control to excuse it for lying over Play, and
    // Title's text is 50 wide in a rectangle 10 wide.
    const json j =
        frame({canvas, widget("Canvas/Play", {100, 100, 200, 80}, 0, "-", "Canvas/Cover"),
               widget("Canvas/Cover", {50, 50, 400, 300}, 0),
               widget("Canvas/Title", {0, 0, 10, 10}, 0, std::nullopt, "",
                      std::vector<double>{0, 0, 50, 10})});
    const auto all = frame_check::report(j, "chores-screenshot-7.png");
    // This has to stop the test when it fails, because the lines below index both entries.
    ASSERT_EQ(all.size(), 2u);
    // The centre is the rectangle's corner plus half its size: 100 + 200 / 2 = 200 and 100 + 80 /
    // 2 = 140.
    EXPECT_EQ(all[0],
              "chores-screenshot-7.png: Canvas/Play is covered at its centre (200, 140) by "
              "Canvas/Cover");
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test; the numbers that follow in the message are left open.
    EXPECT_EQ(all[1].rfind("chores-screenshot-7.png: Canvas/Title: text \"Play\" covers", 0), 0u)
        << all[1];
    // The third argument lists known faults as pairs of kind and path; one of the two faults
    // matches and drops out.
    EXPECT_EQ(frame_check::report(j, "x.png", {{"covered", "Canvas/Play"}}).size(), 1u);
    // Title does have a fault, but of the spilling kind, so the pair matches nothing and both
    // stay.
    EXPECT_EQ(frame_check::report(j, "x.png", {{"covered", "Canvas/Title"}}).size(), 2u)
        << "a known fault is of one kind and one widget";
}

// Each sidecar breaks one thing the check must read: the window, the widget list, a rectangle, a
// parent or a path. In the case with parent 0 the only widget names itself as its parent.
TEST(FrameCheck, ASidecarThatDoesNotReadIsAFaultNeverAPass) {
    for (const json& j :
         {json::object(), json{{"window", {1280}}, {"widgets", json::array()}},
          json{{"window", {1280, 720}}, {"widgets", "none"}},
          json{{"window", {1280, 720}},
               {"widgets", json::array({{{"path", "A"}, {"rect", {1, 2}}}})}},
          json{{"window", {1280, 720}},
               {"widgets",
                json::array({{{"path", "A"}, {"rect", {0, 0, 1, 1}}, {"parent", "the canvas"}}})}},
          json{{"window", {1280, 720}},
               {"widgets", json::array({{{"path", "A"}, {"rect", {0, 0, 1, 1}}, {"parent", 0}}})}},
          json{
              {"window", {1280, 720}},
              {"widgets", json::array({{{"path", 7}, {"rect", {0, 0, 1, 1}}, {"parent", -1}}})}}}) {
        const auto faults = frame_check::faults_of(j);
        // Exactly one fault, so reading stops at the broken part and does not go on to report
        // widgets it could not understand. It also guards the index below.
        ASSERT_EQ(faults.size(), 1u) << j.dump();
        EXPECT_EQ(faults[0].kind, "sidecar") << j.dump();
    }
}

// The sidecar's list from a real layout: a panel over a button is what the hit test finds at the
// button's centre, and a text's extent is what the measure gives for its pixel size and box.
TEST(DrawnWidgetsJson, SaysWhatThePointerHitsAtEachControlAndWhereTextLands) {
    // Declared before the runtime that is built on it, so it is destroyed after it.
    host::HeadlessPlatform platform;
    host::Runtime rt{platform.platform()};
    host::Object& canvas = rt.create_object("Canvas");
    // The canvas is laid out into a window of 1280 by 720, so sizes shrink by 1280 / 1920, two
    // thirds.
    canvas.rect = {0, 0, 1920, 1080};
    host::Object& play = rt.create_object("Play", &canvas);
    // 300 by 150 becomes 200 by 100, and y 0 here is the canvas's bottom edge, so in window pixels
    // the top is 720 - 100 = 620.
    play.rect = {0, 0, 300, 150};
    play.add_component<host::Button>();
    play.add_component<host::Text>().text = "Play";
    host::Object& shop = rt.create_object("Shop", &canvas);
    shop.rect = {600, 0, 300, 150};
    // Switched off on purpose: a button that cannot be pressed now must still be listed and still
    // be asked what lies at its centre.
    shop.add_component<host::Button>().interactable = false;
    // Made after Shop under the same parent, so it lies on top. Shop's centre comes to (500, 670),
    // and Cover spans about x 367 to 633 and y 453 to 720, which holds it.
    host::Object& cover = rt.create_object("Cover", &canvas);
    cover.rect = {550, 0, 400, 400};
    cover.add_component<host::Image>();

    std::vector<std::pair<std::string, int>> measured;
    const auto widgets = host::render::lay_out_widgets(rt, 1280, 720);
    const json list = host::render::drawn_widgets_json(
        widgets, [&](std::string_view text, int px, const host::Rect& box) {
            // The text is copied because a string_view does not own its characters.
            measured.emplace_back(std::string(text), px);
            // An offset from the box it is given shows that the measure gets the laid-out
            // rectangle: Play's (0, 620) gives an extent at (10, 640).
            return std::optional<host::Rect>(host::Rect{box.x + 10, box.y + 20, 30, 16});
        });
    ASSERT_EQ(list.size(), 4u) << list.dump(1);
    EXPECT_EQ(list[0]["path"], "Canvas");
    EXPECT_EQ(list[0]["button"], false);
    EXPECT_EQ(list[1]["path"], "Canvas/Play");
    EXPECT_EQ(list[1]["rect"], json({0, 620, 200, 100}));
    EXPECT_EQ(list[1]["control"], "button");
    EXPECT_EQ(list[1]["hit"], "Canvas/Play");
    // Asked with contains, since indexing a const json object by a key it lacks is undefined.
    EXPECT_FALSE(list[1].contains("under"));
    EXPECT_EQ(list[1]["text"], "Play");
    EXPECT_EQ(list[1]["extent"], json({10, 640, 30, 16}));
    // Only Play has a text, so the measure must run once and not for every widget.
    ASSERT_EQ(measured.size(), 1u);
    EXPECT_EQ(measured[0].second, 16) << "24 at two thirds of the canvas";
    EXPECT_EQ(list[2]["path"], "Canvas/Shop");
    EXPECT_EQ(list[2]["interactable"], false);
    EXPECT_EQ(list[2]["hit"], nullptr);
    EXPECT_EQ(list[2]["under"], "Canvas/Cover");
    EXPECT_EQ(list[3]["catches"], true);

    // The produced list goes straight into the check, which ties the keys one side writes to those
    // the other reads; a rename on one side alone fails here.
    const json sidecar = {{"window", {1280, 720}}, {"widgets", list}};
    const auto faults = frame_check::faults_of(sidecar);
    // Play answers at its own centre and its text, 30 by 16 at (10, 640), fits its rectangle, so
    // Shop is the only fault.
    ASSERT_EQ(faults.size(), 1u);
    EXPECT_TRUE(faults[0].is("covered", "Canvas/Shop")) << faults[0].what;
}

}  // namespace
