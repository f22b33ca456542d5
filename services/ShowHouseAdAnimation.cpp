/*
 * Button handlers that drive a panel through one animator reference, adPanel. While it is empty
 * they leave the panel alone, yet opening still logs, and closing still asks for the next entry
 * and reports to the mediator if there is one.
 */
#include "services/ShowHouseAdAnimation.hpp"

#include "services/Ads_Mediator.hpp"
#include "services/HouseAdServerData.hpp"

void ShowHouseAdAnimation::OnOpenBtnClick() {
    if (host::Animator* a = adPanel.get()) {
        a->object().set_active(true);
        a->set_trigger("ShowPanel");
    }
    runtime().log().info("open");
}

void ShowHouseAdAnimation::OnCloseBtnClick() {
    if (host::Animator* a = adPanel.get()) a->set_trigger("HidePanel");
    // The next entry is chosen (and, when cached, already in the panel's picture) before the
    // panel goes, so the hide animation is never seen.
    if (auto* catalogue = object().get_component<HouseAdServerData>()) catalogue->LoadHouseAd();
    DisableAd();
    if (Ads_Mediator* m = Ads_Mediator::Ads_Mediator_instance(runtime()).get())
        m->Show_InHouse_Ad_OnClose_Event();
}

void ShowHouseAdAnimation::DisableAd() {
    host::Animator* a = adPanel.get();
    if (!a) return;
    host::Object& content = a->object();
    content.set_active(false);
    // Content without a parent is hidden alone. OnOpenBtnClick reactivates only the content, so a
    // parent switched off here must be made active elsewhere before the panel can show again.
    if (host::Object* parent = content.parent()) parent->set_active(false);
}

void ShowHouseAdAnimation::describe(host::TypeBuilder<ShowHouseAdAnimation>& t) {
    using S = ShowHouseAdAnimation;
    t.field("adPanel", &S::adPanel);
    t.op("OnOpenBtnClick", &S::OnOpenBtnClick)
        .op("OnCloseBtnClick", &S::OnCloseBtnClick)
        .op("DisableAd", &S::DisableAd);
}
