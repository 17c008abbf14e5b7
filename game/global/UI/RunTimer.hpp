#pragma once
#include <string>

#include "engine/gui/label.hpp"

namespace game {

// The speed-run timer label of the interface, reached as UI.RunTimer: the game's total play
// time as h:mm:ss.s while the setting display/show_runtime is on.
//
// Hidden and still at first; start() shows the saved plus the unsaved play time without
// counting; pause(false) counts, pause(true) holds; stop() holds and hides; finish() holds
// and plays "finish" on the child AnimationPlayer. Counting adds the unscaled frame time: a
// hit stop slows the game, not the clock.
class RunTimer : public engine::Label {
    VCLASS(RunTimer, engine::Label)
public:
    static constexpr const char* SETTING = "show_runtime";

    RunTimer();
    static void bind(engine::ClassBuilder<RunTimer>& b);

    void _ready() override;
    void _process(double delta) override;

    // The time := whole seconds of SAVEDATA["playtime"] plus, while a world and its protagonist
    // exist, the whole seconds of her unsaved `playtime`; tinted white and shown.
    void start();
    // Only while the setting is on: true holds the count, false runs it.
    void pause(bool new_state);
    void stop();
    void finish();
    bool is_counting() const { return is_processing(); }

    // One counted frame: adds `seconds_passed` and carries into minutes and hours. What goes
    // past a full minute is kept, so the clock loses nothing at the minute's turn.
    void advance(double seconds_passed);
    // "h:mm:ss.s": hours without leading zeros, seconds cut (not rounded) to one decimal.
    static std::string format(int hours, int minutes, double seconds);

    int hours = 0;
    int minutes = 0;
    double seconds = 0.0;

private:
    void on_config_changed();
    bool setting_on() const;
    // The running world's protagonist, or null.
    engine::Object* world_player() const;
    bool world_exists() const;
};

}  // namespace game
