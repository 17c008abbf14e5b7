#pragma once
#include <memory>

#include "engine/core/vector2.hpp"

namespace engine {
class Window;
}

namespace game {

// The display and sound switches that Config applies at start-up, behind one small interface
// so that Config runs headless and tests can see what it asked for. The default talks to the
// engine: the window (when the program made one), the main loop's frame cap and the audio
// server (when one runs).
class PlatformSettings {
public:
    virtual ~PlatformSettings() = default;

    virtual void set_keep_screen_on(bool on) = 0;
    // Returns the state the display really took (drivers may refuse).
    virtual bool set_vsync(bool on) = 0;
    virtual void set_target_fps(int fps) = 0;
    virtual engine::Vector2 get_screen_size() const = 0;
    virtual int get_bus_count() const = 0;
    virtual void set_bus_volume_db(int bus, double db) = 0;
    virtual void set_bus_bypass_effects(int bus, bool bypass) = 0;
    // The window mode; asked for by the settings screen only. Headless: nothing to switch.
    virtual void set_fullscreen(bool) {}

    // The implementation in use: the one given to set(), else the engine's.
    static PlatformSettings& get();
    // Tests install a recorder; null goes back to the engine's.
    static void set(std::unique_ptr<PlatformSettings> settings);
    // The program hands over its window once it exists (null: headless).
    static void set_window(engine::Window* window);
};

}  // namespace game
