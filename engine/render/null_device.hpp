#pragma once
#include "engine/render/render_device.hpp"

namespace engine {

// Draws nothing; keeps a copy of the last frame's draw list for tests to inspect.
class NullDevice : public RenderDevice {
public:
    const char* get_name() const override { return "null"; }
    bool is_null() const override { return true; }
    void render(const DrawList& list) override;
    void present() override {}
    // A frame of the clear colour: the null device has no pixels to read.
    Image capture() override;
    bool compile_all_shaders() override { return true; }

    const DrawList& last_frame() const { return last_; }
    int frames_rendered() const { return frames_; }

private:
    DrawList last_;
    int frames_ = 0;
};

}  // namespace engine
