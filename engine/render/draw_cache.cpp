/*
 * Records an item's shapes as plain triangles in the item's own coordinates, then replays them
 * into a draw list under a given transform and tint. A shape method opens a primitive with begin,
 * which notes where its vertices start, and then appends vertices that count towards that newest
 * primitive. Primitives therefore own consecutive runs of one shared vertex array, and a shape has
 * to be finished before the next one begins. emit leaves the recording unchanged, so it can be
 * replayed with a new transform or tint without drawing again.
 */
#include "engine/render/draw_cache.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/math.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/triangulate.hpp"

namespace engine {

// Both lists go together, because each primitive holds an index into the vertices.
void DrawCache::clear() {
    primitives_.clear();
    vertices_.clear();
}

// The union is in item coordinates, before any transform. Back buffer copies add no triangles and
// are left out; with nothing else recorded the result is a default rectangle.
Rect2 DrawCache::get_bounds() const {
    bool first = true;
    Rect2 r;
    for (const auto& p : primitives_) {
        if (p.kind == DrawKind::BACK_BUFFER_COPY) continue;
        Rect2 b = p.rect.abs();
        // The first rectangle replaces the default one instead of merging with it, which would
        // pull that default into the bounds.
        r = first ? b : r.merge(b);
        first = false;
    }
    return r;
}

// The returned reference holds only until the next begin, since the list may then reallocate.
// After a filled rectangle of 6 vertices in an empty cache, the next primitive gets first = 6.
DrawCache::Primitive& DrawCache::begin(DrawKind kind, std::shared_ptr<Texture> tex, Rect2 rect, Rect2 src) {
    Primitive p;
    p.kind = kind;
    p.texture = std::move(tex);
    p.rect = rect;
    p.src = src;
    p.first = uint32_t(vertices_.size());
    primitives_.push_back(std::move(p));
    return primitives_.back();
}

// Needs a primitive opened by begin: the vertex is counted on the last one in the list.
void DrawCache::push(float x, float y, float u, float v, Color c) {
    vertices_.push_back(Vertex{x, y, u, v, c.r, c.g, c.b, c.a});
    primitives_.back().count++;
}

// The corners go around the outline; the shape is split along a-c into the triangles a, b, c and
// a, c, d. Texture coordinates stay 0 because these shapes carry no texture.
void DrawCache::quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color ca, Color cb, Color cc, Color cd) {
    push(float(a.x), float(a.y), 0, 0, ca);
    push(float(b.x), float(b.y), 0, 0, cb);
    push(float(c.x), float(c.y), 0, 0, cc);
    push(float(a.x), float(a.y), 0, 0, ca);
    push(float(c.x), float(c.y), 0, 0, cc);
    push(float(d.x), float(d.y), 0, 0, cd);
}

// Widens the line by half its width to each side: from (0,0) to (10,0) with width 2 the corners
// are (0,1), (10,1), (10,-1), (0,-1). Widths below 1 count as 1. The colour runs from ca at one
// end to cb at the other.
void DrawCache::segment(Vector2 a, Vector2 b, Color ca, Color cb, float width) {
    Vector2 dir = (b - a).normalized();
    if (dir == Vector2{}) dir = {1, 0};
    Vector2 n = Vector2{-dir.y, dir.x} * (std::max(width, 1.0f) * 0.5);
    quad(a + n, b + n, b - n, a - n, ca, cb, cb, ca);
}

void DrawCache::line(Vector2 from, Vector2 to, Color color, float width) {
    // Grown by half the width, as the points alone would leave out the line's thickness.
    Rect2 bounds = Rect2(from, {}).expand(to).grow(std::max(width, 1.0f) * 0.5);
    begin(DrawKind::LINE, nullptr, bounds, {});
    segment(from, to, color, color, width);
}

void DrawCache::polyline(const std::vector<Vector2>& points, Color color, float width, bool closed) {
    if (points.size() < 2) return;
    std::vector<Vector2> pts = points;
    // Repeating the first point adds the closing segment: 4 points become 5, giving 4 segments.
    if (closed) pts.push_back(points.front());
    polyline_colors(pts, {color}, width);
}

