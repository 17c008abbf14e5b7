#pragma once
#include <string>

#include "game/actors/objects/PROP.hpp"

namespace game {

// A standing lamp; its Halo shows exactly while has_halo is set.
class LampStanding : public PROP {
    VCLASS(LampStanding, PROP)
public:
    static void bind(engine::ClassBuilder<LampStanding>& b);
    void self_ready() override { set_has_halo(has_halo); }
    bool get_has_halo() const { return has_halo; }
    void set_has_halo(bool on);

    bool has_halo = true;
};

}  // namespace game
