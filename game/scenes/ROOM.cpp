/*
 * Sets a room up inside the running world, reacts to what enters and leaves its area, and takes it
 * down again. _ready moves the navigation polygon and the Foreground children under nodes of the
 * world and keeps handles to those objects in handed_over_; queue_free finds them again by that
 * list, and the polygon by its name. The area handlers first ask world_is_leaving(), which is also
 * true once freeing_ is set, so a teardown starts no room change. set_up_ tells a room that was
 * set up in a world from one that was not.
 */
#include "game/scenes/ROOM.hpp"

#include "engine/canvas/canvas_layer.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/nav/navigation_2d.hpp"
#include "engine/physics/area_2d.hpp"
#include "engine/physics/collision_polygon_2d.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/physics/narrow_phase.hpp"
#include "engine/physics/rectangle_shape_2d.hpp"
#include "engine/render/parallax_layer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/npcs/NPC.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/player/ClimbArea.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Integration.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

using engine::Variant;
using engine::Vector2;
namespace wn = world_names;

VREGISTER(ROOM)

namespace {

// The collision parts of the shapes directly under `object`, in world coordinates.
std::vector<engine::ConvexPart> world_parts(const engine::Node* object) {
    std::vector<engine::ConvexPart> parts;
    for (const auto& c : object->get_children()) {
        engine::Shape2DPtr shape;
        // At most one of the two casts succeeds. A disabled shape leaves `shape` null, as does a
        // child of another kind, and both are skipped.
        if (auto* s = dynamic_cast<engine::CollisionShape2D*>(c.get()); s && !s->is_disabled()) shape = s->get_shape();
        if (auto* p = dynamic_cast<engine::CollisionPolygon2D*>(c.get()); p && !p->is_disabled())
            shape = p->get_shape();
        if (!shape) continue;
        // The global transform is applied here, which is why parts_overlap can compare parts of
        // different objects without a further transform.
        for (const engine::ConvexPart& part :
             shape->make_parts(static_cast<engine::Node2D*>(c.get())->get_global_transform()))
            parts.push_back(part);
    }
    return parts;
}

// Parts that only touch, at distance 0, do not count as overlapping. An empty list on either side
// gives false.
bool parts_overlap(const std::vector<engine::ConvexPart>& a, const std::vector<engine::ConvexPart>& b) {
    for (const engine::ConvexPart& pa : a)
        for (const engine::ConvexPart& pb : b)
            if (engine::physics::narrow::separation(pa, {}, pb, {}).distance < 0) return true;
    return false;
}

// Walks the whole subtree below `node`, not `node` itself. A match does not end the descent, so
// nested triggers and blockers are found too.
void collect(engine::Node* node, std::vector<TRIGGER*>& triggers, std::vector<engine::Node*>& blockers) {
    for (const auto& c : node->get_children()) {
        engine::Node* child = c.get();
        if (auto* t = dynamic_cast<TRIGGER*>(child)) triggers.push_back(t);
        // The climb name counts only directly under a ClimbArea; the door name counts under any
        // parent.
        const bool climb = child->get_name() == ClimbArea::CLIMB_COLLISION && dynamic_cast<ClimbArea*>(node);
        if ((climb || child->get_name() == ROOM::DOOR_COLLISION) && dynamic_cast<engine::CollisionObject2D*>(child))
            blockers.push_back(child);
        collect(child, triggers, blockers);
    }
}

}  // namespace

void ROOM::bind(engine::ClassBuilder<ROOM>& b) {
    b.field("disable_free", &ROOM::disable_free);
    b.field("vignette_opacity", &ROOM::vignette_opacity);
    b.field("weather", &ROOM::weather);
    b.field("music", &ROOM::music);
    b.field("ground", &ROOM::ground);
    b.field("darkness", &ROOM::darkness);
    b.field("limits", &ROOM::limits);
    b.method("set_parameters", &ROOM::set_parameters);
    b.method("_activate_event", &ROOM::activate_event_bound, {Variant()});
    b.method("_on_RoomArea_body_entered", &ROOM::_on_RoomArea_body_entered);
    b.method("_on_RoomArea_body_exited", &ROOM::body_exited_bound);
    b.method("_on_RoomArea_area_exited", &ROOM::_on_RoomArea_area_exited);
    b.method("queue_free", &ROOM::queue_free_bound);
}

ROOM::ROOM() { set_name("ROOM"); }
ROOM::~ROOM() = default;

