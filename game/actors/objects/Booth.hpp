#pragma once
#include <string>

#include "engine/physics/static_body_2d.hpp"

namespace game {

// The pianist's ticket booth; it closes for good once the partridge's encounter has passed the
// meeting stage (version 3 is closed from the start).
class Booth : public engine::StaticBody2D {
    VCLASS(Booth, engine::StaticBody2D)
public:
    static void bind(engine::ClassBuilder<Booth>& b);
    void _ready() override;
    void _on_VisibilityNotifier2D_screen_entered();

    int64_t version = 0;
};

}  // namespace game
