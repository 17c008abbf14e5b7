#pragma once
#include <string>

#include "engine/canvas/canvas_layer.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The full-screen slide show of how to free a region's spirit (a canvas layer above the world,
// carried by the guide's hint character). Nodes: Picture (a full-screen texture rect) and
// Timer (how long each picture stays; its wait time is set in the scene).
//
// activate_hint(hint) returns at once; under the soft pause each picture of the region fades in,
// stays for the timer and fades out. Holding "ui_cancel" until the shared skip meter fills
// finishes it at once. Finishing, by the skip or at the end, is final for that showing: no
// later picture, fade or second finish follows, and the next activate_hint starts afresh.
class SalvationHint : public engine::CanvasLayer {
    VCLASS(SalvationHint, engine::CanvasLayer)
public:
    static constexpr const char* PICTURE = "Picture";
    static constexpr const char* TIMER = "Timer";
    static constexpr const char* PICTURE_PREFIX = "scenes/cinematics/assets/Salvation_";

    static void bind(engine::ClassBuilder<SalvationHint>& b);
    void _ready() override;
    void _process(double delta) override;

    // hint: "FRST", "MNT" or "ISL". An unknown hint is logged and shows nothing.
    void activate_hint(const std::string& hint);
    // How many pictures a region's show has (0 for an unknown hint).
    static int picture_count(const std::string& hint);
    static std::string picture_path(const std::string& hint, int index);

    bool is_showing() const { return showing_; }
    // The picture on screen now (-1 while none is).
    int current_picture() const { return current_; }

private:
    engine::Task<void> show(std::string hint);
    void finish();
    engine::TaskHandle task_;
    bool showing_ = false;
    bool skip_enabled_ = false;
    int current_ = -1;
};

}  // namespace game
