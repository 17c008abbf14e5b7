#pragma once
#include <memory>
#include <vector>

#include "engine/canvas/canvas_server.hpp"
#include "engine/core/color.hpp"
#include "engine/core/object_id.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"

namespace engine {
class CanvasItem;
}

namespace engine {

// How one item is placed in the frame: filled in by the canvas walk for each item.
struct ItemDrawState {
    ObjectID item;
    Transform2D transform;
    Color modulate{1, 1, 1, 1};
    int z = 0;
    int layer = 0;
    uint32_t light_mask = 1;
    int light_set = -1;
    const ShaderMaterial* material = nullptr;
    BlendMode blend = BlendMode::MIX;
};

// The drawing an item made in its own coordinates, kept until the item asks to redraw.
// Every primitive is stored as triangles; the frame only transforms and tints them.
// The render module's canvas server makes one for each canvas item that draws.
class DrawCache final : public ItemDrawing {
public:
    struct Primitive {
        DrawKind kind = DrawKind::RECT;
        std::shared_ptr<Texture> texture;  // kept alive while drawn
        Rect2 rect;
        Rect2 src;
        uint32_t first = 0, count = 0;
    };

    void clear() override;
    bool empty() const { return primitives_.empty(); }
    const std::vector<Primitive>& primitives() const { return primitives_; }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    // The union of everything drawn, in local coordinates.
    Rect2 get_bounds() const;

    // Widths are in local pixels; widths below 1 draw 1 pixel wide.
    void line(Vector2 from, Vector2 to, Color color, float width = 1);
    void polyline(const std::vector<Vector2>& points, Color color, float width = 1, bool closed = false);
    // One colour per point (a gradient along the line); missing colours repeat the last.
    void polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors, float width = 1);
    void rect(Rect2 r, Color color, bool filled = true, float width = 1);
    void circle(Vector2 center, float radius, Color color);
    // Angles in radians, drawn from start to end through `point_count` points.
    void arc(Vector2 center, float radius, float start_angle, float end_angle, int point_count, Color color,
             float width = 1);
    // Filled, triangulated. `uvs` are in pixels of `texture` (the texture's own pixels).
    void polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                 const std::vector<Vector2>& uvs = {}, std::shared_ptr<Texture> texture = nullptr,
                 DrawKind kind = DrawKind::POLYGON);
    void colored_polygon(const std::vector<Vector2>& points, Color color);
    // Pre-triangulated geometry (three vertices per triangle).
    void triangles(const std::vector<Vector2>& points, const std::vector<Vector2>& uvs,
                   const std::vector<Color>& colors, std::shared_ptr<Texture> texture, DrawKind kind, Rect2 bounds);
    // Quads of one picture: four corners each (top left, top right, bottom right, bottom
    // left) and one colour each; `src` in pixels of `tex` (the texture's own pixels).
    void quads(const std::vector<Vector2>& corners, const std::vector<Color>& colors, std::shared_ptr<Texture> tex,
               Rect2 src, DrawKind kind, Rect2 bounds);
    void texture(std::shared_ptr<Texture> tex, Vector2 position, Color modulate = Color(1, 1, 1, 1));
    void texture_rect(std::shared_ptr<Texture> tex, Rect2 r, Color modulate = Color(1, 1, 1, 1));
    // `src` in pixels of `tex`; flips mirror the picture inside `r`.
    void texture_rect_region(std::shared_ptr<Texture> tex, Rect2 r, Rect2 src, Color modulate = Color(1, 1, 1, 1),
                             bool flip_h = false, bool flip_v = false, DrawKind kind = DrawKind::TEXTURE);
    // A frame whose margins keep their size while the centre stretches.
    void nine_patch(std::shared_ptr<Texture> tex, Rect2 r, Rect2 src, float left, float top, float right, float bottom,
                    Color modulate = Color(1, 1, 1, 1), bool draw_center = true);
    // Marks a copy of what is drawn so far into the screen texture; an empty rect copies all.
    void back_buffer_copy(Rect2 r);

    // Appends this drawing to the frame with the item's placement.
    void emit(DrawList& out, const ItemDrawState& state) const;

    // CanvasItem's draw calls.
    void draw_line(Vector2 from, Vector2 to, Color color, double width) override;
    void draw_polyline(const std::vector<Vector2>& points, Color color, double width, bool closed) override;
    void draw_polyline_colors(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                              double width) override;
    void draw_rect(Rect2 r, Color color, bool filled, double width) override;
    void draw_circle(Vector2 center, double radius, Color color) override;
    void draw_arc(Vector2 center, double radius, double start_angle, double end_angle, int point_count, Color color,
                  double width) override;
    void draw_colored_polygon(const std::vector<Vector2>& points, Color color) override;
    void draw_polygon(const std::vector<Vector2>& points, const std::vector<Color>& colors,
                      const std::vector<Vector2>& uvs, std::shared_ptr<Texture> tex) override;
    void draw_texture(std::shared_ptr<Texture> tex, Vector2 position, Color modulate) override;
    void draw_texture_rect(std::shared_ptr<Texture> tex, Rect2 r, Color modulate) override;
    void draw_texture_rect_region(std::shared_ptr<Texture> tex, Rect2 r, Rect2 src, Color modulate) override;

private:
    Primitive& begin(DrawKind kind, std::shared_ptr<Texture> tex, Rect2 rect, Rect2 src);
    void push(float x, float y, float u, float v, Color c);
    void quad(Vector2 a, Vector2 b, Vector2 c, Vector2 d, Color ca, Color cb, Color cc, Color cd);
    void segment(Vector2 a, Vector2 b, Color ca, Color cb, float width);

    std::vector<Primitive> primitives_;
    std::vector<Vertex> vertices_;
};

// The item's drawing, made on first use. Render-side nodes draw through it directly.
DrawCache& draw_cache(CanvasItem& item);
// What the item drew, or null when it has drawn nothing yet.
const DrawCache* find_draw_cache(const CanvasItem& item);

}  // namespace engine
