#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "engine/scene/task.hpp"

namespace engine {
class Node;
class Node2D;
class AnimationPlayer;
class Texture;
}  // namespace engine

namespace game {
class PLAYER;
class PLAYER_CAMERA;
class Vessa;

// Small services the world objects share: the camera, the save sections, child effects and
// sounds. Every one is safe to call outside the world (no camera, no save): it does nothing
// and gives an empty value.
namespace object_utils {

PLAYER_CAMERA* camera();
// The camera shakes, when there is one.
void shake(double duration, double strength, engine::Vector2 from = {});
void pan_to(engine::Vector2 position, double duration = 0.8);
// The protagonist when `body` is her, else null.
Vessa* protagonist(engine::Node* body);
PLAYER* player();
engine::Node2D* foreground();

// SAVEDATA[section] (shared, so writes reach the save); it is made when missing. Empty when
// there is no save.
engine::Dictionary save_section(std::string_view section);
engine::Dictionary temp_data();
bool has_quest(std::string_view flag);
void set_quest(std::string_view flag);

// Switches the effect child at `path` on or off (its activate), silently when it is missing.
void effect(engine::Node& owner, std::string_view path, bool on, const engine::Variant& arg = {});
// Plays the sound player at `path`; with a file, that file first.
void play_sound(engine::Node& owner, std::string_view path, const std::string& file = {});
engine::AnimationPlayer* anim(engine::Node& owner, std::string_view path);
// Plays `name` and waits for the animation player to finish it (at once when it is missing).
engine::Task<void> play_and_wait(engine::AnimationPlayer* player, std::string name);
// The name of the node two levels up: the room whose scene places the object (its
// foreground's parent); empty when there is none.
std::string grandparent_name(const engine::Node& node);

// The texture at the resource `path` when that file exists, else null (and nothing logged).
std::shared_ptr<engine::Texture> texture_if_exists(const std::string& path);
// The props' look: version n > 0 shows frame n - 1 of the owner's "Sprite"; version 0 leaves
// the frame to the prop's own random pick.
void show_version_frame(engine::Node& owner, int64_t version);
// Puts the sheet at `path` on the owner's "Sprite"; false, with nothing changed, when the file
// is missing, so a prop asked for an unknown style keeps its look.
bool show_sheet(engine::Node& owner, const std::string& path);

}  // namespace object_utils
}  // namespace game
