/*
 * Makes the four furniture components known to the type registry, each under a string equal to its
 * class name.
 */
#include "chores/furniture_contents.hpp"

#include "chores/BriefcaseManager.hpp"
#include "chores/CupboardManager.hpp"
#include "chores/DrawerManager.hpp"
#include "chores/FridgeManager.hpp"

void register_furniture(host::TypeRegistry& r) {
    r.add<FridgeManager>("FridgeManager");
    r.add<DrawerManager>("DrawerManager");
    r.add<BriefcaseManager>("BriefcaseManager");
    r.add<CupboardManager>("CupboardManager");
}