void ROOM::_ready() {
    WorldManager* wm = WorldManager::try_get();
    // Leaves set_up_ false, so a room opened on its own is later freed by the base class without
    // touching any world.
    if (!wm || !wm->get_world()) return;
    add_to_group(wn::GROUP_ROOMS);
    engine::log::debug("room ready: " + get_name());

    auto* area = get_node_as<engine::Area2D>(ROOM_AREA);
    // The assignment inside the loop's condition resets this for every child, so it ends null
    // unless a collision shape stopped the loop.
    engine::CollisionShape2D* shape_node = nullptr;
    if (area)
        for (const auto& c : area->get_children())
            if ((shape_node = dynamic_cast<engine::CollisionShape2D*>(c.get()))) break;
    auto rect = shape_node ? std::dynamic_pointer_cast<engine::RectangleShape2D>(shape_node->get_shape()) : nullptr;
    if (rect) {
        const Vector2 c = shape_node->get_global_position();
        const Vector2 e = rect->get_extents();
        // Order is left, top, right, bottom, and extents are half sizes. A centre of (500, 300)
        // with extents (200, 100) gives 300, 200, 700, 400.
        limits = engine::Array{c.x - e.x, c.y - e.y, c.x + e.x, c.y + e.y};
    } else {
        engine::log::error(get_name() + " has no rectangle shape under " + ROOM_AREA + "; it has no limits");
    }

    // Each layer is shifted by the room's position times its own motion scale: a room at x = 1000
    // with a layer scale of 0.5 gives an offset of 500.
    for (const char* group : {PARALLAX_BACK, PARALLAX_FRONT}) {
        engine::Node* parallax = get_node_or_null(group);
        if (!parallax) continue;
        for (const auto& c : parallax->get_children())
            if (auto* layer = dynamic_cast<engine::ParallaxLayer*>(c.get()))
                layer->set_motion_offset(get_position() * layer->get_motion_scale());
    }

    // Must run before the foreground is handed over: the check walks this room's own subtree, and
    // triggers placed under Foreground are no longer in it afterwards.
    if (engine::os::is_debug_build()) report_misplaced_triggers();
    hand_over_navigation();
    hand_over_foreground();

    if (area) {
        area->connect("body_entered", this, &ROOM::_on_RoomArea_body_entered);
        area->connect("body_exited", this, &ROOM::body_exited_bound);
        area->connect("area_exited", this, &ROOM::_on_RoomArea_area_exited);
    }
    if (Effects* fx = Effects::try_get()) fx->connect(Effects::EVENT_TRIGGERED, this, &ROOM::on_event_triggered);
    // The parameters are read before self_ready(), so a room script sees the final music, weather,
    // ground and darkness there. set_up_ is set first as well, so a queue_free() from that hook
    // takes the full path.
    set_parameters();
    set_up_ = true;
    self_ready();
}

void ROOM::report_misplaced_triggers() {
    std::vector<TRIGGER*> triggers;
    std::vector<engine::Node*> blockers;
    collect(this, triggers, blockers);
    if (triggers.empty() || blockers.empty()) return;
    // Blocker parts are computed once and reused for every trigger: 3 triggers and 2 blockers need
    // 5 calls of world_parts for 6 comparisons.
    std::vector<std::vector<engine::ConvexPart>> blocker_parts;
    for (engine::Node* b : blockers) blocker_parts.push_back(world_parts(b));
    for (TRIGGER* t : triggers) {
        const std::vector<engine::ConvexPart> own = world_parts(t);
        for (size_t i = 0; i < blockers.size(); ++i)
            if (parts_overlap(own, blocker_parts[i]))
                engine::log::error(get_name() + ": the trigger " + get_path_to(t) + " overlaps " +
                                   get_path_to(blockers[i]) + "; move the trigger off the climb area or the door");
    }
}

void ROOM::hand_over_navigation() {
    engine::Node* nav = get_node_or_null(NAVIGATION);
    // Null both when the navigation node is absent and when it has no children; either case is
    // logged below.
    engine::Node* poly = nav && nav->get_child_count() > 0 ? nav->get_child(0) : nullptr;
    WorldManager* wm = WorldManager::try_get();
    engine::Navigation2D* world_nav = wm ? wm->get_navigation() : nullptr;
    if (!poly) {
        engine::log::error(get_name() + " is missing its navigation");
        return;
    }
    if (!world_nav) return;
    poly->reparent(world_nav, true);
    // queue_free looks the polygon up by this same name, so the room must not be renamed after the
    // set-up. A room named "Cave" gets "nav_Cave".
    poly->set_name(NAV_PREFIX + get_name());
    nav->queue_free();
}

