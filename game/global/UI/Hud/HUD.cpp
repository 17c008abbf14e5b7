/*
 * Keeps the backpack's slot list and updates the displays for health, light, ingredients, the
 * current item and hints. The slots hold handles; the objects themselves are handed to the
 * quick-select ring, or become children of the HUD when there is no ring. At start the saved
 * abilities set the number of slots before the saved objects fill them, and set_savedata writes
 * the slots back. Opening the ring pauses the tree; releasing the backpack key clears the chosen
 * slot, offers the object by signal one frame later, then closes the ring and ends the pause.
 */
#include "game/global/UI/Hud/HUD.hpp"

#include <algorithm>
#include <cmath>

#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/range.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input_event.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ObjectKinds.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Hud/HealthCounter.hpp"
#include "game/global/UI/Hud/HudHint.hpp"
#include "game/global/UI/Hud/HudNames.hpp"
#include "game/global/UI/Hud/HudQuickSelect.hpp"
#include "game/global/UI/Hud/IngredientsCounter.hpp"
#include "game/global/UI/UI.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(HUD)

namespace hn = hud_names;
using engine::Variant;

void HUD::bind(engine::ClassBuilder<HUD>& b) {
    b.signal(OBJECT_RETRIEVED, {"object"});
    b.signal(LIGHT_CHANGED);
    b.field("backpack_size", &HUD::backpack_size);
    b.method("open_backpack", &HUD::open_backpack_bound);
    b.method("can_add_object", &HUD::can_add_object_bound);
    b.method("add_object", &HUD::add_object_bound);
    b.method("get_object_from_containers", &HUD::get_object_bound, {false});
    b.method("set_current_item", &HUD::set_current_item_bound);
    b.method("set_health", &HUD::set_health_bound);
    b.method("set_light", &HUD::set_light_bound);
    // With the defaults a call by name only refreshes the counter: the burst needs both a position
    // and a colour.
    b.method("set_ingredients", &HUD::set_ingredients, {Variant(), Variant(), false});
    b.method("backpack_hint", &HUD::backpack_hint_bound);
    b.method("add_ability", &HUD::add_ability);
    b.method("set_softpause", &HUD::set_softpause);
    b.method("set_savedata", &HUD::set_savedata);
}

HUD::HUD() {
    set_name("Hud");
    // The HUD has to run in a paused tree, because open_backpack pauses it and the key release
    // that closes the ring arrives here.
    set_pause_mode(engine::PauseMode::PROCESS);
}

HUD::~HUD() = default;

HudQuickSelect* HUD::QuickSelect() const { return get_node_as<HudQuickSelect>(hn::QUICK_SELECT); }

void HUD::_ready() {
    set_process(false);
    add_to_group(hn::GROUP_SAVE);
    add_to_group(hn::GROUP_SOFTPAUSE);
    // Before anything owns the backpack the HUD stays hidden.
    if (auto* anim = get_node_as<engine::AnimationPlayer>(hn::ANIMATION_PLAYER)) {
        if (owns_backpack_at_start() && anim->has_animation("show")) {
            anim->play("show");
        } else if (anim->has_animation("hide")) {
            anim->play("hide");
            // Jumps to the end of the animation, so the HUD starts out hidden instead of playing
            // the whole way there.
            anim->seek(anim->get_animation("hide")->length, true);
        }
    }
    // The texts use the interface's font and its size setting.
    if (UI* ui = UI::try_get())
        for (const char* part : {hn::INGREDIENTS, hn::HUD_HINT})
            if (auto* control = get_node_as<engine::Control>(part)) control->set_theme(ui->get_ui_theme());
    // The backpack and the counter are loaded before the listeners are called at the end, so they
    // find both already set.
    load_backpack();
    set_ingredients(Variant(), Variant(), true);
    set_process_unhandled_input(true);
    if (engine::SceneTree* tree = get_tree()) tree->call_group(hn::GROUP_HUD_LISTENERS, hn::CONNECT_HUD);
}

bool HUD::owns(const char* ability) const {
    Save* save = Save::try_get();
    if (!save) return false;
    // Read from the save on each call, so an ability entered there during play counts at once;
    // without a save nothing is owned.
    return save->SAVEDATA.get(hn::SAVE_ABILITIES, engine::Dictionary()).to_dictionary().has(ability);
}

bool HUD::owns_backpack_at_start() const { return owns(hn::BACKPACK); }

void HUD::play(const char* animation) {
    auto* anim = get_node_as<engine::AnimationPlayer>(hn::ANIMATION_PLAYER);
    if (anim && anim->has_animation(animation)) anim->play(animation);
}

