/*
 * Collects beetles until three are in place, then plays the scene in which the throne moves away.
 * Talking to the king with a beetle in hand makes her drop it; a beetle entering the detection
 * area is swapped for a walker, and take_place() sends that walker to its numbered position. The
 * third one turns the soft pause on and leads to roll(), whose task turns it off again, sets the
 * quest flag, saves and frees the throne.
 */
#include "game/actors/objects/DungBallThrone.hpp"

#include "engine/core/log.hpp"
#include "engine/physics/collision_shape_2d.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/signal_names.hpp"
#include "game/actors/objects/GRABBABLE.hpp"
#include "game/actors/objects/ObjectUtils.hpp"
#include "game/actors/player/GrabControl.hpp"
#include "game/actors/player/Vessa.hpp"
#include "game/actors/utils/TRIGGER.hpp"
#include "game/global/Effects.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Music.hpp"
#include "game/global/Save.hpp"

namespace game {

using engine::Vector2;

VREGISTER(DungBallThrone)

void DungBallThrone::bind(engine::ClassBuilder<DungBallThrone>& b) {
    b.field("beetle_count", &DungBallThrone::beetle_count);
    b.method("roll", &DungBallThrone::roll);
    b.method("_on_DialogTrigger_trigger_activated", &DungBallThrone::_on_DialogTrigger_trigger_activated);
    b.method("_on_DetectionArea_area_entered", &DungBallThrone::_on_DetectionArea_area_entered);
}

void DungBallThrone::_ready() {
    // rolling() sets the same flag at its end, so a throne that has been moved away does not come
    // back.
    if (object_utils::has_quest(QUEST)) queue_free();
}

void DungBallThrone::_on_DialogTrigger_trigger_activated(engine::Node* trigger, engine::Node* triggerer) {
    Vessa* her = object_utils::protagonist(triggerer);
    GrabControl* hand = her ? her->Grabber() : nullptr;
    GRABBABLE* held = hand ? hand->held() : nullptr;
    // Any other case, such as an empty hand or a different object, leaves the dialog to run as
    // usual.
    if (!held || held->type != GRABBABLE::DUNGBEETLE) return;
    // The king does not talk this time: she puts the beetle down before his throne.
    if (trigger) trigger->set("cancel_dialog", true);
    hand->drop(Vector2(0, 1));
}

void DungBallThrone::_on_DetectionArea_area_entered(engine::Node* area) {
    auto* beetle = dynamic_cast<GRABBABLE*>(area);
    // Once three beetles are counted, a further one is ignored and stays an ordinary object.
    if (!beetle || beetle->type != GRABBABLE::DUNGBEETLE || beetle_count >= BEETLES) return;
    if (Music* music = Music::try_get()) music->play_sample("sounds/BeetleKing.wav");
    beetle->can_get_grabbed = false;
    auto scene = engine::PackedScene::load(BEETLE_SCENE);
    std::unique_ptr<engine::Node> node = scene ? scene->instance() : nullptr;
    auto* walker = dynamic_cast<engine::Node2D*>(node.get());
    engine::Node2D* fg = object_utils::foreground();
    if (!walker || !fg) {
        engine::log::error("DungBallThrone " + get_name() + ": no scene " + BEETLE_SCENE +
                           " or no world foreground; the beetle stays as it is");
        return;
    }
    walker->set_global_position(beetle->get_global_position());
    engine::Handle<engine::Node> handle(walker);
    // A lambda holding a unique_ptr could not be copied, so the pointer sits in a shared holder.
    // If the foreground is gone when the deferred call runs, the holder frees the walker along
    // with itself.
    auto owned = std::make_shared<std::unique_ptr<engine::Node>>(std::move(node));
    engine::Handle<engine::Node2D> target(fg);
    defer([owned, target] {
        if (engine::Node2D* f = target.get()) f->add_child(std::move(*owned));
    });
    beetle->queue_free();
    // The count rises before the task starts and goes in by value, so the beetles get places 1, 2
    // and 3, and a later arrival cannot change the place of one still on its way.
    beetle_count = std::min(beetle_count + 1, BEETLES);
    beetles.push_back(handle);
    start(take_place(handle, beetle_count));
}

engine::Task<void> DungBallThrone::take_place(engine::Handle<engine::Node> beetle, int place) {
    // The walker joins the tree through a deferred call, so the task lets frames pass before
    // giving it a target.
    co_await engine::wait_frames(2);
    const std::string n = std::to_string(place);
    if (engine::Node* b = beetle.get())
        b->set("target", engine::Variant(static_cast<engine::Object*>(get_node_or_null("PushPosition_" + n))));
    if (auto* shape = get_node_as<engine::CollisionShape2D>("Collision/PushCollision_" + n)) shape->set_disabled(false);
    // Places 1 and 2 end here; only the third beetle brings on the pause and the roll.
    if (place < BEETLES) co_return;
    if (Effects* fx = Effects::try_get()) {
        fx->set_softpause(true);
        fx->show_borders(true);
    }
    if (auto* dialog = get_node_as<TRIGGER>("Collision/DungBeetleKing/DialogTrigger")) dialog->enable(false);
    // The throne waits for the last walker to arrive. If that walker no longer exists there is no
    // signal to wait for, and the roll begins at once.
    if (engine::Node* b = beetle.get()) co_await engine::wait_signal(b, "target_reached");
    roll();
}

void DungBallThrone::roll() {
    // roll() is also bound by name, so the flag keeps a second call from starting a second
    // sequence.
    if (rolling_) return;
    rolling_ = true;
    start(rolling());
}

engine::Task<void> DungBallThrone::rolling() {
    Helper::debug_output("activate dungbeetle king", 2);
    object_utils::pan_to(get_global_position() + Vector2(0, -60));
    co_await engine::wait_seconds(*this, 0.6);
    object_utils::shake(0.5, 0.7);
    auto* anim = object_utils::anim(*this, "Anim");
    const bool has_move = anim && anim->has_animation("move");
    if (has_move) anim->play("move");
    co_await engine::wait_seconds(*this, 1.8);
    object_utils::pan_to(get_global_position());
    // Clearing the target and calling idle() ends the beetles' part; a handle whose beetle has
    // been freed is skipped.
    for (const auto& h : beetles) {
        if (engine::Node* b = h.get()) {
            b->set("target", engine::Variant());
            b->call_if_exists("idle");
        }
    }
    // 1.8 seconds have passed since "move" began. If it has already ended, its finished signal
    // will not come again, and waiting for it would leave the soft pause on, so the wait depends
    // on is_playing().
    if (has_move && anim->is_playing()) co_await engine::wait_signal(anim, engine::scene::signals::ANIMATION_FINISHED);
    object_utils::shake(1, 1);
    co_await engine::wait_seconds(*this, 2.0);
    object_utils::pan_to(Vector2());
    if (Effects* fx = Effects::try_get()) {
        fx->set_softpause(false);
        fx->show_borders(false);
    }
    // The flag goes in before save(), so the file written holds it.
    object_utils::set_quest(QUEST);
    if (Save* save = Save::try_get()) save->save();
    queue_free();
}

}  // namespace game
