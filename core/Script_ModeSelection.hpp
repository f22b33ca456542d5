#pragma once
// The screen on which the player picks the household mode: locked modes cannot be chosen, the
// choice is stored, and confirming loads that mode's gameplay scene behind a loading panel.
#include <memory>
#include <vector>

#include "host/host.hpp"

class Script_ModeSelection : public host::Component {
public:
    host::Ref<host::AudioSource> clickSound;
    /// One button per mode; child 0 is its lock badge, child 1 its selection mark.
    std::vector<host::Ref<host::Button>> Mode;
    host::Ref<host::Text> loading_status;
    host::Ref<host::Image> Loading_Bar;
    bool Is_Load_Bar = false;
    bool is_Load_Circle = false;
    host::Ref<host::Object> Loading;
    bool UnLock_Modes = false;
    bool Lock_Modes = false;
    bool Unlock_Limited = false;
    int No_Of_Modes = 0;

    void on_create() override;
    /// The phone's back key goes back to the menu.
    void on_tick() override;
    /// Back to the menu, behind the loading panel; nothing while a scene is already loading.
    void Back();
    void Set_Mode(int Mode_Id);
    void LoadScene();
    void LoadScene(int SceneId);
    void Selected_Status();
    void play_ClickSound();

    static void describe(host::TypeBuilder<Script_ModeSelection>& t);

private:
    void ModeStatus();
    void Lock_All_Modes();
    void Unlock_All_Modes();
    void UnLock_Limited_Modes(int count);
    host::Routine Load(int SceneId);
    std::shared_ptr<const host::AsyncLoad> _async;
};
