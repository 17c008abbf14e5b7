#pragma once
#include <string>

namespace game {

// The input device manager's side of the prompt icons, as Helper::parse_bbcode uses it. The
// manager registers itself with set(); without one, "[action]" tokens stay in the text.
class PromptIconSource {
public:
    virtual ~PromptIconSource() = default;

    // The device kind in use: "keys", "xbox", "playstation", "steam" or "switch".
    virtual std::string input_device() const = 0;
    // Resource path of the prompt icon of `action` on that device.
    virtual std::string get_input_action_icon_path(const std::string& action) const = 0;

    static PromptIconSource* get() { return current(); }
    static void set(PromptIconSource* source) { current() = source; }

private:
    static PromptIconSource*& current() {
        static PromptIconSource* source = nullptr;
        return source;
    }
};

}  // namespace game
