/*
 * Keeps one object in the hand through a handle that owns nothing; the scene tree owns the object
 * while it hangs under the anchor. Grabbing, retrieval from the HUD and both add_object forms end
 * in take, which empties the hand, attaches the new object and records its kind in the save.
 * Dropping runs the other way: the object leaves the tree and is added to the world by a deferred
 * call. The rotation of GrabArea serves as the facing for drops and for the held object.
 */
#include "game/actors/player/GrabControl.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/log.hpp"
#include "engine/input/input_event.hpp"
#include "engine/physics/area_2d.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/PlayerNames.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HUD.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(GrabControl)

namespace {
HUD* hud() {
    UIInterface* ui = UIInterface::try_get();
    return ui ? dynamic_cast<HUD*>(ui->Hud()) : nullptr;
}
}  // namespace

void GrabControl::bind(engine::ClassBuilder<GrabControl>& b) {
    b.property_ro("grabbed_object", &GrabControl::get_grabbed_object_bound);
    b.method("get_closest_interaction_object", &GrabControl::get_closest_interaction_object);
    b.method("grab", &GrabControl::grab_bound);
    b.method("add_object", &GrabControl::add_object_bound);
    b.method("drop", &GrabControl::drop_bound, {engine::Vector2()});
    b.method("remove_object", &GrabControl::remove_object);
    b.method("set_direction", &GrabControl::set_direction);
    b.method("_on_object_retrieved", &GrabControl::on_object_retrieved);
    b.method("connect_hud", &GrabControl::connect_hud);
}

GrabControl::GrabControl() = default;

void GrabControl::_ready() {
    if (auto* area = get_node_as<engine::Area2D>("GrabArea"))
        area->connect("area_entered", this, &GrabControl::on_area_entered);
    // A HUD made after her asks again (connect_hud), so she hears whichever HUD there is.
    add_to_group("hud_listeners");
    connect_hud();
}

void GrabControl::connect_hud() {
    HUD* h = hud();
    // connect_hud runs from _ready and again for a new HUD, so without this check one retrieval
    // could be handled twice.
    if (h && !h->is_connected(HUD::OBJECT_RETRIEVED, this, &GrabControl::on_object_retrieved))
        h->connect(HUD::OBJECT_RETRIEVED, this, &GrabControl::on_object_retrieved);
}

GRABBABLE* GrabControl::held() const { return grabbed_object.get(); }

// The area's rotation as a unit vector: a quarter turn (pi / 2) gives (0, 1), which is down.
// Without a GrabArea the angle is 0 and the result is (1, 0).
engine::Vector2 GrabControl::facing() const {
    auto* area = get_node_as<engine::Node2D>("GrabArea");
    const double r = area ? area->get_rotation() : 0.0;
    return {std::cos(r), std::sin(r)};
}

engine::Node* GrabControl::get_closest_interaction_object() const {
    auto* area = get_node_as<engine::Area2D>("GrabArea");
    if (!area) return nullptr;
    for (engine::Node* candidate : Helper::sort_by_distance(area->get_overlapping_areas(), get_global_position())) {
        auto* g = dynamic_cast<GRABBABLE*>(candidate);
        if (g && !g->can_get_grabbed) continue;
        return candidate;
    }
    return nullptr;
}

// Refuses while the hand is full, whereas add_object drops what is held and takes the new object.
void GrabControl::grab(engine::Node* object) {
    auto* g = dynamic_cast<GRABBABLE*>(object);
    if (held() || !g || !g->can_get_grabbed) return;
    add_object(g);
}

void GrabControl::add_object_bound(engine::Node* o) {
    if (auto* g = dynamic_cast<GRABBABLE*>(o)) add_object(g);
}

void GrabControl::on_object_retrieved(engine::Node* object) { add_object_bound(object); }

void GrabControl::add_object(GRABBABLE* object) {
    if (!object) return;
    if (!object->get_parent()) {
        engine::log::error(
            "GrabControl.add_object: an object without a parent has no owner to take it from; "
            "hand it over with add_object(std::unique_ptr<GRABBABLE>)");
        return;
    }
    take(object, nullptr);
}

