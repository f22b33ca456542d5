// One frame of the physical house during a chore, physics included, next to Bullet stepping the
// same world on its own: a delivery, with 10, 100 and 1,000 extra free boxes too; a furniture
// chore; a progress-bar chore; a driving chore, with the guidance line drawn and without.
//
// Runtime: the shipped house (data/build.json, scene 1) on a runtime whose physics slot is a
// BulletWorld, the store seeded with the chore's day and start index as the member scenarios
// write them, the story's OK pressed, then the chore played up to the state measured the way the
// scenarios play it (walking with the axes, pressing and clicking the HUD's buttons):
// - delivery (BM_House_Frame): day 11, whose first chore is the sister's headphones (against a
//   0:59 countdown). Every frame the player walks ("Vertical" held at +1 for a second, then at -1
//   for a second, along the hall) and the headphones are thrown up at 4 m/s once a second, so
//   they are in flight for 0.8 s of each second and land on the floor for the rest.
// - furniture (BM_House_LaundryFrame): day 2, the mother's laundry (against a 1:59 countdown).
//   The player walks into the parents' washroom to the washing machine, clicks its OpenMachine
//   button (DrawerManager.Open) and takes the shirt out with the Action button; then walks with
//   the shirt in hand on the delivery's schedule.
// - progress bar (BM_House_FenceFrame): day 12, the father's fence. The player takes the paint
//   brush, walks out of the front door to the fence's spot (the bar shown) and stands there; the
//   Paint button is clicked (PaintingHandler.UpdateProgress) once every 12 s, at 6 s, 18 s and
//   30 s: three of the fence's four patches, so that the chore still runs at the end.
// - driving (BM_House_DriveFrame): day 5, the mother's groceries (against a 2:59 countdown). The
//   player walks out of the front door to the car and presses its GetIn button; by then the six
//   rooms' doors have swung open and stand. Then the car drives ("Vertical" held at +1,
//   "Horizontal" at full lock to the right: a 4 m circle in the yard, clear of the course), with
//   the robot vacuum sliding in the hall, the sprinkler spinning, the course's first checkpoint
//   pulsing and the guidance line from the car to its parking spot worked out and redrawn every
//   frame (the car's NavMeshAgent given the spot each frame). BM_House_DriveNoLineFrame is the
//   same with the line switched off (CustomController.IsDrawPath false): the line's cost is the
//   difference.
// The extra boxes (0.2 m, 0.5 kg, tagged "Weapon", each with a vWeaponConstrain) are added to the
// loaded scene on a 0.5 m grid spread over the floors, clear of the walls, the furniture, the
// player's way and the headphones, and settle for a second before measuring. One 0.02 s frame
// (one physics step, every component of the house) per iteration.
//
// Bare: the same world built directly in a btDiscreteDynamicsWorld from the loaded runtime's
// colliders and bodies as they are when measuring starts: the same shapes, sizes, margins and
// poses, the trigger volumes as collision objects without contact response, what rides on a body
// as kinematic objects that never meet it, the same filter groups, frozen axes and masses, no
// sleeping. Each step sets the capsule's horizontal velocity as the controller would and throws
// the headphones on the same schedule, puts what the runtime's world moved without dynamics (the
// kinematic bodies such as the car, the vacuum and the doors, what rides on them, a static
// collider moved or rescaled such as the pulsing checkpoint) where the runtime's frame of the
// same number left it, then one stepSimulation of 0.02 s. No ray casts, no contact lists, no
// components, no buttons: the floor under the runtime's figure. Those places are read from the
// runtime after each of its frames, outside the time measured.
//
// BM_House_Frame/N (the delivery), BM_House_LaundryFrame/N and BM_House_FenceFrame/N run the
// runtime's frames, then as many bare steps on a world mirrored from it at the start. Counters:
// per_frame is seconds per frame (SI prefixes: "40u" is 40 µs); bare is seconds per bare step of
// the same run; ratio is per_frame / bare (the target is at most 1.3); objects is the live objects;
// bodies is the Bullet objects of the world; playing is 1 while the chore still runs at the last
// frame (no result popup); painted, for the fence, is the patches painted by then; for the drive,
// moved is the bare world's objects put each step on average, speed the car's speed (m/s), line
// the guidance line's points at the last frame and drawn 1 when the last frame laid it (off, the
// line keeps the points it had when it was switched off).
// BM_House_BareStep/N, BM_House_LaundryBareStep/N, BM_House_FenceBareStep/N and
// BM_House_DriveBareStep/N are the bare steps alone (the runtime's frames played first, untimed,
// for the places of what it moves).
#include <benchmark/benchmark.h>

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/game_runtime.hpp"
#include "app/scenario.hpp"
#include "app/step_applier.hpp"
#include "app/walk.hpp"
#include "chores/PaintingHandler.hpp"
#include "chores/TaskGuide.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "core/GameManager.hpp"
#include "core/Game_Manager.hpp"
#include "host/components/collider.hpp"
#include "host/components/line_renderer.hpp"
#include "host/components/rigid_body.hpp"
#include "host/level/build_list.hpp"
#include "host/nav/recast_navigation.hpp"
#include "host/packages/minimap.hpp"
#include "host/packages/target_marker.hpp"
#include "host/packages/third_person_camera.hpp"
#include "host/packages/third_person_controller.hpp"
#include "host/packages/vehicle.hpp"
#include "host/physics/bullet_world.hpp"
#include "host/platform/headless_platform.hpp"
#include "world/CheckpointManager.hpp"
#include "world/CustomController.hpp"
#include "world/DoorController.hpp"

