#pragma once
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"

namespace engine {

// Draws frames at the game's resolution. Two kinds exist: the GL device (a window or a
// hidden one under a virtual display) and the null device (headless runs and unit tests),
// which records what it was asked to draw. All calls on the main thread.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual const char* get_name() const = 0;
    virtual bool is_null() const { return false; }
    // Draws one frame into the 384x216 target. Pending texture uploads run first.
    virtual void render(const DrawList& list) = 0;
    // Shows the last frame in the window, scaled by whole numbers and letterboxed.
    virtual void present() = 0;
    // The last frame, right way up, VIEW_WIDTH x VIEW_HEIGHT.
    virtual Image capture() = 0;
    // Builds every canvas program now instead of at first use; false when one failed to
    // compile (it then draws unshaded; the error is in the log).
    virtual bool compile_all_shaders() = 0;
};

}  // namespace engine