void GrabControl::add_object(std::unique_ptr<GRABBABLE> object) {
    if (!object) return;
    // The raw pointer is read first: within a single call, the move could empty object before
    // get() ran.
    GRABBABLE* raw = object.get();
    take(raw, std::move(object));
}

void GrabControl::take(GRABBABLE* object, std::unique_ptr<GRABBABLE> owned) {
    if (held()) drop();
    // Set before get_grabbed, so held() already names the new object if that call asks. The drop
    // above has to come first, as it works on whatever this handle names.
    grabbed_object = object;
    object->set_position({});
    object->get_grabbed(get_parent());
    engine::Node* anchor = get_node_or_null("GrabAnchor");
    if (!anchor) anchor = this;
    if (owned) anchor->add_child(std::move(owned));
    else object->reparent(anchor, false);
    // Zeroed again, so the object ends at the anchor's origin whatever get_grabbed or the
    // attaching did to its position.
    object->set_position({});
    add_to_compendium(object);
}

void GrabControl::drop(engine::Vector2 direction) {
    GRABBABLE* object = held();
    if (!object) return;
    if (direction.length_squared() == 0) direction = facing();
    const engine::Vector2 at = get_global_position();
    // The hand is emptied before get_dropped runs, so held() is null during that call; owned keeps
    // the object alive once remove_child has detached it.
    grabbed_object.reset();
    engine::Node* world = get_parent() ? get_parent()->get_parent() : nullptr;
    std::unique_ptr<engine::Node> owned = object->get_parent() ? object->get_parent()->remove_child(object) : nullptr;
    object->set_position(at);
    // The object waits outside the tree for its deferred add; get_dropped works there.
    object->get_dropped(direction);
    if (!owned) return;
    if (!world) return;  // nowhere to put it: it is freed with the handle
    // The holder frees the object if the deferred add never runs (the world went first).
    engine::Handle<engine::Node> target(world);
    // A lambda that captures a unique_ptr cannot be copied; the shared_ptr around it makes the
    // callback copyable while ownership stays single.
    auto holder = std::make_shared<std::unique_ptr<engine::Node>>(std::move(owned));
    world->defer([target, holder] {
        if (engine::Node* w = target.get(); w && *holder) w->add_child(std::move(*holder));
    });
}

void GrabControl::set_direction(engine::Vector2 v) {
    // A zero vector leaves the area's rotation alone, so the last facing stays in force for the
    // held object.
    if (v.length_squared() > 0)
        if (auto* area = get_node_as<engine::Node2D>("GrabArea")) area->set_rotation(std::atan2(v.y, v.x));
    if (GRABBABLE* object = held()) object->set_direction(facing());
}

void GrabControl::self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object) {
    GRABBABLE* object = held();
    if (!object) return;
    if (dynamic_cast<TRIGGER*>(get_closest_interaction_object())) return;
    object->self_unhandled_input(event, interaction_object);
    // The object may have been freed or dropped by its own reaction.
    if (GRABBABLE* still = held(); still && still->grabbable_uses <= 0) remove_object();
}

void GrabControl::add_to_compendium(GRABBABLE* object) {
    Save* save = Save::try_get();
    if (!object || !save) return;
    const std::string name = object->get_object_name();
    if (name.empty()) return;
    if (std::find(COMPENDIUM_EXCLUDES.begin(), COMPENDIUM_EXCLUDES.end(), name) != COMPENDIUM_EXCLUDES.end()) return;
    engine::Variant items_v = save->SAVEDATA.get(player_names::ITEMS, engine::Dictionary());
    engine::Dictionary items = items_v.to_dictionary();
    // A known kind ends here: its "new" mark is not set again and the HUD gives no second hint.
    if (items.has(name)) return;
    engine::Dictionary entry;
    entry["new"] = true;
    entry["path"] = object->get_filename();
    items[name] = entry;
    // Storing items back matters most when the save had no such entry, since the dictionary is
    // then only the default passed to get.
    save->SAVEDATA[player_names::ITEMS] = items;
    if (HUD* h = hud()) h->backpack_hint("compendium");
}

}  // namespace game

namespace game {

void GrabControl::on_area_entered(engine::Node* area) {
    if (auto* g = dynamic_cast<GRABBABLE*>(area)) g->highlight();
}

}  // namespace game
