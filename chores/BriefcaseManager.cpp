/*
 * Drives a briefcase through the shared furniture helpers, which get the animator, the item list
 * and, on opening, the briefcase's own glow. No open or closed flag is kept here, so each Open or
 * Close runs in full whatever was called before.
 */
#include "chores/BriefcaseManager.hpp"

#include "chores/furniture_contents.hpp"

void BriefcaseManager::on_create() {
    furniture::Show(runtime(), BriefcaseItems, false);
}

void BriefcaseManager::StartGlow() {
    furniture::LightAll(BriefcaseItems_glowOptions);
}

void BriefcaseManager::Open() {
    furniture::Open(runtime(), BriefcaseAnimator, BriefcaseItems, Briefcase_glowOptions);
    StartGlow();
    // Looked up at every opening, so a blocker that has gone since the last one ends in the log
    // instead of a null call.
    if (host::Object* blocker = BriefcaseBlocker.get())
        blocker->set_active(true);
    else
        runtime().log().error(object().path() +
                              " [BriefcaseManager]: opened without a blocker: BriefcaseBlocker "
                              "is not set or its object is gone");
}

void BriefcaseManager::Close() {
    furniture::Close(runtime(), BriefcaseAnimator, BriefcaseItems);
}

void BriefcaseManager::describe(host::TypeBuilder<BriefcaseManager>& t) {
    t.field("BriefcaseAnimator", &BriefcaseManager::BriefcaseAnimator);
    t.field("BriefcaseItems", &BriefcaseManager::BriefcaseItems);
    t.field("BriefcaseItems_glowOptions", &BriefcaseManager::BriefcaseItems_glowOptions);
    t.field("Briefcase_glowOptions", &BriefcaseManager::Briefcase_glowOptions);
    t.field("BriefcaseBlocker", &BriefcaseManager::BriefcaseBlocker);
    t.op("Open", &BriefcaseManager::Open);
    t.op("Close", &BriefcaseManager::Close);
}
