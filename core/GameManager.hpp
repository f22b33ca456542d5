#pragma once
// The game controller: one per scene that shows menus or gameplay, reached by every other component
// through Instance. It owns the screen flow and its overlays, the audio and the player's music,
// sound and vibration settings, the helpers that switch world objects now or a second later, scene
// loading behind the loading screen, the pulse of the shared highlight material and the app-store
// links. The day plan, the level run and the rewards are operations of the same class, each in a
// source file of its own.
#include <memory>
#include <string>
#include <vector>

#include "host/host.hpp"
#include "host/packages/collect_control.hpp"

class Level_Settings;
class Instruction_Script;

/// A designer array of world objects (fixed in the level data).
using ObjectArray = std::vector<host::Ref<host::Object>>;
/// A list of world objects built while the game runs; a type of its own so that the helpers can
/// tell an empty list from an empty array.
class ObjectList : public std::vector<host::Ref<host::Object>> {
public:
    using std::vector<host::Ref<host::Object>>::vector;
};

/// Level data writes an ObjectList as it writes any list of objects.
template <>
struct host::FieldTraits<ObjectList> : host::FieldTraits<std::vector<host::Ref<host::Object>>> {};

class GameManager : public host::Component {
public:
    /// The runtime's controller: the first one created; absent once it is destroyed (a new
    /// scene's controller takes over). One per runtime, so two games in a process keep their own.
    [[nodiscard]] static host::Ref<GameManager>& Instance(host::Runtime& rt) {
        return rt.slot<host::InstanceSlot<GameManager>>().instance;
    }

    // The controller's fields are grouped by the concern that uses them, so a reader finds the
    // countdown's, the plan's or the shop's fields together. Level data, field peeks and set steps
    // name each field on its own ("Panel_Menu"), as if it were a member of the controller itself.

    /// How the game is set up to run: test and endless play, one scene or many, the debug
    /// shortcuts, simple play without level selection, and wiping the stored progress at start.
    struct Modes {
        bool TestMode = false;
        bool Endless = false;
        bool IsOneScene = false;
        bool Debug = false;
        bool IsPlaySimple = false;
        bool ReSet_Prefs = false;
    } modes;

    /// The screens and overlays the controller switches between, each a panel of the canvas,
    /// and the flags saying which screen is up.
    struct Screens {
        bool IsMenu = false;
        bool IsLevelSelection = false;
        bool IsGamePlay = false;
        bool IsShop = false;
        host::Ref<host::Object> Panel_Menu, Panel_LevelSelection, Panel_GamePlay, Panel_Shop;
        host::Ref<host::Object> Panel_Settings, Panel_Pause, Panel_Exit, Panel_Blocker;
        host::Ref<host::Object> Panel_GameComplete, Panel_Loading_Overlay, Panel_Loading_Camera;
        host::Ref<host::Object> Panel_LevelComplete, Panel_DayComplete;
        host::Ref<host::Object> Panel_Story, Panel_Controls, Panel_Tutorial;
        host::Ref<host::Object> Panel_LevelFailed, Panel_LevelDraw;
        ObjectArray LevelCompleteCharacters;  // shown on the result screens, away while loading
        host::Ref<host::Object> FadeIn, FadeOut;
    } screens;

    /// The stored progress as this scene last read it: the selected and next level, the level
    /// number shown, the cash balance and the stars.
    struct Progress {
        int MySelected_Level = 0;
        int Upcominglevel = 0;
        int LevelDisplayNo = 0;
        int MyBalance = 0;
        int MyStars = 0;
    } progress;

    /// The settings screen's music, sound and vibration toggles and the on and off pictures
    /// each one shows.
    struct SettingsToggles {
        host::Ref<host::Button> Music_Menu, Sound_Menu, Vibtate_Menu;
        host::Sprite* M_ON = nullptr;
        host::Sprite* M_OFF = nullptr;
        host::Sprite* S_ON = nullptr;
        host::Sprite* S_OFF = nullptr;
        host::Sprite* V_ON = nullptr;
        host::Sprite* V_OFF = nullptr;
    } toggles;

    /// The sounds and music the controller plays itself or for other components.
    struct Audio {
        host::Ref<host::AudioSource> Click_Sfx, BG_Music, Complete_Sfx, Fail_Sfx, Break_Sfx,
            Throw_Sfx, Pick_Sfx, Alert_Sfx, Dance_Music;
    } audio;

    /// The shared highlight material that pulses on whatever the player should use next.
    struct Highlight {
        host::Material* GlowMaterial = nullptr;
        float GlowMaterialSpeed = 1;
        float GlowDelay = 3;
        float MaxDelay = 3;
    } highlight;

    /// The loading screen: the scene being loaded and the percentage, bar and spinner shown.
    struct Loading {
        std::string SceneName;
        host::Ref<host::Text> loading_Percentage_Display;
        host::Ref<host::Image> Loading_Bar, Loading_Spin;
    } loading;

