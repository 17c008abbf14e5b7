#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"

namespace game {
class BeeReceiver;

// A gate that stands open while its receiver is powered by a planted bee queen. It follows the
// receiver at each CheckPowerTimer timeout, so one check period late. Nothing is saved.
//
// `version` "S" or "M" is the size: the texture, the sprite's offset and which of
// `CollisionS` / `CollisionM` blocks.
class BeeGate : public engine::StaticBody2D {
    VCLASS(BeeGate, engine::StaticBody2D)
public:
    static constexpr const char* TEXTURE_PREFIX = "actors/objects/assets/BeeGate";
    static void bind(engine::ClassBuilder<BeeGate>& b);
    void _ready() override;
    void _on_CheckPowerTimer_timeout();

    void set_version(const std::string& v);
    const std::string& get_version() const { return version; }
    void open();
    void close();

    bool is_open = false;
    std::string version = "S";

private:
    BeeReceiver* Receiver() const;
    void enable_size_collision(bool on);
};

}  // namespace game
