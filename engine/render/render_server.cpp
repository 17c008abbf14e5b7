/*
 * Holds the state behind the static render calls and runs a frame from scene tree to screen. A
 * frame advances the clock, builds the draw list from the tree, then has the device render and
 * present it. Canvas items reach the renderer through a CanvasServer installed at static
 * initialisation, which gives them draw caches and the current camera's view. Without a device, a
 * null one is made on demand.
 */
#include "engine/render/render_server.hpp"

#include <SDL.h>

#include "engine/canvas/canvas_item.hpp"
#include "engine/core/assert.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/canvas_renderer.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/null_device.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/node.hpp"

namespace engine {

namespace {
struct ServerState {
    std::unique_ptr<RenderDevice> device;
    // Not owned: whoever sets the window must keep it alive or set null before destroying it.
    Window* window = nullptr;
    Color clear_color{0, 0, 0, 1};
    std::shared_ptr<ScreenEnvironment> environment;
    CanvasRenderer renderer;
    DrawList frame;
    double time = 0;
};
// Built on first use, so it can be called during the static initialisation of other files.
ServerState& state() {
    static ServerState s;
    return s;
}

// Canvas items keep their drawing in a DrawCache and ask the current camera for the view.
class RenderCanvasServer final : public CanvasServer {
public:
    std::unique_ptr<ItemDrawing> make_drawing() override { return std::make_unique<DrawCache>(); }
    Transform2D get_canvas_transform() const override { return RenderServer::get_canvas_transform(); }
    Rect2 get_visible_world_rect() const override { return RenderServer::get_visible_world_rect(); }
    Vector2 get_mouse_view_position() const override { return RenderServer::get_mouse_view_position(); }
    ResourcePtr material_to_resource(const std::shared_ptr<ShaderMaterial>& material) const override {
        return material;
    }
    // Gives null when the resource is not a ShaderMaterial.
    std::shared_ptr<ShaderMaterial> material_from_resource(const ResourcePtr& resource) const override {
        return std::dynamic_pointer_cast<ShaderMaterial>(resource);
    }
};

RenderCanvasServer canvas_server;
// Installed whenever this file is linked in, which every use of a canvas item's drawing
// (draw_cache, find_draw_cache, draw_frame) brings about.
[[maybe_unused]] const bool canvas_server_installed = (CanvasServer::install(&canvas_server), true);
}  // namespace

// Puts this server back in place, for instance after another one was installed.
void RenderServer::install_canvas_server() { CanvasServer::install(&canvas_server); }

DrawCache& draw_cache(CanvasItem& item) {
    ItemDrawing* d = item.drawing();
    // The unchecked cast below relies on this: a drawing made by another server is not a
    // DrawCache.
    VESSA_ASSERT(d && dynamic_cast<DrawCache*>(d),
                 "canvas item drawn through a canvas server other than the renderer's");
    return *static_cast<DrawCache*>(d);
}

// Does not check the type as draw_cache does; a null drawing stays null.
const DrawCache* find_draw_cache(const CanvasItem& item) { return static_cast<const DrawCache*>(item.get_drawing()); }

void RenderServer::set_device(std::unique_ptr<RenderDevice> device) { state().device = std::move(device); }

// The device is never null for callers, also after reset(), which drops the old one.
RenderDevice* RenderServer::get_device() {
    auto& s = state();
    if (!s.device) s.device = std::make_unique<NullDevice>();
    return s.device.get();
}

// Null when another kind of device is set; with none set, this creates the null device.
NullDevice* RenderServer::get_null_device() { return dynamic_cast<NullDevice*>(get_device()); }

void RenderServer::set_window(Window* window) { state().window = window; }
Window* RenderServer::get_window() { return state().window; }

void RenderServer::set_default_clear_color(Color c) { state().clear_color = c; }
Color RenderServer::get_default_clear_color() { return state().clear_color; }

void RenderServer::set_environment(std::shared_ptr<ScreenEnvironment> env) { state().environment = std::move(env); }
const std::shared_ptr<ScreenEnvironment>& RenderServer::get_environment() { return state().environment; }

// Without a camera, world and view coordinates are the same, which matches the fallback rect
// below.
Transform2D RenderServer::get_canvas_transform() {
    Camera2D* cam = Camera2D::get_current();
    return cam ? cam->get_view_transform() : Transform2D{};
}

Rect2 RenderServer::get_visible_world_rect() {
    Camera2D* cam = Camera2D::get_current();
    return cam ? cam->get_visible_rect() : Rect2(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
}

Vector2 RenderServer::get_camera_screen_center() { return get_visible_world_rect().get_center(); }

Vector2 RenderServer::get_mouse_view_position() {
    Window* w = state().window;
    // Without a window the mouse is reported at the view's origin.
    if (!w) return {};
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return w->window_to_view({double(x), double(y)});
}

void RenderServer::draw_frame(Node* root, double delta) {
    auto& s = state();
    s.time += delta;
    RenderDevice* device = get_device();
    // Time is advanced first, so the frame is built with its own time. The list lives in the
    // shared state because a device may keep a pointer to it after render(), as the null device
    // does.
    s.renderer.build(root, s.frame, s.clear_color, s.environment.get(), s.time);
    device->render(s.frame);
    device->present();
}

// The reference stays valid, but its contents change with the next draw_frame() and are cleared by
// reset().
const DrawList& RenderServer::get_last_frame() { return state().frame; }

Image RenderServer::capture_frame() { return get_device()->capture(); }

double RenderServer::get_time() { return state().time; }

// The window, the renderer and the installed canvas server are left as they are.
void RenderServer::reset() {
    auto& s = state();
    s.device.reset();
    s.environment.reset();
    s.frame.clear();
    s.time = 0;
    s.clear_color = Color(0, 0, 0, 1);
}

Rect2 current_view_rect() { return RenderServer::get_visible_world_rect(); }

}  // namespace engine
