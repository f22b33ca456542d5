#include "world/CustomController.hpp"

void CustomController::on_tick() {
    if (!IsDrawPath) return;
    host::NavMeshAgent* agent = navaAgent.get();
    host::Object* to = target.get();
    if (!agent || !to) return;
    agent->set_destination(to->transform().position());
    host::LineRenderer* line = lineRenderer.get();
    if (!line || !agent->has_path()) return;
    const std::vector<host::Vec3>& corners = agent->corners();
    const int n = static_cast<int>(corners.size());
    line->set_position_count(n);
    // A path always has a corner; were it ever empty, the line is simply empty too.
    if (n == 0) return;
    // The line starts at the carrier itself, not at the path's start on the mesh.
    line->set_position(0, object().transform().position());
    for (int i = 1; i < n; ++i)
        line->set_position(i, corners[static_cast<std::size_t>(i)]);
}

void CustomController::describe(host::TypeBuilder<CustomController>& t) {
    using C = CustomController;
    t.field("navaAgent", &C::navaAgent).field("lineRenderer", &C::lineRenderer);
    t.field("target", &C::target).field("IsDrawPath", &C::IsDrawPath);
}
