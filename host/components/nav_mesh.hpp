#pragma once
// The scene's navigation settings and the agents that find their way on its mesh (see
// host/platform/navigation.hpp). Both work on whatever navigation world the platform has; without
// one, or on a scene without a mesh, an agent has no path.
#include <cstdint>
#include <string>
#include <vector>

#include "host/component.hpp"
#include "host/field_rules.hpp"
#include "host/math.hpp"
#include "host/platform/navigation.hpp"
#include "host/type_registry.hpp"

namespace host {

/// The designer's values for the scene's navigation mesh, read when the scene has loaded; the
/// first live one in the scene counts. Without one the defaults of NavMeshParams apply.
class NavMeshSettings : public Component {
public:
    float agent_radius = NavMeshParams{}.agent_radius;
    float agent_height = NavMeshParams{}.agent_height;
    float agent_max_climb = NavMeshParams{}.agent_max_climb;
    float agent_max_slope = NavMeshParams{}.agent_max_slope;
    float cell_size = NavMeshParams{}.cell_size;
    float cell_height = NavMeshParams{}.cell_height;

    /// The agent's sizes are more than 0 and at most this many metres.
    static constexpr float max_length = 100;
    /// The mesh's cells are from min_cell to max_cell metres: finer ones would take more memory
    /// and time than any scene is worth (the height field grows with the inverse square of the cell
    /// size), coarser ones would miss every doorway.
    static constexpr float min_cell = 0.01f;
    static constexpr float max_cell = 10;

    /// What is wrong with a length, a cell size or a slope, in words; empty when it is usable.
    static std::string length_problem(const float& metres);
    static std::string cell_problem(const float& metres);
    static std::string slope_problem(const float& degrees);

    static void describe(TypeBuilder<NavMeshSettings>& t) {
        t.field("agent_radius", &NavMeshSettings::agent_radius, &NavMeshSettings::length_problem);
        t.field("agent_height", &NavMeshSettings::agent_height, &NavMeshSettings::length_problem);
        t.field("agent_max_climb", &NavMeshSettings::agent_max_climb,
                &NavMeshSettings::length_problem);
        t.field("agent_max_slope", &NavMeshSettings::agent_max_slope,
                &NavMeshSettings::slope_problem);
        t.field("cell_size", &NavMeshSettings::cell_size, &NavMeshSettings::cell_problem);
        t.field("cell_height", &NavMeshSettings::cell_height, &NavMeshSettings::cell_problem);
    }
};

/// Finds the path from its object to a destination on the scene's mesh and, when
/// `update_position` is on, walks its object along it. The path is worked out again when the
/// destination or the agent moves, or the mesh is rebuilt; the same mesh and points always give
/// the same corners.
class NavMeshAgent : public Component {
public:
    float speed = 3.5f;           // metres per second along the path
    float stopping_distance = 0;  // metres short of the destination where it stops
    float base_offset = 0;        // metres from the mesh up to the object's position
    bool update_position = true;  // walks its object along the path
    bool update_rotation = true;  // turns its object (about y) to where it walks

    /// Asks for a path to `world`; false when there is none.
    bool set_destination(Vec3 world);
    /// The same to an object's world position (an operation levels and events can name).
    void SetDestination(Object* target);
    /// Forgets the path; the agent stands still.
    void ResetPath();

    [[nodiscard]] bool has_path() const { return status_ != PathStatus::none; }
    [[nodiscard]] PathStatus path_status() const { return status_; }
    [[nodiscard]] Vec3 destination() const { return destination_; }
    /// The current path's corners in world space, first at its start, last at its end; empty
    /// without a path.
    [[nodiscard]] const std::vector<Vec3>& corners() const { return corners_; }
    /// Metres left along the path (0 without one).
    [[nodiscard]] float remaining_distance() const;

    void on_tick() override;
    void on_disable() override;

    static void describe(TypeBuilder<NavMeshAgent>& t) {
        t.field("speed", &NavMeshAgent::speed, &negative_problem);
        t.field("stopping_distance", &NavMeshAgent::stopping_distance, &negative_problem);
        t.field("base_offset", &NavMeshAgent::base_offset);
        t.field("update_position", &NavMeshAgent::update_position);
        t.field("update_rotation", &NavMeshAgent::update_rotation);
        t.op("SetDestination", &NavMeshAgent::SetDestination);
        t.op("ResetPath", &NavMeshAgent::ResetPath);
    }

private:
    // Where the path starts: the object's position, down by the base offset.
    [[nodiscard]] Vec3 foot() const;
    void compute();

    bool wanted_ = false;  // a destination was set and not reset
    Vec3 destination_;
    Vec3 computed_from_;
    Vec3 computed_to_;
    bool computed_ = false;          // the path below answers computed_from_ to computed_to_
    std::uint64_t computed_on_ = 0;  // on this mesh version
    PathStatus status_ = PathStatus::none;
    std::vector<Vec3> corners_;
};

/// The live, static, solid box colliders of the runtime's scene (not triggers, not on or under an
/// object with a live rigid body) and the scene's first live NavMeshSettings, as the mesh's input.
/// A setting that is not more than 0 is an error line and its default is used.
[[nodiscard]] NavMeshInput gather_nav_mesh_input(Runtime& rt);

}  // namespace host
