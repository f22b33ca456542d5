// The controller's designer fields and the operations that buttons and events may call.
#include "core/GameManager.hpp"
#include "core/field_rules.hpp"

// Publishes GameManager to the host under text names, so that data and events can reach it without
// knowing its C++ layout. The state sits in nested groups such as modes, screens and rewards, and
// a field entry gives the text name, the group and the member inside that group; the group is not
// part of the published name. Operations that take no argument go through one table whose pair
// type fixes their signature. Those that need an argument or a particular overload are added
// singly after it, and the queries for scenarios come last through scenario_op.
void GameManager::describe(host::TypeBuilder<GameManager>& t) {
    using G = GameManager;
    // mode switches and screen flags
    t.field("TestMode", &G::modes, &G::Modes::TestMode)
        .field("Endless", &G::modes, &G::Modes::Endless)
        .field("IsOneScene", &G::modes, &G::Modes::IsOneScene);
    // A name reaches its value in two steps: "Debug" goes to the modes group and then to
    // Modes::Debug inside it. When a member moves to another group both pointers have to change,
    // while the text can stay as it is, so users of the name notice nothing.
    t.field("Debug", &G::modes, &G::Modes::Debug)
        .field("IsPlaySimple", &G::modes, &G::Modes::IsPlaySimple)
        .field("ReSet_Prefs", &G::modes, &G::Modes::ReSet_Prefs);
    // These flags share the screens group with the panels below, not the modes group of the
    // switches above.
    t.field("IsMenu", &G::screens, &G::Screens::IsMenu)
        .field("IsLevelSelection", &G::screens, &G::Screens::IsLevelSelection);
    t.field("IsGamePlay", &G::screens, &G::Screens::IsGamePlay)
        .field("IsShop", &G::screens, &G::Screens::IsShop);
    // The balance itself is stored in progress. The MyBalanceDisplay entries further down belong
    // to rewards, so setting one of those does not change the amount.
    t.field("MySelected_Level", &G::progress, &G::Progress::MySelected_Level)
        .field("MyBalance", &G::progress, &G::Progress::MyBalance);
    // panels and widgets
    t.field("Panel_Menu", &G::screens, &G::Screens::Panel_Menu)
        .field("Panel_LevelSelection", &G::screens, &G::Screens::Panel_LevelSelection);
    t.field("Panel_GamePlay", &G::screens, &G::Screens::Panel_GamePlay)
        .field("Panel_Shop", &G::screens, &G::Screens::Panel_Shop);
    t.field("Panel_Settings", &G::screens, &G::Screens::Panel_Settings)
        .field("Panel_Pause", &G::screens, &G::Screens::Panel_Pause);
    t.field("Panel_Exit", &G::screens, &G::Screens::Panel_Exit)
        .field("Panel_Blocker", &G::screens, &G::Screens::Panel_Blocker);
    t.field("Panel_GameComplete", &G::screens, &G::Screens::Panel_GameComplete);
    t.field("Panel_Loading_Overlay", &G::screens, &G::Screens::Panel_Loading_Overlay);
    t.field("Panel_Loading_Camera", &G::screens, &G::Screens::Panel_Loading_Camera);
    t.field("LevelCompleteCharacters", &G::screens, &G::Screens::LevelCompleteCharacters);
    // SetFadeIn and SetFadeOut each pass their own object to Show with true. Neither of them turns
    // the other object off.
    t.field("FadeIn", &G::screens, &G::Screens::FadeIn)
        .field("FadeOut", &G::screens, &G::Screens::FadeOut);
    t.field("Music_Menu", &G::toggles, &G::SettingsToggles::Music_Menu)
        .field("Sound_Menu", &G::toggles, &G::SettingsToggles::Sound_Menu);
    // The compiler does not compare the string with the member, so the two agree only because both
    // are typed alike. Respelling the string would still build, but whatever looks the field up as
    // Vibtate_Menu would no longer find it.
    t.field("Vibtate_Menu", &G::toggles, &G::SettingsToggles::Vibtate_Menu);
    t.field("M_ON", &G::toggles, &G::SettingsToggles::M_ON)
        .field("M_OFF", &G::toggles, &G::SettingsToggles::M_OFF)
        .field("S_ON", &G::toggles, &G::SettingsToggles::S_ON);
    t.field("S_OFF", &G::toggles, &G::SettingsToggles::S_OFF)
        .field("V_ON", &G::toggles, &G::SettingsToggles::V_ON)
        .field("V_OFF", &G::toggles, &G::SettingsToggles::V_OFF);
    t.field("MyStars_Display", &G::rewards, &G::Rewards::MyStars_Display);
    t.field("loading_Percentage_Display", &G::loading, &G::Loading::loading_Percentage_Display);
    t.field("Loading_Bar", &G::loading, &G::Loading::Loading_Bar)
        .field("Loading_Spin", &G::loading, &G::Loading::Loading_Spin);
    // audio
    t.field("Click_Sfx", &G::audio, &G::Audio::Click_Sfx)
        .field("BG_Music", &G::audio, &G::Audio::BG_Music);
    t.field("Complete_Sfx", &G::audio, &G::Audio::Complete_Sfx)
        .field("Fail_Sfx", &G::audio, &G::Audio::Fail_Sfx);
    t.field("Break_Sfx", &G::audio, &G::Audio::Break_Sfx)
        .field("Throw_Sfx", &G::audio, &G::Audio::Throw_Sfx);
    t.field("Pick_Sfx", &G::audio, &G::Audio::Pick_Sfx)
        .field("Alert_Sfx", &G::audio, &G::Audio::Alert_Sfx);
    t.field("Dance_Music", &G::audio, &G::Audio::Dance_Music);
    // highlight, loading, shared
    t.field("GlowMaterial", &G::highlight, &G::Highlight::GlowMaterial)
        .field("GlowMaterialSpeed", &G::highlight, &G::Highlight::GlowMaterialSpeed);
    // GlowDelay is both a setting and the running countdown: GlowPulse lowers it while the alpha
    // is at or below zero and refills it from MaxDelay when it runs out, so the value entered here
    // serves for the first wait alone. The alpha goes on falling meanwhile. With GlowMaterialSpeed
    // 0.5 and MaxDelay 2 it sinks to about -1, then needs 2 more seconds to climb back to zero,
    // which makes about 4 seconds unseen for a delay of 2.
    t.field("GlowDelay", &G::highlight, &G::Highlight::GlowDelay)
        .field("MaxDelay", &G::highlight, &G::Highlight::MaxDelay);
    // Stored in the loading group, together with the bar, the spinner and the percentage display
    // registered earlier.
    t.field("SceneName", &G::loading, &G::Loading::SceneName);
    t.field("_ProgressBar", &G::playWorld, &G::PlayWorld::_ProgressBar)
        .field("ThrowManager", &G::playWorld, &G::PlayWorld::ThrowManager);
    // day plan
    t.field("CatagoryList", &G::plan, &G::Plan::CatagoryList);
    // The four family lists are separate members of Plan, not entries of one collection. A further
    // list needs a new member there as well as a new entry here.
    t.field("MotherRelatedTaskList", &G::plan, &G::Plan::MotherRelatedTaskList)
        .field("FatherRelatedTaskList", &G::plan, &G::Plan::FatherRelatedTaskList);
    t.field("SisterRelatedTaskList", &G::plan, &G::Plan::SisterRelatedTaskList)
        .field("BrotherRelatedTaskList", &G::plan, &G::Plan::BrotherRelatedTaskList);
    t.field("List_TaskToPerform_PerDay", &G::plan, &G::Plan::List_TaskToPerform_PerDay);
    t.field("List_All_Payable_Tasks", &G::plan, &G::Plan::List_All_Payable_Tasks);
    t.field("List_All_Payable_Tasks_catagory", &G::plan, &G::Plan::List_All_Payable_Tasks_catagory);
    t.field("DayCountDisplay_Gameplay", &G::plan, &G::Plan::DayCountDisplay_Gameplay);
    t.field("DayCountDisplay_DayComplete", &G::plan, &G::Plan::DayCountDisplay_DayComplete);
    // These two panels stand among the day plan's fields but are stored in screens. The sections
    // of this method follow topics; the first pointer of an entry tells where its value is kept.
    t.field("Panel_LevelComplete", &G::screens, &G::Screens::Panel_LevelComplete)
        .field("Panel_DayComplete", &G::screens, &G::Screens::Panel_DayComplete);
    t.field("UI_Camera", &G::playWorld, &G::PlayWorld::UI_Camera)
        .field("JoyStick", &G::playWorld, &G::PlayWorld::JoyStick)
        .field("TouchPad", &G::playWorld, &G::PlayWorld::TouchPad);
    t.field("Play_Environment", &G::playWorld, &G::PlayWorld::Play_Environment);
    // level run
    t.field("AllGamePlay_Levels", &G::run, &G::LevelRun::AllGamePlay_Levels);
    // One chain may cross groups, since each entry names its own: MyPlayer is in playWorld, the
    // next two are in run.
    t.field("MyPlayer", &G::playWorld, &G::PlayWorld::MyPlayer)
        .field("taskList_Obj", &G::run, &G::LevelRun::taskList_Obj)
        .field("Instruction_Obj", &G::run, &G::LevelRun::Instruction_Obj);
    t.field("StartGame", &G::run, &G::LevelRun::StartGame)
        .field("Panel_Story", &G::screens, &G::Screens::Panel_Story)
        .field("StoryText", &G::run, &G::LevelRun::StoryText);
    t.field("Panel_Controls", &G::screens, &G::Screens::Panel_Controls)
        .field("Panel_Tutorial", &G::screens, &G::Screens::Panel_Tutorial);
    t.field("Panel_LevelFailed", &G::screens, &G::Screens::Panel_LevelFailed)
        .field("Panel_LevelDraw", &G::screens, &G::Screens::Panel_LevelDraw);
    // TimeDown and its display are in countdown, but TaskDown is in run. Code that resets or
    // copies one of these groups as a whole leaves the other mode's field untouched.
    t.field("TimeDown", &G::countdown, &G::Countdown::TimeDown)
        .field("TimeDown_Display", &G::countdown, &G::Countdown::TimeDown_Display)
        .field("TaskDown", &G::run, &G::LevelRun::TaskDown);
    t.field("Msgs", &G::run, &G::LevelRun::Msgs);
    // The fourth argument attaches a rule function from field_rules to the field. Of the fields
    // registered here, seconds, minutes and MaxGems have such a rule; the rest are published
    // without one, so code that reads them cannot count on a checked range.
    t.field("seconds", &G::countdown, &G::Countdown::seconds,
            &field_rules::countdown_seconds_problem);
    // Minutes are judged by a different function from seconds, so a change to the limits of the
    // countdown may have to be made in both rules.
    t.field("minutes", &G::countdown, &G::Countdown::minutes,
            &field_rules::countdown_minutes_problem);
    t.field("Counter_Image", &G::countdown, &G::Countdown::Counter_Image)
        .field("Counter_Texture", &G::countdown, &G::Countdown::Counter_Texture);
    // CollisionCount is kept with the level run, although it is registered here among the fields
    // of the stars group.
    t.field("CalculateStars", &G::stars, &G::Stars::CalculateStars)
        .field("CollisionCount", &G::run, &G::LevelRun::CollisionCount);
    t.field("star1", &G::stars, &G::Stars::star1)
        .field("star2", &G::stars, &G::Stars::star2)
        .field("star3", &G::stars, &G::Stars::star3);
    t.field("PreviousTime", &G::stars, &G::Stars::PreviousTime)
        .field("CurrentTime", &G::stars, &G::Stars::CurrentTime)
        .field("TotalTime", &G::stars, &G::Stars::TotalTime);
    t.field("bestTime", &G::stars, &G::Stars::bestTime)
        .field("star1Level", &G::stars, &G::Stars::star1Level);
    // star1Level, star2Level and star3Level are different members from star1, star2 and star3
    // above. Both sets live in the stars group, so swapping two near names may still compile.
    t.field("star2Level", &G::stars, &G::Stars::star2Level)
        .field("star3Level", &G::stars, &G::Stars::star3Level);
    t.field("PlayerCollectControl", &G::playWorld, &G::PlayWorld::PlayerCollectControl);
    // rewards and shop
    t.field("MyBalanceDisplay_DayComplete", &G::rewards, &G::Rewards::MyBalanceDisplay_DayComplete);
    t.field("MyBalanceDisplay_Gameplay", &G::rewards, &G::Rewards::MyBalanceDisplay_Gameplay);
    t.field("MyBalanceDisplay_LevelComplete", &G::rewards,
            &G::Rewards::MyBalanceDisplay_LevelComplete);
    t.field("MyBalanceDisplay_LevelFailed", &G::rewards, &G::Rewards::MyBalanceDisplay_LevelFailed);
    t.field("MyBalanceDisplay_LevelRevive", &G::rewards, &G::Rewards::MyBalanceDisplay_LevelRevive);
    // LevelComplete and LevelDraw have a reward field beside their balance field. DayComplete,
    // Gameplay, LevelFailed and LevelRevive have a balance field alone.
    t.field("RewardDisplay_LevelComplete", &G::rewards, &G::Rewards::RewardDisplay_LevelComplete);
    t.field("MyBalanceDisplay_LevelDraw", &G::rewards, &G::Rewards::MyBalanceDisplay_LevelDraw);
    t.field("RewardDisplay_LevelDraw", &G::rewards, &G::Rewards::RewardDisplay_LevelDraw);
    t.field("Gem", &G::rewards, &G::Rewards::Gem)
        .field("Gem_Start_Pos", &G::rewards, &G::Rewards::Gem_Start_Pos)
        .field("Gem_End_Pos", &G::rewards, &G::Rewards::Gem_End_Pos);
    // Carries a rule function like the two countdown fields, here one for the number of gems.
    t.field("MaxGems", &G::rewards, &G::Rewards::MaxGems, &field_rules::gem_count_problem);
    t.field("LevelButton", &G::levelSelection, &G::LevelSelection::LevelButton)
        .field("Level_Tray", &G::levelSelection, &G::LevelSelection::Level_Tray)
        .field("IsOneSided", &G::levelSelection, &G::LevelSelection::IsOneSided);
    t.field("LockAll_Levels", &G::levelSelection, &G::LevelSelection::LockAll_Levels)
        .field("UnlockAll_Levels", &G::levelSelection, &G::LevelSelection::UnlockAll_Levels);
    // The switch and its number are two fields, so entering a value in LevelsToUnlock does not
    // turn Unlock_LimitedLevels on.
    t.field("Unlock_LimitedLevels", &G::levelSelection, &G::LevelSelection::Unlock_LimitedLevels)
        .field("LevelsToUnlock", &G::levelSelection, &G::LevelSelection::LevelsToUnlock);
    t.field("ItemButton", &G::shop, &G::ShopItems::ItemButton)
        .field("Item_Tray", &G::shop, &G::ShopItems::Item_Tray);
    t.field("LockAll_Items", &G::shop, &G::ShopItems::LockAll_Items)
        .field("UnlockAll_Items", &G::shop, &G::ShopItems::UnlockAll_Items);
    // The shop repeats the pattern of the level fields with members of its own in the shop group;
    // setting the level switches has no effect on these.
    t.field("Unlock_LimitedItems", &G::shop, &G::ShopItems::Unlock_LimitedItems)
        .field("ItemsToUnlock", &G::shop, &G::ShopItems::ItemsToUnlock);
    // The prices are in shopState, while the field for the price text is in shop with the other
    // item widgets. The two group pointers are easy to mix up here.
    t.field("PriceList", &G::shopState, &G::ShopState::PriceList)
        .field("ItemPrice_Text", &G::shop, &G::ShopItems::ItemPrice_Text);
    t.field("ItemUnlocked_Popup", &G::shop, &G::ShopItems::ItemUnlocked_Popup)
        .field("UnlockedItem_Image", &G::shop, &G::ShopItems::UnlockedItem_Image);
    t.field("ItemUnlocked_Texture", &G::shop, &G::ShopItems::ItemUnlocked_Texture);

    // screens, menus, overlays, settings
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (G::*)()>>{
             {"EnableMainMenu", &G::EnableMainMenu},
             {"EnableLevelSelection", &G::EnableLevelSelection},
             {"EnableGamePlay", &G::EnableGamePlay},
             {"EnableShop", &G::EnableShop},
             {"DisableShop", &G::DisableShop},
             {"Play", &G::Play},
             {"Play_LevelSelection", &G::Play_LevelSelection},
             {"Shop", &G::Shop},
             {"LevelSelectionClose", &G::LevelSelectionClose},
             {"InventoryClose", &G::InventoryClose},
             {"PlayNext", &G::PlayNext},
             {"Setting", &G::Setting},
             {"SettingClose", &G::SettingClose},
             {"Pause", &G::Pause},
             {"Pause_Resume", &G::Pause_Resume},
             {"EscapeHandler", &G::EscapeHandler},
             {"ExitYes", &G::ExitYes},
             {"ExitNo", &G::ExitNo},
             {"MusicHandler", &G::MusicHandler},
             {"SoundHandler", &G::SoundHandler},
             {"VibrationHandler", &G::VibrationHandler},
             {"SettingsStatus", &G::SettingsStatus},
             {"play_ClickSound", &G::play_ClickSound},
             {"StopAllAudio", &G::StopAllAudio},
             {"play_Throw", &G::play_Throw},
             {"play_Pick", &G::play_Pick},
             {"play_Break", &G::play_Break},
             {"SetFadeIn", &G::SetFadeIn},
             {"SetFadeOut", &G::SetFadeOut},
             {"RateUs", &G::RateUs},
             {"MoreGames", &G::MoreGames},
             {"Set_GamePlay", &G::Set_GamePlay},
             {"TimeDown_Calculation", &G::TimeDown_Calculation},
             {"Task_Calculation", &G::Task_Calculation},
             {"UpdateAllCashText", &G::UpdateAllCashText},
             {"CheckProgress", &G::CheckProgress},
             {"TaskCompleted", &G::TaskCompleted},
             {"NextTask", &G::NextTask},
             {"DayCompleted", &G::DayCompleted},
             {"RsetLevels", &G::RsetLevels},
             {"Start_Game", &G::Start_Game},
             {"Show_Story", &G::Show_Story},
             {"Story_Ok", &G::Story_Ok},
             {"SetObjectToGlow", &G::SetObjectToGlow},
             {"TimeMode", &G::TimeMode},
             {"TaskMode", &G::TaskMode},
             {"GameOver", &G::GameOver},
             {"LevelComplete", &G::LevelComplete},
             {"LevelDraw", &G::LevelDraw},
             {"SetNextlevel", &G::SetNextlevel},
             {"StarStatus", &G::StarStatus},
             {"Continue", &G::Continue},
             {"RewardSuccess", &G::RewardSuccess},
             {"RewardFail", &G::RewardFail},
             {"AnimateGems", &G::AnimateGems},
             {"IncreaseLevel", &G::IncreaseLevel},
             {"DecreaseLevel", &G::DecreaseLevel},
             {"UnlockRandom", &G::UnlockRandom}})
        t.op(name, fn);
    // From here on operations are added one by one. The table above holds only void methods
    // without parameters, so a method with an argument cannot join it. Its fixed pointer type also
    // settles which form of GameOver, LevelComplete and LevelDraw is meant there, because those
    // names have a float form as well.
    t.op("Play_Audio", &G::Play_Audio).op("Stop_Audio", &G::Stop_Audio);
    // Both take the camera to switch and ignore null. They change the camera's own enabled flag
    // and do not activate or deactivate its object.
    t.op("TurnOn_MainCamera", &G::TurnOn_MainCamera)
        .op("TurnOff_MainCamera", &G::TurnOff_MainCamera);
    // EnableObject also has overloads for an ObjectArray and an ObjectList, so its bare address
    // would be ambiguous. The cast publishes the single-object form, which does nothing when given
    // null; the other two remain for C++ callers.
    t.op("EnableObject", static_cast<void (G::*)(host::Object*)>(&G::EnableObject));
    t.op("DisableObject", static_cast<void (G::*)(host::Object*)>(&G::DisableObject));
    // The call returns before the object changes: it starts a routine that waits one second of
    // game time and then calls EnableObject.
    t.op("EnableObject_Delay", static_cast<void (G::*)(host::Object*)>(&G::EnableObject_Delay));
    // The delayed routines do not cancel or check for one another. An enable asked for at 5.0
    // seconds and a disable at 5.4 act at about 6.0 and 6.4, so the object ends up off.
    t.op("DisableObject_Delay", static_cast<void (G::*)(host::Object*)>(&G::DisableObject_Delay));
    // LoadScene is published twice under one name, here for a scene number and next for a string.
    // The argument's type is what tells them apart, so both casts are needed.
    t.op("LoadScene", static_cast<void (G::*)(int)>(&G::LoadScene));
    t.op("LoadScene", static_cast<void (G::*)(const std::string&)>(&G::LoadScene));
    t.op("Load", &G::Load);
    t.op("SubTaskComplete", &G::SubTaskComplete).op("Show_Message", &G::Show_Message);
    t.op("CashReward", &G::CashReward).op("StarReward", &G::StarReward);
    t.op("ClickResponce_Level", &G::ClickResponce_Level)
        .op("ClickResponce_Item", &G::ClickResponce_Item);
    t.op("Next", &G::Next).op("Previous", &G::Previous);
    // Adds the float form under a name that the table has already given to the form without an
    // argument. Both entries have to stay for callers of either kind; the same holds for the next
    // two.
    t.op("GameOver", static_cast<void (G::*)(float)>(&G::GameOver));
    t.op("LevelComplete", static_cast<void (G::*)(float)>(&G::LevelComplete));
    t.op("LevelDraw", static_cast<void (G::*)(float)>(&G::LevelDraw));
    t.op("Ad_Handler", &G::Ad_Handler);
    // What a scenario asks the controller: the times the result screens show (a level's best
    // from the store, the countdown now, the level's whole time) and whether the day plan is laid.
    t.scenario_op("ReadBestTime", static_cast<std::string (G::*)(int) const>(&G::ReadBestTime));
    t.scenario_op("ReadCurrentTIme", &G::ReadCurrentTIme)
        .scenario_op("ReadTotalTime", &G::ReadTotalTime)
        .scenario_op("HasPlan", &G::HasPlan);
}
