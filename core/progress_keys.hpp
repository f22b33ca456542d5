#pragma once
// Every settings-store key the game uses, in one table. Flags are ints 0/1; "Music", "Sound" and
// "Vibration" use 0 for on so that a fresh install has everything on. Composite keys are a prefix
// followed directly by a decimal number ("Star3").
#include <string>
#include <string_view>

namespace Keys {

// ints unless marked
inline constexpr std::string_view MySelected_Level = "MySelected_Level";
inline constexpr std::string_view MyBalance = "MyBalance";
inline constexpr std::string_view MyStars = "MyStars";
inline constexpr std::string_view LevelDisplayNo = "LevelDisplayNo";
inline constexpr std::string_view HowToPlay = "HowToPlay";
inline constexpr std::string_view Total_UnlockedItems = "Total_UnlockedItems";
inline constexpr std::string_view MySelected_Item = "MySelected_Item";
inline constexpr std::string_view LevelTray_index = "LevelTray_index";
inline constexpr std::string_view Music = "Music";          // 0 on, 1 off
inline constexpr std::string_view Sound = "Sound";          // 0 on, 1 off
inline constexpr std::string_view Vibration = "Vibration";  // 0 on, 1 off
inline constexpr std::string_view ConsentSet = "ConsentSet";
inline constexpr std::string_view curr_Day_No = "curr_Day_No";
inline constexpr std::string_view Start_Index_of_All_Payable_Tasks_List =
    "Start_Index_of_All_Payable_Tasks_List";
inline constexpr std::string_view Once_Hand_Okay = "Once_Hand_Okay";
inline constexpr std::string_view Once_Touchpad = "Once_Touchpad";
inline constexpr std::string_view Once_Joystick = "Once_Joystick";
inline constexpr std::string_view MySelected_Mode = "MySelected_Mode";
inline constexpr std::string_view houseAdCounter = "houseAdCounter";
inline constexpr std::string_view DontShowMeAgain = "DontShowMeAgain";

/// prefix + n, with no separator and no leading zeros.
[[nodiscard]] inline std::string composite(std::string_view prefix, int n) {
    return std::string(prefix) + std::to_string(n);
}

// composite keys; L is a level number, n an index
[[nodiscard]] inline std::string Unlocked_Level(int n) {
    return composite("Unlocked_Level", n);
}
/// "Unlocked_" + a button's world-object name + its index.
[[nodiscard]] inline std::string Unlocked(std::string_view button_name, int n) {
    return composite("Unlocked_" + std::string(button_name), n);
}
[[nodiscard]] inline std::string Unlocked_Item(int n) {
    return composite("Unlocked_Item", n);
}
[[nodiscard]] inline std::string Unlocked_Mode(int n) {
    return composite("Unlocked_Mode", n);
}
[[nodiscard]] inline std::string Minutes(int L) {
    return composite("Minutes", L);
}  // float
[[nodiscard]] inline std::string Seconds(int L) {
    return composite("Seconds", L);
}  // float
[[nodiscard]] inline std::string Star(int L) {
    return composite("Star", L);
}  // 0..3

}  // namespace Keys
