#pragma once
#include <array>
#include <cstdint>

#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

// A spirit fruit: the carried object that frees a spirit animal, whose fruit area sees it
// arrive and calls smash(). Each of the five fruits is a scene of its own, and the scene's file
// name says which fruit it is; its sprite sheet holds the five fruits 30 px apart.
//
// One of a kind: one frame after it is ready, a fruit lying in the world frees itself while
// another copy of its fruit exists in the hand or the backpack, or lies in the world readied
// before it (so of two copies that appear together only the later one goes). A carrot also
// goes once the hare is saved.
class FRUIT : public GRABBABLE {
    VCLASS(FRUIT, GRABBABLE)
public:
    enum Fruits { BANANA, SAD_PEANUT, HAPPY_PEANUT, WORM, CARROT };
    static constexpr int FRUIT_COUNT = 5;
    static constexpr std::array<const char*, FRUIT_COUNT> SCENES = {"SpiritFruit_Banana", "SpiritFruit_SadPeanut",
                                                                    "SpiritFruit_HappyPeanut", "SpiritFruit_Worm",
                                                                    "SpiritFruit_Carrot"};
    static constexpr std::array<const char*, FRUIT_COUNT> DESCRIPTIONS = {
        "SALVATION_MONKEY", "SALVATION_ELEPHANT_A", "SALVATION_ELEPHANT_B", "SALVATION_PARTRIDGE", "SALVATION_HARE"};
    // The hare's quest stage once it is saved.
    static constexpr int64_t HARE_SAVED = 4;

    static void bind(engine::ClassBuilder<FRUIT>& b);
    // The fruit of a scene base name; -1 for a name that is none of the five.
    static int fruit_of_scene(const std::string& base_name);

    // Type FRUIT, the fruit and its sprite frame from the scene name, then the one-of-a-kind
    // test one frame later.
    void self_ready() override;
    // Chosen by the scene name, so they work on a fresh instance that never became ready.
    std::shared_ptr<engine::Texture> get_atlas_from_sprite() const override;
    std::string get_description() const override;
    engine::Array get_save_parameters() const override;
    void set_save_parameters(const engine::Array& parameters) override;
    // Consumed: waits for a running drop to end, then stops, becomes invisible to triggers and
    // plays "smash" (which frees it), with a camera shake.
    void smash();
    // Plays "spawn", then "idle": a fruit given as a reward.
    void spawn();

    Fruits fruit = BANANA;

private:
    engine::Task<void> check_unique();
    int64_t get_fruit() const { return fruit; }
    void set_fruit(int64_t f);
};

}  // namespace game
