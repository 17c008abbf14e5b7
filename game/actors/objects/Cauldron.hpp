#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "engine/physics/area_2d.hpp"
#include "engine/scene/task.hpp"

namespace game {

class GRABBABLE;

// The cauldron (scene actors/objects/Cauldron), a fixed area that transmutes carried objects:
// a lying, dropped or thrown object that enters is drawn in along its curve, cooked, and
// replaced by another object (by a fixed table) that is thrown out again. It works on one
// object at a time.
class Cauldron : public engine::Area2D {
    VCLASS(Cauldron, engine::Area2D)
public:
    static constexpr double ENTER_TIME = 0.07;
    static constexpr double CURVE_TIME = 0.8;
    static constexpr double COOK_TIME = 2.4;
    static constexpr double POP_TIME = 0.2;
    static constexpr double THROW_TIME = 0.2;
    static constexpr const char* RNG_PURPOSE = "cauldron";

    static void bind(engine::ClassBuilder<Cauldron>& b);
    // Its own area's signal: takes the object when every rule holds (takes()).
    void _on_Cauldron_area_entered(engine::Node* object);
    // Whether the cauldron would take `object` now. Never while busy, never an eyeball, a
    // honey droplet, a collectible (ability, recipe card, letter, gift: a fresh copy would lose
    // what it is), nor anything in a hand: lying, sliding, or flying with no carrier.
    bool takes(const GRABBABLE* object) const;
    // A new instance of what comes back for `object`; null when that scene does not exist.
    std::unique_ptr<GRABBABLE> get_return_object(const GRABBABLE* object) const;
    // `amount` ingredients, one per DropTimer timeout, from DropPosition into the world.
    void drop_ingredients(int amount = 20);
    // The speech bubble with the translation of `_text`, closed again by SpeechTimer.
    void show_text(const std::string& _text);
    void _on_SpeechTimer_timeout();

    // The base name that comes back for `taken` (itself for names off the table), and the
    // bubble's text key for it (empty for none).
    static std::string_view transmutation(std::string_view taken);
    static std::string_view text_for(std::string_view taken);

    bool is_active = false;

private:
    engine::Task<void> cook(engine::Handle<GRABBABLE> object);
    engine::Task<void> drop_sequence(int amount);
    engine::Task<void> text_sequence(std::string text);
    engine::Node* world_layer() const;
    void activate_effect(const char* name, bool on);
    void play_audio(const char* name);
};

}  // namespace game
