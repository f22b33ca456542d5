#pragma once
// Draws the guidance line from its object to a target along the walkable route: every frame it
// gives the agent the target's position and, while the agent has a path, lays the line over the
// path's corners, starting at its own object. Off (IsDrawPath false), the line keeps what it
// showed last.
#include "host/components/line_renderer.hpp"
#include "host/components/nav_mesh.hpp"
#include "host/host.hpp"

class CustomController : public host::Component {
public:
    host::Ref<host::NavMeshAgent> navaAgent;
    host::Ref<host::LineRenderer> lineRenderer;
    host::Ref<host::Object> target;
    bool IsDrawPath = true;

    void on_tick() override;

    static void describe(host::TypeBuilder<CustomController>& t);
};
