#pragma once
// The minimap package: markers on the player's map. A marker can be shown (drawn again), can carry
// a footprint trail that appears when the marker starts, and is removed by the "RemoveMiniMapItem"
// message that a finished sub-task sends it.
#include "host/component.hpp"
#include "host/object.hpp"
#include "host/type_registry.hpp"

namespace host {

class MiniMapItem : public Component {
public:
    /// Shown on the map.
    bool visible = true;
    /// Shows footprint_trail when the marker starts.
    bool show_footprints = false;
    Ref<Object> footprint_trail;

    void on_start() override {
        if (show_footprints)
            if (Object* t = footprint_trail.get()) t->set_active(true);
    }
    /// Draws the marker again (and its trail, when it has one).
    void Show() {
        visible = true;
        object().set_active(true);
        if (show_footprints)
            if (Object* t = footprint_trail.get()) t->set_active(true);
    }
    /// Hides the marker and takes it off the map.
    void RemoveMiniMapItem() {
        visible = false;
        if (Object* t = footprint_trail.get()) t->set_active(false);
        object().set_active(false);
    }

    static void describe(TypeBuilder<MiniMapItem>& t) {
        t.field("visible", &MiniMapItem::visible);
        t.field("show_footprints", &MiniMapItem::show_footprints);
        t.field("footprint_trail", &MiniMapItem::footprint_trail);
        t.op("Show", &MiniMapItem::Show);
        t.op("RemoveMiniMapItem", &MiniMapItem::RemoveMiniMapItem);
    }
};

}  // namespace host
