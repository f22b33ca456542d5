// Level selection and the shop: lock policies, the lock badges and selection marks of the button
// rows, paging, level stepping and the random unlock paid with cash.
#include "core/GameManager.hpp"
#include "core/progress_keys.hpp"

namespace {
// Children of every level and item button: 0 lock badge, 1 selection mark, 2 unlocked mark.
void show_child(host::Button& b, std::size_t i, bool on) {
    if (host::Object* c = b.object().child(i)) c->set_active(on);
}
// The key takes both the button's object name and its position in the list, so renaming a button
// or reordering a list makes it look up its unlock under a different key.
std::string unlock_key(const host::Button& b, int i) {
    return Keys::Unlocked(b.object().name(), i);
}
}  // namespace

// Only the store changes here; the buttons keep their look until UnlockStatus runs. Empty slots
// are skipped but still count, so the buttons after them keep their index.
void GameManager::Lock(const ButtonList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (host::Button* b = list[i].get())
            runtime().store().set_int(unlock_key(*b, static_cast<int>(i)), 0);
}

void GameManager::UnLock(const ButtonList& list) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (host::Button* b = list[i].get())
            runtime().store().set_int(unlock_key(*b, static_cast<int>(i)), 1);
}

// A count outside the list is refused, not trimmed: 12 for a list of 10 unlocks nothing.
void GameManager::UnLock(const ButtonList& list, int count) {
    if (count < 1 || count > static_cast<int>(list.size())) return;
    for (int i = 0; i < count; ++i)
        if (host::Button* b = list[static_cast<std::size_t>(i)].get())
            runtime().store().set_int(unlock_key(*b, i), 1);
}

// This runs at every refresh and writes to the store, so with lock_all set, earlier unlocks go
// back to 0 each time the screen is refreshed.
void GameManager::ApplyLockPolicy(const ButtonList& list, bool lock_all, bool unlock_all,
                                  bool limited, int count) {
    // Every switch that is set acts, in this order: unlocking wins over locking.
    if (lock_all) Lock(list);
    if (unlock_all) UnLock(list);
    // With lock_all and a limit of 3 on ten buttons, the first three end at 1 and the other seven
    // at 0.
    if (limited) UnLock(list, count);
}

// Each button shows one of its three marks: the lock when locked, even if it is the selected one,
// the selection mark when unlocked and selected, or the unlocked mark otherwise. Only a stored 1
// counts as unlocked, and a CheckId outside the list selects no button.
void GameManager::UnlockStatus(const ButtonList& CheckList, int CheckId) {
    for (std::size_t i = 0; i < CheckList.size(); ++i) {
        host::Button* b = CheckList[i].get();
        if (!b) continue;
        const bool unlocked = runtime().store().get_int(unlock_key(*b, static_cast<int>(i))) == 1;
        const bool selected = static_cast<int>(i) == CheckId;
        b->interactable = unlocked;
        show_child(*b, 0, !unlocked);
        show_child(*b, 1, unlocked && selected);
        show_child(*b, 2, unlocked && !selected);
    }
}

void GameManager::ShowTrayPage() {
    DisableObject(Level_Tray);
    // A stored page beyond the pages shows none rather than reading past the end.
    if (LevelTray_index >= 0 && LevelTray_index < static_cast<int>(Level_Tray.size()))
        EnableObject(Level_Tray[static_cast<std::size_t>(LevelTray_index)].get());
}

void GameManager::LevelSelectionRefresh() {
    ApplyLockPolicy(LevelButton, LockAll_Levels, UnlockAll_Levels, Unlock_LimitedLevels,
                    LevelsToUnlock);
    // Written after the policy, so that locking all levels cannot overwrite it.
    runtime().store().set_int(Keys::Unlocked_Level(0), 1);
    UnlockStatus(LevelButton, MySelected_Level);
    LevelTray_index = runtime().store().get_int(Keys::LevelTray_index);
    ShowTrayPage();
}

void GameManager::ShopRefresh() {
    ApplyLockPolicy(ItemButton, LockAll_Items, UnlockAll_Items, Unlock_LimitedItems, ItemsToUnlock);
    // The stored item replaces the member, so a position reached only by paging with Next or
    // Previous is dropped at a refresh.
    MySelected_Item = runtime().store().get_int(Keys::MySelected_Item);
    UnlockStatus(ItemButton, MySelected_Item);
}

void GameManager::ClickResponce_Level(int Level) {
    play_ClickSound();
    runtime().store().set_int(Keys::MySelected_Level, Level);
    MySelected_Level = runtime().store().get_int(Keys::MySelected_Level);
    UnlockStatus(LevelButton, Level);
}

void GameManager::ClickResponce_Item(int Item) {
    play_ClickSound();
    runtime().store().set_int(Keys::MySelected_Item, Item);
    UnlockStatus(ItemButton, runtime().store().get_int(Keys::MySelected_Item));
}

