#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"

namespace engine {
class AnimationPlayer;
class CollisionShape2D;
class Sprite;
}  // namespace engine

namespace game {

// Base of the gates the story opens and closes: a static body that blocks while closed. The
// scene's animations "open" and "close" carry the look and switch the blocking shape; they must
// leave the sprite frame and the shape as `is_open` says.
//
// Children: `Collision` (the blocking shape), `Sprite`, `Anim` (the animation player).
class GATE : public engine::StaticBody2D {
    VCLASS(GATE, engine::StaticBody2D)
public:
    static constexpr const char* COLLISION = "Collision";
    static constexpr const char* SPRITE = "Sprite";
    static constexpr const char* ANIM = "Anim";

    static void bind(engine::ClassBuilder<GATE>& b);

    // Both arguments are taken for the callers' sake (sockets, cut-scenes) and ignored.
    void open(engine::Node* caller = nullptr, engine::Node* object = nullptr);
    void close(engine::Node* caller = nullptr, engine::Node* object = nullptr);

    bool is_open = false;

protected:
    // Shows the open or closed state at once, without animation: the shape on when closed,
    // the sprite on `open_frame` or 0, an open gate drawn behind its parent.
    void apply_state(bool open_now, int open_frame);
    engine::AnimationPlayer* Anim() const;
    engine::Sprite* Sprite() const;
    engine::CollisionShape2D* Collision() const;
};

}  // namespace game
