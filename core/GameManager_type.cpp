// The controller's designer fields and the operations that buttons and events may call.
#include "core/GameManager.hpp"
#include "core/field_rules.hpp"

void GameManager::describe(host::TypeBuilder<GameManager>& t) {
    using G = GameManager;
    // mode switches and screen flags
    t.field("TestMode", &G::TestMode)
        .field("Endless", &G::Endless)
        .field("IsOneScene", &G::IsOneScene);
    t.field("Debug", &G::Debug)
        .field("IsPlaySimple", &G::IsPlaySimple)
        .field("ReSet_Prefs", &G::ReSet_Prefs);
    t.field("IsMenu", &G::IsMenu).field("IsLevelSelection", &G::IsLevelSelection);
    t.field("IsGamePlay", &G::IsGamePlay).field("IsShop", &G::IsShop);
    t.field("MySelected_Level", &G::MySelected_Level).field("MyBalance", &G::MyBalance);
    // panels and widgets
    t.field("Panel_Menu", &G::Panel_Menu).field("Panel_LevelSelection", &G::Panel_LevelSelection);
    t.field("Panel_GamePlay", &G::Panel_GamePlay).field("Panel_Shop", &G::Panel_Shop);
    t.field("Panel_Settings", &G::Panel_Settings).field("Panel_Pause", &G::Panel_Pause);
    t.field("Panel_Exit", &G::Panel_Exit).field("Panel_Blocker", &G::Panel_Blocker);
    t.field("Panel_GameComplete", &G::Panel_GameComplete);
    t.field("Panel_Loading_Overlay", &G::Panel_Loading_Overlay);
    t.field("Panel_Loading_Camera", &G::Panel_Loading_Camera);
    t.field("LevelCompleteCharacters", &G::LevelCompleteCharacters);
    t.field("FadeIn", &G::FadeIn).field("FadeOut", &G::FadeOut);
    t.field("Music_Menu", &G::Music_Menu).field("Sound_Menu", &G::Sound_Menu);
    t.field("Vibtate_Menu", &G::Vibtate_Menu);
    t.field("M_ON", &G::M_ON).field("M_OFF", &G::M_OFF).field("S_ON", &G::S_ON);
    t.field("S_OFF", &G::S_OFF).field("V_ON", &G::V_ON).field("V_OFF", &G::V_OFF);
    t.field("MyStars_Display", &G::MyStars_Display);
    t.field("loading_Percentage_Display", &G::loading_Percentage_Display);
    t.field("Loading_Bar", &G::Loading_Bar).field("Loading_Spin", &G::Loading_Spin);
    // audio
    t.field("Click_Sfx", &G::Click_Sfx).field("BG_Music", &G::BG_Music);
    t.field("Complete_Sfx", &G::Complete_Sfx).field("Fail_Sfx", &G::Fail_Sfx);
    t.field("Break_Sfx", &G::Break_Sfx).field("Throw_Sfx", &G::Throw_Sfx);
    t.field("Pick_Sfx", &G::Pick_Sfx).field("Alert_Sfx", &G::Alert_Sfx);
    t.field("Dance_Music", &G::Dance_Music);
    // highlight, loading, shared
    t.field("GlowMaterial", &G::GlowMaterial).field("GlowMaterialSpeed", &G::GlowMaterialSpeed);
    t.field("GlowDelay", &G::GlowDelay).field("MaxDelay", &G::MaxDelay);
    t.field("SceneName", &G::SceneName);
    t.field("_ProgressBar", &G::_ProgressBar).field("ThrowManager", &G::ThrowManager);
    // day plan
    t.field("CatagoryList", &G::CatagoryList);
    t.field("MotherRelatedTaskList", &G::MotherRelatedTaskList)
        .field("FatherRelatedTaskList", &G::FatherRelatedTaskList);
    t.field("SisterRelatedTaskList", &G::SisterRelatedTaskList)
        .field("BrotherRelatedTaskList", &G::BrotherRelatedTaskList);
    t.field("List_TaskToPerform_PerDay", &G::List_TaskToPerform_PerDay);
    t.field("List_All_Payable_Tasks", &G::List_All_Payable_Tasks);
    t.field("List_All_Payable_Tasks_catagory", &G::List_All_Payable_Tasks_catagory);
    t.field("DayCountDisplay_Gameplay", &G::DayCountDisplay_Gameplay);
    t.field("DayCountDisplay_DayComplete", &G::DayCountDisplay_DayComplete);
    t.field("Panel_LevelComplete", &G::Panel_LevelComplete)
        .field("Panel_DayComplete", &G::Panel_DayComplete);
    t.field("UI_Camera", &G::UI_Camera)
        .field("JoyStick", &G::JoyStick)
        .field("TouchPad", &G::TouchPad);
    t.field("Play_Environment", &G::Play_Environment);
    // level run
    t.field("AllGamePlay_Levels", &G::AllGamePlay_Levels);
    t.field("MyPlayer", &G::MyPlayer)
        .field("taskList_Obj", &G::taskList_Obj)
        .field("Instruction_Obj", &G::Instruction_Obj);
    t.field("StartGame", &G::StartGame)
        .field("Panel_Story", &G::Panel_Story)
        .field("StoryText", &G::StoryText);
    t.field("Panel_Controls", &G::Panel_Controls).field("Panel_Tutorial", &G::Panel_Tutorial);
    t.field("Panel_LevelFailed", &G::Panel_LevelFailed)
        .field("Panel_LevelDraw", &G::Panel_LevelDraw);
    t.field("TimeDown", &G::TimeDown)
        .field("TimeDown_Display", &G::TimeDown_Display)
        .field("TaskDown", &G::TaskDown);
    t.field("Msgs", &G::Msgs);
    t.field("seconds", &G::seconds, &field_rules::countdown_seconds_problem);
    t.field("minutes", &G::minutes, &field_rules::countdown_minutes_problem);
    t.field("Counter_Image", &G::Counter_Image).field("Counter_Texture", &G::Counter_Texture);
    t.field("CalculateStars", &G::CalculateStars).field("CollisionCount", &G::CollisionCount);
    t.field("star1", &G::star1).field("star2", &G::star2).field("star3", &G::star3);
    t.field("PreviousTime", &G::PreviousTime)
        .field("CurrentTime", &G::CurrentTime)
        .field("TotalTime", &G::TotalTime);
    t.field("bestTime", &G::bestTime).field("star1Level", &G::star1Level);
    t.field("star2Level", &G::star2Level).field("star3Level", &G::star3Level);
    t.field("PlayerCollectControl", &G::PlayerCollectControl);
    // rewards and shop
    t.field("MyBalanceDisplay_DayComplete", &G::MyBalanceDisplay_DayComplete);
    t.field("MyBalanceDisplay_Gameplay", &G::MyBalanceDisplay_Gameplay);
    t.field("MyBalanceDisplay_LevelComplete", &G::MyBalanceDisplay_LevelComplete);
    t.field("MyBalanceDisplay_LevelFailed", &G::MyBalanceDisplay_LevelFailed);
    t.field("MyBalanceDisplay_LevelRevive", &G::MyBalanceDisplay_LevelRevive);
    t.field("Gem", &G::Gem)
        .field("Gem_Start_Pos", &G::Gem_Start_Pos)
        .field("Gem_End_Pos", &G::Gem_End_Pos);
    t.field("MaxGems", &G::MaxGems, &field_rules::gem_count_problem);
    t.field("LevelButton", &G::LevelButton)
        .field("Level_Tray", &G::Level_Tray)
        .field("IsOneSided", &G::IsOneSided);
    t.field("LockAll_Levels", &G::LockAll_Levels).field("UnlockAll_Levels", &G::UnlockAll_Levels);
    t.field("Unlock_LimitedLevels", &G::Unlock_LimitedLevels)
        .field("LevelsToUnlock", &G::LevelsToUnlock);
    t.field("ItemButton", &G::ItemButton).field("Item_Tray", &G::Item_Tray);
    t.field("LockAll_Items", &G::LockAll_Items).field("UnlockAll_Items", &G::UnlockAll_Items);
    t.field("Unlock_LimitedItems", &G::Unlock_LimitedItems)
        .field("ItemsToUnlock", &G::ItemsToUnlock);
    t.field("PriceList", &G::PriceList).field("ItemPrice_Text", &G::ItemPrice_Text);
    t.field("ItemUnlocked_Popup", &G::ItemUnlocked_Popup)
        .field("UnlockedItem_Image", &G::UnlockedItem_Image);
    t.field("ItemUnlocked_Texture", &G::ItemUnlocked_Texture);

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
    t.op("Play_Audio", &G::Play_Audio).op("Stop_Audio", &G::Stop_Audio);
    t.op("TurnOn_MainCamera", &G::TurnOn_MainCamera)
        .op("TurnOff_MainCamera", &G::TurnOff_MainCamera);
    t.op("EnableObject", static_cast<void (G::*)(host::Object*)>(&G::EnableObject));
    t.op("DisableObject", static_cast<void (G::*)(host::Object*)>(&G::DisableObject));
    t.op("EnableObject_Delay", static_cast<void (G::*)(host::Object*)>(&G::EnableObject_Delay));
    t.op("DisableObject_Delay", static_cast<void (G::*)(host::Object*)>(&G::DisableObject_Delay));
    t.op("LoadScene", static_cast<void (G::*)(int)>(&G::LoadScene));
    t.op("LoadScene", static_cast<void (G::*)(const std::string&)>(&G::LoadScene));
    t.op("Load", &G::Load);
    t.op("SubTaskComplete", &G::SubTaskComplete).op("Show_Message", &G::Show_Message);
    t.op("CashReward", &G::CashReward).op("StarReward", &G::StarReward);
    t.op("ClickResponce_Level", &G::ClickResponce_Level)
        .op("ClickResponce_Item", &G::ClickResponce_Item);
    t.op("Next", &G::Next).op("Previous", &G::Previous);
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
