/*
 * Puts a captured picture on a new sprite and hands the breaking to a ShardEmitter added as its
 * child. The order matters: the emitter cuts up its parent when it gets ready, so the sprite needs
 * its texture first and the shard count must be set before add_child.
 */
#include "game/actors/effects/ScreenShatter.hpp"

#include <memory>

#include "engine/core/log.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/effects/ShardEmitter.hpp"

namespace game::screen_shatter {

namespace {
constexpr const char* EMITTER_SCENE = "actors/effects/ShardEmitter";
}

engine::Sprite* shatter_picture(engine::Image picture, engine::Node* parent, engine::Vector2 top_left, int z_index) {
    if (!parent || picture.is_empty()) {
        engine::log::error("screen shatter: needs a parent and a captured picture");
        return nullptr;
    }
    if (picture.get_width() != SCREEN_WIDTH || picture.get_height() != SCREEN_HEIGHT)
        picture.resize(SCREEN_WIDTH, SCREEN_HEIGHT);
    auto sprite_node = std::make_unique<engine::Sprite>();
    sprite_node->set_name("ShatteredScreen");
    sprite_node->set_texture(engine::Texture::create_from_image(std::move(picture)));
    sprite_node->set_centered(false);
    sprite_node->set_z_index(z_index);
    engine::Sprite* sprite = parent->add_child(std::move(sprite_node));
    // Set after add_child, because a global position depends on the parent's transform.
    sprite->set_global_position(top_left);

    std::unique_ptr<ShardEmitter> emitter;
    if (auto scene = engine::PackedScene::load(EMITTER_SCENE)) emitter = scene->instance_as<ShardEmitter>();
    // If the scene can't be loaded, a plain emitter with the class defaults does the job.
    if (!emitter) emitter = std::make_unique<ShardEmitter>();
    emitter->set_name("ShardEmitter");
    emitter->set_nbr_of_shards(SHARDS);
    ShardEmitter* added = sprite->add_child(std::move(emitter));
    added->shatter();
    return sprite;
}

}  // namespace game::screen_shatter