    /// The gameplay's world: the player, the cameras and on-screen controls switched with play,
    /// the environment, and the objects other components reach through the controller.
    struct PlayWorld {
        host::Ref<host::Object> MyPlayer;
        host::Ref<host::CollectControl> PlayerCollectControl;
        host::Ref<host::Object> UI_Camera, JoyStick, TouchPad, Play_Environment;
        host::Ref<host::Image> _ProgressBar;
        host::Ref<host::Object> ThrowManager;
    } playWorld;

    /// The day plan: its inputs from the designer, the plan laid out from them (stored with the
    /// gameplay scene, or built once at the first chore) and where the player is in it.
    struct Plan {
        ObjectList CatagoryList;  // 0 mother, 1 father, 2 sister, 3 brother; children are levels
        ObjectList MotherRelatedTaskList, FatherRelatedTaskList, SisterRelatedTaskList,
            BrotherRelatedTaskList;
        std::vector<int> List_TaskToPerform_PerDay;
        ObjectList List_All_Payable_Tasks;
        ObjectList List_All_Payable_Tasks_catagory;
        int curr_Day_No = 0;
        int curr_Day_Total_Tasks = 0;
        int Start_Index_of_All_Payable_Tasks_List = 0;
        int End_Index_of_All_Payable_Tasks_List = 0;
        int curr_Task_No = 0;
        ObjectList List_Today_Tasks;
        int SubTasks_To_Perform = 0;
        std::vector<host::Ref<Instruction_Script>> SubTaskList;
        host::Ref<host::Text> DayCountDisplay_Gameplay, DayCountDisplay_DayComplete;
    } plan;

    /// The level being played: its settings, the levels to pick from, its story, the sub-task
    /// list and its messages, and whether it ends when every sub-task is done.
    struct LevelRun {
        host::Ref<Level_Settings> LevelSettings;
        ObjectArray AllGamePlay_Levels;  // levels of simple play and level selection, in order
        host::Ref<host::Object> taskList_Obj;
        const host::Template* Instruction_Obj = nullptr;
        host::Ref<host::Button> StartGame;
        host::Ref<host::Text> StoryText;
        bool TaskBased = false;
        host::Ref<host::Object> TaskDown;
        ObjectArray Msgs;  // 0: time is over, 2: hurry up
        int CollisionCount = 0;
    } run;

    /// The level's clock: the count-in pictures before play, then the countdown a timed level
    /// is played against and where it is shown.
    struct Countdown {
        bool TimeBased = false;
        float seconds = 59;
        float minutes = 0;
        host::Ref<host::Object> TimeDown;
        host::Ref<host::Text> TimeDown_Display;
        host::Ref<host::Image> Counter_Image;
        std::vector<host::Sprite*> Counter_Texture;
    } countdown;

    /// The stars a finished level earns and the times shown beside them.
    struct Stars {
        bool CalculateStars = false;
        host::Ref<host::Object> star1, star2, star3;
        host::Ref<host::Text> PreviousTime, CurrentTime, TotalTime;
        std::vector<host::Ref<host::Text>> bestTime;
        ObjectArray star1Level, star2Level, star3Level;
    } stars;

    /// The cash and stars earned: every text showing the balance or the stars, and the gems
    /// that fly to the cash counter when a chore is paid.
    struct Rewards {
        host::Ref<host::Text> MyBalanceDisplay_DayComplete, MyBalanceDisplay_Gameplay,
            MyBalanceDisplay_LevelComplete, MyBalanceDisplay_LevelFailed,
            MyBalanceDisplay_LevelRevive, MyBalanceDisplay_LevelDraw;
        // What the chore just finished paid, beside the balance it went into: the balance alone
        // does not tell a player what this chore was worth.
        host::Ref<host::Text> RewardDisplay_LevelComplete, RewardDisplay_LevelDraw;
        host::Ref<host::Text> MyStars_Display;
        const host::Template* Gem = nullptr;
        host::Ref<host::Object> Gem_Start_Pos, Gem_End_Pos;
        float GemCount = 0;
        float MaxGems = 10;
        host::Ref<host::Object> Gem_clone;
    } rewards;

    /// The level selection screen: its level buttons in pages (trays) and which levels start
    /// locked.
    struct LevelSelection {
        std::vector<host::Ref<host::Button>> LevelButton;
        ObjectArray Level_Tray;
        bool IsOneSided = false;  // paging stops at the ends instead of wrapping round
        bool LockAll_Levels = false, UnlockAll_Levels = false, Unlock_LimitedLevels = false;
        int LevelsToUnlock = 0;
    } levelSelection;

