/*
 * Turns rectangles, textures, style boxes and text into draw cache commands, cutting them to an
 * optional clip rectangle on the CPU. Shapes enter the cache at once, while glyphs gather in one
 * batch per atlas page until flush() sends them. Glyphs therefore land after shapes drawn later,
 * unless a flush comes in between. A flush happens on a change of font, before an inline image and
 * in the destructor, so text may reach the cache only when the painter is destroyed.
 */
#include "engine/gui/gui_painter.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/strings.hpp"
#include "engine/gui/control.hpp"
#include "engine/gui/glyph_textures.hpp"

namespace engine {

GuiPainter::GuiPainter(Control& control) : GuiPainter(control.draw_cache(), control.get_clip_rect()) {}

GuiPainter::GuiPainter(DrawCache& cache, std::optional<Rect2> clip) : cache_(cache), clip_(clip) {
    auto& spare = spare_batches();
    if (!spare.empty()) {
        // Takes over vectors a former painter left behind, which are empty but keep their
        // capacity, so repeated drawing allocates less.
        batches_ = std::move(spare.back());
        spare.pop_back();
    }
}

GuiPainter::~GuiPainter() {
    // Has to come before the batches are emptied and handed back, or the remaining glyphs would be
    // lost.
    flush();
    auto& spare = spare_batches();
    // At most four sets are kept per thread; further ones are simply freed.
    if (spare.size() >= 4) return;
    for (Batch& b : batches_) {
        b.texture.reset();
        b.points.clear();
        b.uvs.clear();
        b.colors.clear();
    }
    spare.push_back(std::move(batches_));
}

std::vector<std::vector<GuiPainter::Batch>>& GuiPainter::spare_batches() {
    // One pool per thread, so painters share it without a lock.
    thread_local std::vector<std::vector<Batch>> spare;
    return spare;
}

// Cuts the quad and its texture coordinates in place; false means that nothing is left to draw. A
// quad 10 wide with u from 0 to 20, cut at x = 5 on the left, starts at u = 10. When it returns
// false, the arguments are unchanged.
bool GuiPainter::clip_quad(Rect2& dst, float& u0, float& v0, float& u1, float& v1) const {
    if (dst.size.x <= 0 || dst.size.y <= 0) return false;
    if (!clip_) return true;
    Rect2 c = dst.clip(*clip_);
    if (c.size.x <= 0 || c.size.y <= 0) return false;
    if (c == dst) return true;
    // Texture coordinates follow the cut linearly (flipped quads have u1 < u0).
    const double du = (u1 - u0) / dst.size.x, dv = (v1 - v0) / dst.size.y;
    const float nu0 = float(u0 + (c.position.x - dst.position.x) * du);
    const float nu1 = float(u0 + (c.end().x - dst.position.x) * du);
    const float nv0 = float(v0 + (c.position.y - dst.position.y) * dv);
    const float nv1 = float(v0 + (c.end().y - dst.position.y) * dv);
    // Assigned only now, because all four results depend on the old u0, v0 and dst.
    u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
    dst = c;
    return true;
}

void GuiPainter::rect(Rect2 r, Color color) {
    r = r.abs();
    // Plain colour needs no texture coordinates; these only satisfy clip_quad().
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    if (color.a <= 0 || !clip_quad(r, u0, v0, u1, v1)) return;
    cache_.rect(r, color, true);
}

void GuiPainter::rect_outline(Rect2 r, Color color, int width) {
    r = r.abs();
    // At least 1, but no more than half of either side, so opposite edges never overlap: a
    // rectangle 3 high with width 2 gets edges of 1.5.
    const double w = std::min({double(std::max(width, 1)), r.size.x / 2, r.size.y / 2});
    if (w <= 0) return;
    rect(Rect2(r.position, {r.size.x, w}), color);
    rect(Rect2(r.position.x, r.end().y - w, r.size.x, w), color);
    // The side edges leave out the corners that the top and bottom edges cover, so a translucent
    // colour is not blended twice there.
    rect(Rect2(r.position.x, r.position.y + w, w, r.size.y - 2 * w), color);
    rect(Rect2(r.end().x - w, r.position.y + w, w, r.size.y - 2 * w), color);
}

void GuiPainter::texture(const std::shared_ptr<Texture>& tex, Rect2 dst, Rect2 src, Color modulate, bool flip_h,
                         bool flip_v) {
    if (!tex) return;
    // A zero source size stands for the whole texture.
    if (src.size == Vector2()) src = Rect2({}, tex->get_size());
    float u0 = float(src.position.x), v0 = float(src.position.y), u1 = float(src.end().x), v1 = float(src.end().y);
    if (flip_h) std::swap(u0, u1);
    if (flip_v) std::swap(v0, v1);
    if (!clip_quad(dst, u0, v0, u1, v1)) return;
    if (!clip_) {
        // This call applies the flips itself, so it gets the unflipped source; the swapped
        // coordinates serve only the cut path below.
        cache_.texture_rect_region(tex, dst, src, modulate, flip_h, flip_v);
        return;
    }
    // Cut: the corners carry their own texture coordinates.
    const Vector2 a = dst.position, e = dst.end();
    cache_.triangles({a, {e.x, a.y}, e, a, e, {a.x, e.y}}, {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}},
                     {modulate}, tex, DrawKind::TEXTURE, dst);
}

