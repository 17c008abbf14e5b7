#include "engine/canvas/canvas_server.hpp"

namespace engine {

namespace {
// Constant-initialised, so a server installed from another module's static initialiser is
// never overwritten by this one's.
constinit CanvasServer* installed = nullptr;
}  // namespace

void CanvasServer::install(CanvasServer* server) { installed = server; }
CanvasServer* CanvasServer::get_installed() { return installed; }

Transform2D CanvasServer::canvas_transform() { return installed ? installed->get_canvas_transform() : Transform2D{}; }

Rect2 CanvasServer::visible_world_rect() {
    return installed ? installed->get_visible_world_rect() : Rect2(0, 0, VIEW_WIDTH, VIEW_HEIGHT);
}

Vector2 CanvasServer::mouse_view_position() { return installed ? installed->get_mouse_view_position() : Vector2{}; }

}  // namespace engine
