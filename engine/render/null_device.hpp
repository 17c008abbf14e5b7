#pragma once
#include "engine/render/render_device.hpp"

namespace engine {

// Draws nothing; keeps the last frame's draw list in view for tests to inspect. The list is
// the render server's own, which it keeps until it builds the next frame, so it is not
// copied (a whole interface's vertices each frame).
class NullDevice : public RenderDevice {
public:
    const char* get_name() const override { return "null"; }
    bool is_null() const override { return true; }
    void render(const DrawList& list) override;
    void present() override {}
    // A frame of the clear colour: the null device has no pixels to read.
    Image capture() override;
    bool compile_all_shaders() override { return true; }

    const DrawList& last_frame() const;
    int frames_rendered() const { return frames_; }

private:
    const DrawList* last_ = nullptr;
    int frames_ = 0;
};

}  // namespace engine
