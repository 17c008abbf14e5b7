#pragma once
#include "engine/core/vector2.hpp"
#include "engine/render/image.hpp"

namespace engine {
class Node;
class Sprite;
}  // namespace engine

namespace game {

// The frozen screen of the finale breaking apart: the captured picture, scaled to the screen
// size, goes on a new sprite (not centred, drawn at `z_index`) under `parent` with its top-left
// at `top_left` (world px), and a shard emitter with SHARDS shards is added to it and shattered
// at once. The capture is expected right way up, as the render server gives it. Returns the
// sprite, which frees itself with its shards after the emitter's lifetime; null without a
// parent or a picture.
namespace screen_shatter {

inline constexpr int SHARDS = 200;
inline constexpr int SCREEN_WIDTH = 384;
inline constexpr int SCREEN_HEIGHT = 216;

engine::Sprite* shatter_picture(engine::Image picture, engine::Node* parent, engine::Vector2 top_left,
                                int z_index = 10);

}  // namespace screen_shatter

}  // namespace game
