#include "core/game_types.hpp"

#include "chores/FadeControl.hpp"
#include "chores/FootStepManager.hpp"
#include "chores/GlowOptions.hpp"
#include "chores/HitEffect.hpp"
#include "chores/Instruction_Script.hpp"
#include "chores/Level_Settings.hpp"
#include "chores/SubTaskHandler.hpp"
#include "chores/TutorialHandler.hpp"
#include "chores/TutorialTriggerHandler.hpp"
#include "chores/chore_tasks.hpp"
#include "chores/self_Destruct.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "chores/validateMe.hpp"
#include "core/GameManager.hpp"
#include "core/Script_ModeSelection.hpp"
#include "core/StaticVariables.hpp"
#include "world/MoveSimpleUIElement.hpp"

void register_game_types(host::TypeRegistry& r) {
    r.add<GameManager>("GameManager");
    r.add<StaticVariables>("StaticVariables");
    r.add<GlowOptions>("GlowOptions");
    r.add<Level_Settings>("Level_Settings");
    r.add<SubTaskHandler>("SubTaskHandler");
    r.add<Instruction_Script>("Instruction_Script");
    r.add<TutorialTriggerHandler>("TutorialTriggerHandler");
    r.add<TutorialHandler>("TutorialHandler");
    r.add<FadeControl>("FadeControl");
    register_chore_tasks(r);
    r.add<vWeaponConstrain>("vWeaponConstrain");
    r.add<HitEffect>("HitEffect");
    r.add<FootStepManager>("FootStepManager");
    r.add<self_Destruct>("self_Destruct");
    r.add<validateMe>("validateMe");
    r.add<Script_ModeSelection>("Script_ModeSelection");
    r.add<MoveSimpleUIElement>("MoveSimpleUIElement");
    r.add<AnimateSpriteSheet>("AnimateSpriteSheet");
}
