#include "engine/physics/view_rect.hpp"

#include "engine/canvas/canvas_server.hpp"

namespace engine::physics {

namespace {

std::function<Rect2()>& provider() {
    static std::function<Rect2()> p;
    return p;
}

}  // namespace

void set_view_rect_provider(std::function<Rect2()> p) { provider() = std::move(p); }

Rect2 get_view_rect() { return provider() ? provider()() : canvas::CanvasServer::visible_world_rect(); }

}  // namespace engine::physics