// Each pair of neighbouring points becomes its own quad, with no joint shape between them, all
// within one primitive: 5 points give 4 quads, or 24 vertices. Fewer than two points record
// nothing.
void DrawCache::polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors, float width) {
    if (points.size() < 2) return;
    Rect2 bounds(points[0], {});
    for (const auto& p : points) bounds = bounds.expand(p);
    begin(DrawKind::POLYLINE, nullptr, bounds.grow(std::max(width, 1.0f) * 0.5), {});
    // A short colour list repeats its last entry, so a single colour tints the whole line; 4
    // points with red and blue get red, blue, blue, blue. An empty list means white.
    auto color_at = [&](size_t i) {
        if (colors.empty()) return Color(1, 1, 1, 1);
        return colors[std::min(i, colors.size() - 1)];
    };
    for (size_t i = 0; i + 1 < points.size(); ++i)
        segment(points[i], points[i + 1], color_at(i), color_at(i + 1), width);
}

void DrawCache::rect(Rect2 r, Color color, bool filled, float width) {
    // With a negative size turned positive, position is the top left corner, and the outline
    // strips below can count on adding w to move inward.
    r = r.abs();
    if (filled) {
        begin(DrawKind::RECT, nullptr, r, {});
        Vector2 a = r.position, c = r.end();
        quad(a, {c.x, a.y}, c, {a.x, c.y}, color, color, color, color);
        return;
    }
    // Outlines lie inside the rectangle, so a 1 px outline covers exactly its border pixels.
    begin(DrawKind::RECT, nullptr, r, {});
    float w = std::max(width, 1.0f);
    Vector2 a = r.position, e = r.end();
    // The top and bottom strips take the full width and the sides only the height between them, so
    // no corner is covered twice, which would show with a translucent colour. A 10x10 outline of
    // width 1 has two 10x1 strips and two 1x8 strips.
    quad(a, {e.x, a.y}, {e.x, a.y + w}, {a.x, a.y + w}, color, color, color, color);
    quad({a.x, e.y - w}, {e.x, e.y - w}, e, {a.x, e.y}, color, color, color, color);
    quad({a.x, a.y + w}, {a.x + w, a.y + w}, {a.x + w, e.y - w}, {a.x, e.y - w}, color, color, color, color);
    quad({e.x - w, a.y + w}, {e.x, a.y + w}, {e.x, e.y - w}, {e.x - w, e.y - w}, color, color, color, color);
}

// A fan of separate triangles around the centre, since the vertices are not indexed.
void DrawCache::circle(Vector2 center, float radius, Color color) {
    begin(DrawKind::CIRCLE, nullptr, Rect2(center, {}).grow(radius), {});
    // The number of steps grows with the size: radius 2 gives 4, raised to 8; radius 10 gives 20;
    // radius 40 gives 80, lowered to 64.
    int segments = std::clamp(int(radius * 2), 8, 64);
    for (int i = 0; i < segments; ++i) {
        Vector2 p0 = center + Vector2::from_angle(math::TAU * i / segments) * radius;
        Vector2 p1 = center + Vector2::from_angle(math::TAU * (i + 1) / segments) * radius;
        push(float(center.x), float(center.y), 0, 0, color);
        push(float(p0.x), float(p0.y), 0, 0, color);
        push(float(p1.x), float(p1.y), 0, 0, color);
    }
}

void DrawCache::arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
                    float width) {
    // Two points are the least that make a segment, and they keep the division by point_count - 1
    // below from being by zero.
    point_count = std::max(point_count, 2);
    std::vector<Vector2> pts;
    pts.reserve(size_t(point_count));
    for (int i = 0; i < point_count; ++i) {
        // t reaches both 0 and 1, so both end angles are hit exactly: 5 points give 0, 0.25, 0.5,
        // 0.75 and 1.
        double t = double(i) / (point_count - 1);
        pts.push_back(center + Vector2::from_angle(start_angle + (end_angle - start_angle) * t) * radius);
    }
    polyline_colors(pts, {color}, width);
    // polyline_colors recorded this as a polyline. With at least two points it has surely added a
    // primitive, so the last one is this arc.
    primitives_.back().kind = DrawKind::ARC;
}

