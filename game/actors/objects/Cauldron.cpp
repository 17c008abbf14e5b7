/*
 * Swallows one object at a time and throws back what the table turns it into. The area signal
 * passes through takes() to the cook task, which pulls the object along a curve, removes it from
 * the tree, waits, adds the replacement to the world and throws it out. is_active is the lock: it
 * is set before cook starts and must be cleared on each way out of it. Ingredient drops and the
 * speech bubble run as separate tasks that cook does not wait for.
 */
#include "game/actors/objects/Cauldron.hpp"

#include <array>
#include <numbers>
#include <utility>

#include "engine/core/log.hpp"
#include "engine/core/rng.hpp"
#include "engine/gui/nine_patch_rect.hpp"
#include "engine/gui/rich_text_label.hpp"
#include "engine/nav/path_2d.hpp"
#include "engine/physics/remote_transform_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/timer.hpp"
#include "engine/scene/tween.hpp"
#include "engine/text/translation_server.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/Ingredients.hpp"
#include "game/actors/objects/ObjectKinds.hpp"
#include "game/actors/utils/PLAYER_CAMERA.hpp"
#include "game/global/Effects.hpp"
#include "game/scenes/WorldManager.hpp"

namespace game {

VREGISTER(Cauldron)

namespace {

// Keyed by what goes in. Some pairs swap back and forth, such as StonesSoul and FlockOfLaughter,
// while others form chains: DungBall gives SheepObject, which gives Antler, which is off the table
// and comes back as Antler.
constexpr std::array<std::pair<std::string_view, std::string_view>, 11> TRANSMUTATIONS = {{
    {"SpiritFruit_SadPeanut", "SpiritFruit_HappyPeanut"},
    {"StonesSoul", "FlockOfLaughter"},
    {"FlockOfLaughter", "StonesSoul"},
    {"TitansEye", "WhiteDwarf"},
    {"WitheredRose", "WitheredWhiteRose"},
    {"WitheredWhiteRose", "WitheredRose"},
    {"Waterling", "HoneyDroplet"},
    {"DeadWisp", "LiquidFear"},
    {"DungBall", "SheepObject"},
    {"SheepObject", "Antler"},
    {"ItemProp", "Waterling"},
}};

// Also keyed by what went in, not by what comes out; both roses share one text.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> TEXTS = {{
    {"LoveFilledJar", "CAULDRON_JAR"},
    {"Pentagram", "CAULDRON_PENTAGRAM"},
    {"DungBall", "CAULDRON_DUNGBALL"},
    {"SpiritFruit_SadPeanut", "CAULDRON_SADPEANUT"},
    {"ItemProp", "CAULDRON_PROP"},
    {"FlockOfLaughter", "CAULDRON_FLOCK"},
    {"WitheredRose", "CAULDRON_ROSE"},
    {"WitheredWhiteRose", "CAULDRON_ROSE"},
}};

PLAYER_CAMERA* camera() {
    WorldManager* wm = WorldManager::try_get();
    return wm ? wm->get_player_camera() : nullptr;
}

// Falls back to the owner's own position when the marker child is absent, and to the origin when
// the owner has no position either.
engine::Vector2 marker(const engine::Node& owner, const char* name) {
    auto* m = owner.get_node_as<engine::Node2D>(name);
    auto* self = dynamic_cast<const engine::Node2D*>(&owner);
    return m ? m->get_global_position() : self ? self->get_global_position() : engine::Vector2();
}

}  // namespace

void Cauldron::bind(engine::ClassBuilder<Cauldron>& b) {
    b.field("is_active", &Cauldron::is_active);
    b.method("_on_Cauldron_area_entered", &Cauldron::_on_Cauldron_area_entered);
    b.method("drop_ingredients", &Cauldron::drop_ingredients, {int64_t(20)});
    b.method("show_text", &Cauldron::show_text);
    b.method("_on_SpeechTimer_timeout", &Cauldron::_on_SpeechTimer_timeout);
}

// For a name off the table the result is a view of the caller's own string, so it must not outlive
// that string.
std::string_view Cauldron::transmutation(std::string_view taken) {
    for (const auto& [from, to] : TRANSMUTATIONS)
        if (from == taken) return to;
    return taken;
}

std::string_view Cauldron::text_for(std::string_view taken) {
    for (const auto& [from, key] : TEXTS)
        if (from == taken) return key;
    return {};
}

bool Cauldron::takes(const GRABBABLE* object) const {
    if (!object || is_active) return false;
    switch (object->type) {
        case GRABBABLE::EYEBALL:
        case GRABBABLE::ABILITY:
        case GRABBABLE::RECIPE:
        case GRABBABLE::LETTER:
        case GRABBABLE::GIFT: return false;
        default: break;
    }
    // USE also means aimed in a hand: only a thrown object, which has no carrier, comes in.
    const bool lying_or_flying = object->state == GRABBABLE::IDLE || object->state == GRABBABLE::DROP ||
                                 (object->state == GRABBABLE::USE && !object->_grabbed_by.get());
    // A Waterling becomes a HoneyDroplet, which is refused here by name, so the chain from
    // ItemProp through Waterling ends there.
    return lying_or_flying && object->get_object_name() != "HoneyDroplet";
}