namespace {

constexpr double kFrame = 0.02;  // one physics step a frame
constexpr int kStoryFrames = 25;
constexpr int kSettleFrames = 50;
constexpr int kTurnFrames = 50;    // the player turns round and the headphones go up this often
constexpr int kPaintFrames = 600;  // the fence is painted this often, half of it after the start
constexpr float kThrowSpeed = 4;
constexpr float kBoxSize = 0.2f;
constexpr float kBoxMass = 0.5f;
constexpr float kGrid = 0.5f;

/// One step of the way to a chore's measured state, as the member scenarios play it: applied
/// `after` seconds after the one before (a walk_to goes on until the player arrives).
struct Move {
    double after;
    app::Action action;
};

/// A walk_to of the scenarios: within `within` metres (as written), in at most 15 s.
Move walk_to(std::string path, const char* within) {
    return {0, app::steps::WalkTo{std::move(path), {std::stod(within), within}, {15, "15"}}};
}
Move click(double after, std::string path) {
    return {after, app::steps::Click{std::move(path)}};
}
Move press(double after, std::string path) {
    return {after, app::steps::Press{std::move(path)}};
}
Move release(double after, std::string path) {
    return {after, app::steps::Release{std::move(path)}};
}

constexpr const char* kAction = "Canvas/HUD/Controls/Action";

/// A chore of the house: how the member scenarios reach it and what the player does in it while
/// it is measured.
struct Chore {
    int day_no = 0;           // curr_Day_No as the store keeps it (10 is day 11)
    int start_index = 0;      // Start_Index_of_All_Payable_Tasks_List
    std::vector<Move> way{};  // after the story's OK
    bool walks = false;       // "Vertical" at +1 for a second, then at -1 for a second
    std::string flyer{};      // thrown up once a second; empty: nothing is
    std::string button{};     // clicked every kPaintFrames frames, half of it after the start
    std::string held{};       // in the player's hand when measuring starts
    std::string shown{};      // active when measuring starts
    std::string painting{};   // the PaintingHandler's object, for the painted counter
    std::string car{};        // driven when measuring starts: "Vertical" at +1, full lock right
    bool draw_path = true;    // the car's guidance line (CustomController.IsDrawPath)
    std::string course{};     // its CheckpointManager, the first checkpoint shown and pulsing
};

/// The sister's headphones, as data/scenarios/headphones.json seeds them: day 11 begins with them.
Chore delivery() {
    return {.day_no = 10,
            .start_index = 40,
            .walks = true,
            .flyer = "Chores/Sister/Headphones/Headphones"};
}

/// The mother's laundry, as data/scenarios/mother_chores.json plays it on day 2.
Chore laundry() {
    return {.day_no = 1,
            .start_index = 2,
            .way = {walk_to("House/Doorways/ParentWashroom/HallSide", "0.4"),
                    walk_to("House/Doorways/ParentWashroom/RoomSide", "0.4"),
                    walk_to("Chores/Mother/Laundry/MachineSide", "0.3"),
                    click(0.3, "Canvas/HUD/Controls/ChoreActions/OpenMachine"),
                    walk_to("Chores/Mother/Laundry/Shirt", "1.0"), press(0.3, kAction),
                    release(0.1, kAction)},
            .walks = true,
            .held = "Chores/Mother/Laundry/Shirt",
            .shown = "Chores/Mother/Laundry/LineSide"};
}

/// The father's fence, as data/scenarios/father_chores.json plays it on day 12.
Chore fence() {
    return {.day_no = 11,
            .start_index = 47,
            .way = {walk_to("Chores/Father/Fence/PaintBrush", "0.8"),
                    press(0, kAction),
                    release(0.1, kAction),
                    walk_to("House/Doorways/FrontDoor/HallSide", "0.4"),
                    walk_to("House/Doorways/FrontDoor/RoomSide", "0.4"),
                    walk_to("Chores/Father/Fence/FenceSide", "0.4"),
                    {0.2, app::steps::Peek{}}},  // where the scenario looks at the bar
            .button = "Canvas/HUD/Controls/ChoreActions/Paint",
            .held = "Chores/Father/Fence/PaintBrush",
            .shown = "Canvas/HUD/ChoreProgress",
            .painting = "Chores/Father/Fence/Fence"};
}

/// The mother's groceries, as data/scenarios/house_world.json plays them on day 5: out of the
/// front door to the car, and in.
Chore groceries(bool draw_path) {
    return {.day_no = 4,
            .start_index = 10,
            .way = {walk_to("House/Doorways/FrontDoor/HallSide", "0.4"),
                    walk_to("House/Doorways/FrontDoor/RoomSide", "0.4"),
                    walk_to("Chores/Mother/Groceries/Car", "2.5"),
                    click(0.1, "Canvas/HUD/Controls/Car/GroceriesGetIn")},
            .car = "Chores/Mother/Groceries/Car",
            .draw_path = draw_path,
            .course = "Chores/Mother/Groceries/Course"};
}

/// What the driver does at frame k of the measurement, in both worlds.
struct Schedule {
    const Chore& chore;
    [[nodiscard]] float walk(long k) const {
        if (!chore.walks) return 0;
        return (k / kTurnFrames) % 2 == 0 ? 1.0f : -1.0f;
    }
    /// The car's axes: "Vertical" and "Horizontal" at +1 (the car keeps to one circle).
    [[nodiscard]] float throttle() const { return chore.car.empty() ? 0.0f : 1.0f; }
    [[nodiscard]] float steering() const { return chore.car.empty() ? 0.0f : 1.0f; }
    [[nodiscard]] bool throw_up(long k) const {
        return !chore.flyer.empty() && k % kTurnFrames == 0;
    }
    [[nodiscard]] bool click(long k) const {
        return !chore.button.empty() && k % kPaintFrames == kPaintFrames / 2;
    }
};

/// An axis-aligned box in the world.
struct Bounds {
    host::Vec3 lo, hi;
    [[nodiscard]] bool overlaps(const Bounds& b) const {
        return lo.x < b.hi.x && b.lo.x < hi.x && lo.y < b.hi.y && b.lo.y < hi.y && lo.z < b.hi.z &&
               b.lo.z < hi.z;
    }
};

/// Where a box collider of an object lies, whatever the object's rotation.
Bounds bounds_of(const host::Collider& c) {
    const host::Transform& tf = c.object().transform();
    const host::Vec3 scale = tf.lossy_scale();
    const host::Vec3 centre = tf.transform_point(c.center);
    const host::Vec3 h = c.size * scale * 0.5f;
    const host::Quat r = tf.rotation();
    const host::Vec3 ax = r.rotate({h.x, 0, 0}), ay = r.rotate({0, h.y, 0}),
                     az = r.rotate({0, 0, h.z});
    const host::Vec3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                       std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                       std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
    return {centre - e, centre + e};
}

/// Visits every object active in the world, parents before children, in the tree's order.
template <class F>
void each_live_object(const host::Runtime& rt, F&& f) {
    auto visit = [&](auto& self, host::Object& o) -> void {
        if (!o.active_in_world()) return;
        f(o);
        for (const auto& c : o.children())
            self(self, *c);
    };
    for (const auto& root : rt.roots())
        visit(visit, *root);
}

/// The live colliders of an object and its first live body, as the physics world takes them.
struct LiveParts {
    std::vector<const host::Collider*> colliders;
    const host::RigidBody* body = nullptr;
    explicit LiveParts(const host::Object& o) {
        for (const auto& c : o.components()) {
            if (!c->is_active_and_enabled()) continue;
            if (const auto* col = dynamic_cast<const host::Collider*>(c.get()))
                colliders.push_back(col);
            else if (const auto* rb = dynamic_cast<const host::RigidBody*>(c.get()); rb && !body)
                body = rb;
        }
    }
};

/// The shipped house on the chore's day, its story closed, the chore played up to where it is
/// measured, with n extra boxes settled on its floors.
struct PhysicalHouse {
    // Everything here outlives the runtime, which holds the build list's templates and the slots.
    host::HeadlessPlatform headless;
    host::BulletWorld physics;
    host::RecastNavigation navigation;  // the house's walkable mesh, built as the scene loads
    host::BuildList list;
    std::unique_ptr<host::Runtime> rt;
    const Chore& chore;
    Schedule schedule{chore};
    host::Object* player = nullptr;
    host::RigidBody* flyer = nullptr;  // nullptr when the chore throws nothing
    host::Vehicle* car = nullptr;      // nullptr when the chore drives nothing
    std::string problem;               // why the house is not ready to measure; empty when it is

