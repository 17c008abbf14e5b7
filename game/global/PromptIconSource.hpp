#pragma once
#include <string>

#include "game/global/Singletons.hpp"

namespace game {

// The input device manager's side of the prompt icons, as Helper::parse_bbcode uses it. The
// start-up registers the manager's under this interface; without one, "[action]" tokens stay
// in the text.
class PromptIconSource {
public:
    virtual ~PromptIconSource() = default;

    // The device kind in use: "keys", "xbox", "playstation", "steam" or "switch".
    virtual std::string input_device() const = 0;
    // Resource path of the prompt icon of `action` on that device.
    virtual std::string get_input_action_icon_path(const std::string& action) const = 0;

    static PromptIconSource& get() {
        return Singletons::expect<PromptIconSource>(
            "PromptIconSource::get() before the InputManager was added; use PromptIconSource::try_get() where it may "
            "be absent");
    }
    static PromptIconSource* try_get() { return Singletons::find<PromptIconSource>(); }
};

}  // namespace game
