#pragma once
#include <memory>
#include <vector>

#include "engine/canvas/canvas_server.hpp"
#include "engine/core/color.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class ShaderMaterial;
class Texture;
}  // namespace engine

namespace engine {

class CanvasLayer;

// Anything drawn on a canvas. Draw order within a canvas layer: tree order, then z index
// (stable), with children marked show_behind_parent drawn before their parent and the
// children of a YSort ordered by their y. A plain Node between two canvas items cuts the
// chain: below it, transform, modulate, visibility and relative z start afresh.
//
// Custom drawing: override _draw() (or connect to "draw") and call the draw_* methods there.
// The drawing is kept until update() asks for a new one; _draw() then runs before the next
// frame is drawn, once however often update() was called. What is drawn goes to the
// installed canvas server's drawing for this item. The material is the renderer's type,
// known here only by name; the canvas server converts it for the "material" property.
class CanvasItem : public Node {
    VCLASS(CanvasItem, Node)
public:
    static constexpr int Z_MIN = -4096;
    static constexpr int Z_MAX = 4096;

    CanvasItem();
    static void bind(ClassBuilder<CanvasItem>& b);

    // --- visibility
    void set_visible(bool v);
    bool is_visible() const { return visible_; }
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // Visible itself and every canvas item above it up to the first plain Node or layer.
    bool is_visible_in_tree() const;

    // --- colour: modulate passes to children, self_modulate does not. Neither is clamped.
    void set_modulate(Color c) { modulate_ = c; }
    Color get_modulate() const { return modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }
    Color get_self_modulate() const { return self_modulate_; }

    // --- order
    void set_z_index(int z);
    int get_z_index() const { return z_index_; }
    void set_z_as_relative(bool on) { z_as_relative_ = on; }
    bool is_z_relative() const { return z_as_relative_; }
    // The z this item is drawn at, after adding its parents' when relative.
    int get_effective_z() const;
    void set_draw_behind_parent(bool on) { behind_parent_ = on; }
    bool is_draw_behind_parent_enabled() const { return behind_parent_; }

    // --- lights and materials
    void set_light_mask(int mask) { light_mask_ = uint32_t(mask); }
    int get_light_mask() const { return int(light_mask_); }
    void set_material(std::shared_ptr<ShaderMaterial> m) { material_ = std::move(m); }
    const std::shared_ptr<ShaderMaterial>& get_material() const { return material_; }
    void set_use_parent_material(bool on) { use_parent_material_ = on; }
    bool get_use_parent_material() const { return use_parent_material_; }
    // The material this item draws with (its own, or its parent's when asked to use that).
    const ShaderMaterial* get_effective_material() const;

    // --- transforms. The base item has none of its own; Node2D adds position, rotation, scale.
    virtual Transform2D get_transform() const { return {}; }
    // Relative to the canvas layer: parents' transforms times this one's, unless top-level.
    Transform2D get_global_transform() const;
    // A top-level item ignores its parents' transforms (it is placed in canvas coordinates).
    void set_as_toplevel(bool on);
    bool is_set_as_toplevel() const { return toplevel_; }
    // The transform of the canvas this item is on: the current camera's for the game world,
    // the layer's own for items in a CanvasLayer.
    Transform2D get_canvas_transform() const;
    // Item-local to view pixels.
    Transform2D get_global_transform_with_canvas() const { return get_canvas_transform() * get_global_transform(); }
    // The visible part of the view in this item's canvas coordinates.
    Rect2 get_viewport_rect() const;
    Vector2 get_global_mouse_position() const;
    // The nearest CanvasLayer above, or null for the game world's canvas.
    CanvasLayer* get_canvas_layer_node() const;
    // The nearest canvas item above with no plain Node in between.
    CanvasItem* get_parent_item() const;

    // --- drawing
    void update();
    bool is_update_pending() const { return dirty_; }
    virtual void _draw() {}
    void draw_line(Vector2 from, Vector2 to, Color color, double width = 1);
    void draw_polyline(const std::vector<Vector2>& points, Color color, double width = 1);
    void draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors, double width = 1);
    void draw_multiline(const std::vector<Vector2>& points, Color color, double width = 1);
    void draw_rect(Rect2 rect, Color color, bool filled = true, double width = 1);
    void draw_circle(Vector2 center, double radius, Color color);
    void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count, Color color,
                  double width = 1);
    void draw_colored_polygon(const std::vector<Vector2>& points, Color color);
    void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                      const std::vector<Vector2>& uvs = {}, std::shared_ptr<Texture> texture = nullptr);
    // An outline through the points, closed back to the first.
    void draw_polygon_outline(const std::vector<Vector2>& points, Color color, double width = 1);
    void draw_texture(std::shared_ptr<Texture> texture, Vector2 position, Color modulate = Color(1, 1, 1, 1));
    void draw_texture_rect(std::shared_ptr<Texture> texture, Rect2 rect, Color modulate = Color(1, 1, 1, 1));
    void draw_texture_rect_region(std::shared_ptr<Texture> texture, Rect2 rect, Rect2 src,
                                  Color modulate = Color(1, 1, 1, 1));

    // Runs _draw() when an update is pending. Called by the renderer before each frame.
    void ensure_drawn() {
        if (dirty_) redraw();
    }
    // What this item drew; null until it first draws, or when no canvas server is installed.
    const ItemDrawing* get_drawing() const { return drawing_.get(); }
    // Made by the canvas server on first use. Items that redraw every frame (particles)
    // write to it directly.
    ItemDrawing* drawing();
    // The renderer's record of which children its walk visits, and whether its parent's
    // walk visits this item.
    CanvasWalkCache& canvas_walk() { return walk_; }

    void _notification(int what) override;

protected:
    // Called when visibility in the tree changed, on the item and its visible descendants.
    virtual void _visibility_changed() {}

private:
    void redraw();
    void propagate_visibility_changed();
    ResourcePtr get_material_resource() const;
    void set_material_resource(ResourcePtr resource);

    std::unique_ptr<ItemDrawing> drawing_;
    CanvasWalkCache walk_;
    // The parent as last read, and whether it is a canvas item: asked up the whole chain of
    // parents on every global transform. Read again whenever the parent is another.
    mutable const Node* parent_seen_ = nullptr;
    mutable CanvasItem* parent_item_ = nullptr;
    std::shared_ptr<ShaderMaterial> material_;
    Color modulate_{1, 1, 1, 1};
    Color self_modulate_{1, 1, 1, 1};
    int z_index_ = 0;
    uint32_t light_mask_ = 1;
    bool visible_ = true;
    bool z_as_relative_ = true;
    bool behind_parent_ = false;
    bool use_parent_material_ = false;
    bool toplevel_ = false;
    bool dirty_ = true;
    bool in_draw_ = false;
};

}  // namespace engine
