#pragma once
#include <string>

#include "game/global/Singletons.hpp"

namespace game {

// What the global services ask of the user interface before the UI singleton exists. The UI is
// registered under this interface by the start-up; until then try_get() is null and every
// caller skips the call, so the services run (and are tested) without any interface at all.
class UIInterface {
public:
    virtual ~UIInterface() = default;

    // A short message for a few seconds ("SCREENSHOT TAKEN", a new achievement).
    virtual void show_hint(const std::string& text, double time = 2.0) = 0;

    static UIInterface& get() {
        return Singletons::expect<UIInterface>(
            "UIInterface::get() before the UI was added; use UIInterface::try_get() where it may be absent");
    }
    static UIInterface* try_get() { return Singletons::find<UIInterface>(); }
};

}  // namespace game
