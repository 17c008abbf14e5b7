/*
 * Builds the map's teleport buttons from the save and carries out the jump when one is pressed.
 * Opening the overlay adds buttons for rooms that have none yet, then relinks the focus of all of
 * them. A press goes through teleport(), which either just closes the map or sets the soft pause
 * and starts teleport_sequence(), which lifts it again at the end.
 */
#include "game/global/UI/Map/Teleporters.hpp"

#include <algorithm>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/core/log.hpp"
#include "engine/gui/base_button.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/player/PLAYER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"
#include "game/global/UI/Map/Map.hpp"
#include "game/global/UIInterface.hpp"
#include "game/scenes/World.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

namespace {
// The button's top-left sits this far up and left of the mailbox's map point.
const engine::Vector2 BUTTON_OFFSET(10, 10);
// She lands this far below the mailbox.
const engine::Vector2 ARRIVAL_OFFSET(0, 6);

void play_ui_sound(engine::Node* player) {
    if (player) player->call_if_exists("play");
}
}  // namespace

VREGISTER(Teleporters)

void Teleporters::bind(engine::ClassBuilder<Teleporters>& b) {
    b.method("show_teleporters", &Teleporters::show_teleporters);
    b.method("_on_TeleportActivate_pressed", &Teleporters::_on_TeleportActivate_pressed);
}

void Teleporters::show_teleporters() {
    Save* save = Save::try_get();
    const engine::Dictionary teleporters =
        save ? save->SAVEDATA.get("teleporters", engine::Dictionary()).to_dictionary() : engine::Dictionary();
    for (const auto& [room_key, stored] : teleporters) {
        const std::string room = room_key.to_string();
        // The room name doubles as the node name, so a room seen on an earlier opening is found
        // here and gets no second button.
        if (get_node_or_null(room)) continue;
        auto scene = engine::PackedScene::load(BUTTON_SCENE);
        std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
        auto* button = dynamic_cast<engine::BaseButton*>(node.get());
        if (!button) {
            engine::log::error(std::string("Teleporters: ") + BUTTON_SCENE + " cannot be made as a button");
            // Each room uses the same scene, so the loop ends at the first failure; buttons made
            // earlier are still linked and shown.
            break;
        }
        const engine::Vector2 target = Helper::get_vector2_from_string(stored);
        button->set_name(room);
        // A mailbox at map point (50, 40) gets its button at (40, 30).
        button->set_position(MAP::world_to_map(target) - BUTTON_OFFSET);
        button->connect_fn("focus_entered", this, [](const engine::Variant*, int) {
            if (UIInterface* ui = UIInterface::try_get()) play_ui_sound(ui->MenuFocus());
        });
        // The target and room are captured by value, because both are locals of this loop and the
        // press comes long after it.
        button->connect_fn("pressed", this, [this, target, room](const engine::Variant*, int) {
            if (UIInterface* ui = UIInterface::try_get()) play_ui_sound(ui->MenuActivate());
            teleport(target, room);
        });
        add_child(std::move(node));
    }
    std::vector<engine::Control*> buttons;
    for (const auto& c : get_children())
        if (auto* b = dynamic_cast<engine::Control*>(c.get())) buttons.push_back(b);
    // Sorting a copy leaves `buttons` in child order, which the initial focus below relies on.
    // Children at x 30, 10, 20 are linked as 10, 20, 30, while the focus goes to the last child,
    // the one at 20. Equal x keeps child order.
    std::vector<engine::Control*> by_x = buttons;
    std::stable_sort(by_x.begin(), by_x.end(),
                     [](engine::Control* a, engine::Control* b) { return a->get_position().x < b->get_position().x; });
    for (size_t i = 0; i < by_x.size(); ++i) {
        by_x[i]->set_focus_neighbour(engine::Control::FOCUS_LEFT, i > 0 ? by_x[i - 1]->get_path() : "");
        by_x[i]->set_focus_neighbour(engine::Control::FOCUS_RIGHT, i + 1 < by_x.size() ? by_x[i + 1]->get_path() : "");
    }
    if (!buttons.empty()) buttons.back()->grab_focus();
    show();
}

void Teleporters::hide_map() {
    hide();
    if (auto* map = dynamic_cast<engine::CanvasItem*>(get_parent())) map->hide();
}

void Teleporters::teleport(engine::Vector2 target, const std::string& room) {
    WorldManager* wm = WorldManager::try_get();
    PLAYER* player = wm ? wm->get_player() : nullptr;
    Effects* fx = Effects::try_get();
    // At a distance of 99 the map just closes and the soft pause is lifted; at exactly 100 the
    // full teleport runs.
    if (player && player->get_global_position().distance_to(target) < NEAR_DISTANCE) {
        hide_map();
        if (UIInterface* ui = UIInterface::try_get()) ui->deactivate_ui();
        if (fx) fx->set_softpause(false);
        return;
    }
    Helper::debug_output("teleporting to:" + room + " " + engine::Variant(target).to_string(), 2);
    hide_map();
    if (UIInterface* ui = UIInterface::try_get()) ui->deactivate_ui();
    // Stays set through the whole sequence, which must therefore reach its last line to release
    // the player.
    if (fx) fx->set_softpause(true);
    if (Music* music = Music::try_get()) {
        music->music_stop();
        music->fade_bus_in();
    }
    start(teleport_sequence(target));
}

engine::Task<void> Teleporters::teleport_sequence(engine::Vector2 target) {
    WorldManager* wm = WorldManager::try_get();
    World* world = wm ? wm->get_world() : nullptr;
    Effects* fx = Effects::try_get();
    const bool started = world && world->transition_to_room(target, Effects::TELEPORT);
    // The signal is awaited only when this call started the transition; otherwise it might never
    // come and the soft pause would stay on.
    if (started && fx) {
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
        co_await engine::wait_frames(1);
    }
    // Without a transition (another one runs) she is placed at once rather than left behind
    // under the soft pause.
    if (PLAYER* player = wm ? wm->get_player() : nullptr) player->set_global_position(target + ARRIVAL_OFFSET);
    co_await engine::wait_seconds(SOFTPAUSE_SECONDS, engine::WAIT_IGNORE_PAUSE);
    // Effects is looked up again, since the pointer taken at the start is from before the waits.
    if ((fx = Effects::try_get())) fx->set_softpause(false);
}

}  // namespace game
