#pragma once
#include "engine/physics/visibility_notifier_2d.hpp"

namespace game {

// Starts a track each time its rectangle comes on screen (an empty key, or the key already
// playing, fades the current track in again).
class MusicTrigger : public engine::VisibilityNotifier2D {
    VCLASS(MusicTrigger, engine::VisibilityNotifier2D)
public:
    MusicTrigger();
    static void bind(engine::ClassBuilder<MusicTrigger>& b);
    void _ready() override;

    std::string track_name;

private:
    void on_screen_entered();
};

}  // namespace game