// --- backpack

int HUD::slot_count(bool has_backpack2, bool has_backpack3) {
    // Tested first, so owning both gives the third size.
    if (has_backpack3) return BACKPACK3_SIZE;
    if (has_backpack2) return BACKPACK2_SIZE;
    return BACKPACK_SIZE;
}

GRABBABLE* HUD::slot(int i) const {
    // An index outside the list gives null, the same as an empty slot.
    if (i < 0 || i >= int(object_list.size())) return nullptr;
    return object_list[size_t(i)].get();
}

int HUD::free_slot() const {
    // A handle whose object was freed gives null, so such a slot counts as free. The lowest free
    // index wins: with 0 and 2 taken it is 1.
    for (int i = 0; i < int(object_list.size()); ++i)
        if (!object_list[size_t(i)].get()) return i;
    return -1;
}

int HUD::used_slots() const {
    return int(std::count_if(object_list.begin(), object_list.end(), [](const auto& h) { return h.get() != nullptr; }));
}

// Other names pass without effect, so load_backpack can call this for each saved ability.
void HUD::add_ability(const std::string& ability_name) {
    if (ability_name == hn::BACKPACK2 || ability_name == hn::BACKPACK3) {
        // The larger backpack wins whatever order the two came in; objects keep their slots.
        backpack_size = std::max(backpack_size, slot_count(ability_name == hn::BACKPACK2, ability_name == hn::BACKPACK3));
        // The list only grows here, since shrinking it would drop the handles at its end.
        if (int(object_list.size()) < backpack_size) object_list.resize(size_t(backpack_size));
    } else if (ability_name == hn::BANSHEESTREAK) {
        if (HudQuickSelect* ring = QuickSelect()) ring->add_light_switch();
        if (auto* anim = get_node_as<engine::AnimationPlayer>(std::string(hn::LIGHT_BAR) + "/AnimationPlayer"))
            if (anim->has_animation("show")) anim->play("show");
    }
}

void HUD::load_backpack() {
    Save* save = Save::try_get();
    if (!save) {
        object_list.resize(size_t(backpack_size));
        return;
    }
    const engine::Dictionary abilities = save->SAVEDATA.get(hn::SAVE_ABILITIES, engine::Dictionary()).to_dictionary();
    // The abilities come first because they decide the number of slots the saved objects go into.
    // The same call also brings back the light switch and the light bar when their ability is
    // owned.
    for (const auto& [key, value] : abilities) add_ability(key.to_string());
    object_list.resize(size_t(std::max<int>(backpack_size, int(object_list.size()))));

    if (save->SAVEDATA.has(hn::SAVE_BACKPACK)) {
        const Variant stored = save->SAVEDATA.get(hn::SAVE_BACKPACK);
        if (stored.type() != Variant::Type::DICTIONARY) {
            Helper::debug_output("HUD: the saved backpack is no dictionary of slots; it is left empty", 1);
        } else {
            // In the stored order; each restored object takes the first free slot, so gaps close.
            for (const auto& [slot_key, entry] : stored.to_dictionary()) {
                // An entry of another type becomes an empty array, so the size test below rejects
                // it before its parts are read.
                const engine::Array pair = entry.type() == Variant::Type::ARRAY ? entry.to_array() : engine::Array();
                const std::string where = "HUD: the saved backpack slot " + slot_key.to_string();
                if (pair.size() != 2 || pair[0].type() != Variant::Type::STRING ||
                    pair[1].type() != Variant::Type::ARRAY) {
                    Helper::debug_output(where + " is not [scene path, save parameters]; skipped", 1);
                    continue;
                }
                const std::string path = pair[0].to_string();
                if (object_kind_of_path(path).empty()) {
                    Helper::debug_output(where + " names \"" + path + "\", which is no object scene; skipped", 1);
                    continue;
                }
                std::unique_ptr<GRABBABLE> object = make_object(path);
                if (!object) {
                    Helper::debug_output(where + " names \"" + path + "\", which makes no carried object; skipped", 1);
                    continue;
                }
                object->set_save_parameters(pair[1].to_array());
                pack_made(std::move(object));
            }
        }
    }
    const engine::Dictionary quests = save->SAVEDATA.get(hn::SAVE_QUESTS, engine::Dictionary()).to_dictionary();
    // Only a save without this quest entry starts the check for the floppy disk; the entry's value
    // does not matter.
    if (!quests.has(hn::QUEST_DFS_ACTIVATED)) start(floppy_check());
}

