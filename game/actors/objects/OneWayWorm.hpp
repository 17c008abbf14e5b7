#pragma once
#include <string>

#include "game/actors/objects/GRABBABLE.hpp"

namespace game {
class OneWayWall;

// The worm that holds a one-way wall shut. Carried away from the wall, it pays out chain up to
// its allowance; pulled beyond it, it drags its carrier back, and each 0.7 s of pulling grows
// the allowance by 20 px, until the chain is longer than 100 px when the 0.7 s run out: then
// it snaps, the worm falls from her hands, crawls back and the wall breaks. Loose, it crawls
// back toward the wall. It cannot be packed, and is absent once its wall is broken.
//
// Children: `Sprite`, `Chain` (a line with a two-colour gradient), `ChunkEmitter`, `Crack`.
class OneWayWorm : public GRABBABLE {
    VCLASS(OneWayWorm, GRABBABLE)
public:
    static constexpr double DURABILITY = 0.7;
    static constexpr double SEGMENT_LENGTH = 20;
    static constexpr double BREAK_LENGTH = 5 * SEGMENT_LENGTH;

    OneWayWorm();
    static void bind(engine::ClassBuilder<OneWayWorm>& b);
    void _ready() override;
    void _physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_direction = {}) override;
    void set_direction(engine::Vector2 new_direction) override;

    std::string target_path;
    engine::Handle<OneWayWall> target;
    double _durability = DURABILITY;
    bool _is_broken = false;
    double _max_length = 2 * SEGMENT_LENGTH;

private:
    void lay_chain();
    void shorten_to(double length);
    // The body that carries it (her), or null.
    engine::Node* carrier() const;
};

}  // namespace game
