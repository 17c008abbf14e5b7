/*
 * Runs the shader warm-up as one coroutine: compile, show, switch the child effects on, wait,
 * switch them off, hide, then signal the end.
 */
#include "game/global/EffectsCache.hpp"

#include <vector>

#include "engine/render/render_device.hpp"
#include "engine/render/render_server.hpp"
#include "game/global/Helper.hpp"

namespace game {

VREGISTER(EffectsCache)

void EffectsCache::bind(engine::ClassBuilder<EffectsCache>& b) {
    b.method("activate", &EffectsCache::activate);
    b.signal(ALL_EFFECTS_FINISHED);
}

EffectsCache::EffectsCache() {
    set_name("EffectsCache");
    set_visible(false);
}

void EffectsCache::activate() { start(warm_up()); }

engine::Task<void> EffectsCache::warm_up() {
    Helper::debug_output("caching effects ...", 2);
    // Without a render device only the compile is skipped; the remaining steps still run, so
    // whoever waits for the end signal gets it.
    if (engine::RenderDevice* device = engine::RenderServer::get_device()) device->compile_all_shaders();
    show();
    // The children are remembered by handle: an effect may free itself within the second.
    std::vector<engine::Handle<engine::Node>> effects;
    for (engine::Node* child : get_children_list()) {
        if (!child->has_method("activate")) continue;
        // Just the children switched on here are remembered, so one added during the wait gets no
        // activate(false).
        effects.emplace_back(child);
        child->call("activate", true);
    }
    co_await engine::wait_seconds(SHOW_TIME);
    for (const auto& h : effects)
        if (engine::Node* child = h.get()) child->call("activate", false);
    hide();
    Helper::debug_output("... all effects cached", 2);
    emit_signal(ALL_EFFECTS_FINISHED);
}

}  // namespace game
