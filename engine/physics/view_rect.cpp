/*
 * Answers which part of the world is in view, from a replaceable function if one is set, else from
 * the canvas server.
 */
#include "engine/physics/view_rect.hpp"

#include "engine/canvas/canvas_server.hpp"

namespace engine {

namespace {

std::function<Rect2()>& provider() {
    static std::function<Rect2()> p;
    return p;
}

}  // namespace

void set_view_rect_provider(std::function<Rect2()> p) { provider() = std::move(p); }

Rect2 get_view_rect() { return provider() ? provider()() : CanvasServer::visible_world_rect(); }

}  // namespace engine