// The margins run left, top, right, bottom. Without a clip the cache gets a single nine-patch
// command; with one, up to nine pieces are cut separately and sent as one triangle list.
void GuiPainter::nine_patch(const std::shared_ptr<Texture>& tex, Rect2 dst, Rect2 src, std::array<float, 4> m,
                            bool draw_center, Color modulate) {
    if (!tex || dst.size.x <= 0 || dst.size.y <= 0) return;
    if (src.size == Vector2()) src = Rect2({}, tex->get_size());
    // Margins larger than the rectangle shrink together so the corners meet.
    const double sx = m[0] + m[2] > dst.size.x ? dst.size.x / (m[0] + m[2]) : 1.0;
    const double sy = m[1] + m[3] > dst.size.y ? dst.size.y / (m[1] + m[3]) : 1.0;
    // Rounding down on one side and up on the other keeps the inner edges from crossing. Margins
    // of 4 and 4 in a width of 5 become 2.5 each, then 2 and 3, which fill it exactly.
    const double xs[4] = {dst.position.x, dst.position.x + std::floor(m[0] * sx), dst.end().x - std::ceil(m[2] * sx),
                          dst.end().x};
    const double ys[4] = {dst.position.y, dst.position.y + std::floor(m[1] * sy), dst.end().y - std::ceil(m[3] * sy),
                          dst.end().y};
    // The source margins are not scaled, so a small rectangle shows the whole border squeezed, not
    // cropped.
    const double us[4] = {src.position.x, src.position.x + m[0], src.end().x - m[2], src.end().x};
    const double vs[4] = {src.position.y, src.position.y + m[1], src.end().y - m[3], src.end().y};
    if (!clip_) {
        cache_.nine_patch(tex, Rect2(xs[0], ys[0], xs[3] - xs[0], ys[3] - ys[0]), src, float(xs[1] - xs[0]),
                          float(ys[1] - ys[0]), float(xs[3] - xs[2]), float(ys[3] - ys[2]), modulate, draw_center);
        return;
    }
    std::vector<Vector2> pts, uvs;
    Rect2 bounds;
    bool any = false;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1 && !draw_center) continue;
            Rect2 d(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]);
            float u0 = float(us[i]), u1 = float(us[i + 1]), v0 = float(vs[j]), v1 = float(vs[j + 1]);
            // Also drops pieces with no area, such as the middle ones when the corners meet.
            if (!clip_quad(d, u0, v0, u1, v1)) continue;
            const Vector2 a = d.position, e = d.end();
            pts.insert(pts.end(), {a, {e.x, a.y}, e, a, e, {a.x, e.y}});
            uvs.insert(uvs.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}});
            // Starts from the first piece that survives; merging into the default rectangle would
            // stretch the bounds to the origin.
            bounds = any ? bounds.merge(d) : d;
            any = true;
        }
    if (any) cache_.triangles(pts, uvs, {modulate}, tex, DrawKind::NINE_PATCH, bounds);
}

// A null box, or one that is neither flat nor textured, draws nothing.
void GuiPainter::style_box(const StyleBox* box, Rect2 r) {
    if (!box) return;
    if (const auto* flat = dynamic_cast<const StyleBoxFlat*>(box)) {
        const auto& bw = flat->border_width;
        // Negative widths count as no border.
        const double l = std::max(bw[0], 0), t = std::max(bw[1], 0), rr = std::max(bw[2], 0), b = std::max(bw[3], 0);
        Rect2 inner(r.position.x + l, r.position.y + t, r.size.x - l - rr, r.size.y - t - b);
        if (flat->draw_center) rect(inner, flat->bg_color);
        if (l + t + rr + b > 0) {
            const Color bc = flat->border_color;
            // Top and bottom take the full width and the sides only the height between them, so
            // each corner is painted once.
            rect(Rect2(r.position, {r.size.x, t}), bc);
            rect(Rect2(r.position.x, r.end().y - b, r.size.x, b), bc);
            rect(Rect2(r.position.x, r.position.y + t, l, r.size.y - t - b), bc);
            rect(Rect2(r.end().x - rr, r.position.y + t, rr, r.size.y - t - b), bc);
        }
    } else if (const auto* tb = dynamic_cast<const StyleBoxTexture*>(box)) {
        nine_patch(tb->texture, r, tb->region, tb->margin, tb->draw_center, tb->modulate);
    }
}

