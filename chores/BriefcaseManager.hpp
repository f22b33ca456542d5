#pragma once
// A briefcase and what it holds. The contents are hidden at creation. Opening shows them, takes
// the briefcase's own glow away, lights the contents and activates the blocker; closing hides the
// contents and leaves the blocker on and their glow in place. Every opening lights the contents
// again (the glow has no test for a copy already there), so a second opening gives each content
// renderer a second glow entry.
#include <vector>

#include "chores/GlowOptions.hpp"
#include "core/GameManager.hpp"
#include "host/host.hpp"

class BriefcaseManager : public host::Component {
public:
    host::Ref<host::Animator> BriefcaseAnimator;
    ObjectList BriefcaseItems;
    std::vector<host::Ref<GlowOptions>> BriefcaseItems_glowOptions;
    host::Ref<GlowOptions> Briefcase_glowOptions;
    host::Ref<host::Object> BriefcaseBlocker;

    void on_create() override;

    /// Without a BriefcaseBlocker (never set, or gone) the rest of the opening still runs and
    /// the log gets an error naming the briefcase.
    void Open();
    void Close();

    static void describe(host::TypeBuilder<BriefcaseManager>& t);

private:
    void StartGlow();
};