void Cauldron::_on_Cauldron_area_entered(engine::Node* object) {
    auto* g = dynamic_cast<GRABBABLE*>(object);
    if (!takes(g)) return;
    // Set before the task starts, so another object entering during the cooking is turned away by
    // takes().
    is_active = true;
    start(cook(engine::Handle<GRABBABLE>(g)));
}

std::unique_ptr<GRABBABLE> Cauldron::get_return_object(const GRABBABLE* object) const {
    if (!object) return nullptr;
    const std::string path = object_scene_path(transmutation(object->get_object_name()));
    auto scene = path.empty() ? nullptr : engine::PackedScene::load(path);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    // Checked while node still owns the instance: a scene whose root is not a GRABBABLE is
    // destroyed on return, and release() runs only after the check has passed.
    if (!dynamic_cast<GRABBABLE*>(node.get())) return nullptr;
    return std::unique_ptr<GRABBABLE>(static_cast<GRABBABLE*>(node.release()));
}

// Objects go into the world's foreground, or beside the cauldron when there is none.
engine::Node* Cauldron::world_layer() const {
    WorldManager* wm = WorldManager::try_get();
    engine::Node* foreground = wm ? wm->get_foreground() : nullptr;
    return foreground ? foreground : get_parent();
}

void Cauldron::activate_effect(const char* name, bool on) {
    if (engine::Node* fx = get_node_or_null(name)) fx->call_if_exists("activate", on);
}

void Cauldron::play_audio(const char* name) {
    if (engine::Node* audio = get_node_or_null(name)) audio->call_if_exists("play");
}

// The object and its replacement are held by handle across waits, because either may be freed
// meanwhile.
engine::Task<void> Cauldron::cook(engine::Handle<GRABBABLE> handle) {
    auto* tween = get_node_as<engine::Tween>("Tween");
    auto* follow = get_node_as<engine::PathFollow2D>("Path2D/PathFollow2D");
    auto* remote = get_node_as<engine::RemoteTransform2D>("Path2D/PathFollow2D/RemoteTransform2D");
    GRABBABLE* object = handle.get();
    // 1
    object->can_get_grabbed = false;
    if (auto* anim = object->get_node_as<engine::AnimationPlayer>(GRABBABLE::ANIM)) anim->stop(false);
    // 2
    if (follow) follow->set_unit_offset(0);
    if (tween && follow) {
        const uint64_t id = tween->interpolate_property(object, "global_position", object->get_global_position(),
                                                        follow->get_global_position(), ENTER_TIME);
        tween->start();
        co_await tween->wait_for(id);
    }
    // 3
    if ((object = handle.get()) && remote) remote->set_remote_node(remote->get_path_to(object));
    play_audio("AudioSwirl");
    if (tween && follow) {
        const uint64_t id = tween->interpolate_property(follow, "unit_offset", 0.0, 1.0, CURVE_TIME,
                                                        engine::Trans::SINE, engine::Ease::IN);
        tween->start();
        co_await tween->wait_for(id);
    }
    // Lets go of the object before it leaves the tree, so the curve no longer moves it.
    if (remote) remote->set_remote_node("");
    object = handle.get();
    // The object vanished on the way in. Without clearing is_active here the cauldron would refuse
    // everything from then on.
    if (!object || !object->get_parent()) {
        is_active = false;
        co_return;
    }
    // 4
    if (auto* anim = object->get_node_as<engine::AnimationPlayer>(GRABBABLE::ANIM); anim && anim->has_animation("rest"))
        anim->play("rest");
    object->state = GRABBABLE::IDLE;
    // taken now owns the object, which stays alive outside the tree through the cooking because
    // its name is needed and it may itself be the thing returned.
    std::unique_ptr<engine::Node> taken = object->get_parent()->remove_child(object);
    const std::string taken_name = object->get_object_name();
    // 5
    play_audio("AudioPop");
    activate_effect("Burst", true);
    activate_effect("Crack", true);
    activate_effect("Dust", true);
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("cook"))
        anim->play("cook");
    if (PLAYER_CAMERA* cam = camera()) cam->shake(2, 1);
    co_await engine::wait_seconds(*this, COOK_TIME);
    // 6
    std::unique_ptr<engine::Node> made = get_return_object(object);
    if (!made) {
        // Nothing to make it into: the object itself comes back rather than being lost.
        engine::log::error("Cauldron: no object scene for what " + taken_name + " turns into (" +
                           std::string(transmutation(taken_name)) + "); it comes back as it was");
        made = std::move(taken);
    }
    auto* returned = static_cast<GRABBABLE*>(made.get());
    // Once add_child has taken ownership the world may free the object during a wait, so the later
    // steps go through this handle.
    engine::Handle<GRABBABLE> back(returned);
    returned->set_position(marker(*this, "CenterPosition"));
    if (engine::Node* layer = world_layer()) {
        layer->add_child(std::move(made));
        // Set again after adding, because the position above is relative to the parent, whose own
        // transform may shift it.
        returned->set_global_position(marker(*this, "CenterPosition"));
    }
    if (const std::string_view key = text_for(taken_name); !key.empty()) show_text(std::string(key));
    // Destroys the swallowed object; when it was moved into made above, taken is already empty and
    // this does nothing.
    taken.reset();
    // 7
    play_audio("AudioPop");
    activate_effect("Burst", true);
    activate_effect("Crack", true);
    activate_effect("Dust", false);
    if (Effects* fx = Effects::try_get()) fx->drop_shockwave(get_global_position(), this);
    if (PLAYER_CAMERA* cam = camera()) cam->shake(0.7, 1);
    co_await engine::wait_seconds(*this, POP_TIME);
    // 8
    if (GRABBABLE* r = back.get(); r && tween) {
        const uint64_t id = tween->interpolate_property(r, "global_position", r->get_global_position(),
                                                        marker(*this, "DropPosition"), THROW_TIME,
                                                        engine::Trans::CIRC, engine::Ease::IN);
        tween->start();
        co_await tween->wait_for(id);
    }
    // 9
    if (GRABBABLE* r = back.get()) {
        // A water object is not thrown: it smashes, or is freed if it has no such animation, and
        // leaves three ingredients instead.
        if (r->type == GRABBABLE::WATER) {
            if (auto* anim = r->get_node_as<engine::AnimationPlayer>(GRABBABLE::ANIM); anim && anim->has_animation("smash"))
                anim->play("smash");
            else
                r->queue_free();
            drop_ingredients(3);
        } else {
            auto& rng = engine::rng::get(RNG_PURPOSE);
            // Throws to the right, at a random angle of up to 45 degrees up or down.
            r->get_dropped(engine::Vector2(1, 0).rotated(rng.randf_range(-std::numbers::pi / 4, std::numbers::pi / 4)));
        }
    }
    // 10
    co_await engine::wait_frames(1);
    is_active = false;
}