    PhysicalHouse(const Chore& c, int boxes) : chore(c) {
        host::Platform slots = headless.platform();
        slots.physics = &physics;
        slots.navigation = &navigation;
        rt = app::make_game_runtime(slots);
        rt->store().set_int("curr_Day_No", chore.day_no);
        rt->store().set_int("Start_Index_of_All_Payable_Tasks_List", chore.start_index);
        if (!app::open_scene(list, *rt, std::string(CHORES_SOURCE_DIR) + "/data/build.json", 1,
                             std::cerr)) {
            problem = "the house did not load";
            return;
        }
        for (int i = 0; i < kStoryFrames; ++i)
            rt->step(kFrame);
        GameManager* gm = GameManager::Instance(*rt).get();
        player = app::find_player(*rt);
        if (!gm || !player) {
            problem = "the house has no game manager or no player";
            return;
        }
        // Found by its path while it still lies in its chore: taken, it goes under the hand.
        const host::Object* held = chore.held.empty() ? nullptr : rt->find(chore.held);
        gm->Story_Ok();
        if (!play_the_way() || !ready(held)) return;
        add_boxes(boxes);
        for (int i = 0; i < kSettleFrames; ++i)
            rt->step(kFrame);
        if (placed_boxes != boxes) problem = "there is no room for the extra boxes";
    }

    [[nodiscard]] bool ok() const { return problem.empty(); }

    /// Frame k of the measurement.
    void frame(long k) {
        if (car) {
            rt->input().set_axis(host::Vehicle::throttle_axis, schedule.throttle());
            rt->input().set_axis(host::Vehicle::steering_axis, schedule.steering());
        } else {
            rt->input().set_axis(host::ThirdPersonController::vertical_axis, schedule.walk(k));
        }
        if (schedule.throw_up(k)) flyer->set_velocity({0, kThrowSpeed, 0});
        if (schedule.click(k)) clicked += app::apply_step(click_, *rt, headless) ? 0 : 1;
        rt->step(kFrame);
    }

