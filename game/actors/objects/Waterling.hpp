#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class SOCKET;

// A waterling (scene actors/objects/Waterling), a little water creature that wanders on its
// own and is used up in the water socket of the bridge machine.
class Waterling : public GRABBABLE {
    VCLASS(Waterling, GRABBABLE)
public:
    static constexpr const char* WORKER_TEXTURE = "actors/objects/assets/WaterlingWorker.png";
    static constexpr const char* RNG_PURPOSE = "waterling";
    static constexpr double WALK_SPEED = 40.0;

    static void bind(engine::ClassBuilder<Waterling>& b);
    // Type WATER, the worker's look; ticks only when it already lies in the world's foreground.
    void self_ready() override;
    // Called at the end of "walk" and "idle": in IDLE, two times in six it walks off in a
    // random direction, else it stands.
    void _walk();
    void self_physics_process(double delta) override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_direction = {}) override;
    // Used up: "smash" instead of "plant".
    void set_planted(SOCKET* socket);

    bool is_worker = false;
    bool _is_walking = false;
    engine::Handle<SOCKET> _socket;

private:
    void play(const char* animation);
    void set_planted_bound(engine::Node* socket);
};

}  // namespace game
