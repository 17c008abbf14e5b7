#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/error.hpp"
#include "engine/render/render_device.hpp"

namespace engine {

class Window;

// Draws with OpenGL 3.3 core into an off-screen 384x216 target, then scales that to the
// window. Sprites are batched: one vertex buffer per frame, one draw call per run of
// commands that share texture, material, blend mode and lights.
//
// The implementation is split by concern: gl_device.cpp (making the device, a frame's order),
// gl_device_programs.cpp, _textures.cpp, _frame.cpp (planning the batches), _draw.cpp and
// _environment.cpp, sharing gl_device_impl.hpp.
class GLDevice : public RenderDevice {
public:
    // Needs `window`'s GL context current on this thread. Null with a log line when the
    // context is older than 3.3 or the base programs do not build.
    static std::unique_ptr<GLDevice> create(Window& window, Error* err = nullptr);
    ~GLDevice() override;

    const char* get_name() const override { return "gl"; }
    void render(const DrawList& list) override;
    void present() override;
    Image capture() override;
    bool compile_all_shaders() override;

    // Draw calls issued by the last render (batches, lights and passes).
    int get_draw_calls() const { return draw_calls_; }
    std::string get_renderer_name() const;

    struct Impl;

private:
    explicit GLDevice(Window& window);
    std::unique_ptr<Impl> impl_;
    int draw_calls_ = 0;
};

}  // namespace engine
