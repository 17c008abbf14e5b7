#pragma once
#include <string>

#include "engine/gui/control.hpp"

namespace game {

// The hint line of the backpack and the pickups (node HudHint of the HUD): a picture (Icon),
// a text (Text) and the animations "blink", "short_blink", "show" and "hide".
//
//   hint           text                        animation     sound
//   "full"         G_HUD_FULL, shown           blink         sounds/Backpack_full.wav
//   "heavy"        G_HUD_HEAVY, shown          blink         sounds/Backpack_full.wav
//   "amount_show"  "used|total", shown         show
//   "add_object"   hidden                      short_blink
//   "full_health"  G_HUD_FULLHEALTH, shown     blink
//   "compendium"   NEW_ITEM, shown             blink         sounds/interface_rise_8.wav
//   "hide"         unchanged                   hide
//   any other      unchanged
//
// The picture is the petal for "full_health", the compendium for "compendium" and the
// backpack for every other hint.
class HudHint : public engine::Control {
    VCLASS(HudHint, engine::Control)
public:
    static constexpr const char* PETAL_PICTURE = "global/UI/Map/assets/PETAL.png";
    static constexpr const char* COMPENDIUM_PICTURE = "global/UI/Map/assets/COMPENDIUM.png";
    static constexpr const char* BACKPACK_PICTURE = "global/UI/Map/assets/BACKPACK.png";
    static constexpr const char* SOUND_FULL = "sounds/Backpack_full.wav";
    static constexpr const char* SOUND_NEW_ITEM = "sounds/interface_rise_8.wav";

    struct Row {
        const char* hint;
        const char* text_key;  // null: the text is left alone (or is the slot count)
        bool text_shown;       // false: hidden (only "add_object" hides it)
        const char* animation;
        const char* sound;
    };
    // The table above; a hint without a row changes only the picture.
    static const Row* row_of(const std::string& hint);
    // "3|10" for 3 used slots of 10.
    static std::string slot_text(int used, int total);

    HudHint();
    static void bind(engine::ClassBuilder<HudHint>& b);
    void show_hint(const std::string& hint, int used_slots = 0, int total_slots = 0);
};

}  // namespace game
