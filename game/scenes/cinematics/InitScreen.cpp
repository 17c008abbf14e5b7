/*
 * Carries the boot from the first frame to the title screen. start_first_scene puts the node in
 * the tree; _ready then either starts change_scene straight away or, on the console, fills
 * Loader's queue and leaves _process to poll it until it is empty. Both routes end in the
 * change_scene coroutine, which does its shader work behind a covered screen and then asks for the
 * title. Missing singletons shorten the sequence but do not stop it.
 */
#include "game/scenes/cinematics/InitScreen.hpp"

#include "engine/audio/audio_server.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/core/os.hpp"
#include "engine/gui/gui.hpp"
#include "engine/gui/label.hpp"
#include "engine/input/input.hpp"
#include "engine/scene/animation_player.hpp"
#include "engine/scene/packed_scene.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Config.hpp"
#include "game/global/Effects.hpp"
#include "game/global/EffectsCache.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Helper.hpp"
#include "game/global/Loader.hpp"

namespace game {

namespace {
constexpr int MASTER_BUS = 0;
// Where the effects cache goes once it has shown every shader: out of every view.
const engine::Vector2 CACHE_PARKING(-60000, -60000);

void set_master_mute(bool mute) {
    if (engine::AudioServer* audio = engine::AudioServer::try_get()) audio->set_bus_mute(MASTER_BUS, mute);
}
}  // namespace

VREGISTER(InitScreen)

void InitScreen::bind(engine::ClassBuilder<InitScreen>&) {}

InitScreen::InitScreen() { set_name("InitScreen"); }

void InitScreen::_enter_tree() { set_master_mute(true); }

void InitScreen::_ready() {
    engine::Input::get().set_mouse_mode(engine::MouseMode::VISIBLE);
    // Polling stays off unless the console branch below turns it on; otherwise _process would find
    // an empty queue and start the scene change by itself.
    set_process(false);
    if (engine::Gui* gui = engine::Gui::of(get_tree())) gui->set_disable_input(true);
    if (Effects* fx = Effects::try_get()) fx->set_glow(false);

    if (engine::os::get_name() != names::OS_CONSOLE) {
        start(change_scene());
        return;
    }
    Helper::debug_output("caching room resources ...", 2);
    Config* config = Config::try_get();
    Loader* loader = Loader::try_get();
    if (config && loader) {
        const engine::Dictionary rooms = config->PARAMETERS.get("ROOMS", engine::Dictionary()).to_dictionary();
        // Each key of ROOMS is a scene name without its folder, so a key "Cave" would be queued as
        // "scenes/Cave". Without Config or Loader nothing is queued here and the boot still goes
        // on.
        for (const auto& [room, fields] : rooms) loader->queue_resource("scenes/" + room.to_string());
    }
    set_process(true);
}

void InitScreen::_process(double) {
    Loader* loader = Loader::try_get();
    // A missing Loader counts as an empty queue, so the boot cannot wait forever on it.
    const int queued = loader ? loader->get_queue_size() : 0;
    if (queued > 0) {
        if (auto* label = get_node_as<engine::Label>(LOADING_TEXT)) label->set_text(loading_text(queued));
        return;
    }
    Helper::debug_output("... all room resources cached", 2);
    // Polling ends before the coroutine starts, since change_scene waits over many frames and this
    // branch would otherwise log and start it again on each of them.
    set_process(false);
    start(change_scene());
}

std::string InitScreen::loading_text(int queued) {
    // The limits are tested in rising order and the first match wins: 120 fails the tests for 50
    // and 100, passes the one for 150 and gets a single dot.
    if (queued < 50) return "Loading...";
    if (queued < 100) return "Loading..";
    if (queued < 150) return "Loading.";
    return "Loading";
}

engine::Task<void> InitScreen::change_scene() {
    if (changing_) co_return;
    changing_ = true;
    if (Effects* fx = Effects::try_get()) {
        fx->show_painting(true);
        fx->transition_in();
        if (auto* logo = get_node_as<engine::AnimationPlayer>(LOGO_PLAYER); logo && logo->has_animation("blink"))
            logo->play("blink");
        // Nothing below runs until the screen is covered, so the glow switch and the effects the
        // cache shows stay hidden from the player.
        co_await engine::wait_signal(fx, Effects::TRANSITION_IN_FINISHED);
        fx->set_glow(true);
        if (EffectsCache* cache = fx->get_effects_cache()) {
            cache->activate();
            co_await engine::wait_signal(cache, EffectsCache::ALL_EFFECTS_FINISHED);
            cache->set_position(CACHE_PARKING);
        } else {
            engine::log::error("InitScreen: Effects has no effects cache; shaders are built at first use");
        }
    } else {
        engine::log::error("InitScreen: no Effects singleton; the title screen follows uncovered");
    }
    set_master_mute(false);
    finished_ = true;
    if (engine::SceneTree* tree = get_tree()) tree->change_scene(TITLE_SCENE);
}

engine::Error start_first_scene(engine::SceneTree& tree) {
    InitScreen::static_class_info();
    auto scene = engine::PackedScene::load(InitScreen::SCENE_PATH);
    // A scene that fails to load and one that fails to instance both end as a null boot, so one
    // check handles both.
    std::unique_ptr<engine::Node> boot = scene ? scene->instance() : nullptr;
    if (!boot) {
        engine::log::error(std::string("InitScreen: the boot scene ") + InitScreen::SCENE_PATH + " cannot be made");
        return engine::Error::ERR_CANT_CREATE;
    }
    // Ownership passes to the tree here; boot is null afterwards.
    tree.set_current_scene(std::move(boot));
    return engine::Error::OK;
}

}  // namespace game
