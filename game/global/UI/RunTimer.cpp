#include "game/global/UI/RunTimer.hpp"

#include <cmath>
#include <cstdio>

#include "engine/scene/animation_player.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/global/Config.hpp"
#include "game/global/GlobalNames.hpp"
#include "game/global/Save.hpp"

namespace game {

VREGISTER(RunTimer)

void RunTimer::bind(engine::ClassBuilder<RunTimer>& b) {
    b.method("start", &RunTimer::start);
    b.method("pause", &RunTimer::pause);
    b.method("stop", &RunTimer::stop);
    b.method("finish", &RunTimer::finish);
    b.field("hours", &RunTimer::hours);
    b.field("minutes", &RunTimer::minutes);
    b.field("seconds", &RunTimer::seconds);
}

RunTimer::RunTimer() { set_name("RunTimer"); }

void RunTimer::_ready() {
    set_process(false);
    hide();
    if (Config* config = Config::try_get()) config->connect(names::CONFIG_CHANGED, this, &RunTimer::on_config_changed);
    on_config_changed();
}

bool RunTimer::setting_on() const {
    Config* config = Config::try_get();
    return config && config->get_setting(names::DISPLAY, SETTING, false).to_bool();
}

void RunTimer::on_config_changed() {
    if (!setting_on()) {
        set_process(false);
        hide();
        return;
    }
    // Every settings change during play shows the saved plus unsaved time afresh.
    if (world_exists()) start();
}

engine::Object* RunTimer::world_player() const {
    engine::SceneTree* tree = get_tree();
    engine::Node* wm = tree ? tree->get_root()->get_node_or_null(names::WORLD_MANAGER) : nullptr;
    if (!wm || !wm->has_method("get_world") || wm->call("get_world").to_object() == nullptr) return nullptr;
    return wm->has_method("get_player") ? wm->call("get_player").to_object() : nullptr;
}

bool RunTimer::world_exists() const {
    engine::SceneTree* tree = get_tree();
    engine::Node* wm = tree ? tree->get_root()->get_node_or_null(names::WORLD_MANAGER) : nullptr;
    return wm && wm->has_method("get_world") && wm->call("get_world").to_object() != nullptr;
}

void RunTimer::start() {
    // Each value is cut to whole seconds before the sum.
    int64_t total = 0;
    if (Save* save = Save::try_get()) total += int64_t(save->SAVEDATA.get("playtime", 0.0).to_float());
    if (engine::Object* player = world_player()) total += int64_t(player->get("playtime").to_float());
    hours = int(total / 3600);
    minutes = int(total / 60 - int64_t(hours) * 60);
    seconds = double(total % 60);
    set_modulate(engine::Color(1, 1, 1, 1));
    show();
}

void RunTimer::pause(bool new_state) {
    if (setting_on()) set_process(!new_state);
}

void RunTimer::stop() {
    set_process(false);
    hide();
}

void RunTimer::finish() {
    set_process(false);
    if (!setting_on()) return;
    if (auto* anim = get_node_as<engine::AnimationPlayer>("AnimationPlayer"); anim && anim->has_animation("finish"))
        anim->play("finish");
}

void RunTimer::_process(double delta) {
    const engine::Engine* e = engine::Engine::try_get();
    advance(e ? e->get_real_delta() : delta);
}

namespace {
// Sums of frame times fall a hair short of the value they stand for (3600 frames of 1/60 s
// give 59.99999999999...). The text rounds such a value up to the next tenth, so the minute
// turns at the same point: a value within SNAP of 60 is a full minute. What is carried over
// may then be a hair below 0, which the text also reads as 0.
constexpr double SNAP = 1e-7;
}  // namespace

void RunTimer::advance(double seconds_passed) {
    seconds += seconds_passed;
    while (seconds >= 60.0 - SNAP) {
        seconds -= 60.0;
        ++minutes;
    }
    while (minutes >= 60) {
        minutes -= 60;
        ++hours;
    }
    set_text(format(hours, minutes, seconds));
}

std::string RunTimer::format(int h, int m, double s) {
    // The bias keeps a value such as 7.3, stored just below itself, at 7.3 (see SNAP).
    const long tenths = long(std::floor(s * 10.0 + SNAP * 10.0));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%d:%02d:%02ld.%ld", h, m, tenths / 10, tenths % 10);
    return buf;
}

}  // namespace game
