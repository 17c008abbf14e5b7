/*
 * Forwards display and sound switches to the window, the main loop and the audio server, skipping
 * whichever does not exist. PlatformSettings::get picks this default unless set has installed a
 * replacement.
 */
#include "game/global/PlatformSettings.hpp"

#include "engine/audio/audio_server.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/engine.hpp"

namespace game {

namespace {

// Borrowed, never deleted here: hand over null before the window is destroyed.
engine::Window* g_window = nullptr;

class EnginePlatformSettings final : public PlatformSettings {
public:
    void set_keep_screen_on(bool on) override {
        if (g_window) g_window->set_keep_screen_on(on);
    }
    // Without a window the answer is false, even when vsync was asked for.
    bool set_vsync(bool on) override { return g_window ? g_window->set_vsync(on) : false; }
    void set_target_fps(int fps) override {
        // The cap goes to both the main loop and the window; either may be absent.
        if (auto* eng = engine::Engine::try_get()) eng->set_target_fps(fps);
        if (g_window) g_window->set_target_fps(fps);
    }
    engine::Vector2 get_screen_size() const override {
        return g_window ? g_window->get_screen_size() : engine::Vector2();
    }
    int get_bus_count() const override {
        auto* audio = engine::AudioServer::try_get();
        return audio ? audio->get_bus_count() : 0;
    }
    void set_bus_volume_db(int bus, double db) override {
        if (auto* audio = engine::AudioServer::try_get()) audio->set_bus_volume_db(bus, db);
    }
    void set_bus_bypass_effects(int bus, bool bypass) override {
        if (auto* audio = engine::AudioServer::try_get()) audio->set_bus_bypass_effects(bus, bypass);
    }
    void set_fullscreen(bool on) override {
        if (g_window) g_window->set_fullscreen(on);
    }
};

// Created on first use, so set() works even during static initialisation.
std::unique_ptr<PlatformSettings>& installed() {
    static std::unique_ptr<PlatformSettings> settings;
    return settings;
}

}  // namespace

PlatformSettings& PlatformSettings::get() {
    static EnginePlatformSettings engine_settings;
    auto& s = installed();
    return s ? *s : engine_settings;
}

// Destroys the previous replacement, so a reference to it from an earlier get() must not be used
// afterwards.
void PlatformSettings::set(std::unique_ptr<PlatformSettings> settings) { installed() = std::move(settings); }

void PlatformSettings::set_window(engine::Window* window) { g_window = window; }

}  // namespace game
