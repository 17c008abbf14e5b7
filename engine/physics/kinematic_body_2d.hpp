#pragma once
#include <optional>
#include <vector>

#include "engine/physics/collision_object_2d.hpp"

namespace engine {

// A body moved by code. move_and_slide moves by velocity x the physics delta, sliding along
// what it meets (at most 4 slides), and returns the velocity that is left; the contacts of
// the last call are read with get_slide_count and get_slide_collision. Any node may move
// any kinematic body this way, not only its own.
class KinematicBody2D : public CollisionObject2D {
    VCLASS(KinematicBody2D, CollisionObject2D)
public:
    static void bind(ClassBuilder<KinematicBody2D>& b);
    KinematicBody2D() : CollisionObject2D(BodyKind::KINEMATIC) {}

    Vector2 move_and_slide(Vector2 velocity);
    // Stops at the first contact; none when the whole motion was made.
    std::optional<KinematicCollision> move_and_collide(Vector2 motion, bool test_only = false);
    bool test_move(const Transform2D& from, Vector2 motion);
    int get_slide_count() const { return int(slides_.size()); }
    // Out of range: logged, and an empty collision is returned.
    KinematicCollision get_slide_collision(int i) const;

    void add_collision_exception_with(Node* body);
    void remove_collision_exception_with(Node* body);

protected:
    void _collider_created() override;

private:
    static Dictionary to_dictionary(const KinematicCollision& c);
    Variant move_and_collide_v(Vector2 motion);
    Dictionary get_slide_collision_v(int i) const;
    std::vector<KinematicCollision> slides_;
    std::vector<ObjectID> exceptions_;
};

}  // namespace engine
