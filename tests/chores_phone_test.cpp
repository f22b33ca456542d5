// The device screen of the phone and tablet chores: the cartoon shown one picture per rendered
// frame (absent pictures keeping the previous one, an empty cartoon ending at once) and its end
// told and the phone panel hidden; the dress pictures browsed round in both directions, one
// deleted for good, an empty list doing nothing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "chores/SmartPhoneManager.hpp"
#include "tests/chore_world.hpp"
#include "tests/host_probes.hpp"

namespace {

using host::Object;
using host_test::Probe;
using S = SmartPhoneManager;

class Phone : public chore_test::ChoreWorld {
protected:
    /// A controller that shows no screen: it only stands as Instance, which switches the panels
    /// and the pictures.
    void bare_controller() {
        controller([](GameManager& g) { g.screens.IsGamePlay = false; });
        rt.step(0.02);
    }

    /// The device screen, its creation run: cartoon pictures named by `frames`, one character
    /// each ('_' an absent entry, any other a picture of that name), `dresses` dress pictures, all
    /// active, and the two events told to a listener.
    S& device(const std::string& frames, int dresses = 0) {
        Object& canvas_root = rt.create_object("Device", canvas);
        phone_panel = &rt.create_object("Iphone", &canvas_root);
        screen = &rt.create_object("Screen", phone_panel).add_component<host::Image>();
        delete_panel = &rt.create_object("DeletePanel", &canvas_root);
        delete_panel->set_active(false);
        for (int i = 0; i < dresses; ++i)
            pictures.push_back(&rt.create_object("Dress" + std::to_string(i), &canvas_root));
        Object& o = rt.create_object("Manager", &canvas_root);
        o.set_active(false);
        auto& m = o.add_component<S>();
        for (char c : frames)
            m._Sprites.push_back(c == '_' ? nullptr : &sprite(std::string(1, c)));
        for (Object* p : pictures)
            m._Dresses.emplace_back(p);
        m.Iphone_Screen = screen;
        m.Panel_Iphone = phone_panel;
        m.Panel_Ipad = delete_panel;
        listener = &rt.create_object("Listener").add_component<Probe>();
        const host::OpInfo& say = *listener->type().op("Say", host::ArgKind::text);
        m.OnCartooonComplete.add(*listener, say, std::string("cartoon"));
        m.OnDeleteComplete.add(*listener, say, std::string("deleted"));
        o.set_active(true);
        return m;
    }

    host::Sprite& sprite(const std::string& name) {
        if (host::Sprite* s = rt.assets().sprite(name)) return *s;
        return rt.assets().add_sprite({name, name + ".png", 64, 64});
    }

    /// The picture on the phone screen: its name, "-" for none.
    [[nodiscard]] std::string on_screen() const {
        return screen->sprite ? screen->sprite->name : "-";
    }
    /// Which dress pictures show: '#' shown, '.' hidden, 'x' deleted.
    [[nodiscard]] std::string dresses_shown() const {
        std::string out;
        for (const host::Ref<Object>& p : manager_dresses())
            out += !p ? 'x' : (shown(p) ? '#' : '.');
        return out;
    }
    [[nodiscard]] const std::vector<host::Ref<Object>>& manager_dresses() const {
        return phone_manager()->_Dresses;
    }
    [[nodiscard]] S* phone_manager() const {
        return canvas->find("Device/Manager")->get_component<S>();
    }
    /// How often the listener was told `what`.
    [[nodiscard]] int told(const std::string& what) const {
        int n = 0;
        for (const std::string& l : trace)
            n += l == "Listener.Say(" + what + ")";
        return n;
    }

    host_test::Lines trace;
    host_test::Lines* const saved = std::exchange(host_test::current_trace, &trace);
    ~Phone() override { host_test::current_trace = saved; }

