#pragma once
#include <memory>
#include <string>

#include "engine/physics/area_2d.hpp"
#include "engine/scene/task.hpp"
#include "game/actors/objects/GrabbableTypes.hpp"

namespace engine {
class AnimationPlayer;
class InputEvent;
class RayCast2D;
class Sprite;
class Texture;
}  // namespace engine

namespace game {

// Base of every carried object: an area that a carrier picks up, carries, drops (it then
// slides and bounces off walls), aims and throws, uses, plants or packs.
//
// The object's scene provides these children, at these names:
//   Sprite   (engine::Sprite) the picture; it takes its parent's material while highlighted
//   Outline  (the outline effect) shown while highlighted; purple for heavy objects
//   Anim     (engine::AnimationPlayer) at least "rest", "idle", "grab" and "drop"; "drop" lasts
//            the slide (0.5 s in every kind) and its last key calls idle()
//   DropRay  (engine::RayCast2D) cast along the slide; its mask says what the object bounces off
// and a collision shape on layer bit 10, the layer that area triggers watch for carried objects.
// A missing child is skipped: a code-made object without "drop" slides until idle() is called.
//
// The kind of an object is the base name of its scene file ("StonesSoul" of
// "actors/objects/StonesSoul"), never a field.
//
// Carrier protocol: the carrier calls get_grabbed(self), set_direction, self_unhandled_input and
// get_dropped; the object calls back the carrier's drop, aim, throw, idle, heal, refresh_light or
// boost_speed by name. After each forwarded input the carrier lets go of an object whose
// grabbable_uses has fallen to 0 or below.
class GRABBABLE : public engine::Area2D, public GrabbableTypes {
    VCLASS(GRABBABLE, engine::Area2D)
public:
    static constexpr const char* SPRITE = "Sprite";
    static constexpr const char* OUTLINE = "Outline";
    static constexpr const char* ANIM = "Anim";
    static constexpr const char* DROP_RAY = "DropRay";
    // Slide speed in px/s per unit length of the drop direction.
    static constexpr double DROP_SPEED = 40.0;
    static constexpr double ATLAS_SIZE = 20;
    // The outline colour of heavy objects (4b0055).
    static constexpr double HEAVY_COLOR[3] = {0x4b / 255.0, 0x00 / 255.0, 0x55 / 255.0};

    GRABBABLE();
    static void bind(engine::ClassBuilder<GRABBABLE>& b);

    // Joins "grabbables" (kept across re-adds).
    void _enter_tree() override;
    // Physics tick off, idle(), then self_ready(); after it a heavy object's outline turns
    // purple. Subclasses never override this: they override self_ready.
    void _ready() override;
    // Calls self_physics_process while the physics tick is on (get_dropped switches it on).
    void _physics_process(double delta) override;

    // Set-up hook, run once when the object is ready, after the base has joined the group and
    // called idle(). Subclasses set type, is_heavy, can_get_packed and their own members here.
    virtual void self_ready() {}
    // One physics tick: the drop slide while DROP; in any other state the tick goes off.
    virtual void self_physics_process(double delta);
    // An input event forwarded by the carrier; the base lets go ("interact" released: the
    // carrier's drop()).
    virtual void self_unhandled_input(const engine::InputEvent& event, engine::Node* interaction_object = nullptr);
    // Stores the direction normalised (zero stays zero). The carrier calls it as it turns.
    virtual void set_direction(engine::Vector2 new_direction);
    // IDLE, grabbable, "rest" then "idle", drop ray off. The "drop" animation ends with it.
    virtual void idle();
    // GRAB, not grabbable, "grab" then "idle"; remembers the carrier when one is given (the
    // backpack calls it without one and keeps the old value).
    virtual void get_grabbed(engine::Node* grabber = nullptr);
    // DROP, forgets the carrier, keeps the vector as given (its length is the first leg's
    // speed factor), drop ray on along it, physics tick on, plays "drop". Works outside the
    // tree (a carrier drops before the object rejoins the world).
    virtual void get_dropped(engine::Vector2 new_drop_direction = {});
    // Outlines itself while it can be grabbed, until an area leaves it.
    virtual void highlight();
    // The values that restore the kind's own state after a backpack reload: none for the base.
    // set_save_parameters runs before the object enters the tree, hence before its ready hook.
    virtual engine::Array get_save_parameters() const { return {}; }
    virtual void set_save_parameters(const engine::Array& parameters) { (void)parameters; }
    // The translation of KIND, two line breaks, the translation of KIND + "_DESC", KIND being
    // the scene file's base name in capitals. Works on an instance that never entered the tree.
    virtual std::string get_description() const;
    // The 20 x 20 region of the sprite's texture whose top-left corner is half the sprite's
    // rectangle minus (10, 10) (null without a sprite or texture). Works outside the tree.
    virtual std::shared_ptr<engine::Texture> get_atlas_from_sprite() const;
    // The scene file's base name ("StonesSoul" of "actors/objects/StonesSoul").
    std::string get_object_name() const;

