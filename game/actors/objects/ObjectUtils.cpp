/*
 * Wraps lookups of the world, the save and child nodes in free functions that check for null
 * before use. Quest flags go through save_section, which hands out the stored dictionary itself,
 * so a set on the result changes the save data in memory; writing it to disk is left to the
 * caller.
 */
#include "game/actors/objects/ObjectUtils.hpp"

#include "engine/audio/audio_stream_player.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Save.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game::object_utils {

PLAYER_CAMERA* camera() {
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_player_camera() : nullptr;
}

void shake(double duration, double strength, engine::Vector2 from) {
    if (PLAYER_CAMERA* cam = camera()) cam->shake(duration, strength, from);
}

void pan_to(engine::Vector2 position, double duration) {
    if (PLAYER_CAMERA* cam = camera()) cam->pan_to(position, duration);
}

Vessa* protagonist(engine::Node* body) { return dynamic_cast<Vessa*>(body); }

PLAYER* player() {
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_player() : nullptr;
}

engine::Node2D* foreground() {
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_foreground() : nullptr;
}

// Even a read creates a missing section, and a stored value that is not a dictionary is replaced
// by an empty one.
engine::Dictionary save_section(std::string_view section) {
    Save* save = Save::try_get();
    if (!save) return {};
    const std::string key(section);
    engine::Variant v = save->SAVEDATA.get(key, engine::Variant());
    if (v.type() != engine::Variant::Type::DICTIONARY) {
        save->SAVEDATA.set(key, engine::Dictionary());
        // Read back after storing, so that the caller gets the stored dictionary and its writes
        // are kept.
        v = save->SAVEDATA.get(key);
    }
    return v.to_dictionary();
}

engine::Dictionary temp_data() {
    Save* save = Save::try_get();
    return save ? save->TEMPDATA : engine::Dictionary();
}

// Only the key's presence counts; a flag stored as false would still read as set.
bool has_quest(std::string_view flag) { return save_section("quests").has(std::string(flag)); }

// With no save the flag lands in a temporary dictionary and is lost.
void set_quest(std::string_view flag) { save_section("quests").set(std::string(flag), true); }

void effect(engine::Node& owner, std::string_view path, bool on, const engine::Variant& arg) {
    engine::Node* node = owner.get_node_or_null(std::string(path));
    if (!node) return;
    // A nil argument means none was given, so activate is called with the switch alone; otherwise
    // the argument follows as a second parameter.
    if (arg.type() == engine::Variant::Type::NIL) node->call_if_exists("activate", on);
    else node->call_if_exists("activate", on, arg);
}

void play_sound(engine::Node& owner, std::string_view path, const std::string& file) {
    auto* sound = owner.get_node_as<engine::AudioStreamPlayer>(std::string(path));
    if (!sound) return;
    if (!file.empty()) sound->set_stream_path(file);
    sound->play();
}

engine::AnimationPlayer* anim(engine::Node& owner, std::string_view path) {
    return owner.get_node_as<engine::AnimationPlayer>(std::string(path));
}

// The name is taken by value because the coroutine may outlive the caller's string. A missing
// animation returns at once, since waiting for the end of something that never started could hang
// the caller.
engine::Task<void> play_and_wait(engine::AnimationPlayer* player, std::string name) {
    if (!player || !player->has_animation(name)) co_return;
    player->play(name);
    co_await engine::wait_signal(player, engine::scene::signals::ANIMATION_FINISHED);
}

std::string grandparent_name(const engine::Node& node) {
    const engine::Node* parent = node.get_parent();
    const engine::Node* grand = parent ? parent->get_parent() : nullptr;
    return grand ? grand->get_name() : std::string();
}

std::shared_ptr<engine::Texture> texture_if_exists(const std::string& path) {
    return engine::ResourceLoader::exists(path) ? engine::ResourceLoader::load_as<engine::Texture>(path) : nullptr;
}

// Version 3 shows frame 2; zero and negative versions change nothing.
void show_version_frame(engine::Node& owner, int64_t version) {
    if (auto* sprite = owner.get_node_as<engine::Sprite>("Sprite"); sprite && version > 0)
        sprite->set_frame(int(version - 1));
}

bool show_sheet(engine::Node& owner, const std::string& path) {
    auto texture = texture_if_exists(path);
    if (!texture) return false;
    if (auto* sprite = owner.get_node_as<engine::Sprite>("Sprite")) sprite->set_texture(texture);
    // The result tells whether the sheet was found, not whether a "Sprite" child was there to take
    // it.
    return true;
}

}  // namespace game::object_utils
