#pragma once
// The cross-promotion panel's open and close controller, on the catalogue's object
// (HouseAdServerData). Opening shows the panel's content and plays its show animation; closing
// (the panel's close control) asks the catalogue for the next entry, hides the content and the
// panel at once and reports the close to the mediator's analytics.
#include "host/components/animator.hpp"
#include "host/host.hpp"

class ShowHouseAdAnimation : public host::Component {
public:
    /// The panel's content, whose animator knows the triggers "ShowPanel" and "HidePanel": the
    /// first child of the catalogue's panel.
    host::Ref<host::Animator> adPanel;

    void OnOpenBtnClick();
    void OnCloseBtnClick();
    /// Hides the panel's content and then its parent.
    void DisableAd();

    static void describe(host::TypeBuilder<ShowHouseAdAnimation>& t);
};