    [[nodiscard]] bool playing() const { return !Game_Manager::Instance(*rt).IsPopup; }

    /// The patches of the chore's painting spot painted so far; 0 without one.
    [[nodiscard]] float painted() const {
        const host::Object* o = chore.painting.empty() ? nullptr : rt->find(chore.painting);
        const auto* p = o ? o->get_component<PaintingHandler>() : nullptr;
        return p ? p->current_splash() : 0;
    }

    /// The points of the car's guidance line; 0 without a car.
    [[nodiscard]] int line_points() const {
        const auto* line = car ? car->object().get_component<host::LineRenderer>() : nullptr;
        return line ? line->position_count() : 0;
    }
    /// Whether the line was laid in the last frame: it starts where the car is.
    [[nodiscard]] bool line_drawn() const {
        const auto* line = car ? car->object().get_component<host::LineRenderer>() : nullptr;
        return line && line->position_count() > 0 &&
               line->positions.front() == car->object().transform().position();
    }

    int placed_boxes = 0;
    int clicked = 0;  // the chore's button clicks that applied

private:
    app::Action click_{app::steps::Click{chore.button}};

    /// Runs frames for `seconds` of play.
    void wait(double seconds) {
        for (long i = std::lround(seconds / kFrame); i > 0; --i)
            rt->step(kFrame);
    }

    /// The chore's way, as a scenario plays it; false, the problem set, at a step that cannot go.
    bool play_the_way() {
        for (const Move& m : chore.way) {
            wait(m.after);
            if (const auto* to = std::get_if<app::steps::WalkTo>(&m.action)) {
                if (auto why = app::Walk::problem(*to, *rt)) {
                    problem = *why;
                    return false;
                }
                app::Walk walk(*to, rt->clock().real_time());
                app::Walk::State state;
                while ((state = walk.steer(*rt, problem)) == app::Walk::State::walking)
                    rt->step(kFrame);
                if (state == app::Walk::State::failed) return false;
            } else if (auto why = app::apply_step(m.action, *rt, headless)) {
                problem = *why;
                return false;
            }
        }
        return true;
    }

    /// Whether what the chore measures is there: the thing thrown, the thing in the hand, what
    /// is shown; the problem set when not.
    bool ready(const host::Object* held) {
        if (!chore.flyer.empty()) {
            host::Object* thing = rt->find(chore.flyer);
            flyer = thing ? thing->get_component<host::RigidBody>() : nullptr;
            if (!flyer || !thing->active_in_world()) problem = chore.flyer + " is not there";
        }
        if (!chore.held.empty()) {
            const host::Object* up = held ? held->parent() : nullptr;
            while (up && up != player)
                up = up->parent();
            if (!up) problem = chore.held + " is not in the player's hand";
        }
        if (!chore.shown.empty()) {
            const host::Object* thing = rt->find(chore.shown);
            if (!thing || !thing->active_in_world()) problem = chore.shown + " is not shown";
        }
        if (!chore.car.empty()) ready_to_drive();
        if (!playing()) problem = "the chore is over before measuring starts";
        return ok();
    }

