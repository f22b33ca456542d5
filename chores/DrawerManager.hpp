#pragma once
// A drawer and what lies in it. The contents are visible for the first second after creation,
// then hidden; they are lit half a second in, while still in view, and keep glowing hidden, so
// they glow from the moment the drawer opens. Opening shows them and takes the drawer's own glow
// away; closing hides them and does not light the drawer again. The open or closed state is the
// animator's "State" and which contents are active: nothing stops opening an open drawer.
#include <vector>

#include "chores/GlowOptions.hpp"
#include "core/GameManager.hpp"
#include "host/host.hpp"

class DrawerManager : public host::Component {
public:
    host::Ref<host::Animator> DrawerAnimator;
    ObjectList DrawerItems;
    std::vector<host::Ref<GlowOptions>> DrawerItems_glowOptions;
    host::Ref<GlowOptions> Drawer_glowOptions;

    void on_create() override;

    void Open();
    void Close();

    static void describe(host::TypeBuilder<DrawerManager>& t);

private:
    void StartGlow();
    void DisableDrawerItems();
};
