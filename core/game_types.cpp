/*
 * Fills a type registry with the game's components, from chores and floors to driving, web
 * requests and ads. Types are added either directly, as a class paired with a name, or through
 * three helper functions that receive the same registry. It is one straight run without
 * conditions, so the order of the lines is the order in which types reach the registry. That order
 * matters where a field of one type names another.
 */
#include "core/game_types.hpp"

#include "chores/AwakingHandler.hpp"
#include "chores/BabyRoomFloor.hpp"
#include "chores/BabyWashroomFloor.hpp"
#include "chores/CollectableWhereAbout.hpp"
#include "chores/DustbinManager.hpp"
#include "chores/FadeControl.hpp"
#include "chores/FootStepManager.hpp"
#include "chores/GlowOptions.hpp"
#include "chores/HitEffect.hpp"
#include "chores/HouseFloor.hpp"
#include "chores/Instruction_Script.hpp"
#include "chores/InteractionButtonHandler.hpp"
#include "chores/KidRoomBed.hpp"
#include "chores/KidRoomFloor.hpp"
#include "chores/KidWashroomFloor.hpp"
#include "chores/KitchenFloor.hpp"
#include "chores/Level_Settings.hpp"
#include "chores/PaintingHandler.hpp"
#include "chores/ParentRoomFloor.hpp"
#include "chores/ParentWashroomFloor.hpp"
#include "chores/PourLiquidHandler.hpp"
#include "chores/ShowerTubManager.hpp"
#include "chores/SmartPhoneManager.hpp"
#include "chores/SubTaskHandler.hpp"
#include "chores/TaskGuide.hpp"
#include "chores/ThrowPaintHandler.hpp"
#include "chores/TutorialHandler.hpp"
#include "chores/TutorialTriggerHandler.hpp"
#include "chores/UnplugWireHandler.hpp"
#include "chores/chore_tasks.hpp"
#include "chores/furniture_contents.hpp"
#include "chores/self_Destruct.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "chores/validateMe.hpp"
#include "core/GameManager.hpp"
#include "core/Script_ModeSelection.hpp"
#include "core/StaticVariables.hpp"
#include "services/Ads_Mediator.hpp"
#include "services/HouseAdData.hpp"
#include "services/HouseAdServerData.hpp"
#include "services/ShowHouseAdAnimation.hpp"
#include "services/WebRequests.hpp"
#include "services/WebRequestsExample.hpp"
#include "world/CustomController.hpp"
#include "world/DoorController.hpp"
#include "world/FPS.hpp"
#include "world/IKControl.hpp"
#include "world/MoveSimpleUIElement.hpp"
#include "world/ObstacleController.hpp"
#include "world/ParkingManager.hpp"

// The name is plain text, separate from the template argument, so the compiler does not notice
// when the two differ. Renaming a class leaves its registered name as it was until the text is
// changed too.
void register_game_types(host::TypeRegistry& r) {
    r.add<GameManager>("GameManager");
    // Only the test switch and its level number belong to a component of this type. The shared
    // flags sit in a slot of the runtime and are reached without any instance.
    r.add<StaticVariables>("StaticVariables");
    r.add<GlowOptions>("GlowOptions");
    r.add<Level_Settings>("Level_Settings");
    r.add<SubTaskHandler>("SubTaskHandler");
    r.add<Instruction_Script>("Instruction_Script");
    r.add<TutorialTriggerHandler>("TutorialTriggerHandler");
    r.add<TaskGuide>("TaskGuide");
    r.add<TutorialHandler>("TutorialHandler");
    r.add<FadeControl>("FadeControl");
    // Runs in place: whatever the helper adds comes after FadeControl and before vWeaponConstrain.
    register_chore_tasks(r);
    r.add<vWeaponConstrain>("vWeaponConstrain");
    r.add<HitEffect>("HitEffect");
    r.add<FootStepManager>("FootStepManager");
    r.add<self_Destruct>("self_Destruct");
    r.add<validateMe>("validateMe");
    // The eight floors are separate types with a header each, so another floor type needs its own
    // include above and its own line here.
    r.add<HouseFloor>("HouseFloor");
    r.add<KitchenFloor>("KitchenFloor");
    r.add<KidRoomFloor>("KidRoomFloor");
    r.add<KidWashroomFloor>("KidWashroomFloor");
    r.add<BabyRoomFloor>("BabyRoomFloor");
    r.add<BabyWashroomFloor>("BabyWashroomFloor");
    r.add<ParentRoomFloor>("ParentRoomFloor");
    r.add<ParentWashroomFloor>("ParentWashroomFloor");
    r.add<KidRoomBed>("KidRoomBed");
    r.add<ShowerTubManager>("ShowerTubManager");
    r.add<DustbinManager>("DustbinManager");
    r.add<CollectableWhereAbout>("CollectableWhereAbout");
    r.add<InteractionButtonHandler>("InteractionButtonHandler");
    register_furniture(r);
    r.add<SmartPhoneManager>("SmartPhoneManager");
    // the progress-bar chores
    r.add<PaintingHandler>("PaintingHandler");
    r.add<AwakingHandler>("AwakingHandler");
    r.add<PourLiquidHandler>("PourLiquidHandler");
    r.add<ThrowPaintHandler>("ThrowPaintHandler");
    r.add<UnplugWireHandler>("UnplugWireHandler");
    r.add<Script_ModeSelection>("Script_ModeSelection");
    r.add<MoveSimpleUIElement>("MoveSimpleUIElement");
    r.add<CustomController>("CustomController");
    // No include above bears this type's name; it arrives through one of the other headers, so an
    // include that looks unused may still be needed.
    r.add<AnimateSpriteSheet>("AnimateSpriteSheet");
    register_driving_course(r);
    // the door and obstacle movers
    r.add<ObstacleController>("ObstacleController");
    r.add<DoorController>("DoorController");
    r.add<IKControl>("IKControl");
    r.add<FPS>("FPS");
    r.add<WebRequestsHost>("WebRequestsHost");
    // the cross-promotion catalogue and panel (before the mediator, whose field names the
    // catalogue)
    r.add<HouseAdServerData>("HouseAdServerData");
    r.add<ShowHouseAdAnimation>("ShowHouseAdAnimation");
    r.add<HouseAdData>("HouseAdData");
    // the ad mediator and its two companions
    r.add<Ads_Mediator>("Ads_Mediator");
    // Like Reviews below, this type has no header of its own name among the includes.
    r.add<AnalyticsHandle>("AnalyticsHandle");
    r.add<Reviews>("Reviews");
    r.add<WebRequestsExample>("WebRequestsExample");
}
