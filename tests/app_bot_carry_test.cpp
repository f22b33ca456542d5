// When the bot lets go of what it carries: dropped once the thing in hand is inside the
// destination's volume (in height too, and in the volume's own axes when it is turned), thrown
// into a bin from within a step or two once the player faces it, and neither while the hands are
// empty or the target counts nothing.
#include <gtest/gtest.h>

#include <memory>

#include "app/bot_carry.hpp"
#include "app/game_runtime.hpp"
#include "chores/DustbinManager.hpp"
#include "chores/KidRoomBed.hpp"
#include "host/components/collider.hpp"
#include "host/host.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/third_person_controller.hpp"

namespace {

using app::LetGo;
using host::Object;
using host::Vec3;

struct Carrying {
    const char* what;
    bool bin;          // the destination is a bin (else the top of a bed)
    float turned = 0;  // degrees the destination is turned about y
    Vec3 player;       // where the player stands
    float facing = 0;  // degrees the player faces (0: +z)
    Vec3 item;         // where the thing in hand is
    bool holding = true;
    LetGo expected;
};

TEST(BotCarry, LetsGoInsideTheVolumeAndThrowsIntoABinItFaces) {
    // Both destinations stand at the origin: a bed top 2.4 x 1.2 x 1 lifted 0.9, a bin 1 x 1.4 x 1
    // lifted 0.7.
    const Carrying cases[] = {
        {"in hand over the bed", false, 0, {0, 0, -1}, 0, {0, 1.1f, -0.4f}, true, LetGo::drop},
        {"in hand short of the bed",
         false,
         0,
         {0, 0, -2},
         0,
         {0, 1.1f, -1.3f},
         true,
         LetGo::not_yet},
        {"in hand under the bed's volume",
         false,
         0,
         {0, 0, -1},
         0,
         {0, 0.1f, -0.5f},
         true,
         LetGo::not_yet},
        {"in hand over a bed turned a quarter",
         false,
         90,
         {0, 0, -1.5f},
         0,
         {0, 1.1f, -1.05f},
         true,
         LetGo::drop},
        {"over the bed with nothing in hand",
         false,
         0,
         {0, 0, -1.5f},
         0,
         {0, 1.1f, -0.9f},
         false,
         LetGo::not_yet},
        {"near the bin, facing it",
         true,
         0,
         {0, 0, -1},
         0,
         {0.3f, 1.1f, -0.55f},
         true,
         LetGo::throw_now},
        {"near the bin, a little off",
         true,
         0,
         {0, 0, -1},
         5,
         {0.3f, 1.1f, -0.55f},
         true,
         LetGo::throw_now},
        {"near the bin, facing away",
         true,
         0,
         {0, 0, -1},
         180,
         {0.3f, 1.1f, -1.45f},
         true,
         LetGo::aim},
        {"near the bin, side on", true, 0, {-1, 0, 0}, 0, {-0.7f, 1.1f, 0.45f}, true, LetGo::aim},
        {"too far from the bin",
         true,
         0,
         {0, 0, -2},
         0,
         {0.3f, 1.1f, -1.55f},
         true,
         LetGo::not_yet},
        {"near the bin with nothing in hand",
         true,
         0,
         {0, 0, -1},
         0,
         {0.3f, 1.1f, -0.55f},
         false,
         LetGo::not_yet},
    };
    for (const Carrying& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<host::Runtime> rt = app::make_game_runtime();
        Object& destination = rt->create_object("Destination");
        auto& volume = destination.add_component<host::Collider>();
        volume.is_trigger = true;
        if (c.bin) {
            destination.transform().set_position({0, 0.7f, 0});
            volume.size = {1, 1.4f, 1};
            destination.add_component<DustbinManager>();
        } else {
            destination.transform().set_position({0, 0.9f, 0});
            volume.size = {2.4f, 1.2f, 1};
            destination.add_component<KidRoomBed>();
        }
        destination.transform().set_rotation(host::Quat::euler(0, c.turned, 0));
        Object& player = rt->create_object("Player");
        player.transform().set_position(c.player);
        player.transform().set_rotation(host::Quat::euler(0, c.facing, 0));
        player.add_component<host::ThirdPersonController>();
        auto& hands = player.add_component<host::CollectControl>();
        Object& item = rt->create_object("Item");
        item.transform().set_position(c.item);
        if (c.holding) hands.right_hand_item = host::Ref<Object>(&item);
        EXPECT_EQ(app::let_go_at(player, hands, destination), c.expected);
    }
}

TEST(BotCarry, NothingIsLetGoAtWhatCountsNothing) {
    const std::unique_ptr<host::Runtime> rt = app::make_game_runtime();
    Object& spot = rt->create_object("Spot");
    auto& volume = spot.add_component<host::Collider>();
    volume.is_trigger = true;
    volume.size = {2, 2, 2};
    Object& player = rt->create_object("Player");
    auto& hands = player.add_component<host::CollectControl>();
    Object& item = rt->create_object("Item");
    hands.right_hand_item = host::Ref<Object>(&item);
    EXPECT_EQ(app::let_go_at(player, hands, spot), LetGo::not_yet);
}

}  // namespace
