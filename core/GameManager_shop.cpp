// Level selection and the shop: lock policies, the lock badges and selection marks of the button
// rows, paging (one page of levels or items shown at a time), level stepping and the random
// unlock paid with cash.
#include <algorithm>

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
    DisableObject(levelSelection.Level_Tray);
    // A stored page beyond the pages shows none rather than reading past the end.
    if (shopState.LevelTray_index >= 0 &&
        shopState.LevelTray_index < static_cast<int>(levelSelection.Level_Tray.size()))
        EnableObject(
            levelSelection.Level_Tray[static_cast<std::size_t>(shopState.LevelTray_index)].get());
}

void GameManager::ShowItemPage() {
    DisableObject(shop.Item_Tray);
    if (shopState.ItemTray_index >= 0 &&
        shopState.ItemTray_index < static_cast<int>(shop.Item_Tray.size()))
        EnableObject(shop.Item_Tray[static_cast<std::size_t>(shopState.ItemTray_index)].get());
}

int GameManager::ItemPageOf(int Item) const {
    if (Item < 0 || Item >= static_cast<int>(shop.ItemButton.size())) return 0;
    const host::Button* b = shop.ItemButton[static_cast<std::size_t>(Item)].get();
    for (const host::Object* o = b ? &b->object() : nullptr; o; o = o->parent())
        for (std::size_t page = 0; page < shop.Item_Tray.size(); ++page)
            if (shop.Item_Tray[page].get() == o) return static_cast<int>(page);
    return 0;
}

void GameManager::LevelSelectionRefresh() {
    ApplyLockPolicy(levelSelection.LevelButton, levelSelection.LockAll_Levels,
                    levelSelection.UnlockAll_Levels, levelSelection.Unlock_LimitedLevels,
                    levelSelection.LevelsToUnlock);
    runtime().store().set_int(Keys::Unlocked_Level(0), 1);
    UnlockStatus(levelSelection.LevelButton, progress.MySelected_Level);
    shopState.LevelTray_index = runtime().store().get_int(Keys::LevelTray_index);
    ShowTrayPage();
}

void GameManager::ShopRefresh() {
    ApplyLockPolicy(shop.ItemButton, shop.LockAll_Items, shop.UnlockAll_Items,
                    shop.Unlock_LimitedItems, shop.ItemsToUnlock);
    shopState.MySelected_Item = runtime().store().get_int(Keys::MySelected_Item);
    UnlockStatus(shop.ItemButton, shopState.MySelected_Item);
    // The shop opens on the page of the item worn, so the selection mark is in sight.
    shopState.ItemTray_index = ItemPageOf(shopState.MySelected_Item);
    ShowItemPage();
}

void GameManager::ClickResponce_Level(int Level) {
    play_ClickSound();
    runtime().store().set_int(Keys::MySelected_Level, Level);
    progress.MySelected_Level = runtime().store().get_int(Keys::MySelected_Level);
    UnlockStatus(levelSelection.LevelButton, Level);
}

void GameManager::ClickResponce_Item(int Item) {
    play_ClickSound();
    runtime().store().set_int(Keys::MySelected_Item, Item);
    UnlockStatus(shop.ItemButton, runtime().store().get_int(Keys::MySelected_Item));
}

void GameManager::Next(const std::string& SceneName) {
    play_ClickSound();
    if (SceneName == "LevelSelection") {
        const int pages = static_cast<int>(levelSelection.Level_Tray.size());
        // The stored page may be any int: compared before stepping, so it never wraps.
        shopState.LevelTray_index = shopState.LevelTray_index < pages - 1
                                        ? shopState.LevelTray_index + 1
                                        : (levelSelection.IsOneSided ? pages - 1 : 0);
        if (shopState.LevelTray_index < 0) shopState.LevelTray_index = 0;
        runtime().store().set_int(Keys::LevelTray_index, shopState.LevelTray_index);
        ShowTrayPage();
        UnlockStatus(levelSelection.LevelButton, progress.MySelected_Level);
    } else if (SceneName == "Inventory") {
        // The arrows page through the items, round from the last page to the first; which item
        // is worn stays the player's own choice (a tap on it).
        const int pages = static_cast<int>(shop.Item_Tray.size());
        shopState.ItemTray_index =
            shopState.ItemTray_index >= 0 && shopState.ItemTray_index < pages - 1
                ? shopState.ItemTray_index + 1
                : 0;
        ShowItemPage();
    }
}