std::unique_ptr<GRABBABLE> HUD::make_object(const std::string& path) const {
    if (!engine::ResourceLoader::exists(path)) return nullptr;
    auto scene = engine::PackedScene::load(path);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    // The type is checked while node still owns the scene, so a wrong one is destroyed on return;
    // release is reached only when the cast is known to hold.
    if (!dynamic_cast<GRABBABLE*>(node.get())) return nullptr;
    return std::unique_ptr<GRABBABLE>(static_cast<GRABBABLE*>(node.release()));
}

void HUD::pack_made(std::unique_ptr<GRABBABLE> object) {
    if (free_slot() < 0) {
        // More objects than slots (a damaged save, or the floppy into a full backpack): they go
        // into the world beside her one frame later, never past the slot list.
        Helper::debug_output("HUD: no free slot for " + object->get_object_name() +
                                 "; it is put down beside the player",
                             1);
        std::vector<std::unique_ptr<GRABBABLE>> one;
        one.push_back(std::move(object));
        start(drop_into_world(std::move(one)));
        return;
    }
    // Taken before the move below empties the owning pointer; the slot, the calls and watch still
    // need it.
    GRABBABLE* raw = object.get();
    const int i = free_slot();
    object_list[size_t(i)] = raw;
    if (HudQuickSelect* ring = QuickSelect()) {
        ring->add_object(raw, std::move(object));
    } else {
        add_child(std::move(object));
        raw->hide();
        raw->get_grabbed();
    }
    watch(raw);
}

engine::Task<void> HUD::drop_into_world(std::vector<std::unique_ptr<GRABBABLE>> objects) {
    // The task owns the objects during the wait. If there is no foreground afterwards, they are
    // destroyed with it.
    co_await engine::wait_frames(1);
    WorldManager* wm = WorldManager::try_get();
    engine::Node2D* foreground = wm ? wm->get_foreground() : nullptr;
    PLAYER* player = wm ? wm->get_player() : nullptr;
    if (!foreground) {
        for (const auto& o : objects)
            Helper::debug_output("HUD: no world to put " + o->get_object_name() + " into; it is lost", 1);
        co_return;
    }
    // Without a player the objects land at (0, 0).
    const engine::Vector2 at = player ? player->get_global_position() : engine::Vector2();
    for (auto& o : objects) {
        GRABBABLE* raw = foreground->add_child(std::move(o));
        raw->set_global_position(at);
        raw->get_dropped({0, 1});
    }
}

engine::Task<void> HUD::floppy_check() {
    // One frame: whatever else starts with the HUD (a restored world object) is in by then.
    co_await engine::wait_frames(1);
    if (engine::SceneTree* tree = get_tree())
        for (engine::Node* n : tree->get_nodes_in_group(hn::GROUP_GRABBABLES)) {
            auto* g = dynamic_cast<GRABBABLE*>(n);
            // A component of version 1 already in the group means the disk is in the game, so no
            // second one is made.
            if (g && g->type == GRABBABLE::COMPONENT && g->has_property("version") && g->get("version").to_int() == 1)
                co_return;
        }
    std::unique_ptr<GRABBABLE> floppy = make_object(hn::FLOPPY_SCENE);
    if (!floppy) {
        if (!floppy_scene_missing_logged_)
            Helper::debug_output(std::string("HUD: the floppy disk scene ") + hn::FLOPPY_SCENE +
                                     " is missing or makes no carried object; no floppy disk this run",
                                 1);
        // The flag keeps a repeated check from logging the same message again.
        floppy_scene_missing_logged_ = true;
        co_return;
    }
    pack_made(std::move(floppy));
}

void HUD::watch(GRABBABLE* object) {
    // A packed object freed by someone else leaves its slot and its container.
    const engine::ObjectID id = object->get_instance_id();
    // The signal comes before the object has left the tree, so the check is deferred until the
    // move is over. An object that only changed its parent is inside the tree again by then and
    // keeps its slot. The id is captured instead of the pointer, since the object may be gone when
    // the deferred call runs.
    object->connect_fn(
        "tree_exiting", this, [this, id](const Variant*, int) { defer([this, id] { on_packed_object_left(id); }); },
        engine::CONNECT_ONESHOT);
}

void HUD::on_packed_object_left(engine::ObjectID) {
    // Sweeps the whole list instead of looking for one id. Freed objects already read as null;
    // this clears the ones that wait for deletion or hang outside the tree.
    for (auto& h : object_list)
        if (GRABBABLE* g = h.get(); g && (g->is_queued_for_deletion() || !g->is_inside_tree())) h.reset();
    if (HudQuickSelect* ring = QuickSelect()) ring->refresh();
}