// Cuts the outline into triangles and writes out a full vertex for each index. Colours and texture
// coordinates are looked up by outline point, not by place in the triangle list, so a point shared
// by several triangles looks the same in each. A missing texture coordinate becomes (0,0), and a
// missing colour repeats the last.
void DrawCache::polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                        const std::vector<Vector2>& uvs, std::shared_ptr<Texture> tex, DrawKind kind) {
    if (points.size() < 3) return;
    std::vector<int> tris = triangulate_polygon(points);
    Rect2 bounds(points[0], {});
    for (const auto& p : points) bounds = bounds.expand(p);
    std::vector<Vector2> pts, tuv;
    std::vector<Color> cols;
    pts.reserve(tris.size());
    for (int i : tris) {
        pts.push_back(points[size_t(i)]);
        tuv.push_back(size_t(i) < uvs.size() ? uvs[size_t(i)] : Vector2{});
        cols.push_back(colors.empty() ? Color(1, 1, 1, 1) : colors[std::min(size_t(i), colors.size() - 1)]);
    }
    triangles(pts, tuv, cols, std::move(tex), kind, bounds);
}

void DrawCache::colored_polygon(const std::vector<Vector2>& points, Color color) { polygon(points, {color}); }

void DrawCache::triangles(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                          const std::vector<Color>& colors, std::shared_ptr<Texture> tex, DrawKind kind, Rect2 bounds) {
    // Texture pixels of an atlas region become pixels of the atlas; other textures keep them.
    const Texture* atlas = dynamic_cast<const AtlasTexture*>(tex.get());
    // The raw atlas pointer stays valid after the move, because the primitive now holds the
    // texture.
    begin(kind, std::move(tex), bounds, {});
    for (size_t i = 0; i < points.size(); ++i) {
        Vector2 uv = i < uvs.size() ? uvs[i] : Vector2{};
        // A single point is mapped as a rectangle of no size, of which only the position is kept.
        if (atlas) uv = atlas->map_region(Rect2(uv, {})).position;
        Color c = colors.empty() ? Color(1, 1, 1, 1) : colors[std::min(i, colors.size() - 1)];
        push(float(points[i].x), float(points[i].y), float(uv.x), float(uv.y), c);
    }
}

// Takes four corners and one colour per quad, and every quad shows the same source region. It
// writes the vertices directly instead of through push, for large batches in one primitive.
void DrawCache::quads(const std::vector<Vector2>& corners, const std::vector<Color>& colors,
                      std::shared_ptr<Texture> tex, Rect2 src, DrawKind kind, Rect2 bounds) {
    Vector2 uv[4] = {src.position, {src.end().x, src.position.y}, src.end(), {src.position.x, src.end().y}};
    if (const auto* atlas = dynamic_cast<const AtlasTexture*>(tex.get()))
        for (Vector2& u : uv) u = atlas->map_region(Rect2(u, {})).position;
    Primitive& p = begin(kind, std::move(tex), bounds, {});
    // Whichever list runs out first decides: 10 corners and 3 colours make 2 quads, and the 2
    // spare corners are ignored.
    const size_t count = std::min(colors.size(), corners.size() / 4);
    vertices_.resize(vertices_.size() + 6 * count);
    // Taken after the resize, which may move the array; p.first is the size from before it, where
    // the new vertices start.
    Vertex* out = vertices_.data() + p.first;
    for (size_t q = 0; q < count; ++q) {
        const Vector2* at = &corners[4 * q];
        const Color c = colors[q];
        for (int k : {0, 1, 2, 0, 2, 3})
            *out++ = Vertex{float(at[k].x), float(at[k].y), float(uv[k].x), float(uv[k].y), c.r, c.g, c.b, c.a};
    }
    // push did not do the counting here, so the count is set by hand.
    p.count = uint32_t(6 * count);
}

