#pragma once
#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A drum: heavy, blocks the way while it rests. `version` 0 to 5 is its sprite frame, also when
// set in the scene file. It slides with the base slide.
class Toms : public GRABBABLE {
    VCLASS(Toms, GRABBABLE)
public:
    static constexpr int64_t VERSIONS = 6;
    static void bind(engine::ClassBuilder<Toms>& b);
    // Stores the version and shows its frame; an unknown one is logged and the old one stays.
    void _change_version(int64_t new_version);
    void self_ready() override;
    // The base, then it blocks again.
    void idle() override;
    // The base, then it no longer blocks.
    void get_grabbed(engine::Node* grabber = nullptr) override;

    int64_t version = 0;

private:
    int64_t get_version() const { return version; }
};

}  // namespace game