void ROOM::hand_over_foreground() {
    engine::Node* own = get_node_or_null(FOREGROUND);
    WorldManager* wm = WorldManager::try_get();
    engine::Node2D* world_fg = wm ? wm->get_foreground() : nullptr;
    if (!own || !world_fg) return;
    // Names stay; a name already taken gets the smallest free numeric suffix. Owners stay, so
    // an object still knows the room it came from.
    for (engine::Node* child : own->get_children_list()) {
        // The handle is what later ties the object to this room, wherever it is moved to in the
        // foreground.
        handed_over_.emplace_back(child);
        child->reparent(world_fg, true);
    }
    own->queue_free();
}

// Pass a real node: null would match a handle that yields null.
bool ROOM::handed_over(const engine::Node* node) const {
    for (const auto& h : handed_over_)
        if (h.get() == node) return true;
    return false;
}

engine::Rect2 ROOM::get_rect() const {
    // Without the four limits the rectangle is empty, so no size is worked out from missing
    // entries.
    if (limits.size() != 4) return {};
    const double l = limits[0].to_float(), t = limits[1].to_float();
    return engine::Rect2(l, t, limits[2].to_float() - l, limits[3].to_float() - t);
}

// A missing Config acts like an empty room list: the error is logged and the fields stay as they
// are. Keys absent from the record also keep their current value, so a second call does not
// restore defaults.
void ROOM::set_parameters() {
    Config* config = Config::try_get();
    const engine::Dictionary rooms =
        config ? config->PARAMETERS.get("ROOMS", engine::Dictionary()).to_dictionary() : engine::Dictionary();
    if (!rooms.has(get_name())) {
        engine::log::error(get_name() + " missing in parameter list");
        return;
    }
    const engine::Dictionary record = rooms.get(get_name()).to_dictionary();
    if (record.has("music")) music = record.get("music").to_string();
    if (record.has("weather")) weather = record.get("weather").to_string();
    if (record.has("ground")) ground = record.get("ground").to_string();
    if (record.has("darkness")) darkness = record.get("darkness").to_bool();
}

// The handlers rely on this check: once it returns false they use WorldManager::get().get_world()
// without testing for null.
bool ROOM::world_is_leaving() const {
    WorldManager* wm = WorldManager::try_get();
    World* world = wm ? wm->get_world() : nullptr;
    engine::SceneTree* tree = get_tree();
    return !world || !tree || tree->is_tearing_down() || world->is_queued_for_deletion() || freeing_ ||
           is_queued_for_deletion();
}

void ROOM::_on_RoomArea_body_entered(engine::Node* body) {
    if (world_is_leaving()) return;
    if (auto* player = dynamic_cast<PLAYER*>(body)) {
        Save* save = Save::try_get();
        if (save) {
            // A missing entry is normal for a new save and is replaced silently; an entry of
            // another type is logged and then replaced by an empty record.
            const Variant stored = save->SAVEDATA.get(wn::SAVE_ROOMS, Variant());
            if (stored.type() != Variant::Type::DICTIONARY) {
                if (!stored.is_nil())
                    engine::log::error(std::string("SAVEDATA[\"") + wn::SAVE_ROOMS + "\"] is a " + stored.type_name() +
                                       ", not a record of rooms; the visits start afresh");
                save->SAVEDATA.set(wn::SAVE_ROOMS, engine::Dictionary());
            }
            engine::Dictionary rooms = save->SAVEDATA.get(wn::SAVE_ROOMS).to_dictionary();
            // The count and the award are checked only on the first visit to a room; later entries
            // skip straight to the music.
            if (!rooms.has(get_name())) {
                rooms.set(get_name(), engine::Dictionary());
                // Only rooms of the counted band count, as the map counts them: visited
                // developer rooms must not bring the award early.
                MAP* map = WorldManager::get().get_world()->get_map();
                if (map) {
                    // This room is already in `rooms`, so it is included if the map counts it.
                    // With number_of_rooms at 40 and 39 counted before, entering the last one
                    // gives 40 and the award.
                    int counted = 0;
                    for (const auto& [name, record] : rooms)
                        if (map->is_counted_room(name.to_string())) ++counted;
                    // The test for more than 0 keeps a map with no counted rooms from giving the
                    // award at once.
                    if (map->number_of_rooms > 0 && counted >= map->number_of_rooms)
                        if (Integration* integration = Integration::try_get())
                            integration->set_achievement(wn::ACH_ALL_ROOMS);
                }
            }
        }
        // Runs at every entry, first visit or not, and also without a Save.
        if (Music* m = Music::try_get()) m->music_play(music);
        player->call_if_exists("set_ground", ground);
        player->call_if_exists("set_jump_fallback");
    }
    self_on_RoomArea_body_entered(body);
}