// More than a query: a full backpack also shows the player the hint for it.
bool HUD::can_add_object() {
    if (free_slot() >= 0) return true;
    backpack_hint(hn::HINT_FULL);
    return false;
}

void HUD::add_object_bound(engine::Node* object) {
    if (auto* g = dynamic_cast<GRABBABLE*>(object)) add_object(g);
}

void HUD::add_object(GRABBABLE* object) {
    if (!object) return;
    const int i = free_slot();
    if (i < 0) {
        // A full backpack is the caller's error here: the object is neither moved nor hidden.
        engine::log::error("HUD.add_object: the backpack is full; ask can_add_object() first (" +
                           object->get_object_name() + " stays where it is)");
        return;
    }
    object_list[size_t(i)] = object;
    if (HudQuickSelect* ring = QuickSelect()) {
        // No ownership is passed, as the caller gives only a raw pointer; pack_made hands over the
        // owning one of a fresh object.
        ring->add_object(object, nullptr);
    } else if (object->get_parent()) {
        object->reparent(this, false);
        object->hide();
        object->get_grabbed();
    }
    // Comes after the move, so that a change of parent above does not use up the one-shot
    // connection.
    watch(object);
    backpack_hint(hn::HINT_ADD_OBJECT);
}

void HUD::get_object_from_containers(bool quick) {
    HudQuickSelect* ring = QuickSelect();
    GRABBABLE* object = ring ? ring->get_object() : nullptr;
    if (!object) {
        // With nothing chosen the ring is still closed, which also ends its pause; a quick call
        // leaves the ring alone.
        if (!quick) close_backpack();
        return;
    }
    // The slot is cleared before the signal, so an object that nobody takes finds a free slot
    // again in pack_made.
    for (auto& h : object_list)
        if (h.get() == object) h.reset();
    start(hand_over(engine::Handle<GRABBABLE>(object), quick));
}

engine::Task<void> HUD::hand_over(engine::Handle<GRABBABLE> handle, bool quick) {
    co_await engine::wait_frames(1);
    if (GRABBABLE* object = handle.get()) {
        object->show();
        // A listener must move the object out of the HUD during the signal itself, because its
        // parent is checked right afterwards.
        emit_signal(OBJECT_RETRIEVED, static_cast<engine::Node*>(object));
        // Nobody took it (no protagonist listening): it goes back, so nothing is lost.
        if (object->get_parent() == this) {
            Helper::debug_output("HUD: nobody took " + object->get_object_name() + " out of the backpack; it goes back", 1);
            // The ownership changes type here: remove_child returns a node pointer and pack_made
            // wants a GRABBABLE, so it is released and wrapped again at once. Going through
            // pack_made also gives the object a new watch.
            std::unique_ptr<engine::Node> owned = remove_child(object);
            owned.release();
            pack_made(std::unique_ptr<GRABBABLE>(object));
        }
    }
    if (!quick) close_backpack();
}

void HUD::open_backpack(engine::Node* caller) {
    if (engine::SceneTree* tree = get_tree()) tree->set_pause(true);
    if (HudQuickSelect* ring = QuickSelect()) ring->activate(caller);
    backpack_hint(hn::HINT_AMOUNT_SHOW);
}

void HUD::close_backpack() {
    HudQuickSelect* ring = QuickSelect();
    // Only the ring's own pause ends here: a closed ring leaves another pause alone.
    if (!ring || !ring->is_open()) return;
    if (engine::SceneTree* tree = get_tree()) tree->set_pause(false);
    ring->deactivate();
    backpack_hint(hn::HINT_HIDE);
}

void HUD::_unhandled_input(const engine::InputEvent& event) {
    engine::SceneTree* tree = get_tree();
    if (!tree) return;
    HudQuickSelect* ring = QuickSelect();
    if (tree->is_paused()) {
        // A pause from elsewhere, with the ring closed, takes no input here.
        if (!ring || !ring->is_open()) return;
        // There are two ways out of the open ring: releasing the backpack key takes the chosen
        // object, releasing a mouse button closes it and takes nothing. Both mark the event as
        // handled so that it goes no further.
        if (event.is_action_released(hn::ACTION_BACKPACK)) {
            tree->set_input_as_handled();
            get_object_from_containers(false);
        } else if (const auto* mb = event.as<engine::InputEventMouseButton>(); mb && !mb->pressed) {
            tree->set_input_as_handled();
            close_backpack();
        }
        return;
    }
    // Outside a pause the ring steps through its items without being opened, once the backpack is
    // owned.
    if (!ring || !owns(hn::BACKPACK)) return;
    if (event.is_action_released(hn::ACTION_NEXT)) {
        ring->set_next_item();
    } else if (event.is_action_released(hn::ACTION_PREVIOUS)) {
        ring->set_previous_item();
    }
}

