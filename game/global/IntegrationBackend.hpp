#pragma once
#include <string>

#include "engine/scene/node.hpp"

namespace game {

// The one interface of the platform backends. Integration puts the chosen backend on its child
// node "PlattformIntegration" and forwards to it; NoIntegration defines every operation and the
// store and console backends override some.
class IntegrationBackend : public engine::Node {
    VCLASS(IntegrationBackend, engine::Node)
public:
    // Start-up of the backend, once, right after it was chosen.
    virtual void init_integration_scenario() = 0;
    // Called before Integration records the id in SAVEDATA, so the backend can tell whether
    // the id is new in this save.
    virtual void set_achievement(const std::string& achievement_id) = 0;
    virtual void get_achievements() = 0;
    virtual void reset_stats() = 0;
    // The backend's name for a joypad device; "" when it has none.
    virtual std::string get_input_device(int index = 0) = 0;
    virtual void set_controllers() = 0;
    virtual void joy_connection_changed(int device, bool connected) = 0;
    // "none", "store" or "console", for logs and tests.
    virtual const char* backend_kind() const = 0;
};

}  // namespace game