    /// The shop: its item buttons in pages, which items start locked, the price of the next
    /// random unlock and the popup showing what it unlocked.
    struct ShopItems {
        std::vector<host::Ref<host::Button>> ItemButton;
        ObjectArray Item_Tray;
        bool LockAll_Items = false, UnlockAll_Items = false, Unlock_LimitedItems = false;
        int ItemsToUnlock = 0;
        host::Ref<host::Text> ItemPrice_Text;
        host::Ref<host::Object> ItemUnlocked_Popup;
        host::Ref<host::Image> UnlockedItem_Image;
        std::vector<host::Sprite*> ItemUnlocked_Texture;
    } shop;

    // ---- lifecycle ----
    void on_create() override;
    void on_start() override;
    void on_tick() override;
    void on_destroy() override;

    // ---- screen transitions ----
    void EnableMainMenu();
    void EnableLevelSelection();
    void EnableGamePlay();
    void EnableShop();
    void DisableShop();

    // ---- menu controls ----
    void Play();
    void Play_LevelSelection();
    void Shop();
    void LevelSelectionClose();
    void InventoryClose();
    void PlayNext();

    // ---- overlays ----
    void Setting();
    void SettingClose();
    void Pause();
    void Pause_Resume();
    /// The phone's back key in the house: it opens the pause panel, and closes it again while
    /// it is open; over any other panel (the story, the results, loading) it does nothing.
    void GamePlay_BackKey();
    void EscapeHandler();
    void ExitYes();
    void ExitNo();

    // ---- player settings ----
    void MusicHandler();
    void SoundHandler();
    void VibrationHandler();
    void SettingsStatus();

    // ---- audio ----
    void play_ClickSound();
    void Play_Audio(host::AudioSource* Clip);
    void Stop_Audio(host::AudioSource* Clip);
    void StopAllAudio();
    void play_Throw();
    void play_Pick();
    void play_Break();

    // ---- fades and cameras ----
    void SetFadeIn();
    void SetFadeOut();
    void TurnOn_MainCamera(host::Camera* Cam);
    void TurnOff_MainCamera(host::Camera* Cam);

    // ---- world-object helpers ----
    void EnableObject(host::Object* Obj);
    void EnableObject(const ObjectArray& Array);
    void EnableObject(const ObjectList& list);
    void DisableObject(host::Object* Obj);
    void DisableObject(const ObjectArray& Array);
    void DisableObject(const ObjectList& list);
    void EnableObject_Delay(host::Object* Obj);
    void EnableObject_Delay(const ObjectArray& Array);
    void DisableObject_Delay(host::Object* Obj);
    void DisableObject_Delay(const ObjectArray& Array);

    // ---- scene loading ----
    void LoadScene(int x);
    void LoadScene(const std::string& Name);
    host::Routine Load(int SceneId);

    // ---- app-store links ----
    void RateUs();
    void MoreGames();

    // ---- day plan ----
    void SubTaskComplete(int _SubTask_ID);
    void CheckProgress();
    void TaskCompleted();
    void NextTask();
    void DayCompleted();
    void RsetLevels();
    /// Lays out the 100-day plan from the categories (prepared with the scene, or run once).
    void SetPerDaytaskCatagoriesData();

    // ---- level run ----
    void Set_GamePlay();
    void Start_Game();
    void Show_Story();
    void Story_Ok();
    void SetObjectToGlow();
    void TimeMode();
    void TaskMode();
    void TimeDown_Calculation();
    void Task_Calculation();
    void Show_Message(int Index);
    void GameOver();
    void GameOver(float Delay);
    void LevelComplete();
    void LevelComplete(float Delay);
    void LevelDraw();
    void LevelDraw(float Delay);
    void SetNextlevel();
    void StarStatus();
    void Continue();
    void RewardSuccess();
    void RewardFail();
    void Ad_Handler(const std::string& Call);

    // ---- rewards and shop ----
    void CashReward(int Cash);
    /// Pays a finished chore and shows what it paid on the complete screen.
    void ChorePaid(int Cash);
    /// Pays a drawn chore and shows what it paid on the draw screen.
    void DrawPaid(int Cash);
    void StarReward(int Stars);
    void UpdateAllCashText();
    void AnimateGems();
    void ClickResponce_Level(int MySelected_Level);
    void ClickResponce_Item(int MySelected_Item);
    void Next(const std::string& SceneName);
    void Previous(const std::string& SceneName);
    void IncreaseLevel();
    void DecreaseLevel();
    void UnlockRandom();

