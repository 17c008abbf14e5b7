/*
 * Leaves fading copies of another sprite behind. self_ready finds that sprite and prepares the
 * template child once; each activation then duplicates the template, adds the pose of the moment
 * and hands the copy to the carrier's parent, so that it doesn't move along with the carrier. Both
 * sprites are held through handles.
 */
#include "game/actors/effects/ShadowTrail.hpp"

#include "engine/render/sprite.hpp"
#include "engine/scene/animation_player.hpp"

namespace game {

VREGISTER(ShadowTrail)

void ShadowTrail::bind(engine::ClassBuilder<ShadowTrail>& b) {
    b.field("color", &ShadowTrail::color);
    b.field("parent_sprite_path", &ShadowTrail::parent_sprite_path);
}

engine::Sprite* ShadowTrail::get_parent_sprite() const { return parent_sprite_.get(); }
engine::Sprite* ShadowTrail::get_last_afterimage() const { return last_.get(); }
engine::Sprite* ShadowTrail::get_template() const { return first_child<engine::Sprite>(); }

void ShadowTrail::self_ready() {
    // Without a path the effect stays idle: activate finds no sprite and returns.
    if (parent_sprite_path.empty()) return;
    parent_sprite_ = get_node_as<engine::Sprite>(parent_sprite_path);
    engine::Sprite* parent = get_parent_sprite();
    engine::Sprite* tmpl = get_template();
    if (!parent || !tmpl) {
        report_missing(parent ? std::string("template sprite") : "sprite at " + parent_sprite_path);
        return;
    }
    // Texture and frame grid are taken only at set-up, so a later change on the sprite doesn't
    // reach new afterimages.
    tmpl->set_texture(parent->get_texture());
    tmpl->set_hframes(parent->get_hframes());
    tmpl->set_vframes(parent->get_vframes());
    tmpl->set_modulate(engine::Color(1, 1, 1, 0));
    tmpl->set_self_modulate(color);
}

void ShadowTrail::activate(bool new_state, const engine::Variant&) {
    if (!new_state) return;
    engine::Sprite* parent = get_parent_sprite();
    engine::Sprite* tmpl = get_template();
    engine::Node* carrier = get_parent();
    engine::Node* grandparent = carrier ? carrier->get_parent() : nullptr;
    if (!parent || !tmpl || !grandparent) return;
    std::unique_ptr<engine::Node> copy_node = tmpl->duplicate();
    auto* copy = dynamic_cast<engine::Sprite*>(copy_node.get());
    if (!copy) return;
    copy->set_draw_behind_parent(true);
    copy->set_frame(parent->get_frame());
    copy->set_flip_h(parent->is_flipped_h());
    copy->set_offset(parent->get_offset());
    // Only the first animation player that has the animation is started.
    for (const auto& c : copy->get_children())
        if (auto* anim = dynamic_cast<engine::AnimationPlayer*>(c.get()); anim && anim->has_animation(ANIM_DIE)) {
            anim->play(ANIM_DIE);
            break;
        }
    grandparent->add_child(std::move(copy_node));
    // The tree now owns the node, so `copy` stays usable after the move. The position is set last
    // because it depends on the new parent's transform.
    copy->set_global_position(parent->get_global_position());
    last_ = copy;
}

}  // namespace game
