#pragma once
#include "engine/gui/texture_progress.hpp"

namespace engine {
class InputEvent;
}

namespace game {

// The hold-to-skip meter (UI.Skip): a scene that lets the player skip calls is_skip_active()
// every frame in which it sees "ui_cancel" held, and skips when it answers true. The meter
// fills at PROGRESS_SPEED per second of real time (a hit stop does not slow it), so 0.99 s of
// uninterrupted holding skips at any frame rate. When the polls stop for the idle timer's
// length, it drains at the same speed.
//
// After a skip the first release of "ui_cancel" is marked handled by the input manager, before
// any node sees it, so the held key does not also close or cancel what comes next;
// BlockInputTimer ends the swallowing if no release comes.
class SkipIndicator : public engine::TextureProgress {
    VCLASS(SkipIndicator, engine::TextureProgress)
public:
    static constexpr double PROGRESS_SPEED = 100.0;
    static constexpr double SKIP_AT = 99.0;
    static constexpr const char* IDLE_TIMER = "Timer";
    static constexpr const char* BLOCK_INPUT_TIMER = "BlockInputTimer";

    SkipIndicator();
    static void bind(engine::ClassBuilder<SkipIndicator>& b);
    void _ready() override;
    // Drains after the idle timer ran out.
    void _process(double delta) override;
    bool is_skip_active();
    // Sets progress and the displayed value.
    void _change_progress(double value);
    double get_progress() const { return progress_; }
    bool is_swallowing() const;

private:
    double real_delta() const;
    void on_idle_timeout();
    void on_block_timeout() { stop_swallowing(); }
    void stop_swallowing();
    void play(const char* name);

    double progress_ = 0.0;
};

}  // namespace game
