/*
 * Ties a player body to the services around it: entering the tree registers it with WorldManager,
 * the config signal and the camera, and leaving undoes the world and camera links. _ready runs
 * after _enter_tree, finds the animation player and then calls self_ready, where a subclass can do
 * its own setup. get_velocity turns stick or keys into a vector, and get_orientation_from_vector
 * turns a vector into one of eight facings.
 */
#include "game/actors/player/PLAYER.hpp"

#include <cmath>

#include "engine/audio/audio_stream_player.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/InputManager.hpp"
#include "game/global/Music.hpp"
#include "game/scenes/WorldManager.hpp"
#include "game/scenes/WorldNames.hpp"

namespace game {

namespace {
struct ActionVector {
    const char* action;
    engine::Vector2 v;
};
// The four direction actions and their unit vectors (y grows downward).
constexpr ActionVector ACTIONS[] = {
    {"ui_left", {-1, 0}}, {"ui_right", {1, 0}}, {"ui_up", {0, -1}}, {"ui_down", {0, 1}}};
}  // namespace

VREGISTER(PLAYER)

void PLAYER::bind(engine::ClassBuilder<PLAYER>& b) {
    b.property("state", &PLAYER::get_state, &PLAYER::set_state);
    b.field("softpause", &PLAYER::softpause);
    b.field("invincible", &PLAYER::invincible);
    b.field("collision_disabled", &PLAYER::collision_disabled);
    b.field("playtime", &PLAYER::playtime);
    b.field("player_index", &PLAYER::player_index);
    b.field("inputlock", &PLAYER::inputlock);
    b.property("orientation", &PLAYER::get_orientation, &PLAYER::set_orientation);
    b.method("set_softpause", &PLAYER::set_softpause_bound);
    b.method("_on_config_changed", &PLAYER::on_config_changed_bound);
    b.method("play_sample", &PLAYER::play_sample_bound);
    b.method("get_velocity", &PLAYER::get_velocity_bound);
    b.method("get_orientation_from_vector", &PLAYER::get_orientation_from_vector_bound);
}

PLAYER::PLAYER() {
    set_name("PLAYER");
    // Her own bit and her presence bit, which rooms watch whatever a hit does to the other.
    set_collision_layer(0);
    set_collision_layer_bit(world_names::BIT_PLAYER, true);
    set_collision_layer_bit(world_names::BIT_PLAYER_PRESENCE, true);
}

PLAYER::~PLAYER() = default;

void PLAYER::_enter_tree() {
    Super::_enter_tree();
    add_to_group(world_names::GROUP_PLAYERS);
    add_to_group(world_names::GROUP_SOFTPAUSE);
    // The id outlives _exit_tree, so entering the tree again does not connect a second time; the
    // handler below still runs on each entry.
    if (Config* config = Config::try_get(); config && !config_listener_) {
        config_listener_ = config->connect(names::CONFIG_CHANGED, this, &PLAYER::on_config_changed_bound);
    }
    _on_config_changed();
    if (WorldManager* wm = WorldManager::try_get()) {
        wm->set_player(this);
        Cam = wm->get_player_camera();
        if (PLAYER_CAMERA* cam = Cam.get()) cam->follow_target = this;
    }
}

void PLAYER::_ready() {
    // Looked up before self_ready, so the hook can already use Anim.
    Anim = get_node_as<engine::AnimationPlayer>(ANIM_PATH);
    self_ready();
}

void PLAYER::_exit_tree() {
    // Both links are cleared only if they still name this player; a successor that registered
    // earlier keeps its place.
    if (WorldManager* wm = WorldManager::try_get(); wm && wm->get_player() == this) wm->set_player(nullptr);
    if (PLAYER_CAMERA* cam = Cam.get(); cam && cam->follow_target.get() == this) cam->follow_target.reset();
    if (Music* music = Music::try_get()) music->music_reset();
    Super::_exit_tree();
}

engine::Vector2 PLAYER::get_velocity() const {
    // inputlock starts true, so a new player stands still until it is cleared.
    if (softpause || inputlock) return {};
    const engine::Input& input = engine::Input::get();
    // The left stick is taken as it stands (a half tilt walks at half speed); under the dead
    // zone the keys decide.
    InputManager* im = InputManager::try_get();
    const int device = player_index >= 0 ? player_index : (im ? im->current_device_index : 0);
    const engine::Vector2 stick(input.get_joy_axis(device, 0), input.get_joy_axis(device, 1));
    const double floor = im ? im->JOY_DEADZONE_FLOOR : 0.2;
    // With a floor of 0 the first test passes for a resting stick too; the second keeps that from
    // shutting out the keys.
    if (stick.length() >= floor && stick.length_squared() > 0) return stick;
    engine::Vector2 sum;
    for (const ActionVector& a : ACTIONS)
        if (input.is_action_pressed(a.action)) sum += a.v;
    // Right and down give (1, 1), scaled to about (0.71, 0.71), so diagonals are no faster; left
    // and right cancel to zero, which is returned as it is.
    return sum.length_squared() > 0 ? sum.normalized() : sum;
}

void PLAYER::play_sample(const std::string& path) {
    auto* player = get_node_as<engine::AudioStreamPlayer>(MAIN_SOUND);
    if (!player) return;
    if (player->set_stream_path(path) == engine::Error::OK) player->play();
}

PLAYER::Orientations PLAYER::get_orientation_from_vector(engine::Vector2 v) {
    if (v.length_squared() == 0) return E;
    // In single precision, as the game's vectors are: a hair below east gives 8 + a / 45 = 8,
    // which the modulo turns back into E.
    const float a = float(std::atan2(v.y, v.x) * 180.0 / M_PI);
    // Truncation makes each sector start at its named direction: 44 degrees is still E, 45 is SE.
    // Negative angles count back from 8: straight up is -90, so 8 - 2 = 6, which is N.
    const int sector = a >= 0 ? int(a / 45.0f) : int(8.0f + a / 45.0f);
    return Orientations(((sector % 8) + 8) % 8);
}

}  // namespace game
