#pragma once
#include <string>

#include "game/actors/objects/GRABBABLE.hpp"

namespace game {

class Hitbox;

// A pot, barrel or crate stack: thrown like a stone, it breaks when it hits something or is
// hit where it stands, and may leave loot through its DropEmitter. While it stands its
// `Collision` (a static body) blocks walkers. Large ones are heavy, never packed, hit for 1.0
// and use the large drop table.
//
// Scene children besides the base ones: AimPointer, Hitbox, Hurtbox, SpeedLines,
// ChunkEmitter, Crack, AirDetector, DropEmitter, Collision; animations "fly" and "smash"
// ("smash" calls _check_air() at 0 and drop_item() at 0.1 s, then frees the pot). The style and
// size set in the scene file apply their look at once.
class ItemProp : public GRABBABLE {
    VCLASS(ItemProp, GRABBABLE)
public:
    static constexpr double SPEED = 210;
    static constexpr const char* STYLES[] = {"Pot", "Barrel", "Crates"};
    static constexpr const char* SIZES[] = {"small", "large"};
    static constexpr const char* RNG_PURPOSE = "pots";

    static void bind(engine::ClassBuilder<ItemProp>& b);
    // The large table: nothing 4, ingredients 5, a stone 3, a titan's eye 1, a withered rose 1.
    static engine::Dictionary large_drops();

    // The setters: a known value that differs is stored and shown; an unknown one is logged
    // with the object and the value, and the old one stays.
    void _change_style(const std::string& new_style);
    void _change_size(const std::string& new_size);
    // Loads `<style>_<size>` and sets the sprite's offset and the damage by size.
    void _set_texture();

    void self_ready() override;
    void set_direction(engine::Vector2 new_direction) override;
    void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr) override;
    void self_physics_process(double delta) override;
    // The base, then the pot blocks walkers again.
    void idle() override;
    void get_grabbed(engine::Node* grabber = nullptr) override;
    void get_dropped(engine::Vector2 new_drop_direction = {}) override;
    engine::Array get_save_parameters() const override;
    // Stores style and size without the setters: the ready hook that follows shows them.
    void set_save_parameters(const engine::Array& parameters) override;

    void fly();
    // Breaks: from then on nothing picks it up, hits it or is blocked by it.
    void smash();
    // The "smash" animation's check: a thrown pot over a pit or a platform vanishes, no loot.
    void _check_air();
    void hit(engine::Node* target, engine::Node* hitbox);
    // Only a resting pot nobody carries: it breaks, its loot sliding toward the striker.
    void get_hurt(double damage = 0, engine::Node* attacker = nullptr, engine::Vector2 attack_direction = {});
    // Loot toward the thrower (reversed flight) or the striker.
    void drop_item();

    std::string style = "Pot";
    std::string size = "small";
    double damage = 0.5;
    bool _is_flying = false;
    engine::Handle<engine::Node> caster;

private:
    Hitbox* hitbox() const;
    const std::string& get_style() const { return style; }
    const std::string& get_size() const { return size; }
    void set_style_bound(std::string s) { _change_style(s); }
    void set_size_bound(std::string s) { _change_size(s); }
    void hit_bound(engine::Node* t, engine::Node* b) { hit(t, b); }
    void get_hurt_bound(double d, engine::Node* a, engine::Vector2 v) { get_hurt(d, a, v); }
    engine::Node* get_caster() const { return caster.get(); }
    std::string missing_texture_;
};

}  // namespace game