void Cauldron::drop_ingredients(int amount) { start(drop_sequence(amount)); }

engine::Task<void> Cauldron::drop_sequence(int amount) {
    auto scene = engine::PackedScene::load(Ingredients::SCENE);
    auto& rng = engine::rng::get(RNG_PURPOSE);
    for (int i = 0; i < amount && scene; ++i) {
        // Each piece waits for its own timeout; without the timer the whole amount drops at once.
        if (auto* timer = get_node_as<engine::Timer>("DropTimer")) {
            timer->start();
            co_await engine::wait_signal(timer, "timeout");
        }
        engine::Node* layer = world_layer();
        std::unique_ptr<engine::Node> node = scene->instance();
        auto* piece = dynamic_cast<Ingredients*>(node.get());
        // Leaving the loop here destroys the unused instance, which node still owns.
        if (!layer || !piece) break;
        // The direction is set before add_child, so it is already in place when the piece enters
        // the tree.
        piece->direction = engine::Vector2(1, 0).rotated(rng.randf_range(-std::numbers::pi / 4, std::numbers::pi / 4));
        layer->add_child(std::move(node));
        piece->set_global_position(marker(*this, "DropPosition"));
    }
}

void Cauldron::show_text(const std::string& _text) { start(text_sequence(_text)); }

// Takes the text by value, because the task continues after a wait, when the caller's string may
// be gone.
engine::Task<void> Cauldron::text_sequence(std::string text) {
    auto* frame = get_node_as<engine::NinePatchRect>("SpechBubble/NinePatchRect");
    auto* label = get_node_as<engine::RichTextLabel>("SpechBubble/RichTextLabel");
    // Collapsed first, so the previous text's frame size does not show while the label is laid
    // out.
    if (frame) frame->set_size({});
    if (label) {
        label->set_use_bbcode(true);
        label->set_bbcode("[center]" + engine::TranslationServer::tr(text) + "[/center]");
    }
    // The label has its size one frame later.
    co_await engine::wait_frames(1);
    // The extra size is the margin around the text: a label of 100 by 16 gets a frame of 120 by
    // 40.
    if (frame && label) frame->set_size(label->get_size() + engine::Vector2(20, 24));
    if (auto* anim = get_node_as<engine::AnimationPlayer>("SpechBubble/AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play("show");
    if (auto* timer = get_node_as<engine::Timer>("SpechBubble/SpeechTimer")) timer->start();
}

void Cauldron::_on_SpeechTimer_timeout() {
    // Closes the bubble by running its opening animation in reverse.
    if (auto* anim = get_node_as<engine::AnimationPlayer>("SpechBubble/AnimationPlayer"); anim && anim->has_animation("show"))
        anim->play_backwards("show");
}

}  // namespace game
