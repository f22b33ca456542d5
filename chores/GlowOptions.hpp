#pragma once
// The highlight of one task object: appends the game's one shared glow material to the object's
// renderers, or takes one copy of it away again. Every lit object pulses with the controller.
#include <vector>

#include "host/host.hpp"

class GlowOptions : public host::Component {
public:
    std::vector<host::Ref<host::MeshRenderer>> all_Renders;
    std::vector<host::Ref<host::Renderer>> all_Renders_Only;
    std::vector<host::Ref<host::SkinnedMeshRenderer>> all_SkinnedRenders;

    void on_create() override;
    void Add_Glowing();
    void Remove_Glowing();

    static void describe(host::TypeBuilder<GlowOptions>& t);

private:
    host::Material* _Glow = nullptr;
};