void GameManager::Next(const std::string& SceneName) {
    play_ClickSound();
    if (SceneName == "LevelSelection") {
        const int pages = static_cast<int>(Level_Tray.size());
        // The stored page may be any int: compared before stepping, so it never wraps.
        LevelTray_index =
            LevelTray_index < pages - 1 ? LevelTray_index + 1 : (IsOneSided ? pages - 1 : 0);
        // Without pages the one-sided case yields -1, which is raised to 0 before it is stored.
        // With 3 pages, stepping on from page 2 stays at 2 when one-sided and otherwise returns to
        // 0.
        if (LevelTray_index < 0) LevelTray_index = 0;
        runtime().store().set_int(Keys::LevelTray_index, LevelTray_index);
        ShowTrayPage();
        UnlockStatus(LevelButton, MySelected_Level);
    } else if (SceneName == "Inventory") {
        const int items = static_cast<int>(Item_Tray.size());
        // Items wrap around whatever IsOneSided says, and the step stays in the member; the stored
        // selection changes when an item is clicked.
        MySelected_Item = MySelected_Item < items - 1 ? MySelected_Item + 1 : 0;
        UnlockStatus(ItemButton, MySelected_Item);
    }
}

void GameManager::Previous(const std::string& SceneName) {
    play_ClickSound();
    if (SceneName == "LevelSelection") {
        const int pages = static_cast<int>(Level_Tray.size());
        // Stepping back from page 0 of 3 stays there when one-sided and otherwise goes to page 2.
        // Without pages that would be -1, which the next line raises to 0.
        LevelTray_index = LevelTray_index > 0 ? LevelTray_index - 1 : (IsOneSided ? 0 : pages - 1);
        if (LevelTray_index < 0) LevelTray_index = 0;
        runtime().store().set_int(Keys::LevelTray_index, LevelTray_index);
        ShowTrayPage();
    } else if (SceneName == "Inventory") {
        MySelected_Item =
            MySelected_Item > 0 ? MySelected_Item - 1 : static_cast<int>(Item_Tray.size()) - 1;
    }
}

void GameManager::IncreaseLevel() {
    const int last = static_cast<int>(AllGamePlay_Levels.size()) - 1;
    MySelected_Level = MySelected_Level < last ? MySelected_Level + 1 : last;
    // An empty level list makes last -1, so the index is brought back to 0 before it is stored.
    if (MySelected_Level < 0) MySelected_Level = 0;
    runtime().store().set_int(Keys::MySelected_Level, MySelected_Level);
    // SetNextlevel unlocks and stores Upcominglevel, so it has to move with the selected level,
    // here and in DecreaseLevel.
    Upcominglevel = MySelected_Level + 1;
    LoadScene(1);
}

void GameManager::DecreaseLevel() {
    MySelected_Level = MySelected_Level > 0 ? MySelected_Level - 1 : 0;
    runtime().store().set_int(Keys::MySelected_Level, MySelected_Level);
    Upcominglevel = MySelected_Level + 1;
    LoadScene(1);
}

void GameManager::UnlockRandom() {
    host::SettingsStore& store = runtime().store();
    const int items = static_cast<int>(ItemButton.size());
    // Draw until a locked item comes up, as long as there is one: each draw hits one of the j
    // locked items among n with chance j / n, as drawing again from the start would.
    bool any_locked = false;
    // This scan keeps the drawing loop finite: with every item unlocked, or no items at all, the
    // loop is not entered.
    for (int i = 0; i < items && !any_locked; ++i)
        any_locked = store.get_int(Keys::Unlocked_Item(i)) == 0;
    int r = runtime().random().range(0, items);
    while (any_locked && store.get_int(Keys::Unlocked_Item(r)) != 0)
        r = runtime().random().range(0, items);
    RandomNumer = r;
    // The test is repeated because r may be an unlocked item when the scan found none locked.
    if (items > 0 && store.get_int(Keys::Unlocked_Item(r)) == 0) {
        store.set_int(Keys::Unlocked_Item(r), 1);
        // The count before this unlock picks its price: with 3 items unlocked so far, the fourth
        // costs PriceList[3]. The member is stepped before UpdatePriceList, which then shows the
        // price of the one after.
        const int k = Total_UnlockedItems;
        Total_UnlockedItems = k + 1;
        store.set_int(Keys::Total_UnlockedItems, Total_UnlockedItems);
        // A price table too short for this unlock charges nothing; the unlock stands.
        if (k >= 0 && k < static_cast<int>(PriceList.size()))
            Purchase(PriceList[static_cast<std::size_t>(k)]);
        UnlockedPopup(r);
        ClickResponce_Item(r);
        UpdatePriceList();
    }
    EnableObject(ItemUnlocked_Popup.get());
}

void GameManager::Purchase(int _Price) {
    // The balance is read afresh, so the stored value decides and not an older member. A price
    // equal to the balance is accepted and leaves 0.
    MyBalance = runtime().store().get_int(Keys::MyBalance);
    if (MyBalance < _Price) return;
    MyBalance -= _Price;
    runtime().store().set_int(Keys::MyBalance, MyBalance);
    UpdateAllCashText();
}

void GameManager::UnlockedPopup(int Item) {
    host::Image* img = UnlockedItem_Image.get();
    // An item without a texture leaves the previous picture in place.
    if (img && Item >= 0 && Item < static_cast<int>(ItemUnlocked_Texture.size()))
        img->sprite = ItemUnlocked_Texture[static_cast<std::size_t>(Item)];
}

void GameManager::UpdatePriceList() {
    if (PriceList.empty()) return;
    // Once the count reaches the end of the table, the last price stays on display: with 5 prices,
    // a count of 5 changes nothing.
    if (Total_UnlockedItems < 0 || Total_UnlockedItems >= static_cast<int>(PriceList.size()))
        return;
    ItemPrice = PriceList[static_cast<std::size_t>(Total_UnlockedItems)];
    if (host::Text* t = ItemPrice_Text.get()) t->text = std::to_string(ItemPrice);
}