    // Any area stopped overlapping: the sprite stops using its parent's material.
    void _highlight_exited(engine::Node* area);

    Type type = REGULAR;
    State state = IDLE;
    bool can_get_grabbed = true;
    bool can_get_packed = true;
    bool is_heavy = false;
    int grabbable_uses = 1;
    engine::Vector2 direction;
    // Length of the drop ray in px; subclasses change it in self_ready.
    double RAY_SIZE = 2;
    engine::Handle<engine::Node> _grabbed_by;

protected:
    engine::AnimationPlayer* anim() const;
    engine::Sprite* sprite() const;
    engine::RayCast2D* drop_ray() const;
    // The child `name` that a kind reaches for every tick: found by name once, then only
    // checked (a child freed, renamed or moved away since is looked up again).
    template <class T>
    T* known_child(std::string_view name, engine::ObjectID& seen) const {
        if (engine::Object* o = engine::ObjectDB::get(seen)) {
            auto* n = static_cast<T*>(o);  // the object `seen` was taken from
            if (n->get_parent() == this && n->get_name() == name) return n;
        }
        T* found = get_node_as<T>(name);
        seen = found ? found->get_instance_id() : engine::ObjectID{};
        return found;
    }
    engine::Node* carrier() const { return _grabbed_by.get(); }
    // Plays `name` (and queues `queued`) when the scene has them; false without.
    bool play_animation(const char* name, const char* queued = nullptr);
    // True while "drop" is the animation playing.
    bool is_dropping() const;
    // Casts the drop ray now; true when it touches something.
    bool ray_touches();
    // Points the drop ray along `d` (normalised) times RAY_SIZE.
    void point_ray(engine::Vector2 d);
    // One step of the base slide: bounce the normalised direction off what the ray touches,
    // then move by direction x DROP_SPEED x delta.
    void drop_slide(double delta);
    // The variant most kinds copy: move first, then bounce the direction (normalised first
    // when `normalise`) off what the ray touches.
    void drop_slide_move_first(double delta, bool normalise);
    // Leaves the hand for `new_parent` at the carrier's global position plus `direction`: the
    // start of a throw or a use. Without `new_parent` (no world) it goes to the carrier's
    // parent; without a carrier nothing moves.
    void leave_carrier_for(engine::Node* new_parent);
    // Calls `activate(on)`, or `activate(on, arg)` when an argument is given, on the child
    // effect `name` (the aim pointer, speed lines, chunks, a crack), when the scene has it.
    void effect(const char* name, bool on, const engine::Variant& arg = {}) const;
    // The aim-and-throw steps of the throwables: "interact" pressed aims (USE, the carrier's
    // aim(), guide in); "ui_cancel" while aimed goes back to GRAB (guide out). True for the
    // release of "interact" while aimed with a carrier, after the carrier's throw(): the caller
    // then flies.
    bool aim_and_throw(const engine::InputEvent& event);
    // The throwables' set_direction: the base one, the sprite flipped to face left, and while
    // aimed (USE) the guide drawn toward `new_direction`. With `follow_guide` the direction
    // becomes the guide's answer, bent by its aim assist; without, the throw flies straight.
    void aim_guided(engine::Vector2 new_direction, bool follow_guide);
    // The start of a throw: USE, no uses left, out of the hand into the world's foreground (see
    // leave_carrier_for). Returns the thrower, null without a carrier.
    engine::Node* leave_hand_for_flight();
    // The rest of a throw's start, once the object is out of the hand: "fly" played, ticking,
    // the guide out, the speed lines in when `speed_lines`, and free for any hand to grab.
    void take_flight(bool speed_lines);
    // Camera shake from the object's position (nothing outside the world).
    void shake(double duration, double strength, engine::Vector2 toward = {}) const;
    // The quest value stored under `key` in the save (nil when absent or outside a game).
    static engine::Variant quest(const char* key);
    // True while the quest value "rainbowcolor" is [r, g, b].
    static bool rainbow_is(int r, int g, int b);
    // True once the parent is the world foreground: the object lies in the world, not in a hand
    // or the backpack.
    bool lies_in_world() const;
    // A hint line of the HUD ("full_health", "heavy"); nothing outside the world.
    static void hud_hint(const char* hint);
    // The carrier when it is the protagonist (a PLAYER), else null.
    engine::Node* player_carrier() const;
    // For one-of-a-kind objects lying in the world: true when this one should give way to
    // `other`, a copy held or packed (outside the world), or one in the world that became ready
    // before this one. So of two copies appearing together only the later one goes.
    bool gives_way_to(const GRABBABLE& other) const;
    // The heavy objects' slide: bounce first (reversed on a zero normal), the ray along the
    // unnormalised direction, then move. At rest the object blocks walkers unless its last
    // slide ended against a static body on layer bit 6.
    void heavy_slide(double delta);
    // Enables or disables the shapes of the `Collision` static body that blocks walkers.
    void set_blocking(bool on);
    // The same at the end of the step, for callers inside the physics step that reported a
    // contact (a body may not change its shapes there).
    void set_blocking_deferred(bool on);
    static constexpr int PASSABLE_BIT = 6;
    // Frees the object one frame from now (it is replaced by what it left behind).
    void free_next_frame();
    // Resumes once the "drop" animation now playing has finished; at once when none plays.
    // Fruits and the jar break only after their slide.
    engine::Task<void> after_drop();
    // The fruits' and the jar's break, once after_drop resumes: no tick, out of reach of hands
    // and areas (collision layer 0), "smash" played (its end frees the object), a camera shake.
    engine::Task<void> smash_after_drop();
    // The liquids' burst in the hand that used them: USE, spent, out of reach, ticking, out of
    // the hand into the world's foreground, "smash" played (its end frees the object).
    void burst_from_hand();
    // The tick of a burst: it drifts along its direction at `speed` px/s while used, else the
    // base tick.
    void drift_while_used(double delta, double speed);

private:
    uint64_t ready_order_ = 0;
    mutable engine::ObjectID anim_seen_, sprite_seen_, drop_ray_seen_;
    int64_t get_type() const { return type; }
    void set_type(int64_t t) { type = Type(t); }
    int64_t get_state() const { return state; }
    void set_state(int64_t s) { state = State(s); }
    engine::Node* get_grabbed_by() const { return _grabbed_by.get(); }
    void get_grabbed_bound(engine::Node* g) { get_grabbed(g); }
    void get_dropped_bound(engine::Vector2 d) { get_dropped(d); }
    void set_direction_bound(engine::Vector2 d) { set_direction(d); }
    engine::Array get_save_parameters_bound() const { return get_save_parameters(); }
    void set_save_parameters_bound(engine::Array p) { set_save_parameters(p); }
    std::string get_description_bound() const { return get_description(); }
    std::shared_ptr<engine::Texture> get_atlas_bound() const { return get_atlas_from_sprite(); }
    void idle_bound() { idle(); }
};

}  // namespace game