    Object *phone_panel = nullptr, *delete_panel = nullptr;
    host::Image* screen = nullptr;
    std::vector<Object*> pictures;
    Probe* listener = nullptr;
};

// ---- the cartoon ----

struct Cartoon {
    const char* name;
    const char* frames;  // as device() takes them
    /// The screen when WatchCartoon returns, then after each following frame, up to the frame in
    /// which the end is told.
    const char* screens;
};

void PrintTo(const Cartoon& c, std::ostream* os) {
    *os << c.name;
}

class Cartoons : public Phone, public ::testing::WithParamInterface<Cartoon> {};

// n pictures: picture 0 at once, picture n-1 n-1 frames later, the end told (and the phone panel
// hidden) two frames after that, the last picture left on the screen.
TEST_P(Cartoons, ShowOnePicturePerRenderedFrameThenTellTheEnd) {
    const Cartoon& c = GetParam();
    bare_controller();
    S& m = device(c.frames);
    const std::string screens = c.screens;
    std::string seen;
    m.WatchCartoon();
    seen += on_screen();
    for (std::size_t f = 1; f < screens.size(); ++f) {
        EXPECT_EQ(told("cartoon"), 0) << "told " << f - 1 << " frames after the start";
        EXPECT_TRUE(shown(phone_panel));
        rt.step(0.02);
        seen += on_screen();
    }
    EXPECT_EQ(seen, screens);
    EXPECT_EQ(told("cartoon"), 1);
    EXPECT_FALSE(shown(phone_panel));
    EXPECT_EQ(m.sprite_id(), 0);
    EXPECT_TRUE(m.played_once());
    frames(5);
    EXPECT_EQ(told("cartoon"), 1);
    EXPECT_EQ(on_screen(), std::string(1, screens.back()));
    EXPECT_EQ(errors(), 0);
}

INSTANTIATE_TEST_SUITE_P(Phone, Cartoons,
                         ::testing::Values(Cartoon{"three_pictures", "ABC", "ABCCC"},
                                           Cartoon{"one_picture", "A", "AAA"},
                                           Cartoon{"second_entry_absent", "A_C", "AACCC"},
                                           Cartoon{"first_entry_absent", "_BC", "-BCCC"},
                                           Cartoon{"no_pictures", "", "--"}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame is a frame: long frames do not skip pictures.
TEST_F(Phone, ACartoonAdvancesByFramesWhateverTheirLength) {
    bare_controller();
    S& m = device("ABC");
    m.WatchCartoon();
    std::string seen = on_screen();
    for (double dt : {0.5, 0.001, 1.0, 0.02}) {
        rt.step(dt);
        seen += on_screen();
    }
    EXPECT_EQ(seen, "ABCCC");
    EXPECT_EQ(told("cartoon"), 1);
}

// Watching again starts from the first picture and tells the end again.
TEST_F(Phone, ACartoonCanBeWatchedAgain) {
    bare_controller();
    S& m = device("AB");
    m.WatchCartoon();
    frames(3);
    ASSERT_EQ(told("cartoon"), 1);
    phone_panel->set_active(true);
    m.WatchCartoon();
    EXPECT_EQ(on_screen(), "A");
    EXPECT_FALSE(m.played_once());
    frames(1);
    EXPECT_EQ(on_screen(), "B");
    frames(2);
    EXPECT_EQ(told("cartoon"), 2);
    EXPECT_FALSE(shown(phone_panel));
}

// Without a screen, a phone panel or a controller the cartoon still runs its course and tells
// its end.
TEST_F(Phone, ACartoonWithoutItsScreenOrPanelStillEnds) {
    S& m = device("AB");
    m.Iphone_Screen = nullptr;
    m.Panel_Iphone = nullptr;
    m.WatchCartoon();
    frames(3);
    EXPECT_EQ(told("cartoon"), 1);
    EXPECT_EQ(on_screen(), "-");
    EXPECT_TRUE(shown(phone_panel));
    EXPECT_EQ(errors(), 0);
}

// ---- the dress pictures ----

TEST_F(Phone, OnlyTheFirstDressPictureShowsAtCreation) {
    bare_controller();
    device("", 3);
    EXPECT_EQ(dresses_shown(), "#..");
}

struct Browse {
    const char* name;
    std::vector<void (S::*)()> ops;
    const char* shown;
    const char* log_line;  // written once per press
};

void PrintTo(const Browse& c, std::ostream* os) {
    *os << c.name;
}

class Browsing : public Phone, public ::testing::WithParamInterface<Browse> {};

TEST_P(Browsing, GoesRoundThePictures) {
    const Browse& c = GetParam();
    bare_controller();
    device("", 3);
    for (auto op : c.ops)
        (phone_manager()->*op)();
    EXPECT_EQ(dresses_shown(), c.shown);
    EXPECT_EQ(owner->log().count(c.log_line), static_cast<int>(c.ops.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Phone, Browsing,
    ::testing::Values(
        Browse{"next", {&S::Next}, ".#.", "next"},
        Browse{
            "next_from_the_last_wraps_to_the_first", {&S::Next, &S::Next, &S::Next}, "#..", "next"},
        Browse{"previous_from_the_first_wraps_to_the_last", {&S::Previous}, "..#", "Previous"},
        Browse{"previous_twice", {&S::Previous, &S::Previous}, ".#.", "Previous"}),
    [](const auto& info) { return std::string(info.param.name); });

// The deleted picture goes for good; its place stays in the list, so browsing onto it shows no
// picture, and deleting there again deletes and tells nothing.
TEST_F(Phone, ADeletedPictureLeavesAnEmptyPlace) {
    bare_controller();
    S& m = device("", 3);
    m.Next();
    m.DeleteDress();
    EXPECT_TRUE(shown(delete_panel));
    m.DeleteButton();
    EXPECT_EQ(told("deleted"), 1);
    EXPECT_FALSE(shown(delete_panel));
    m.DeleteDress();
    m.DeleteButton();  // the picture goes at the end of this frame: already deleted
    EXPECT_EQ(told("deleted"), 1);
    rt.step(0.02);
    EXPECT_EQ(dresses_shown(), ".x.");
    ASSERT_EQ(m._Dresses.size(), 3u);

    m.Next();
    EXPECT_EQ(dresses_shown(), ".x#");
    m.Previous();
    EXPECT_EQ(dresses_shown(), ".x.");
    EXPECT_EQ(m.dress_index(), 1);
    m.DeleteButton();
    EXPECT_EQ(told("deleted"), 1);
    EXPECT_TRUE(shown(delete_panel));  // left to the level's own close button
    m.Previous();
    EXPECT_EQ(dresses_shown(), "#x.");
    EXPECT_EQ(errors(), 0);
}

// A device without dress pictures (a phone only): browsing and deleting do nothing but the
// debug lines.
TEST_F(Phone, NoDressPicturesBrowseAndDeleteNothing) {
    bare_controller();
    S& m = device("AB", 0);
    m.Next();
    m.Previous();
    m.Previous();
    EXPECT_EQ(m.dress_index(), 0);
    m.DeleteDress();
    m.DeleteButton();
    rt.step(0.02);
    EXPECT_EQ(told("deleted"), 0);
    EXPECT_TRUE(shown(delete_panel));
    EXPECT_EQ(owner->log().count("next"), 1);
    EXPECT_EQ(owner->log().count("Previous"), 2);
    EXPECT_EQ(errors(), 0);
}

}  // namespace