void ROOM::_on_RoomArea_body_exited(engine::Node* body) {
    if (world_is_leaving()) return;
    World* world = WorldManager::get().get_world();
    if (auto* player = dynamic_cast<PLAYER*>(body)) {
        // A dead player's body may leave the area too; that must not move the world to another
        // room.
        if (player->state != PLAYER::DEAD) world->transition_to_room(player->get_global_position(), Effects::REGULAR);
    } else if (auto* npc = dynamic_cast<NPC*>(body)) {
        // A character that crosses into another loaded room is kept; only one standing in no
        // loaded room is freed.
        if (!world->get_room_in_tree(npc->get_global_position())) {
            Helper::debug_output(npc->get_name() + " is exiting room " + get_name() + " - deleting!", 2);
            npc->queue_free();
        }
    }
    self_on_RoomArea_body_exited(body);
}

void ROOM::_on_RoomArea_area_exited(engine::Node* area) {
    if (world_is_leaving()) return;
    auto* object = dynamic_cast<GRABBABLE*>(area);
    // Water that is being grabbed is left alone even where no room is loaded.
    if (!object || object->type != GRABBABLE::WATER || object->state == GRABBABLE::GRAB) return;
    if (WorldManager::get().get_world()->get_room_in_tree(object->get_global_position())) return;
    Helper::debug_output(object->get_name() + " is exiting room " + get_name() + " - deleting!", 2);
    object->queue_free();
}

void ROOM::queue_free() {
    // Without a set-up nothing was handed over, so the base class frees the room at once;
    // disable_free is not consulted here.
    if (!set_up_) {
        Super::queue_free();
        return;
    }
    if (disable_free || freeing_) return;
    // Set before anything is freed: it turns a repeated call into a no-op and silences the area
    // handlers through world_is_leaving().
    freeing_ = true;
    WorldManager* wm = WorldManager::try_get();
    World* world = wm ? wm->get_world() : nullptr;
    if (engine::Navigation2D* nav = wm ? wm->get_navigation() : nullptr)
        if (engine::Node* poly = nav->get_node_or_null(NAV_PREFIX + get_name())) poly->queue_free();

    engine::Node2D* fg = wm ? wm->get_foreground() : nullptr;
    engine::Node* player = wm ? wm->get_player() : nullptr;
    engine::Node* marker = wm ? wm->get_razezari() : nullptr;
    if (fg) {
        // This room's own objects go wherever they were carried to (a reload would otherwise
        // make them twice), except what the player holds now; run-time spawns go by the
        // rectangle unless another loaded room handed them over.
        std::vector<ROOM*> others;
        // The other rooms are asked below whether an object is theirs, so one carried from a
        // neighbour into this rectangle survives.
        if (world && get_tree())
            for (engine::Node* n : get_tree()->get_nodes_in_group(wn::GROUP_ROOMS))
                if (auto* r = dynamic_cast<ROOM*>(n); r && r != this) others.push_back(r);
        const engine::Rect2 rect = get_rect();
        // Covers direct children of the foreground. With limits 300, 200, 700, 400, a run-time
        // spawn at (350, 250) is freed, one at (800, 250) stays, and an object this room handed
        // over goes from either place.
        for (engine::Node* child : fg->get_children_list()) {
            if (child == player || child == marker) continue;
            bool free_it = handed_over(child);
            if (!free_it) {
                auto* item = dynamic_cast<engine::Node2D*>(child);
                bool others_own = false;
                for (ROOM* r : others) others_own = others_own || r->handed_over(child);
                free_it = item && !others_own && rect.has_point(item->get_global_position());
            }
            if (free_it) child->queue_free();
        }
        // Covers objects that now sit deeper in the foreground, under some other node. Direct
        // children were dealt with above, and anything below the player or outside the foreground
        // is spared.
        for (const auto& h : handed_over_) {
            engine::Node* n = h.get();
            if (!n || n->get_parent() == fg || !fg->is_a_parent_of(n)) continue;
            if (player && player->is_a_parent_of(n)) continue;
            n->queue_free();
        }
    }
    // Reached without a world foreground too, so the room itself still goes.
    start(free_sequence());
}

engine::Task<void> ROOM::free_sequence() {
    co_await engine::wait_frames(1);
    // Calls the base version directly; the room's own queue_free() would return at once because
    // freeing_ is set.
    Super::queue_free();
}

void ROOM::_visibility_changed() {
    // Takes hidden parents into account, not just the room's own flag. The result is written to
    // every direct canvas item of both groups, so a layer hidden on its own is shown again with
    // the room.
    const bool shown = is_visible_in_tree();
    for (const char* group : {PARALLAX_BACK, PARALLAX_FRONT}) {
        engine::Node* parallax = get_node_or_null(group);
        if (!parallax) continue;
        for (const auto& c : parallax->get_children())
            if (auto* layer = dynamic_cast<engine::CanvasItem*>(c.get())) layer->set_visible(shown);
    }
}

}  // namespace game