    /// The car driven, its line as the chore wants it, the course at its first checkpoint, and
    /// every door swung open and standing; the problem set when not.
    void ready_to_drive() {
        host::Object* thing = rt->find(chore.car);
        car = thing ? thing->get_component<host::Vehicle>() : nullptr;
        auto* guide = thing ? thing->get_component<CustomController>() : nullptr;
        if (!car || !guide || car != app::find_driven_car(*rt)) {
            problem = chore.car + " is not a car being driven with a CustomController";
            car = nullptr;
            return;
        }
        guide->IsDrawPath = chore.draw_path;
        const host::Object* course = rt->find(chore.course);
        const auto* cm = course ? course->get_component<CheckpointManager>() : nullptr;
        const host::Object* first =
            cm && !cm->checkpoints.empty() ? cm->checkpoints.front().get() : nullptr;
        if (!first || cm->currentCheckpoint != 0 || !first->active_in_world())
            problem = chore.course + " does not show its first checkpoint";
        for (const DoorController* door : rt->find_all<DoorController>()) {
            const host::Object* hinge = door->Y_Axis.get();
            if (!hinge || std::fabs(hinge->transform().local_rotation().y) < door->Max_Rot)
                problem = door->object().path() + " has not swung open";
        }
    }

private:
    /// The boxes on a grid over the house's floors, every cell clear of solid static colliders,
    /// the player's way and what is thrown; n of them, spread evenly over the free cells.
    void add_boxes(int n) {
        if (n == 0) return;
        std::vector<Bounds> taken;
        each_live_object(*rt, [&](host::Object& o) {
            const LiveParts parts(o);
            if (parts.body) return;
            for (const host::Collider* c : parts.colliders)
                if (!c->is_trigger && c->shape == host::Collider::Shape::box)
                    taken.push_back(bounds_of(*c));
        });
        const host::Vec3 from = player->transform().position();
        taken.push_back({{from.x - 1, 0, from.z - 1}, {from.x + 1, 2, from.z + 3}});
        if (flyer) {
            const host::Vec3 at = flyer->object().transform().position();
            taken.push_back({{at.x - 1, 0, at.z - 1}, {at.x + 1, 2, at.z + 1}});
        }
        std::vector<host::Vec3> cells;
        const float half = kBoxSize / 2;
        for (float z = -7.5f; z <= 7.5f; z += kGrid)
            for (float x = -11.5f; x <= 11.5f; x += kGrid) {
                const Bounds cell{{x - half - 0.15f, 0.02f, z - half - 0.15f},
                                  {x + half + 0.15f, 0.3f, z + half + 0.15f}};
                if (std::none_of(taken.begin(), taken.end(),
                                 [&](const Bounds& b) { return b.overlaps(cell); }))
                    cells.push_back({x, half + 0.01f, z});
            }
        if (cells.size() < static_cast<std::size_t>(n)) return;
        host::Object& group = rt->create_object("FreeBoxes");
        for (int i = 0; i < n; ++i) {
            const auto cell =
                static_cast<std::size_t>(i) * cells.size() / static_cast<std::size_t>(n);
            host::Object& box = rt->create_object("Box" + std::to_string(i), &group);
            box.set_tag("Weapon");
            box.transform().set_local_position(cells[cell]);
            box.add_component<host::Collider>().size = {kBoxSize, kBoxSize, kBoxSize};
            box.add_component<host::RigidBody>().mass = kBoxMass;
            box.add_component<vWeaponConstrain>().Name = "Box";
            ++placed_boxes;
        }
    }
};

/// The same world in Bullet alone, mirrored from the runtime's live colliders and bodies.
class BareHouse {
public:
    explicit BareHouse(const PhysicalHouse& house)
        : schedule_(house.schedule),
          throws_(house.flyer != nullptr),
          drives_(house.car != nullptr) {
        world_.setGravity(btVector3(0, -9.81f, 0));
        const auto* controller = house.player->get_component<host::ThirdPersonController>();
        const host::Vec3 f = controller->forward() * controller->walk_speed;
        walk_ = btVector3(f.x, 0, f.z);
        each_live_object(*house.rt, [&](host::Object& o) { mirror(o, house); });
    }
    ~BareHouse() {
        for (auto it = objects_.rbegin(); it != objects_.rend(); ++it) {
            if (auto* rb = btRigidBody::upcast(it->get()))
                world_.removeRigidBody(rb);
            else
                world_.removeCollisionObject(it->get());
        }
    }
    BareHouse(const BareHouse&) = delete;
    BareHouse& operator=(const BareHouse&) = delete;

    /// The player's capsule is there unless the player sits in the car, and so is what is thrown.
    [[nodiscard]] bool ok() const { return (player_ || drives_) && (flyer_ || !throws_); }
    [[nodiscard]] int object_count() const { return world_.getNumCollisionObjects(); }

    /// After the runtime's frame k: where what its world moved without dynamics now is, for the
    /// bare step k. Only what changed since the last record is kept.
    void record(long k) {
        if (static_cast<std::size_t>(k) != frame_moves_.size()) return;  // in order, once each
        for (std::size_t i = 0; i < followers_.size(); ++i) {
            Follower& f = followers_[i];
            const btTransform now = pose(*f.object, f.offset * f.object->transform().lossy_scale());
            const host::Vec3 scale = f.object->transform().lossy_scale();
            if (now == f.last && scale == f.last_scale) continue;
            f.last = now;
            f.last_scale = scale;
            moves_.push_back({i, now,
                              btVector3(scale.x / f.built_scale.x, scale.y / f.built_scale.y,
                                        scale.z / f.built_scale.z)});
        }
        frame_moves_.push_back(moves_.size());
    }
    [[nodiscard]] long recorded() const { return static_cast<long>(frame_moves_.size()); }
    /// The objects put per step, on average over the recorded steps.
    [[nodiscard]] double moved_per_step() const {
        return frame_moves_.empty()
                   ? 0
                   : static_cast<double>(moves_.size()) / static_cast<double>(frame_moves_.size());
    }

    /// Step k of the measurement.
    void step(long k) {
        if (player_) {
            const btVector3 v = player_->getLinearVelocity();
            player_->setLinearVelocity(btVector3(0, v.y(), 0) + walk_ * schedule_.walk(k));
        }
        if (schedule_.throw_up(k)) flyer_->setLinearVelocity(btVector3(0, kThrowSpeed, 0));
        if (static_cast<std::size_t>(k) < frame_moves_.size()) {
            const std::size_t from = k == 0 ? 0 : frame_moves_[static_cast<std::size_t>(k) - 1];
            for (std::size_t m = from; m < frame_moves_[static_cast<std::size_t>(k)]; ++m)
                put(moves_[m]);
        }
        world_.stepSimulation(static_cast<btScalar>(kFrame), 0);
    }

private:
    /// A collision object that the runtime's world moves without dynamics: a kinematic body, what
    /// rides on a body, a static collider. `offset` is its shape's centre in its object's axes
    /// before scaling.
    struct Follower {
        const host::Object* object;
        btCollisionObject* bt;
        host::Vec3 offset;
        host::Vec3 built_scale;  // the object's lossy scale its shape was made at
        btTransform last;
        host::Vec3 last_scale;
    };
    /// A follower's place at one step.
    struct Placed {
        std::size_t follower;
        btTransform pose;
        btVector3 scaling;  // of its shape, against the scale it was made at
    };

