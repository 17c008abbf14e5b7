#pragma once
#include <string>

namespace game {

// What the global services ask of the user interface before the UI singleton exists. The UI
// registers itself with set(); until then get() is null and every caller skips the call, so
// the services run (and are tested) without any interface at all.
class UIInterface {
public:
    virtual ~UIInterface() = default;

    // A short message for a few seconds ("SCREENSHOT TAKEN", a new achievement).
    virtual void show_hint(const std::string& text, double time = 2.0) = 0;

    static UIInterface* get() { return current(); }
    // The UI registers on start-up and clears the slot (set(nullptr)) when it goes away.
    static void set(UIInterface* ui) { current() = ui; }

private:
    static UIInterface*& current() {
        static UIInterface* ui = nullptr;
        return ui;
    }
};

}  // namespace game
