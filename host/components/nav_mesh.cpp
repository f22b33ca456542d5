/*
 * Gathers what a navigation mesh is built from, and walks agents along the paths found on it. The
 * gathering turns the settings and the box colliders that stand still into one input. An agent
 * remembers a wanted destination; each tick it refreshes the corners from its foot to there, moves
 * its object along them by the frame's game time, and refreshes them again. The last answer is
 * kept with its mesh version and end points, which decide whether navigation is asked anew.
 */
#include <cmath>
#include <numbers>

#include "host/components/collider.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/components/rigid_body.hpp"
#include "host/quote.hpp"
#include "host/runtime.hpp"

namespace host {

namespace {

bool finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Whether the object or an ancestor has a live rigid body: its colliders move with it.
bool moves(const Object& o) {
    for (const Object* at = &o; at; at = at->parent())
        if (const auto* body = at->get_component<RigidBody>();
            body && body->is_active_and_enabled())
            return true;
    return false;
}

// Each designer value of NavMeshSettings: the mesh's value it sets, and its rule.
struct Setting {
    const char* field;
    float NavMeshSettings::*value;
    float NavMeshParams::*param;
    std::string (*problem)(const float&);
};
// A new mesh value needs a row here: the gathering loop copies only what this table lists.
constexpr Setting settings[] = {
    {"agent_radius", &NavMeshSettings::agent_radius, &NavMeshParams::agent_radius,
     &NavMeshSettings::length_problem},
    {"agent_height", &NavMeshSettings::agent_height, &NavMeshParams::agent_height,
     &NavMeshSettings::length_problem},
    {"agent_max_climb", &NavMeshSettings::agent_max_climb, &NavMeshParams::agent_max_climb,
     &NavMeshSettings::length_problem},
    {"agent_max_slope", &NavMeshSettings::agent_max_slope, &NavMeshParams::agent_max_slope,
     &NavMeshSettings::slope_problem},
    {"cell_size", &NavMeshSettings::cell_size, &NavMeshParams::cell_size,
     &NavMeshSettings::cell_problem},
    {"cell_height", &NavMeshSettings::cell_height, &NavMeshParams::cell_height,
     &NavMeshSettings::cell_problem},
};

}  // namespace

std::string NavMeshSettings::length_problem(const float& metres) {
    // Written so that a NaN fails too.
    if (!(metres > 0 && std::isfinite(metres)))
        return "a navigation setting must be more than 0 m, found " + number_text(metres);
    if (metres > max_length)
        return "an agent's size must be at most " + number_text(max_length) + " m, found " +
               number_text(metres);
    return {};
}

std::string NavMeshSettings::cell_problem(const float& metres) {
    // Tested first because a NaN would pass the range check below, where both comparisons are
    // false for it.
    if (!(metres > 0 && std::isfinite(metres)))
        return "a navigation setting must be more than 0 m, found " + number_text(metres);
    if (metres < min_cell || metres > max_cell)
        return "a cell of the navigation mesh must be from " + number_text(min_cell) + " to " +
               number_text(max_cell) + " m, found " + number_text(metres);
    return {};
}

std::string NavMeshSettings::slope_problem(const float& degrees) {
    if (degrees > 0 && degrees < 90) return {};
    return "the steepest walkable slope must be more than 0 and less than 90 degrees, found " +
           number_text(degrees);
}

NavMeshInput gather_nav_mesh_input(Runtime& rt) {
    NavMeshInput in;
    if (const auto all = rt.find_all<NavMeshSettings>(); !all.empty()) {
        // Only the first settings component counts; with none, the defaults in in.params stand.
        const NavMeshSettings& s = *all.front();
        // A value that breaks its rule is an error line, and the default (in.params') is kept.
        for (const Setting& set : settings) {
            const float value = s.*set.value;
            if (const std::string problem = set.problem(value); !problem.empty())
                rt.log().error(s.object().path() + " [NavMeshSettings]: " + set.field + ": " +
                               problem + "; the mesh is built with " +
                               number_text(in.params.*set.param));
            else
                in.params.*set.param = value;
        }
    }
    for (const Collider* c : rt.find_all<Collider>()) {
        // Triggers, spheres, capsules and boxes carried by a live rigid body add nothing to the
        // mesh.
        if (c->is_trigger || c->shape != Collider::Shape::box || moves(c->object())) continue;
        const Transform& t = c->object().transform();
        const Vec3 scale = t.lossy_scale();
        // A mirrored axis would otherwise give a negative half extent, and the box would be
        // dropped below: size 2 at scale -3 must give 3.
        const Vec3 abs_scale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
        NavBox b{t.transform_point(c->center), c->size * abs_scale * 0.5f, t.rotation()};
        // A box of no size or out of this world is no floor; the physics world reports it.
        if (!finite(b.center) || !finite(b.half) || !(b.half.x > 0 && b.half.y > 0 && b.half.z > 0))
            continue;
        in.boxes.push_back(b);
    }
    return in;
}

// ---- the agent ----

Vec3 NavMeshAgent::foot() const {
    // Paths are asked from the foot, so base_offset comes off here and goes back on when on_tick
    // places the object: height 1.5 with offset 0.5 asks from 1.
    return object().transform().position() - Vec3{0, base_offset, 0};
}

bool NavMeshAgent::set_destination(Vec3 world) {
    wanted_ = true;
    destination_ = world;
    compute();
    return has_path();
}

void NavMeshAgent::SetDestination(Object* target) {
    if (!target) {
        runtime().log().error(object().path() + " [NavMeshAgent]: SetDestination: no target");
        return;
    }
    // Takes the place where the target is now; the agent does not follow it if it moves later.
    set_destination(target->transform().position());
}

void NavMeshAgent::ResetPath() {
    // With no destination wanted, on_tick returns at once and the object stays where it is.
    wanted_ = false;
    computed_ = false;
    status_ = PathStatus::none;
    corners_.clear();
}

void NavMeshAgent::compute() {
    Navigation* nav = runtime().platform().navigation;
    if (!wanted_ || !nav || !finite(destination_)) {
        // The wish itself stays, so the next tick tries again, for instance once there is a
        // navigation.
        status_ = PathStatus::none;
        corners_.clear();
        computed_ = false;
        return;
    }
    // The same question on the same mesh has the same answer: asked again only when something
    // moved by more than a millimetre or the mesh is new.
    const Vec3 from = foot();
    constexpr float still = 1e-3f;
    if (computed_ && computed_on_ == nav->mesh_version() &&
        distance(from, computed_from_) < still && distance(destination_, computed_to_) < still)
        return;
    status_ = nav->find_path(from, destination_, corners_);
    computed_ = true;
    computed_on_ = nav->mesh_version();
    computed_from_ = from;
    computed_to_ = destination_;
}

float NavMeshAgent::remaining_distance() const {
    // Fewer than two corners give 0, so having no path and having arrived read alike.
    float sum = 0;
    for (std::size_t i = 1; i < corners_.size(); ++i)
        sum += distance(corners_[i - 1], corners_[i]);
    return sum;
}

void NavMeshAgent::on_tick() {
    if (!wanted_) return;
    compute();
    // The path is refreshed before this test, so it stays current even when something else moves
    // the object.
    if (!update_position || corners_.size() < 2) return;
    const float left = remaining_distance();
    if (left <= stopping_distance) return;
    // Along the corners, no further than the stopping distance allows.
    float budget = std::fmin(speed * static_cast<float>(runtime().clock().delta_time()),
                             left - stopping_distance);
    Vec3 at = corners_[0];
    Vec3 heading{0, 0, 0};
    // One tick may pass several corners. With a budget of 1.5 and legs of 1 and 2, the first takes
    // 1 and the second 0.5, a quarter of its length.
    for (std::size_t i = 1; i < corners_.size() && budget > 0; ++i) {
        const Vec3 leg = corners_[i] - at;
        const float len = leg.length();
        // Two equal corners would divide by zero in step / len.
        if (len <= 0) continue;
        heading = leg;
        const float step = std::fmin(budget, len);
        at = at + leg * (step / len);
        budget -= step;
    }
    object().transform().set_position(at + Vec3{0, base_offset, 0});
    // The last leg walked sets the facing: yaw 0 looks along +z, 90 along +x. A purely vertical
    // leg has no yaw, so the rotation is kept.
    if (update_rotation && (heading.x != 0 || heading.z != 0)) {
        const float yaw = std::atan2(heading.x, heading.z) * 180.0f / std::numbers::pi_v<float>;
        object().transform().set_rotation(Quat::euler(0, yaw, 0));
    }
    // Once the object has moved a millimetre or more, the corners and remaining distance are
    // worked out from its new position.
    compute();
}

void NavMeshAgent::on_disable() {
    // A path of a disabled agent would be of a mesh that may change meanwhile.
    computed_ = false;
}

}  // namespace host