    void follow(const host::Object& o, btCollisionObject& obj, host::Vec3 offset,
                host::Vec3 scale) {
        if (scale.x == 0 || scale.y == 0 || scale.z == 0) return;  // no shape to rescale
        followers_.push_back({&o, &obj, offset, scale, obj.getWorldTransform(), scale});
    }

    void put(const Placed& p) {
        btCollisionObject& obj = *followers_[p.follower].bt;
        obj.setWorldTransform(p.pose);
        if (!(obj.getCollisionShape()->getLocalScaling() == p.scaling))
            obj.getCollisionShape()->setLocalScaling(p.scaling);
    }

    static btVector3 bt(host::Vec3 v) { return {v.x, v.y, v.z}; }
    static btTransform pose(const host::Object& o, host::Vec3 offset) {
        const host::Quat r = o.transform().rotation();
        return btTransform(btQuaternion(r.x, r.y, r.z, r.w),
                           bt(o.transform().position() + r.rotate(offset)));
    }

    /// The collider's shape at the object's scale, with the margins the game's world gives it.
    btCollisionShape& shape_of(const host::Collider& c, host::Vec3 scale) {
        const host::Vec3 s{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        std::unique_ptr<btCollisionShape> shape;
        switch (c.shape) {
            case host::Collider::Shape::sphere:
                shape =
                    std::make_unique<btSphereShape>(c.size.x * 0.5f * std::max({s.x, s.y, s.z}));
                break;
            case host::Collider::Shape::capsule: {
                const float radius = c.size.x * 0.5f * std::max(s.x, s.z);
                shape = std::make_unique<btCapsuleShape>(
                    radius, std::max(c.size.y * s.y - 2 * radius, 0.0f));
                break;
            }
            case host::Collider::Shape::box: {
                const host::Vec3 h = c.size * s * 0.5f;
                auto box = std::make_unique<btBoxShape>(bt(h));
                box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
                shape = std::move(box);
                break;
            }
        }
        shapes_.push_back(std::move(shape));
        return *shapes_.back();
    }

    void mirror(const host::Object& o, const PhysicalHouse& house) {
        const LiveParts parts(o);
        if (parts.colliders.empty() && !parts.body) return;
        const host::Vec3 scale = o.transform().lossy_scale();
        btRigidBody* own = parts.body ? add_body(o, *parts.body, parts.colliders, scale) : nullptr;
        if (own) bodies_[&o] = own;
        btRigidBody* carrier = nullptr;
        if (!parts.body)
            for (const host::Object* p = o.parent(); p && !carrier; p = p->parent())
                if (auto it = bodies_.find(p); it != bodies_.end()) carrier = it->second;
        const bool moves = own || carrier;
        for (const host::Collider* c : parts.colliders) {
            if (own && !c->is_trigger) continue;
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(&shape_of(*c, scale));
            obj->setWorldTransform(pose(o, c->center * scale));
            obj->setInterpolationWorldTransform(obj->getWorldTransform());
            int flags = moves ? btCollisionObject::CF_KINEMATIC_OBJECT
                              : btCollisionObject::CF_STATIC_OBJECT;
            if (c->is_trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
            obj->setCollisionFlags(flags);
            if (moves) obj->setActivationState(DISABLE_DEACTIVATION);
            if (own) {
                obj->setIgnoreCollisionCheck(own, true);
                own->setIgnoreCollisionCheck(obj.get(), true);
            }
            if (carrier) obj->setIgnoreCollisionCheck(carrier, true);
            world_.addCollisionObject(obj.get(), moves ? kinematic_group : static_group,
                                      moves ? all_groups : static_meets);
            follow(o, *obj, c->center, scale);
            objects_.push_back(std::move(obj));
        }
        if (own && parts.body->is_kinematic) {
            std::vector<const host::Collider*> solids;
            for (const host::Collider* c : parts.colliders)
                if (!c->is_trigger) solids.push_back(c);
            if (solids.size() == 1) follow(o, *own, solids.front()->center, scale);
        }
        if (&o == house.player) player_ = own;
        if (house.flyer && &o == &house.flyer->object()) flyer_ = own;
    }

    btRigidBody* add_body(const host::Object& o, const host::RigidBody& body,
                          const std::vector<const host::Collider*>& colliders, host::Vec3 scale) {
        std::vector<const host::Collider*> solids;
        for (const host::Collider* c : colliders)
            if (!c->is_trigger) solids.push_back(c);
        btCollisionShape* shape = nullptr;
        host::Vec3 offset;
        if (solids.size() == 1) {
            shape = &shape_of(*solids.front(), scale);
            offset = solids.front()->center * scale;
        } else {
            auto compound = std::make_unique<btCompoundShape>();
            for (const host::Collider* c : solids)
                compound->addChildShape(
                    btTransform(btQuaternion::getIdentity(), bt(c->center * scale)),
                    &shape_of(*c, scale));
            shape = compound.get();
            shapes_.push_back(std::move(compound));
        }
        const float mass = body.is_kinematic ? 0.0f : body.mass;
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = pose(o, offset);
        auto rb = std::make_unique<btRigidBody>(info);
        if (body.is_kinematic)
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb->setActivationState(DISABLE_DEACTIVATION);
        if (!body.use_gravity) rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
        world_.addRigidBody(rb.get(), body.is_kinematic ? kinematic_group : dynamic_group,
                            all_groups);
        if (!body.use_gravity) rb->setGravity(btVector3(0, 0, 0));
        const unsigned frozen = body.frozen_axes();
        auto axes = [](unsigned bits) {
            return btVector3(bits & 1u ? 0.0f : 1.0f, bits & 2u ? 0.0f : 1.0f,
                             bits & 4u ? 0.0f : 1.0f);
        };
        rb->setLinearFactor(axes(frozen & host::RigidBody::position_bits));
        rb->setAngularFactor(axes((frozen & host::RigidBody::rotation_bits) >> 3));
        if (!body.is_kinematic) {
            rb->setLinearVelocity(bt(body.velocity()) * rb->getLinearFactor());
            rb->setAngularVelocity(bt(body.angular_velocity()) * rb->getAngularFactor());
        }
        btRigidBody* raw = rb.get();
        objects_.push_back(std::move(rb));
        return raw;
    }

    // The game's world's filter groups: static colliders meet only what moves.
    static constexpr int dynamic_group = btBroadphaseProxy::DefaultFilter;
    static constexpr int static_group = btBroadphaseProxy::StaticFilter;
    static constexpr int kinematic_group = btBroadphaseProxy::KinematicFilter;
    static constexpr int all_groups = dynamic_group | static_group | kinematic_group;
    static constexpr int static_meets = dynamic_group | kinematic_group;

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btCollisionObject>> objects_;  // bodies among them
    std::unordered_map<const host::Object*, btRigidBody*> bodies_;
    btRigidBody* player_ = nullptr;
    btRigidBody* flyer_ = nullptr;
    std::vector<Follower> followers_;
    std::vector<Placed> moves_;             // of every recorded step, in order
    std::vector<std::size_t> frame_moves_;  // step k's moves end at frame_moves_[k]
    btVector3 walk_;
    Schedule schedule_;
    bool throws_;
    bool drives_;
};

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

/// The house at the chore with state.range(0) extra boxes and its bare mirror; without the mirror
/// (and the benchmark skipped, saying why) when either cannot be made.
struct HouseAndBare {
    PhysicalHouse house;
    std::optional<BareHouse> bare;

    HouseAndBare(benchmark::State& state, const Chore& chore)
        : house(chore, static_cast<int>(state.range(0))) {
        if (!house.ok()) {
            state.SkipWithError(house.problem.c_str());
            return;
        }
        bare.emplace(house);
        if (bare->ok()) return;
        bare.reset();
        state.SkipWithError("the bare world has no player or nothing to throw");
    }
};

void set_per_frame(benchmark::State& state, long frames) {
    state.counters["per_frame"] = benchmark::Counter(
        static_cast<double>(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void house_frames(benchmark::State& state, const Chore& chore) {
    HouseAndBare worlds(state, chore);
    if (!worlds.bare) return;
    PhysicalHouse& house = worlds.house;
    long k = 0;
    double runtime_s = 0;  // the frames alone, without reading the places for the bare steps
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        house.frame(k);
        runtime_s += seconds_since(start);
        worlds.bare->record(k++);
    }
    const auto bare_start = std::chrono::steady_clock::now();
    for (long i = 0; i < k; ++i)
        worlds.bare->step(i);
    const double bare_s = seconds_since(bare_start);

    state.counters["per_frame"] = runtime_s / static_cast<double>(k);
    state.counters["bare"] = bare_s / static_cast<double>(k);
    state.counters["ratio"] = runtime_s / bare_s;
    state.counters["objects"] = static_cast<double>(house.rt->handles().live_count());
    state.counters["bodies"] = static_cast<double>(house.physics.object_count());
    state.counters["playing"] = house.playing() ? 1 : 0;
    if (!chore.painting.empty()) state.counters["painted"] = house.painted();
    if (house.car) {
        state.counters["moved"] = worlds.bare->moved_per_step();
        state.counters["speed"] = house.car->speed();
        state.counters["line"] = house.line_points();
        state.counters["drawn"] = house.line_drawn() ? 1 : 0;
    }
}

void bare_steps(benchmark::State& state, const Chore& chore) {
    HouseAndBare worlds(state, chore);
    if (!worlds.bare) return;
    for (long k = 0; k < static_cast<long>(state.max_iterations); ++k) {
        worlds.house.frame(k);
        worlds.bare->record(k);
    }
    long k = 0;
    for (auto _ : state)
        worlds.bare->step(k++);
    set_per_frame(state, k);
    state.counters["bodies"] = worlds.bare->object_count();
}

void BM_House_Frame(benchmark::State& state) {
    house_frames(state, delivery());
}
void BM_House_BareStep(benchmark::State& state) {
    bare_steps(state, delivery());
}
void BM_House_LaundryFrame(benchmark::State& state) {
    house_frames(state, laundry());
}
void BM_House_LaundryBareStep(benchmark::State& state) {
    bare_steps(state, laundry());
}
void BM_House_FenceFrame(benchmark::State& state) {
    house_frames(state, fence());
}
void BM_House_FenceBareStep(benchmark::State& state) {
    bare_steps(state, fence());
}
void BM_House_DriveFrame(benchmark::State& state) {
    house_frames(state, groceries(true));
}
void BM_House_DriveNoLineFrame(benchmark::State& state) {
    house_frames(state, groceries(false));
}
void BM_House_DriveBareStep(benchmark::State& state) {
    bare_steps(state, groceries(true));
}

// The camera rig's placing (its sphere cast from the player's head back to where it would be,
// against the whole house) on the delivery's frames: each iteration plays one house frame, which
// places the rig once already, and times one more placing of the rig apart from it. per_cast is
// seconds per placing, per_frame seconds per house frame without the extra one, share their
// ratio (the target, with the other way-finding parts, is at most 5 % of a frame).
void BM_House_CameraCast(benchmark::State& state) {
    PhysicalHouse house(delivery(), static_cast<int>(state.range(0)));
    if (!house.ok()) {
        state.SkipWithError(house.problem.c_str());
        return;
    }
    const auto rigs = house.rt->find_all<host::ThirdPersonCamera>();
    if (rigs.empty()) {
        state.SkipWithError("the house has no camera rig");
        return;
    }
    host::ThirdPersonCamera& rig = *rigs.front();
    long k = 0;
    double frames_s = 0, casts_s = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        house.frame(k++);
        frames_s += seconds_since(start);
        start = std::chrono::steady_clock::now();
        rig.place(kFrame);
        casts_s += seconds_since(start);
    }
    state.counters["per_cast"] = casts_s / static_cast<double>(k);
    state.counters["per_frame"] = frames_s / static_cast<double>(k);
    state.counters["share"] = casts_s / frames_s;
}

// The way-finding's share of a house frame: the delivery's frames played on two houses side by
// side, frame for frame in turn so that a busy machine slows both alike. One house keeps what
// finds the way (the task guide working out the marker's target and the lit rings every frame, the
// camera rig's cast, the map markers); the other has those components switched off. per_frame is
// seconds per frame with them, without is the same without them, share is (per_frame - without) /
// without (the target is at most 5 %); per_guide is one more frame of the guide alone, timed apart
// after each house frame, and guide_share its ratio to per_frame; marked is 1 when the guide's
// marker had a target at the last frame (the headphones or the kitchen: the guide really worked).
void BM_House_WayFindingFrame(benchmark::State& state) {
    PhysicalHouse with(delivery(), 0), without(delivery(), 0);
    if (!with.ok() || !without.ok()) {
        state.SkipWithError(with.ok() ? without.problem.c_str() : with.problem.c_str());
        return;
    }
    auto switch_off = [&]<class T>(T*) {
        for (T* c : without.rt->find_all<T>())
            c->set_enabled(false);
    };
    switch_off(static_cast<TaskGuide*>(nullptr));
    switch_off(static_cast<host::TargetMarker*>(nullptr));
    switch_off(static_cast<host::ThirdPersonCamera*>(nullptr));
    switch_off(static_cast<host::MiniMapItem*>(nullptr));
    const auto guides = with.rt->find_all<TaskGuide>();
    if (guides.empty()) {
        state.SkipWithError("the house has no task guide");
        return;
    }
    long k = 0;
    double with_s = 0, without_s = 0, guide_s = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        with.frame(k);
        with_s += seconds_since(start);
        start = std::chrono::steady_clock::now();
        without.frame(k);
        without_s += seconds_since(start);
        // One more of the guide's frames apart from the house's, as the camera cast is timed:
        // its own cost, which the difference of two whole frames hides in their noise.
        start = std::chrono::steady_clock::now();
        guides.front()->on_tick();
        guide_s += seconds_since(start);
        ++k;
    }
    state.counters["per_frame"] = with_s / static_cast<double>(k);
    state.counters["without"] = without_s / static_cast<double>(k);
    state.counters["share"] = (with_s - without_s) / without_s;
    state.counters["per_guide"] = guide_s / static_cast<double>(k);
    state.counters["guide_share"] = guide_s / with_s;
    state.counters["marked"] = host::current_target(*with.rt) ? 1 : 0;
}

// 2,000 frames are 40 s of play: with the 1.5 s before them, the 0:59 countdown still runs.
void sizes(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Arg(10)->Arg(100)->Arg(1000)->Iterations(2000)->Repetitions(5)->UseRealTime();
    b->ReportAggregatesOnly(true);
}

// The chore's own world, without extra boxes: 40 s of play, inside the laundry's 1:59 countdown
// with the way to the shirt before it and the groceries' 2:59 with the way to the car; the fence
// has no countdown.
void own_world(benchmark::internal::Benchmark* b) {
    b->Arg(0)->Iterations(2000)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
}

}  // namespace

BENCHMARK(BM_House_BareStep)->Apply(sizes);
BENCHMARK(BM_House_Frame)->Apply(sizes);
BENCHMARK(BM_House_CameraCast)->Apply(sizes);
BENCHMARK(BM_House_WayFindingFrame)->Apply(own_world);
BENCHMARK(BM_House_LaundryBareStep)->Apply(own_world);
BENCHMARK(BM_House_LaundryFrame)->Apply(own_world);
BENCHMARK(BM_House_FenceBareStep)->Apply(own_world);
BENCHMARK(BM_House_FenceFrame)->Apply(own_world);
BENCHMARK(BM_House_DriveBareStep)->Apply(own_world);
BENCHMARK(BM_House_DriveFrame)->Apply(own_world);
BENCHMARK(BM_House_DriveNoLineFrame)->Apply(own_world);
