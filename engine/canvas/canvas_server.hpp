#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/resource.hpp"
#include "engine/core/transform2d.hpp"

namespace engine {
class Node;
class ShaderMaterial;
class Texture;
}  // namespace engine

namespace engine {

// The game's own resolution: everything is drawn at this size, then scaled to the window.
constexpr int VIEW_WIDTH = 384;
constexpr int VIEW_HEIGHT = 216;

// What one canvas item drew in its own coordinates, kept by the draw side until the item
// redraws. The calls are those of CanvasItem::draw_*; widths are in local pixels.
class ItemDrawing {
public:
    virtual ~ItemDrawing() = default;
    virtual void clear() = 0;
    virtual void draw_line(Vector2 from, Vector2 to, Color color, double width) = 0;
    virtual void draw_polyline(const std::vector<Vector2>& points, Color color, double width, bool closed) = 0;
    virtual void draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                                      double width) = 0;
    virtual void draw_rect(Rect2 rect, Color color, bool filled, double width) = 0;
    virtual void draw_circle(Vector2 center, double radius, Color color) = 0;
    virtual void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count,
                          Color color, double width) = 0;
    virtual void draw_colored_polygon(const std::vector<Vector2>& points, Color color) = 0;
    virtual void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                              const std::vector<Vector2>& uvs, std::shared_ptr<Texture> texture) = 0;
    virtual void draw_texture(std::shared_ptr<Texture> texture, Vector2 position, Color modulate) = 0;
    virtual void draw_texture_rect(std::shared_ptr<Texture> texture, Rect2 rect, Color modulate) = 0;
    virtual void draw_texture_rect_region(std::shared_ptr<Texture> texture, Rect2 rect, Rect2 src, Color modulate) = 0;
};

// What the renderer keeps between frames of the children of a canvas item or layer, so that
// its walk passes over those with nothing to draw (shapes, rays, timers) without reading
// them. The canvas nodes mark it stale when a canvas node below enters or leaves the tree,
// or when an item the walk passes over asks to draw; a change of the children themselves
// the renderer sees on its own.
struct CanvasWalkCache {
    struct Child {
        Node* node;
        uint8_t kind;  // the renderer's classification
    };
    std::vector<Node*> children;  // every child when it was made, in order
    std::vector<Child> walked;    // the ones the walk visits
    bool stale = true;
    // False while the parent's walk passes over this item.
    bool included = true;
};

// Marks stale the walk caches above `from` that may leave out what changed at `from`: its
// nearest canvas item or layer above, and further up while those are themselves left out.
void canvas_walk_changed(Node* from);

// What canvas items need from the side that draws them: a place to keep their drawing, and
// the view the current camera shows. The render module installs its server when it is
// linked in; without one (physics or audio alone) nothing is drawn and the view is the
// plain view rectangle without a camera.
class CanvasServer {
public:
    virtual ~CanvasServer() = default;

    virtual std::unique_ptr<ItemDrawing> make_drawing() = 0;
    // World to view pixels through the current camera (identity without one).
    virtual Transform2D get_canvas_transform() const = 0;
    // The world rectangle the current camera shows.
    virtual Rect2 get_visible_world_rect() const = 0;
    // The mouse in view pixels.
    virtual Vector2 get_mouse_view_position() const = 0;
    // A canvas item's material is the draw side's type; the "material" property carries it
    // as a resource. The second gives null for a resource that is no material.
    virtual ResourcePtr material_to_resource(const std::shared_ptr<ShaderMaterial>& material) const = 0;
    virtual std::shared_ptr<ShaderMaterial> material_from_resource(const ResourcePtr& resource) const = 0;

    // The server stays owned by whoever installs it and must outlive every canvas item.
    static void install(CanvasServer* server);
    // Null when no server is installed.
    static CanvasServer* get_installed();

    // The same questions, answered without a server as a view with no camera would.
    static Transform2D canvas_transform();
    static Rect2 visible_world_rect();
    static Vector2 mouse_view_position();
};

}  // namespace engine
