/*
 * Turns the event wiring of a level into the object the player should head for. index_level
 * gathers the holdables, the car and the direct switch-ons; collect_openings then adds those made
 * by opening furniture, so it needs the indexes first; collect_reporters finds the events that
 * complete each sub-task. aim_of takes one such reporter and picks a rule by its component's type.
 * The index holds references only: whether a thing is active, held or already counted is read on
 * each aim_of call, so such changes need no new index.
 */
#include "chores/task_target.hpp"

#include <limits>

#include "chores/BriefcaseManager.hpp"
#include "chores/DrawerManager.hpp"
#include "chores/DropZone.hpp"
#include "chores/FridgeManager.hpp"
#include "chores/SubTaskHandler.hpp"
#include "chores/TaskSpot.hpp"
#include "chores/vWeaponConstrain.hpp"
#include "host/packages/collect_control.hpp"
#include "host/packages/floor_ring.hpp"
#include "host/packages/vehicle.hpp"
#include "world/CheckpointManager.hpp"
#include "world/ParkingManager.hpp"

namespace task_target {

namespace {

/// How many steps back a switched-off target is followed to what switches it on.
constexpr int activation_steps = 3;

// Goes depth first, a parent before its children, and does not skip inactive objects; the order of
// reporters and the choice of the first car rest on this.
template <class Visit>
void each_object(const host::Object& o, const Visit& visit) {
    visit(o);
    for (const auto& child : o.children())
        each_object(*child, visit);
}

/// Every event field of c with its event.
template <class Visit>
void each_event(const host::Component& c, const Visit& visit) {
    for (const host::FieldInfo& f : c.type().fields)
        if (f.event)
            if (const host::Event* e = f.event(c)) visit(*e);
}

bool is_widget(const host::Object& o) {
    return o.rect.w > 0 || o.rect.h > 0;
}

/// The player's hands hold a holdable of that Name.
bool holds(const host::CollectControl& player, std::string_view kind) {
    for (const host::Object* item : {player.right_hand_item.get(), player.left_hand_item.get()})
        if (item)
            if (const auto* w = item->get_component<vWeaponConstrain>(); w && w->Name == kind)
                return true;
    return false;
}

/// The player's feet lie over the trigger volume of o, seen from above.
bool stands_over(const host::CollectControl& player, const host::Object& o) {
    const auto* volume = o.get_component<host::Collider>();
    if (!volume) return false;
    // Working in the object's own space lets a turned volume be tested with plain axis limits: a
    // size of 2 along x accepts -1 to 1 around the centre, edges included. Height is left out.
    const host::Vec3 p =
        o.transform().inverse_transform_point(player.object().transform().position()) -
        volume->center;
    return std::abs(p.x) <= volume->size.x / 2 && std::abs(p.z) <= volume->size.z / 2;
}

/// The nearest free holdable of that Name in the level (from the player, or from `near` without
/// one); one a destination has already counted only when no other is left, since a destination
/// that counts each thing once would not count it again.
host::Object* nearest_free(std::string_view kind, const LevelIndex& level,
                           const host::CollectControl* player, const host::Object& near) {
    const host::Vec3 from =
        player ? player->object().transform().position() : near.transform().position();
    host::Object* best = nullptr;
    float best_distance = std::numeric_limits<float>::infinity();
    bool best_counted = true;
    for (const auto& ref : level.holdables) {
        const auto* w = dynamic_cast<const vWeaponConstrain*>(ref.get());
        if (!w || w->Name != kind || !w->object().active_in_world()) continue;
        if (player && (player->right_hand_item.get() == &w->object() ||
                       player->left_hand_item.get() == &w->object()))
            continue;
        const float d = (w->object().transform().position() - from).length();
        // An uncounted thing beats a counted one at any distance; within the same sort the nearer
        // wins. With a counted cup at 1, then uncounted ones at 5 and 3, the best distance goes
        // from 1 to 5 to 3, and a later counted cup at 0.5 is passed over.
        if ((best_counted && !w->DropedOnce) ||
            (best_counted == w->DropedOnce && d < best_distance)) {
            best = &w->object();
            best_distance = d;
            best_counted = w->DropedOnce;
        }
    }
    return best;
}

// A reporter without a kind points at the zone itself. When the kind is neither held nor lying
// free, the aim is empty and leads() is false.
Aim destination_aim(DropZone& zone, std::string_view kind, const LevelIndex& level,
                    const host::CollectControl* player) {
    if (kind.empty()) return {&zone.object()};
    if (player && holds(*player, kind)) {
        if (stands_over(*player, zone.object())) return {nullptr, true};
        return {&zone.object()};
    }
    return {nearest_free(kind, level, player, zone.object())};
}

/// o itself when the player can go to it, else what the level switches it on from.
host::Object* place_or_activator(host::Object& o, const LevelIndex& level, int steps) {
    if (o.active_in_world() && !is_widget(o)) return &o;
    // The step limit also ends loops, where two objects switch each other on. An item in a closed
    // drawer leads to the Open button, a widget, and from there to the active spot that shows it:
    // two of the three steps.
    if (steps <= 0) return nullptr;
    for (const Activation& a : level.activations) {
        const host::Object* on = a.switched_on.get();
        host::Object* by = a.by.get();
        if (!on || !by || by == &o) continue;
        // Switching on o, or the switched-off ancestor that keeps o out of the world.
        for (const host::Object* up = &o; up; up = up->parent())
            if (up == on) {
                // A dead end does not stop the search: break leaves only the walk up the
                // ancestors, and the next activation is tried.
                if (host::Object* t = place_or_activator(*by, level, steps - 1)) return t;
                break;
            }
    }
    return nullptr;
}

/// For the driving chores: the car while nobody drives it, then where.
host::Object* drive_target(host::Object& then, const LevelIndex& level) {
    if (const auto* car = dynamic_cast<const host::Vehicle*>(level.car.get());
        car && !car->driven() && car->object().active_in_world())
        return &car->object();
    return then.active_in_world() ? &then : nullptr;
}

/// What calling op on c shows, when c is furniture with contents and op one of its openings.
const ObjectList* shown_by(const host::Component& c, std::string_view op) {
    // Operations are matched by name, so these strings have to equal the names the furniture
    // registers. The result points into the furniture's own list and is valid only as long as the
    // furniture is.
    if (const auto* drawer = dynamic_cast<const DrawerManager*>(&c))
        return op == "Open" ? &drawer->DrawerItems : nullptr;
    if (const auto* briefcase = dynamic_cast<const BriefcaseManager*>(&c))
        return op == "Open" ? &briefcase->BriefcaseItems : nullptr;
    if (const auto* fridge = dynamic_cast<const FridgeManager*>(&c)) {
        if (op == "EnableUpperFridgeItems") return &fridge->UpperFridgeItems;
        if (op == "EnableLowerFridgeItems") return &fridge->LowerFridgeItems;
    }
    return nullptr;
}

bool lies_under(const host::Object& o, const host::Object& ancestor) {
    for (const host::Object* up = &o; up; up = up->parent())
        if (up == &ancestor) return true;
    return false;
}

}  // namespace

LevelIndex index_level(host::Object& level) {
    LevelIndex index;
    index.level = host::Ref<host::Object>(&level);
    each_object(level, [&](const host::Object& o) {
        for (const auto& c : o.components()) {
            if (dynamic_cast<const vWeaponConstrain*>(c.get()))
                index.holdables.emplace_back(c.get());
            else if (dynamic_cast<const host::Vehicle*>(c.get()) && !index.car)
                index.car = host::Ref<host::Component>(c.get());
            else if (dynamic_cast<const host::FloorRing*>(c.get()))
                index.rings.emplace_back(c.get());
            // Stands outside the type chain above, so the events of holdables, cars and rings are
            // read too. A binding counts as switching on when it has no operation, a target object
            // and a bool argument that is true.
            each_event(*c, [&](const host::Event& e) {
                for (const host::EventBinding& b : e.bindings())
                    if (!b.op && b.object && std::get_if<bool>(&b.arg) && std::get<bool>(b.arg))
                        index.activations.push_back(
                            {b.object, host::Ref<host::Object>(&c->object())});
            });
        }
    });
    return index;
}

void collect_openings(const host::Object& root, std::vector<LevelIndex>& levels) {
    each_object(root, [&](const host::Object& o) {
        for (const auto& c : o.components())
            each_event(*c, [&](const host::Event& e) {
                for (const host::EventBinding& b : e.bindings()) {
                    const host::Component* furniture = b.component.get();
                    const ObjectList* contents =
                        b.op && furniture ? shown_by(*furniture, b.op->name) : nullptr;
                    if (!contents) continue;
                    // Contents go to the level the furniture lies under, wherever the caller is: a
                    // canvas button opening a drawer of three items adds three activations, all
                    // led by that button. A second run would add them again.
                    for (LevelIndex& level : levels) {
                        const host::Object* l = level.level.get();
                        if (!l || !lies_under(furniture->object(), *l)) continue;
                        for (const auto& item : *contents)
                            if (item.get())
                                level.activations.push_back(
                                    {item, host::Ref<host::Object>(&c->object())});
                    }
                }
            });
    });
}

void collect_reporters(const host::Object& root,
                       const std::vector<const SubTaskHandler*>& sub_tasks,
                       std::vector<std::vector<Reporter>>& out) {
    out.resize(sub_tasks.size());
    each_object(root, [&](const host::Object& o) {
        for (const auto& c : o.components())
            each_event(*c, [&](const host::Event& e) {
                for (const host::EventBinding& b : e.bindings()) {
                    if (!b.op || b.op->name != "_SubTaskComplete") continue;
                    const host::Component* called = b.component.get();
                    for (std::size_t i = 0; i < sub_tasks.size(); ++i) {
                        // The bindings of one event are walked in a row, so looking at the last
                        // entry is enough: an event calling sub-tasks A, B, A adds one entry to
                        // A's list and one to B's.
                        auto& list = out[i];
                        // One entry per event, however often it calls the same sub-task.
                        if (called != sub_tasks[i] || (!list.empty() && list.back().event == &e))
                            continue;
                        auto* zone = dynamic_cast<DropZone*>(c.get());
                        list.push_back({host::Ref<host::Component>(c.get()), &e,
                                        zone ? zone->kind_fired_by(e) : std::string_view{}});
                    }
                }
            });
    });
}

Aim aim_of(const Reporter& reporter, const LevelIndex& level, const host::CollectControl* player) {
    host::Component* c = reporter.component.get();
    // The component is tested first because the event belongs to it and the plain pointer does not
    // keep it alive.
    if (!c || !reporter.event) return {};
    if (auto* zone = dynamic_cast<DropZone*>(c)) {
        if (!zone->object().active_in_world()) return {};
        return destination_aim(*zone, reporter.kind, level, player);
    }
    // With no free tool to point at, control falls through to the last rule, which aims at the
    // spot itself.
    if (const auto* spot = dynamic_cast<const TaskSpot*>(c);
        spot && !spot->tool().empty() && !(player && holds(*player, spot->tool())))
        if (host::Object* tool = nearest_free(spot->tool(), level, player, spot->object()))
            return {tool};
    if (const auto* course = dynamic_cast<const CheckpointManager*>(c)) {
        const auto& points = course->checkpoints;
        // A negative index turns huge in this cast, so the signed value is tested as well; with 5
        // checkpoints, index 5 gives no target.
        const auto i = static_cast<std::size_t>(course->currentCheckpoint);
        host::Object* next =
            course->currentCheckpoint >= 0 && i < points.size() ? points[i].get() : nullptr;
        return {next ? drive_target(*next, level) : nullptr};
    }
    if (dynamic_cast<const ParkingManager*>(c)) return {drive_target(c->object(), level)};
    return {place_or_activator(c->object(), level, activation_steps)};
}

}  // namespace task_target
