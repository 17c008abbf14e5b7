/*
 * Turns a point list into one filled polygon for the draw cache, with a colour and, if textured, a
 * texture position per point. Scripts and scenes reach the lists through Array conversions, while
 * drawing works on plain vectors. Inverting swaps the outline for a new one with a hole, so the
 * per-point lists no longer match and are ignored.
 */
#include "engine/render/polygon2d.hpp"

#include "engine/render/draw_cache.hpp"
#include "engine/render/triangulate.hpp"

namespace engine {

VREGISTER(Polygon2D)

void Polygon2D::bind(ClassBuilder<Polygon2D>& b) {
    b.property("polygon", &Polygon2D::get_polygon_array, &Polygon2D::set_polygon_array);
    b.property("uv", &Polygon2D::get_uv_array, &Polygon2D::set_uv_array);
    b.property("vertex_colors", &Polygon2D::get_vertex_colors_array, &Polygon2D::set_vertex_colors_array);
    b.property("color", &Polygon2D::get_color, &Polygon2D::set_color);
    b.property("texture", &Polygon2D::get_texture, &Polygon2D::set_texture);
    b.property("texture_offset", &Polygon2D::get_texture_offset, &Polygon2D::set_texture_offset);
    b.property("texture_scale", &Polygon2D::get_texture_scale, &Polygon2D::set_texture_scale);
    b.property("invert_enable", &Polygon2D::get_invert, &Polygon2D::set_invert);
    b.property("invert_border", &Polygon2D::get_invert_border, &Polygon2D::set_invert_border);
    b.property("offset", &Polygon2D::get_offset, &Polygon2D::set_offset);
}

namespace {
// Elements are converted one by one, so the result has as many points as the array.
std::vector<Vector2> to_points(const Array& a) {
    std::vector<Vector2> out;
    out.reserve(size_t(a.size()));
    for (const Variant& v : a) out.push_back(v.to_vector2());
    return out;
}
Array to_array(const std::vector<Vector2>& pts) {
    Array a;
    for (Vector2 p : pts) a.append(p);
    return a;
}
}  // namespace

void Polygon2D::set_polygon_array(const Array& a) { set_polygon(to_points(a)); }
Array Polygon2D::get_polygon_array() const { return to_array(polygon_); }
void Polygon2D::set_uv_array(const Array& a) {
    uv_ = to_points(a);
    update();
}
Array Polygon2D::get_uv_array() const { return to_array(uv_); }
void Polygon2D::set_vertex_colors_array(const Array& a) {
    vertex_colors_.clear();
    for (const Variant& v : a) vertex_colors_.push_back(v.to_color());
    update();
}
Array Polygon2D::get_vertex_colors_array() const {
    Array a;
    for (Color c : vertex_colors_) a.append(c);
    return a;
}

void Polygon2D::_draw() {
    if (polygon_.size() < 3) return;
    std::vector<Vector2> pts;
    pts.reserve(polygon_.size());
    for (Vector2 p : polygon_) pts.push_back(p + offset_);
    std::vector<Color> colors;
    if (invert_) {
        // Starts from a real point so that the origin is not pulled in. A square from 0 to 10 with
        // border 100 gives an outer box from -100 to 110.
        Rect2 bounds(pts[0], {});
        for (Vector2 p : pts) bounds = bounds.expand(p);
        pts = polygon_with_hole(bounds.grow(invert_border_), pts);
        colors = {color_};
    } else {
        colors.reserve(pts.size());
        // Points past the end of vertex_colors_ get the plain colour, so a short list is allowed.
        for (size_t i = 0; i < pts.size(); ++i)
            colors.push_back(i < vertex_colors_.size() ? color_ * vertex_colors_[i] : color_);
    }
    std::vector<Vector2> uvs;
    if (texture_) {
        uvs.reserve(pts.size());
        // Without a uv list, texture pixels follow the points, shifted by texture_offset.
        for (size_t i = 0; i < pts.size(); ++i) {
            // The fallback takes offset_ off again, so moving the polygon by it does not slide the
            // texture. An unshifted point at x = 10 with scale 2 and texture_offset 4 samples x =
            // 24.
            if (!invert_ && i < uv_.size()) uvs.push_back(uv_[i]);
            else uvs.push_back((pts[i] - offset_) * texture_scale_ + texture_offset_);
        }
    }
    draw_cache(*this).polygon(pts, colors, uvs, texture_);
}

}  // namespace engine