// --- displays

void HUD::set_current_item(std::shared_ptr<engine::Texture> texture) {
    if (auto* item = get_node_as<engine::TextureRect>(hn::CURRENT_ITEM)) item->set_texture(std::move(texture));
}

void HUD::set_current_item_bound(Variant texture) {
    // A resource that is no texture is passed on as null.
    set_current_item(std::dynamic_pointer_cast<engine::Texture>(texture.to_resource()));
}

void HUD::set_health(int health) {
    if (auto* flower = get_node_as<HealthCounter>(hn::HEALTH)) flower->set_health(health);
}

void HUD::set_light(int new_light) {
    auto* bar = get_node_as<engine::Range>(hn::LIGHT_BAR);
    if (!bar) return;
    const double current = bar->get_value();
    auto* marker = get_node_as<engine::Control>(hn::LIGHT_MARKER);
    // The marker's place comes from the old value, which is why the bar is set last. From 6 up to
    // 7 gives floor(3) = 3 and x = 30; from 6 down to 5 gives floor(2) = 2 and x = 20. For 0 and
    // for the maximum the marker neither moves nor flashes.
    if (marker && new_light != 0 && new_light < bar->get_max()) {
        const double steps = new_light < current ? std::floor(current * 0.5 - 1) : std::floor(current * 0.5);
        engine::Vector2 p = marker->get_position();
        p.x = steps * 10;
        marker->set_position(p);
        if (auto* anim = marker->get_node_as<engine::AnimationPlayer>("AnimationPlayer"))
            if (anim->has_animation("flash")) anim->play("flash");
    }
    bar->set_value(new_light);
}

void HUD::set_ingredients(const Variant& position, const Variant& color, bool instant) {
    Save* save = Save::try_get();
    const int amount = save ? int(save->SAVEDATA.get(hn::SAVE_INGREDIENTS, 0).to_int()) : 0;
    if (auto* counter = get_node_as<IngredientsCounter>(hn::INGREDIENTS)) counter->set_amount(amount, instant);
    // Without both values the counter is all that changes; this is how _ready calls it.
    if (position.type() != Variant::Type::VECTOR2 || color.type() != Variant::Type::COLOR) return;
    auto scene = engine::ResourceLoader::exists(hn::INGREDIENTS_CLOUD_SCENE)
                     ? engine::PackedScene::load(hn::INGREDIENTS_CLOUD_SCENE)
                     : nullptr;
    std::unique_ptr<engine::Node> cloud = scene ? scene->instance() : nullptr;
    // A plain view for the type check and the settings; cloud keeps the ownership until add_child.
    auto* cloud2d = dynamic_cast<engine::Node2D*>(cloud.get());
    if (!cloud2d) {
        Helper::debug_output(std::string("HUD: no ingredients burst ") + hn::INGREDIENTS_CLOUD_SCENE, 1);
        return;
    }
    cloud2d->set_position(position.to_vector2());
    cloud2d->set_modulate(color.to_color());
    add_child(std::move(cloud));
}

void HUD::backpack_hint(const std::string& hint) {
    if (auto* line = get_node_as<HudHint>(hn::HUD_HINT)) line->show_hint(hint, used_slots(), int(object_list.size()));
}

void HUD::set_softpause(bool on) {
    if (on) {
        play("hide");
    } else if (owns(hn::BACKPACK)) {
        play("show");
    }
}

int HUD::set_savedata() {
    Save* save = Save::try_get();
    if (!save) return 0;
    engine::Dictionary backpack;
    // Empty slots are left out, so objects in slots 0 and 2 give the keys 0 and 2, and loading
    // puts them into 0 and 1. Each entry is the scene path with the save parameters, the pair that
    // load_backpack checks for.
    for (int i = 0; i < int(object_list.size()); ++i)
        if (GRABBABLE* g = object_list[size_t(i)].get())
            backpack.set(int64_t(i), engine::Array{g->get_filename(), g->get_save_parameters()});
    // Written even when empty, so objects taken out do not come back from an older entry.
    save->SAVEDATA.set(hn::SAVE_BACKPACK, backpack);
    return 0;
}

}  // namespace game