void DrawCache::texture(std::shared_ptr<Texture> tex, Vector2 position, Color modulate) {
    if (!tex) return;
    Vector2 size = tex->get_size();
    texture_rect_region(tex, Rect2(position, size), Rect2({}, size), modulate);
}

void DrawCache::texture_rect(std::shared_ptr<Texture> tex, Rect2 r, Color modulate) {
    if (!tex) return;
    texture_rect_region(tex, r, Rect2({}, tex->get_size()), modulate);
}

// The vertices get coordinates mapped by the texture, while the primitive keeps src as it was
// passed. The rectangle is not normalised: a negative size puts the end before the position and so
// mirrors the picture.
void DrawCache::texture_rect_region(std::shared_ptr<Texture> tex, Rect2 r, Rect2 src, Color modulate, bool flip_h,
                                    bool flip_v, DrawKind kind) {
    if (!tex) return;
    // Mapped before the texture pointer is moved away in the next line.
    Rect2 base_src = tex->map_region(src);
    begin(kind, std::move(tex), r, src);
    float u0 = float(base_src.position.x), v0 = float(base_src.position.y);
    float u1 = float(base_src.end().x), v1 = float(base_src.end().y);
    // A flip swaps only the texture edges, so the shape stays in place: u running 0 to 16 runs 16
    // to 0.
    if (flip_h) std::swap(u0, u1);
    if (flip_v) std::swap(v0, v1);
    Vector2 a = r.position, e = r.end();
    push(float(a.x), float(a.y), u0, v0, modulate);
    push(float(e.x), float(a.y), u1, v0, modulate);
    push(float(e.x), float(e.y), u1, v1, modulate);
    push(float(a.x), float(a.y), u0, v0, modulate);
    push(float(e.x), float(e.y), u1, v1, modulate);
    push(float(a.x), float(e.y), u0, v1, modulate);
}

void DrawCache::nine_patch(std::shared_ptr<Texture> tex, Rect2 r, Rect2 src, float left, float top, float right,
                           float bottom, Color modulate, bool draw_center) {
    if (!tex) return;
    if (src.size == Vector2{}) src = Rect2({}, tex->get_size());
    Rect2 base = tex->map_region(src);
    begin(DrawKind::NINE_PATCH, tex, r, src);
    // Four grid lines each way bound nine cells. A target 100 wide at x = 0 with margins of 8 gets
    // 0, 8, 92, 100, so the corners keep their size, the edges stretch one way and the middle both
    // ways.
    const double xs[4] = {r.position.x, r.position.x + left, r.end().x - right, r.end().x};
    const double ys[4] = {r.position.y, r.position.y + top, r.end().y - bottom, r.end().y};
    const double us[4] = {base.position.x, base.position.x + left, base.end().x - right, base.end().x};
    const double vs[4] = {base.position.y, base.position.y + top, base.end().y - bottom, base.end().y};
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            // Without the middle cell 8 quads remain, 48 vertices instead of 54.
            if (i == 1 && j == 1 && !draw_center) continue;
            float x0 = float(xs[i]), x1 = float(xs[i + 1]), y0 = float(ys[j]), y1 = float(ys[j + 1]);
            float u0 = float(us[i]), u1 = float(us[i + 1]), v0 = float(vs[j]), v1 = float(vs[j + 1]);
            push(x0, y0, u0, v0, modulate);
            push(x1, y0, u1, v0, modulate);
            push(x1, y1, u1, v1, modulate);
            push(x0, y0, u0, v0, modulate);
            push(x1, y1, u1, v1, modulate);
            push(x0, y1, u0, v1, modulate);
        }
}

// Adds a command without vertices, which keeps its place among the item's other primitives.
void DrawCache::back_buffer_copy(Rect2 r) { begin(DrawKind::BACK_BUFFER_COPY, nullptr, r, {}); }