void GameManager::Previous(const std::string& SceneName) {
    play_ClickSound();
    if (SceneName == "LevelSelection") {
        const int pages = static_cast<int>(levelSelection.Level_Tray.size());
        shopState.LevelTray_index = shopState.LevelTray_index > 0
                                        ? shopState.LevelTray_index - 1
                                        : (levelSelection.IsOneSided ? 0 : pages - 1);
        if (shopState.LevelTray_index < 0) shopState.LevelTray_index = 0;
        runtime().store().set_int(Keys::LevelTray_index, shopState.LevelTray_index);
        ShowTrayPage();
    } else if (SceneName == "Inventory") {
        const int pages = static_cast<int>(shop.Item_Tray.size());
        shopState.ItemTray_index = shopState.ItemTray_index > 0 && shopState.ItemTray_index < pages
                                       ? shopState.ItemTray_index - 1
                                       : std::max(pages - 1, 0);
        ShowItemPage();
    }
}

void GameManager::IncreaseLevel() {
    const int last = static_cast<int>(run.AllGamePlay_Levels.size()) - 1;
    progress.MySelected_Level =
        progress.MySelected_Level < last ? progress.MySelected_Level + 1 : last;
    if (progress.MySelected_Level < 0) progress.MySelected_Level = 0;
    runtime().store().set_int(Keys::MySelected_Level, progress.MySelected_Level);
    progress.Upcominglevel = progress.MySelected_Level + 1;
    LoadScene(1);
}

void GameManager::DecreaseLevel() {
    progress.MySelected_Level = progress.MySelected_Level > 0 ? progress.MySelected_Level - 1 : 0;
    runtime().store().set_int(Keys::MySelected_Level, progress.MySelected_Level);
    progress.Upcominglevel = progress.MySelected_Level + 1;
    LoadScene(1);
}

void GameManager::UnlockRandom() {
    host::SettingsStore& store = runtime().store();
    const int items = static_cast<int>(shop.ItemButton.size());
    // Draw until a locked item comes up, as long as there is one: each draw hits one of the j
    // locked items among n with chance j / n, as drawing again from the start would.
    bool any_locked = false;
    for (int i = 0; i < items && !any_locked; ++i)
        any_locked = store.get_int(Keys::Unlocked_Item(i)) == 0;
    int r = runtime().random().range(0, items);
    while (any_locked && store.get_int(Keys::Unlocked_Item(r)) != 0)
        r = runtime().random().range(0, items);
    shopState.RandomNumer = r;
    if (items > 0 && store.get_int(Keys::Unlocked_Item(r)) == 0) {
        store.set_int(Keys::Unlocked_Item(r), 1);
        const int k = shopState.Total_UnlockedItems;
        shopState.Total_UnlockedItems = k + 1;
        store.set_int(Keys::Total_UnlockedItems, shopState.Total_UnlockedItems);
        // A price table too short for this unlock charges nothing; the unlock stands.
        if (k >= 0 && k < static_cast<int>(shopState.PriceList.size()))
            Purchase(shopState.PriceList[static_cast<std::size_t>(k)]);
        UnlockedPopup(r);
        ClickResponce_Item(r);
        // The item just unlocked is worn: its page comes up with it.
        shopState.ItemTray_index = ItemPageOf(r);
        ShowItemPage();
        UpdatePriceList();
    }
    EnableObject(shop.ItemUnlocked_Popup.get());
}

void GameManager::Purchase(int _Price) {
    progress.MyBalance = runtime().store().get_int(Keys::MyBalance);
    if (progress.MyBalance < _Price) return;
    progress.MyBalance -= _Price;
    runtime().store().set_int(Keys::MyBalance, progress.MyBalance);
    UpdateAllCashText();
}

void GameManager::UnlockedPopup(int Item) {
    host::Image* img = shop.UnlockedItem_Image.get();
    if (img && Item >= 0 && Item < static_cast<int>(shop.ItemUnlocked_Texture.size()))
        img->sprite = shop.ItemUnlocked_Texture[static_cast<std::size_t>(Item)];
}

void GameManager::UpdatePriceList() {
    if (shopState.PriceList.empty()) return;
    if (shopState.Total_UnlockedItems < 0 ||
        shopState.Total_UnlockedItems >= static_cast<int>(shopState.PriceList.size()))
        return;
    shopState.ItemPrice =
        shopState.PriceList[static_cast<std::size_t>(shopState.Total_UnlockedItems)];
    if (host::Text* t = shop.ItemPrice_Text.get()) t->text = std::to_string(shopState.ItemPrice);
}
