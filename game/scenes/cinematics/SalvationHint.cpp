/*
 * Runs a slide show as one cancellable coroutine. activate_hint starts show() and keeps its handle
 * in task_, so that a new hint or a skip from _process can drop the waits still pending. The last
 * picture and the skip both lead to finish(), which restores the screen and the soft pause, and
 * showing_ keeps that clean-up to once per show.
 */
#include "game/scenes/cinematics/SalvationHint.hpp"

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/gui/texture_rect.hpp"
#include "engine/input/input.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/signal_names.hpp"
#include "engine/scene/timer.hpp"
#include "game/global/Effects.hpp"
#include "game/global/UIInterface.hpp"

namespace game {

VREGISTER(SalvationHint)

void SalvationHint::bind(engine::ClassBuilder<SalvationHint>& b) {
    b.method("activate_hint", &SalvationHint::activate_hint);
    b.method("is_showing", &SalvationHint::is_showing);
}

int SalvationHint::picture_count(const std::string& hint) {
    // The count also decides which hints are valid, since activate_hint refuses those that give 0.
    // A new region needs its count here and pictures numbered from 0.
    if (hint == "ISL") return 5;
    if (hint == "FRST" || hint == "MNT") return 6;
    return 0;
}

std::string SalvationHint::picture_path(const std::string& hint, int index) {
    // "ISL" with index 0 gives "scenes/cinematics/assets/Salvation_ISL_0.jpg"; the last of its
    // five pictures has index 4.
    return PICTURE_PREFIX + hint + "_" + std::to_string(index) + ".jpg";
}

void SalvationHint::_ready() {
    if (auto* picture = get_node_as<engine::Control>(PICTURE)) picture->hide();
}

void SalvationHint::activate_hint(const std::string& hint) {
    // Checked before the cancel below, so an unknown hint leaves a running show undisturbed.
    if (picture_count(hint) == 0) {
        engine::log::error("SalvationHint.activate_hint: unknown hint \"" + hint + "\"; pass FRST, MNT or ISL");
        return;
    }
    // A show still running is replaced by the new one from its first picture.
    task_.cancel();
    // Must be true before the show runs, because finish() does nothing while it is false.
    showing_ = true;
    current_ = -1;
    task_ = start(show(hint));
}

// The hint is taken by value because the coroutine outlives the call that started it and still
// reads the name after each wait.
engine::Task<void> SalvationHint::show(std::string hint) {
    Effects* fx = Effects::try_get();
    if (fx) {
        fx->set_softpause(true);
        fx->transition_in();
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
    }
    auto* picture = get_node_as<engine::TextureRect>(PICTURE);
    if (picture) picture->show();
    skip_enabled_ = true;
    auto* timer = get_node_as<engine::Timer>(TIMER);
    for (int i = 0; i < picture_count(hint); ++i) {
        const std::string path = picture_path(hint, i);
        std::shared_ptr<engine::Texture> texture;
        if (engine::ResourceLoader::exists(path)) texture = engine::ResourceLoader::load_as<engine::Texture>(path);
        if (!texture) engine::log::error("SalvationHint: the picture " + path + " is missing; its place stays empty");
        // A missing picture is set as null, so the previous one does not stay up in its place; the
        // slide still takes its full time.
        if (picture) picture->set_texture(texture);
        current_ = i;
        if (fx) {
            fx->transition_out();
            co_await engine::wait_signal(fx, Effects::TRANSITION_OUT_FINISHED);
        }
        if (timer) {
            timer->start();
            co_await engine::wait_signal(timer, engine::scene::signals::TIMEOUT);
        }
        // Each slide ends covered, so the next picture is swapped in unseen, and after the last
        // one finish() hides the picture before it uncovers the world.
        if (fx) {
            fx->transition_in();
            co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
        }
    }
    finish();
}

void SalvationHint::_process(double) {
    if (!skip_enabled_ || !engine::Input::get().is_action_pressed("ui_cancel")) return;
    UIInterface* ui = UIInterface::try_get();
    engine::Node* skip = ui ? ui->Skip() : nullptr;
    if (skip && skip->has_method("is_skip_active") && skip->call("is_skip_active").to_bool()) {
        // The show's waits are dropped with it: nothing of it resumes later.
        task_.cancel();
        finish();
    }
}

void SalvationHint::finish() {
    if (!showing_) return;
    showing_ = false;
    skip_enabled_ = false;
    current_ = -1;
    // A skip can come in the middle of a slide, with the timer still running.
    if (auto* timer = get_node_as<engine::Timer>(TIMER)) timer->stop();
    if (auto* picture = get_node_as<engine::Control>(PICTURE)) picture->hide();
    if (Effects* fx = Effects::try_get()) {
        fx->transition_out();
        fx->set_softpause(false);
    }
}

}  // namespace game
