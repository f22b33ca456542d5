// Refreshes of the level-selection and shop screens, which the screen transitions already call
// in their places. They do nothing yet: the shop fills them in.
#include "core/GameManager.hpp"

void GameManager::LevelSelectionRefresh() {}
void GameManager::ShopRefresh() {}
