/*
 * Grabs its GRABBABLE children on ready and lets go of them all at the first hit. The hurt box's
 * active flag serves as the memory of whether anything is held. Each drop takes the object out at
 * once, but its entry into the tree's parent is deferred.
 */
#include "game/actors/objects/Tree.hpp"

#include <vector>

#include "engine/scene/animation_player.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/utils/Hurtbox.hpp"

namespace game {

VREGISTER(Tree)

void Tree::bind(engine::ClassBuilder<Tree>& b) {
    b.method("get_hurt", &Tree::get_hurt, {0.0, engine::Variant(), engine::Vector2()});
}

void Tree::enable_hurtbox(bool on) {
    if (auto* box = get_node_as<Hurtbox>("Hurtbox")) box->enable(on);
}

void Tree::self_ready() {
    // Off first, so a tree with nothing in its branches cannot be hit.
    enable_hurtbox(false);
    bool holds = false;
    for (const auto& child : get_children())
        if (auto* g = dynamic_cast<GRABBABLE*>(child.get())) {
            g->get_grabbed(this);
            // Collectibles ignore any grabber but the player: the tree makes sure she cannot
            // take them from its branches either.
            g->can_get_grabbed = false;
            holds = true;
        }
    if (holds) enable_hurtbox(true);
}

void Tree::get_hurt(double, engine::Node*, engine::Vector2) {
    auto* box = get_node_as<Hurtbox>("Hurtbox");
    if (box && !box->is_active) return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("gethurt"))
        anim->play("gethurt");
    // Switched off before the drops, so another hit ends at the check above.
    enable_hurtbox(false);
    // Gathered into a list first, because drop() removes children and would disturb a loop running
    // over them.
    std::vector<GRABBABLE*> held;
    for (const auto& child : get_children())
        if (auto* g = dynamic_cast<GRABBABLE*>(child.get())) held.push_back(g);
    for (GRABBABLE* g : held) drop(g);
}

void Tree::drop(GRABBABLE* grabbed_object) {
    engine::Node* parent = get_parent();
    if (!grabbed_object || grabbed_object->get_parent() != this || !parent) return;
    // Taken before the removal, while the object's position is still relative to the tree. A tree
    // at (100, 50) holding an object at (5, -30) gives (105, 40).
    const engine::Vector2 at = get_global_position() + grabbed_object->get_position() + engine::Vector2(0, 20);
    std::unique_ptr<engine::Node> owned = remove_child(grabbed_object);
    engine::Handle<engine::Node> target(parent);
    // The shared pointer makes the move-only owner copyable, so that the deferred lambda can be
    // copied.
    auto holder = std::make_shared<std::unique_ptr<engine::Node>>(std::move(owned));
    // The holder frees the object if the tree's parent is gone before the add.
    defer([target, holder, at] {
        engine::Node* p = target.get();
        if (!p || !*holder) return;
        auto* g = static_cast<GRABBABLE*>(holder->get());
        // The move empties the holder, which is why g is fetched before it. The global position is
        // set after the add because it depends on the parent.
        p->add_child(std::move(*holder));
        g->set_global_position(at);
        g->get_dropped({0, 1});
    });
}

}  // namespace game
