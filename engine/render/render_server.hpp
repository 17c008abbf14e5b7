#pragma once
#include <memory>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/screen_environment.hpp"

namespace engine {
class Node;
}

namespace engine {

class Window;
class NullDevice;

// The render state the nodes share: the device, the window, the clear colour, the screen
// environment, and the view of the current camera. Main thread only.
class RenderServer {
public:
    // Without a device set, a null device is made on first use.
    static void set_device(std::unique_ptr<RenderDevice> device);
    static RenderDevice* get_device();
    // The device when it is the null device (tests read its draw lists), else null.
    static NullDevice* get_null_device();
    static void set_window(Window* window);
    static Window* get_window();

    // The colour behind everything. Set by the game; never reset on its own.
    static void set_default_clear_color(Color c);
    static Color get_default_clear_color();
    static void set_environment(std::shared_ptr<ScreenEnvironment> env);
    static const std::shared_ptr<ScreenEnvironment>& get_environment();

    // World to view pixels through the current camera (identity without one).
    static Transform2D get_canvas_transform();
    // The world rectangle the current camera shows (the view itself without a camera).
    static Rect2 get_visible_world_rect();
    static Vector2 get_camera_screen_center();
    // The mouse in view pixels (0,0 without a window).
    static Vector2 get_mouse_view_position();

    // Builds the frame from the tree under `root`, draws and presents it. `delta` advances
    // the shader clock.
    static void draw_frame(Node* root, double delta);
    static const DrawList& get_last_frame();
    // The last frame drawn, right way up, 384x216.
    static Image capture_frame();
    static double get_time();

    // Makes the render side the canvas server (canvas items draw into DrawCaches, materials
    // are ShaderMaterials). Done on its own whenever this module is linked in;
    // register_render_types() calls it too.
    static void install_canvas_server();

    // Drops the device, environment and clock (tests start from a clean state).
    static void reset();
};

// The visible world rectangle of the current camera (what visibility notifiers test against).
Rect2 current_view_rect();

}  // namespace engine
