#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/vector2.hpp"
#include "engine/input/input.hpp"

namespace engine {

class Image;

// Shows the mouse cursor that the game asks for through Input: the picture set for the shape
// in use with its hot spot (the pixel that points: the arrow's tip at its top-left, a cross at
// its middle), the system cursor for shapes without a picture, and nothing while the mouse
// mode is hidden or captured. The shape in use is the hovered control's cursor shape, or
// Input's default shape when the pointer is over no control.
//
// Requests are applied at once to the render window when there is one; without a window
// (headless runs, tests) they are only recorded. Main thread only.
class MouseCursor {
public:
    static MouseCursor& get();

    // Listens to Input's cursor requests from now on (the engine start-up calls it).
    void install();

    // What the window should show now.
    struct State {
        bool visible = true;
        CursorShape shape = CursorShape::ARROW;
        std::string image_path;  // empty: the system cursor
        Vector2 hotspot;
        bool operator==(const State&) const = default;
    };
    State wanted() const;
    // What was last handed to the window (or would have been, without one).
    const State& get_applied() const { return applied_; }

    // The GUI reports the hovered control's shape; nothing when no control is under the pointer.
    void set_hovered_shape(std::optional<CursorShape> shape);

    // Re-reads the requests and applies what changed.
    void refresh();

    // Loads cursor pictures by resource path; null when there is none. The default reads the
    // texture loader's image.
    using ImageLoader = std::function<std::shared_ptr<const Image>(const std::string& path)>;
    void set_image_loader(ImageLoader loader);

    // Back to the system arrow with nothing hovered (tests start from here).
    void reset();

private:
    MouseCursor() = default;
    std::optional<CursorShape> hovered_;
    State applied_;
    bool applied_once_ = false;
    ImageLoader loader_;
};

}  // namespace engine
