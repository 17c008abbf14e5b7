#pragma once
#include <string>
#include <vector>

#include "engine/scene/node.hpp"
#include "game/global/IntegrationBackend.hpp"

namespace game {

// Connects the game to the platform it runs on. Once in the tree it subscribes to joypad
// connection changes, chooses one backend for the whole run and puts it on its child
// "PlattformIntegration"; afterwards it forwards to that backend and records every
// achievement in SAVEDATA["achievements"] (written with the next save).
class PeripheryManager;

class Integration : public engine::Node {
    VCLASS(Integration, engine::Node)
public:
    enum class Backend { NONE, STORE, CONSOLE };

    Integration();
    ~Integration() override;
    static void bind(engine::ClassBuilder<Integration>& b);
    // The registered singleton (Singletons): get() asserts it is there, try_get() may be null.
    static Integration& get();
    static Integration* try_get();

    void _ready() override;
    void _exit_tree() override;

    // The twenty achievement ids in the order of the achievements list; each is also the
    // translation key of its title and the store's name for it.
    static const std::vector<std::string>& ACHIEVEMENTS();

    // The backend for this build, OS and setting: none with the feature tag "no_integration"
    // or the setting system/disable_integration; the store on a desktop OS with the feature tag
    // "steam" and the store present; the console on "NX"; else none.
    static Backend choose_backend(bool disable_integration);

    void set_achievement(const std::string& achievement_id);
    void get_achievements();
    void reset_stats();
    std::string get_input_device(int index = 0);
    void set_controllers();
    void joy_connection_changed(int device, bool connected);

    IntegrationBackend* get_backend() const { return backend_; }

    // The peripheral-lighting client, a child made with Integration. Nothing starts it on its
    // own: init_periphery() turns it on.
    PeripheryManager* periphery = nullptr;

private:
    void set_achievement_bound(std::string id) { set_achievement(id); }
    std::string get_input_device_bound(int64_t index) { return get_input_device(int(index)); }

    IntegrationBackend* backend_ = nullptr;
    int joy_listener_ = 0;
};

}  // namespace game
