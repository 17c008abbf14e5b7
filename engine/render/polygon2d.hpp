#pragma once
#include <vector>

#include "engine/canvas/node2d.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/texture.hpp"

namespace engine {

// A filled polygon, plain or textured. With `invert` on, it fills the polygon's bounding box
// grown by `invert_border` minus the polygon itself (a roof that hides all but a hole).
class Polygon2D : public Node2D {
    VCLASS(Polygon2D, Node2D)
public:
    static void bind(ClassBuilder<Polygon2D>& b);

    void set_polygon(const std::vector<Vector2>& pts) {
        polygon_ = pts;
        update();
    }
    const std::vector<Vector2>& get_polygon() const { return polygon_; }
    // The Array forms are what scene files and code by name use.
    void set_polygon_array(const Array& a);
    Array get_polygon_array() const;
    void set_uv_array(const Array& a);
    Array get_uv_array() const;
    void set_vertex_colors_array(const Array& a);
    Array get_vertex_colors_array() const;
    void set_color(Color c) {
        color_ = c;
        update();
    }
    Color get_color() const { return color_; }
    void set_texture(std::shared_ptr<Texture> t) {
        texture_ = std::move(t);
        update();
    }
    const std::shared_ptr<Texture>& get_texture() const { return texture_; }
    // Texture pixels at the polygon's origin, when no uv list is given.
    void set_texture_offset(Vector2 o) {
        texture_offset_ = o;
        update();
    }
    Vector2 get_texture_offset() const { return texture_offset_; }
    void set_texture_scale(Vector2 s) {
        texture_scale_ = s;
        update();
    }
    Vector2 get_texture_scale() const { return texture_scale_; }
    void set_invert(bool on) {
        invert_ = on;
        update();
    }
    bool get_invert() const { return invert_; }
    void set_invert_border(double b) {
        invert_border_ = b < 0.1 ? 0.1 : b;
        update();
    }
    double get_invert_border() const { return invert_border_; }
    void set_offset(Vector2 o) {
        offset_ = o;
        update();
    }
    Vector2 get_offset() const { return offset_; }

    void _draw() override;

private:
    std::vector<Vector2> polygon_, uv_;
    std::vector<Color> vertex_colors_;
    Color color_{1, 1, 1, 1};
    std::shared_ptr<Texture> texture_;
    Vector2 texture_offset_, texture_scale_{1, 1}, offset_;
    double invert_border_ = 100;
    bool invert_ = false;
};

}  // namespace engine