void DrawCache::emit(DrawList& out, const ItemDrawState& s) const {
    const Transform2D& t = s.transform;
    const Color m = s.modulate;
    // The primitives' vertices lie one after another: they move and tint in one pass.
    const uint32_t base = uint32_t(out.vertices.size());
    out.vertices.resize(base + vertices_.size());
    {
        // The transform is narrowed to float once, outside the loop. With axes (2,0) and (0,2) and
        // origin (5,5), the vertex (1,1) lands on (7,7). Colours multiply, so alpha 0.5 under a
        // tint of 0.5 becomes 0.25.
        const float xx = float(t.x.x), xy = float(t.x.y), yx = float(t.y.x), yy = float(t.y.y);
        const float ox = float(t.origin.x), oy = float(t.origin.y);
        Vertex* dst = out.vertices.data() + base;
        for (const Vertex& v : vertices_)
            *dst++ = Vertex{xx * v.x + yx * v.y + ox,
                            xy * v.x + yy * v.y + oy,
                            v.u,
                            v.v,
                            v.r * m.r,
                            v.g * m.g,
                            v.b * m.b,
                            v.a * m.a};
    }
    for (const Primitive& p : primitives_) {
        DrawCommand& cmd = out.commands.emplace_back();
        cmd.kind = p.kind;
        cmd.blend = s.blend;
        cmd.item = s.item;
        // The command borrows a raw pointer and the primitive owns the texture, so the cache has
        // to keep its primitives for as long as the list is used.
        cmd.texture = p.texture.get();
        cmd.base_texture = p.texture ? p.texture->get_base() : nullptr;
        // Unlike the vertices, the rectangle stays in item coordinates, with the transform beside
        // it.
        cmd.rect = p.rect;
        cmd.src = p.src;
        cmd.transform = t;
        cmd.modulate = m;
        cmd.z = s.z;
        cmd.layer = s.layer;
        cmd.light_mask = s.light_mask;
        cmd.light_set = s.light_set;
        cmd.material = s.material;
        // Shifts the start from the cache to the list: with 120 vertices already there, a
        // primitive at 6 starts at 126.
        cmd.first_vertex = base + p.first;
        cmd.vertex_count = p.count;
        if (p.kind == DrawKind::BACK_BUFFER_COPY) {
            // The copy rectangle is given in view pixels after the item's transform.
            cmd.rect = p.rect.size == Vector2{} ? Rect2() : t.xform(p.rect);
        }
    }
}

// The draw_ methods take sizes and angles as double, narrow them to float and forward to the shape
// methods above.
void DrawCache::draw_line(Vector2 from, Vector2 to, Color color, double width) { line(from, to, color, float(width)); }
void DrawCache::draw_polyline(const std::vector<Vector2>& points, Color color, double width, bool closed) {
    polyline(points, color, float(width), closed);
}
void DrawCache::draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                                     double width) {
    polyline_colors(points, colors, float(width));
}
void DrawCache::draw_rect(Rect2 r, Color color, bool filled, double width) { rect(r, color, filled, float(width)); }
void DrawCache::draw_circle(Vector2 center, double radius, Color color) { circle(center, float(radius), color); }
void DrawCache::draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count,
                         Color color, double width) {
    arc(center, float(radius), float(start_angle), float(end_angle), point_count, color, float(width));
}
void DrawCache::draw_colored_polygon(const std::vector<Vector2>& points, Color color) {
    colored_polygon(points, color);
}
void DrawCache::draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                             const std::vector<Vector2>& uvs, std::shared_ptr<Texture> tex) {
    polygon(points, colors, uvs, std::move(tex));
}
void DrawCache::draw_texture(std::shared_ptr<Texture> tex, Vector2 position, Color modulate) {
    texture(std::move(tex), position, modulate);
}
void DrawCache::draw_texture_rect(std::shared_ptr<Texture> tex, Rect2 r, Color modulate) {
    texture_rect(std::move(tex), r, modulate);
}
void DrawCache::draw_texture_rect_region(std::shared_ptr<Texture> tex, Rect2 r, Rect2 src, Color modulate) {
    // Both flips and the draw kind are left at their defaults here.
    texture_rect_region(std::move(tex), r, src, modulate);
}

}  // namespace engine
