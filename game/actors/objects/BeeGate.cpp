/*
 * Polls a power receiver on a timer and turns each change of its flag into an open or a close. The
 * timer handler compares that flag with is_open and acts only when the two differ, so the
 * animation and the collision switch once per change. The size string picks the texture, the
 * sprite offset and which of two shapes blocks; opening and closing then toggle only that shape.
 */
#include "game/actors/objects/BeeGate.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/BeeReceiver.hpp"

namespace game {

VREGISTER(BeeGate)

void BeeGate::bind(engine::ClassBuilder<BeeGate>& b) {
    b.property("version", &BeeGate::get_version, &BeeGate::set_version);
    b.field("is_open", &BeeGate::is_open);
    b.method("_on_CheckPowerTimer_timeout", &BeeGate::_on_CheckPowerTimer_timeout);
    b.method("open", &BeeGate::open);
    b.method("close", &BeeGate::close);
}

void BeeGate::set_version(const std::string& v) {
    // Rejecting before the assignment keeps version at "S" or "M", which lets
    // enable_size_collision treat whatever is not "S" as "M".
    if (v != "S" && v != "M") {
        engine::log::error("BeeGate " + get_name() + ": version \"" + v + "\" is neither \"S\" nor \"M\"; kept \"" +
                           version + "\"");
        return;
    }
    version = v;
    auto* sprite = get_node_as<engine::Sprite>("Sprite");
    auto* small = get_node_as<engine::CollisionShape2D>("CollisionS");
    auto* medium = get_node_as<engine::CollisionShape2D>("CollisionM");
    if (sprite) {
        if (auto texture = engine::Texture::load(std::string(TEXTURE_PREFIX) + version + ".png"))
            sprite->set_texture(texture);
        sprite->set_offset({0, version == "S" ? -18.0 : -35.0});
    }
    if (small) small->set_disabled(version != "S");
    if (medium) medium->set_disabled(version != "M");
}

void BeeGate::_ready() {
    set_version(version);  // the children exist only now
    if (auto* sprite = get_node_as<engine::Sprite>("Sprite")) sprite->set_frame(0);
    if (auto* eyes = get_node_as<engine::CanvasItem>("Sprite/Eyes")) eyes->hide();
}

BeeReceiver* BeeGate::Receiver() const { return get_node_as<BeeReceiver>("PowerReceiver"); }

void BeeGate::_on_CheckPowerTimer_timeout() {
    // A missing receiver counts as unpowered, so an open gate without one closes at the next
    // timeout.
    BeeReceiver* receiver = Receiver();
    const bool powered = receiver && receiver->is_active;
    if (!powered && is_open) close();
    else if (powered && !is_open) open();
}

void BeeGate::enable_size_collision(bool on) {
    if (auto* shape = get_node_as<engine::CollisionShape2D>(version == "S" ? "CollisionS" : "CollisionM"))
        shape->set_disabled(!on);
}

void BeeGate::open() {
    is_open = true;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) {
        // "open" plays once, then the queued "fly" takes over.
        anim->play("open");
        anim->queue("fly");
    }
    enable_size_collision(false);
}

void BeeGate::close() {
    is_open = false;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("Anim")) {
        // A "fly" still waiting from open() must not follow the reversed animation.
        anim->clear_queue();
        anim->play_backwards("open");
    }
    enable_size_collision(true);
}

}  // namespace game
