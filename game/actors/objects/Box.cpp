/*
 * Turns a size letter into a crate texture, a sprite offset, one enabled collision shape and, for
 * "L", an extra collision layer. set_size handles only the look; _ready repeats it and then adds
 * the collision.
 */
#include "game/actors/objects/Box.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/scene_tree.hpp"

namespace game {

VREGISTER(Box)

void Box::bind(engine::ClassBuilder<Box>& b) {
    b.property("size", &Box::get_size, &Box::set_size);
    b.field("style", &Box::style);
}

void Box::set_size(const std::string& s) {
    double offset = 0;
    if (s == "S") offset = -8;
    else if (s == "M") offset = -14;
    else if (s == "L") offset = -28;
    else {
        engine::log::error("Box " + get_name() + ": size \"" + s + "\" is none of S, M, L; kept \"" + size + "\"");
        return;
    }
    // Stored before the path is built from it: size "L" with style "CC" loads CrateL_CC.png and
    // lifts the sprite by 28.
    size = s;
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) {
        if (auto texture = engine::Texture::load("actors/objects/assets/Crate" + size + "_" + style + ".png"))
            sprite->set_texture(texture);
        sprite->set_offset({0, offset});
    }
}

void Box::_ready() {
    // Applies the default size, which never went through the setter, and picks up a style assigned
    // after the size.
    set_size(size);
    if (!get_tree()) return;
    if (auto* shape = get_node_as<engine::CollisionShape2D>("Collision" + size)) shape->set_disabled(false);
    if (size == "L") set_collision_layer_bit(LARGE_BIT, true);
}

}  // namespace game