    static void describe(host::TypeBuilder<GameManager>& t);

private:
    void GetPerDaytaskCatagoriesData();
    /// True when the plan has days and chores to hold the stored day and start against.
    [[nodiscard]] bool HasPlan() const;
    /// Shows the current day, counted from 1, on the gameplay and day-complete texts.
    void ShowDay();
    void Set_Level();
    void StartCounter();
    void GetSetLevelCompleteionTime();
    std::string ReadBestTime() const;
    std::string ReadBestTime(int L) const;
    std::string ReadCurrentTIme() const;
    std::string ReadTotalTime() const;
    void Banner_Ad();
    void Interstitial_Ad();
    void Ad_Event_Manager();
    /// The banner, the result hook and a vibration of a result screen, once until a revive.
    void ResultAdsOnce(const char* result);
    host::Routine DelayThen(float Delay, void (GameManager::*what)());
    void playBGMusic();
    void Counter();
    void GlowPulse();
    void PseudoLoadTick();
    /// Silence, the loading screen and its camera up, the result characters away, the game held.
    void ShowLoadingScreen();
    void LevelSelectionRefresh();
    void ShopRefresh();
    using ButtonList = std::vector<host::Ref<host::Button>>;
    void Lock(const ButtonList& list);
    void UnLock(const ButtonList& list);
    void UnLock(const ButtonList& list, int count);
    void ApplyLockPolicy(const ButtonList& list, bool lock_all, bool unlock_all, bool limited,
                         int count);
    void UnlockStatus(const ButtonList& CheckList, int CheckId);
    void ShowTrayPage();
    /// Pays Cash into the balance and writes on display what went in.
    void PaidOn(int Cash, const host::Ref<host::Text>& display);
    /// Shows the shop's page ItemTray_index alone (none when it is past the pages).
    void ShowItemPage();
    /// The shop's page holding item button Item; the first page when none holds it.
    [[nodiscard]] int ItemPageOf(int Item) const;
    void Purchase(int _Price);
    void UnlockedPopup(int RandomNumer);
    void UpdatePriceList();
    host::Routine E_Delay(host::Ref<host::Object> Obj);
    host::Routine E_Delay(ObjectArray Array);
    host::Routine D_Delay(host::Ref<host::Object> Obj);
    host::Routine D_Delay(ObjectArray Array);
    host::Routine HitUrl(std::string Url);
    /// Shows or hides an object when it is present.
    static void Show(const host::Ref<host::Object>& obj, bool on);

    /// The day plan builder's constants and its cycle through the categories.
    struct PlanBuilder {
        int MaxDays = 100;
        int MinTasks = 2;
        int MaxTasks = 7;
        int RepeatTasksAt = 5;
        int CategoryRepeatationFrequency = 2;
        int repeatCount = -1;
        int tasksToPerform = 2;
        int catagory_ID = 0;
        int LevelToPlay_Mother = 0, LevelToPlay_Father = 0, LevelToPlay_Sister = 0,
            LevelToPlay_Brother = 0;
        bool plan_checked = false;
    } planBuilder;

    /// The clock's guards: the count-in running, the countdown over, and the hurry-up message
    /// and alert given once a level.
    struct CountdownState {
        bool IsTimeOver = false;
        bool IsOnce_HurryUp = false;
        bool IsOnce_Alert = false;
        bool Is_Counter = false;
        float CounterTime = 0;
    } countdownState;

    /// The level run's once-only guards: the sub-tasks done, the result screen's ads shown,
    /// the controls' highlight given.
    struct RunState {
        bool IsTaskComplete = false;
        bool Display_Ad_Once = false;
        bool GlowOnce = false;
    } runState;

    /// The trays' paging and the shop's random unlocks.
    struct ShopState {
        int LevelTray_index = 0;
        int MySelected_Item = 0;
        int ItemTray_index = 0;      // the shop's page shown; not kept between visits
        std::vector<int> PriceList;  // designer data: the price of the k-th random unlock
        int ItemPrice = 0;
        int Total_UnlockedItems = 0;
        int RandomNumer = 0;
    } shopState;

    /// The scene load under way behind the loading screen.
    struct LoadingState {
        bool is_Loading = false;
        float LoadingTime = 0;
        float LoadingCounter = 0;
        std::shared_ptr<const host::AsyncLoad> _async;
    } loadingState;

    /// Which way the highlight's pulse is going (+1 brighter, -1 fainter).
    struct HighlightState {
        int Toggle = +1;
    } highlightState;

    /// The back key held off while an overlay or a load has the screen.
    struct ScreenState {
        bool isEscapeDisabled = false;
    } screenState;

    /// Every sound the controller found at its start, for stopping them all at once.
    struct AudioState {
        std::vector<host::Ref<host::AudioSource>> allAudioSources;
    } audioState;
};

/// EnableObject (on) or DisableObject (off) of `what` on the runtime's live game manager, for the
/// components that switch objects through it; false, with nothing switched, while there is none.
template <class T>
bool switch_through_manager(host::Runtime& rt, const T& what, bool on) {
    GameManager* gm = GameManager::Instance(rt).get();
    if (!gm) return false;
    if (on)
        gm->EnableObject(what);
    else
        gm->DisableObject(what);
    return true;
}
