// The shipped menu's shop, as a player pages through it: one page of items shown at a time, the
// arrows round at both ends, and the page of the item worn shown when the shop opens.
#include <gtest/gtest.h>

#include <string>

#include "app/step_applier.hpp"
#include "core/progress_keys.hpp"
#include "tests/shipped_game.hpp"

namespace {

class ShopPages : public ::testing::Test {
protected:
    void open(int worn_item) {
        std::string error;
        game = host_test::open_shipped_game(dir, 0, error);
        ASSERT_TRUE(game) << error;
        game->runtime().store().set_int(Keys::MySelected_Item, worn_item);
        for (int i = 0; i < 10; ++i)
            game->runtime().step(0.02);
        click("Canvas/Menu/Shop");
    }
    void click(const std::string& path) {
        ASSERT_EQ(app::apply_step(app::steps::Click{path}, game->runtime(), game->platform()),
                  std::nullopt)
            << path;
        game->runtime().step(0.02);
    }
    /// "0" or "1" for the page shown, "none" or "both" otherwise.
    std::string shown() const {
        const bool first = game->runtime().find("Canvas/Shop/Pages/Page_0")->active_in_world();
        const bool second = game->runtime().find("Canvas/Shop/Pages/Page_1")->active_in_world();
        return first && second ? "both" : first ? "0" : second ? "1" : "none";
    }

    host_test::TempDir dir;
    std::unique_ptr<app::GameAssembly> game;
};

TEST_F(ShopPages, TheArrowsShowOnePageAtATimeRoundAtBothEnds) {
    open(0);
    EXPECT_EQ(shown(), "0");
    const struct {
        const char* arrow;
        const char* page;
    } steps[] = {{"Next", "1"}, {"Next", "0"}, {"Previous", "1"}, {"Previous", "0"}};
    for (const auto& s : steps) {
        click(std::string("Canvas/Shop/") + s.arrow);
        EXPECT_EQ(shown(), s.page) << "after " << s.arrow;
    }
    EXPECT_EQ(game->runtime().store().get_int(Keys::MySelected_Item), 0) << "paging wears nothing";
}

TEST_F(ShopPages, TheShopOpensOnThePageOfTheItemWorn) {
    open(6);
    EXPECT_EQ(shown(), "1");
}

}  // namespace
