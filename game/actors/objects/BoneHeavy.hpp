#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A heavy bone: blocks the way while it rests (its `Collision`), unless its slide ended against
// a static body on layer bit 6, where it stays passable. Lifting it needs the strength ability.
// `version` 0 or 1 picks its picture, also when set in the scene file.
class BoneHeavy : public GRABBABLE {
    VCLASS(BoneHeavy, GRABBABLE)
public:
    static void bind(engine::ClassBuilder<BoneHeavy>& b);
    void self_ready() override;
    // The base, then it no longer blocks.
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void self_physics_process(double delta) override { heavy_slide(delta); }
    // Stores the version and loads its picture; an unknown one is logged and the old one stays.
    void _change_version(int64_t new_version);
    static constexpr const char* TEXTURES[] = {"actors/objects/assets/BoneHeavy.png",
                                               "actors/objects/assets/BoneHeavy_optional.png"};
    int64_t version = 0;

private:
    int64_t get_version() const { return version; }
};

}  // namespace game
