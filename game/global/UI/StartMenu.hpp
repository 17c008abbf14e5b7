#pragma once
#include <string>

#include "engine/gui/button.hpp"
#include "engine/gui/control.hpp"
#include "engine/scene/task.hpp"

namespace game {

// The licence button of the start menu ("Tesk"): it opens the text overlay with `license`, the
// game's credit line and the notices of the libraries and fonts the build ships.
class License : public engine::Button {
    VCLASS(License, engine::Button)
public:
    static void bind(engine::ClassBuilder<License>& b);
    static const std::string& default_text();
    std::string license = default_text();
};

// The start menu of the title screen (the UI's child "StartMenu"): Start (the save slots),
// Settings, Tesk (the licence text) and Exit, and the build's version. On the console there is
// no Exit.
class StartMenu : public engine::Control {
    VCLASS(StartMenu, engine::Control)
public:
    static void bind(engine::ClassBuilder<StartMenu>& b);
    void _ready() override;

    void _on_Tesk_pressed();
    void _on_Quit_pressed();

private:
    engine::Task<void> quit_sequence();
    bool quitting_ = false;
};

}  // namespace game