void GuiPainter::glyph(Font& font, const Font::Glyph& g, Vector2 pen, Color color) {
    if (g.slot.page < 0) return;
    // Batches are indexed by page number, which means something only within one font's atlas, so
    // glyphs of two fonts must not mix.
    if (batch_font_ && batch_font_ != &font) flush();
    batch_font_ = &font;
    // The pen is rounded down to whole pixels before the glyph's offset is added: a pen at 10.7
    // draws from 10.
    Rect2 dst(std::floor(pen.x) + g.offset_x, std::floor(pen.y) + g.offset_y, g.slot.w, g.slot.h);
    float u0 = float(g.slot.x), v0 = float(g.slot.y), u1 = float(g.slot.x + g.slot.w), v1 = float(g.slot.y + g.slot.h);
    if (!clip_quad(dst, u0, v0, u1, v1)) return;
    if (batches_.size() <= size_t(g.slot.page)) batches_.resize(size_t(g.slot.page) + 1);
    Batch& b = batches_[size_t(g.slot.page)];
    if (b.points.capacity() == 0) {
        // Each glyph takes six vertices, so the minimum of 16 glyphs reserves 96.
        const size_t n = 6 * std::max<size_t>(glyphs_expected_, 16);
        b.points.reserve(n);
        b.uvs.reserve(n);
        b.colors.reserve(n);
    }
    const Vector2 a = dst.position, e = dst.end();
    b.points.insert(b.points.end(), {a, {e.x, a.y}, e, a, e, {a.x, e.y}});
    b.uvs.insert(b.uvs.end(), {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v0}, {u1, v1}, {u0, v1}});
    b.colors.insert(b.colors.end(), 6, color);
    // Six points mean that this is the first quad since the last flush, so bounds left from the
    // former batch are replaced, not merged.
    b.bounds = b.points.size() == 6 ? dst : b.bounds.merge(dst);
}

void GuiPainter::flush() {
    if (!batch_font_) return;
    for (size_t page = 0; page < batches_.size(); ++page) {
        Batch& b = batches_[page];
        if (b.points.empty()) continue;
        // Taken now, after every glyph of the drawing was rasterised into the page.
        if (auto tex = GlyphTextures::page(*batch_font_, int(page)))
            cache_.triangles(b.points, b.uvs, b.colors, std::move(tex), DrawKind::TEXTURE, b.bounds);
        // Clearing keeps the capacity for the next glyphs. It happens even if no texture was
        // found, so those glyphs are not tried again.
        b.points.clear();
        b.uvs.clear();
        b.colors.clear();
    }
    // Marks the batches as empty, so another flush returns at once.
    batch_font_ = nullptr;
}

void GuiPainter::text(const RichTextLayout& layout, Font& font, Vector2 origin, Color color, const TextOptions& opt) {
    if (is_clipped_away()) return;
    const auto& glyphs = layout.glyphs();
    const bool shadow = opt.shadow.a > 0;
    glyphs_expected_ = std::max(glyphs_expected_, glyphs.size() * (shadow ? 2 : 1));
    // Pass 0 draws the shadow of the whole layout and pass 1 the text, so no shadow falls on a
    // neighbouring glyph. Without a shadow only pass 1 runs.
    for (int pass = shadow ? 0 : 1; pass < 2; ++pass) {
        const Vector2 at = pass == 0 ? origin + opt.shadow_offset : origin;
        for (const RichRun& run : layout.runs()) {
            // A negative limit shows everything; a limit of 3 shows characters 0 to 2.
            if (opt.visible_characters >= 0 && run.first_char >= opt.visible_characters) continue;
            if (run.kind == RichRun::Kind::IMAGE) {
                // Images cast no shadow, and without a callback they are left out.
                if (pass == 0 || !opt.image) continue;
                if (auto tex = opt.image(run.text)) {
                    // Images sit between glyph batches in the drawing; send the glyphs first.
                    flush();
                    texture(tex, Rect2(at + run.rect.position, run.rect.size));
                }
                continue;
            }
            // The shadow keeps one colour even where a run has its own.
            const Color c = pass == 0 ? opt.shadow : (run.has_color ? run.color : color);
            const RichTextLayout::WaveTurn turn = run.wave ? RichTextLayout::wave_turn(run, opt.time)
                                                           : RichTextLayout::WaveTurn{};
            for (int i = run.first_glyph, end = run.first_glyph + run.glyph_count; i < end; ++i) {
                const RichGlyph& rg = glyphs[size_t(i)];
                if (opt.visible_characters >= 0 && rg.char_index >= opt.visible_characters) break;
                // The wave offset is rounded so that moving glyphs stay on whole pixels vertically
                // relative to their baseline.
                float dy = run.wave ? std::round(RichTextLayout::wave_offset(run, rg, turn)) : 0.f;
                glyph(font, font.get_glyph(rg.codepoint), at + Vector2(rg.x, rg.baseline + dy), c);
            }
        }
    }
}

// Draws one line without a layout and returns its advance, cut to an integer. The pen adds up
// unrounded and glyph() rounds each position by itself, so rounding errors do not build up along
// the line.
int GuiPainter::string(Font& font, Vector2 baseline, std::string_view utf8, Color color) {
    double x = 0;
    uint32_t prev = 0;
    for (uint32_t cp : str::to_codepoints(utf8)) {
        // Zero means no previous character, so no kerning comes before the first one.
        if (prev) x += font.get_kerning(prev, cp);
        const Font::Glyph& g = font.get_glyph(cp);
        glyph(font, g, baseline + Vector2(x, 0), color);
        x += g.advance;
        prev = cp;
    }
    return int(x);
}

}  // namespace engine
