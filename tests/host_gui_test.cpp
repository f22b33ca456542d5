// The gui pass: labels drawn from on_gui reach the screen and are kept, with who drew them, until
// the next pass; a label asked for outside the pass is refused; the headless screen's size.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "host/gui/gui.hpp"
#include "tests/host_probes.hpp"

namespace {

using host_test::Probe;

class GuiPass : public host_test::Traced {
protected:
    GuiPass() : Traced(platform.platform()) {}

    /// A probe that draws one label with its name in every gui pass.
    Probe& labeller(const std::string& name) {
        Probe& p = rt.create_object(name).add_component<Probe>();
        p.on["gui"] = [this](Probe& self) {
            rt.gui().label({10, 20, 300, 40}, self.name(),
                           {host::TextAnchor::middle_center, 32, {1, 0, 0, 1}});
        };
        return p;
    }

    host::HeadlessPlatform platform;
};

TEST_F(GuiPass, KeepsTheLabelsOfTheLastPassWithWhoDrewThem) {
    Probe& clock = labeller("Clock");
    Probe& score = labeller("Score");
    rt.step(0.02);
    const auto& labels = rt.gui().labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].label.text, "Clock");
    EXPECT_EQ(labels[0].by.get(), &clock);
    EXPECT_EQ(labels[1].by.get(), &score);
    const host::Label& l = labels[1].label;
    EXPECT_EQ(l.rect, (host::Rect{10, 20, 300, 40}));
    EXPECT_EQ(l.alignment, host::TextAnchor::middle_center);
    EXPECT_EQ(l.font_size, 32);
    EXPECT_EQ(l.color, (host::Color{1, 0, 0, 1}));
    EXPECT_EQ(platform.screen.labels_drawn, 2u);
    EXPECT_FALSE(rt.gui().in_pass());

    // Each pass starts afresh: a component that stops drawing leaves nothing behind.
    clock.set_enabled(false);
    rt.step(0.02);
    ASSERT_EQ(rt.gui().labels().size(), 1u);
    EXPECT_EQ(rt.gui().labels()[0].label.text, "Score");
    score.object().set_active(false);
    rt.step(0.02);
    EXPECT_TRUE(rt.gui().labels().empty());
    EXPECT_EQ(platform.screen.labels_drawn, 3u);
}

TEST_F(GuiPass, ALabelOutsideTheGuiPassIsRefusedWithAnErrorLine) {
    Probe& p = rt.create_object("Hud").add_component<Probe>();
    p.on["tick"] = [this](Probe&) { EXPECT_FALSE(rt.gui().label({}, "from the tick")); };
    EXPECT_FALSE(rt.gui().label({}, "between frames"));
    rt.step(0.02);
    EXPECT_TRUE(rt.gui().labels().empty());
    EXPECT_EQ(platform.screen.labels_drawn, 0u);
    EXPECT_TRUE(rt.log().contains(
        "label \"between frames\" is not drawn: labels are drawn from on_gui, in the gui pass"));
    EXPECT_TRUE(rt.log().contains(
        "label \"from the tick\" is not drawn: labels are drawn from on_gui, in the gui pass"));
}

TEST_F(GuiPass, ALabelOfADestroyedComponentNamesNobody) {
    Probe& p = labeller("Toast");
    rt.step(0.02);
    rt.destroy(p.object());
    rt.step(0.02);  // destroyed at the end of this frame, after drawing in it
    ASSERT_EQ(rt.gui().labels().size(), 1u);
    EXPECT_EQ(rt.gui().labels()[0].by.get(), nullptr);
}

TEST(HeadlessScreen, IsALandscapePhoneUntilToldAndKeepsItsSizeInRange) {
    host::HeadlessScreen s;
    EXPECT_EQ(s.width(), 1920);
    EXPECT_EQ(s.height(), 1080);
    struct Case {
        int w, h, want_w, want_h;
    };
    for (const Case& c :
         {Case{1080, 2340, 1080, 2340}, Case{0, -5, 1, 1}, Case{70000, 65536, 65536, 65536}}) {
        s.set_size(c.w, c.h);
        EXPECT_EQ(s.width(), c.want_w) << c.w;
        EXPECT_EQ(s.height(), c.want_h) << c.h;
    }
}

TEST(HeadlessScreen, ARuntimeWithoutAScreenGetsItsOwn) {
    host::Runtime rt;
    EXPECT_EQ(rt.screen().width(), 1920);
    EXPECT_EQ(rt.screen().height(), 1080);
}

}  // namespace
