#include "engine/render/canvas_renderer.hpp"

#include <algorithm>
#include <numeric>

#include "engine/canvas/canvas_item.hpp"
#include "engine/canvas/canvas_layer.hpp"
#include "engine/canvas/node2d.hpp"
#include "engine/core/log.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/draw_cache.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/render_server.hpp"

namespace engine {

namespace {
constexpr size_t MAX_LIGHTS_PER_LAYER = 64;
}

size_t CanvasRenderer::new_bucket(int layer, const Transform2D& xform) {
    if (bucket_count_ == buckets_.size()) buckets_.emplace_back();
    Bucket& b = buckets_[bucket_count_];
    b.layer = layer;
    b.order = uint32_t(bucket_count_);
    b.xform = xform;
    b.items.clear();
    b.lights.clear();
    b.has_canvas_modulate = false;
    b.canvas_modulate = Color(1, 1, 1, 1);
    return bucket_count_++;
}

uint8_t CanvasRenderer::kind_of(Node* n) {
    // Every class declares its own class info, so the info stands for the class; a class
    // that does not is what its base is, which is what the casts would find too.
    const void* info = n->get_class_info();
    if (info == last_kind_.class_info) return last_kind_.kind;
    // An open-addressed table keyed by the info's address: a walk meets every node class of
    // the tree, and siblings of different classes alternate.
    if (!kinds_.empty()) {
        const size_t mask = kinds_.size() - 1;
        for (size_t i = kind_slot(info, mask);; i = (i + 1) & mask) {
            const KindEntry& k = kinds_[i];
            if (k.class_info == info) {
                last_kind_ = k;
                return k.kind;
            }
            if (!k.class_info) break;
        }
    }
    uint8_t kind = 0;
    if (dynamic_cast<CanvasLayer*>(n)) kind |= KIND_LAYER;
    if (dynamic_cast<CanvasItem*>(n)) kind |= KIND_ITEM;
    if (dynamic_cast<Light2D*>(n)) kind |= KIND_LIGHT;
    if (dynamic_cast<CanvasModulate*>(n)) kind |= KIND_MODULATE;
    if (dynamic_cast<YSort*>(n)) kind |= KIND_YSORT;
    if (dynamic_cast<Node2D*>(n)) kind |= KIND_NODE2D;
    // Kept at most half full, so that a probe ends soon at an empty slot.
    if (2 * (kind_count_ + 1) > kinds_.size()) {
        std::vector<KindEntry> old(std::max<size_t>(64, 2 * kinds_.size()), KindEntry{nullptr, 0});
        old.swap(kinds_);
        kind_count_ = 0;
        for (const KindEntry& k : old)
            if (k.class_info) insert_kind(k);
    }
    insert_kind({info, kind});
    last_kind_ = {info, kind};
    return kind;
}

size_t CanvasRenderer::kind_slot(const void* info, size_t mask) {
    // Class infos are statics some bytes apart: drop the low bits that alignment leaves equal.
    return (reinterpret_cast<uintptr_t>(info) >> 4) & mask;
}

void CanvasRenderer::insert_kind(const KindEntry& k) {
    const size_t mask = kinds_.size() - 1;
    size_t i = kind_slot(k.class_info, mask);
    while (kinds_[i].class_info) i = (i + 1) & mask;
    kinds_[i] = k;
    ++kind_count_;
}

const std::vector<CanvasRenderer::Child>& CanvasRenderer::walked_children(Node* n, CanvasWalkCache& walk) {
    // The children themselves are compared, pointer by pointer, without reading them: that
    // sees a child added, removed or moved here. Changes further down mark the cache stale.
    const auto& children = n->get_children();
    bool same = !walk.stale && walk.children.size() == children.size();
    for (size_t i = 0; same && i < children.size(); ++i) same = walk.children[i] == children[i].get();
    if (!same) refresh(n, walk);
    return walk.walked;
}

void CanvasRenderer::refresh(Node* n, CanvasWalkCache& walk) {
    walk.stale = false;
    walk.children.clear();
    walk.walked.clear();
    for (const auto& c : n->get_children()) {
        Node* node = c.get();
        walk.children.push_back(node);
        const uint8_t kind = kind_of(node);
        bool visit = true;
        if (kind & KIND_ITEM) {
            // Passed over: a hidden item, and one that draws nothing, has nothing to draw
            // pending and nothing worth a visit below it. It marks this cache stale when
            // that changes.
            auto* ci = static_cast<CanvasItem*>(node);
            const DrawCache* cache = find_draw_cache(*ci);
            visit = ci->is_visible() && ((kind & (KIND_LIGHT | KIND_MODULATE)) || ci->is_update_pending() ||
                                         (cache && !cache->empty()) || !walked_children(ci, ci->canvas_walk()).empty());
            ci->canvas_walk().included = visit;
        } else if (!(kind & KIND_LAYER)) {
            visit = holds_canvas(node);
        }
        if (visit) walk.walked.push_back({node, kind});
    }
}

bool CanvasRenderer::holds_canvas(Node* n) {
    for (const auto& c : n->get_children()) {
        const uint8_t kind = kind_of(c.get());
        if ((kind & (KIND_ITEM | KIND_LAYER)) || holds_canvas(c.get())) return true;
    }
    return false;
}

size_t CanvasRenderer::push_children(Node* n, CanvasWalkCache* walk) {
    const size_t first = children_.size();
    if (walk) {
        const std::vector<Child>& walked = walked_children(n, *walk);
        children_.insert(children_.end(), walked.begin(), walked.end());
    } else {
        for (const auto& c : n->get_children()) children_.push_back({c.get(), kind_of(c.get())});
    }
    return first;
}

void CanvasRenderer::visit(Node* n, uint8_t kind, size_t bucket, const Context& ctx, CanvasWalkCache* holder) {
    // The children to visit go on a stack, a run per node, read by index: the runs of the
    // children's own children go above it. Caches are kept for nodes in a tree only, where
    // every change below them is told.
    if (kind & KIND_LAYER) {
        auto* layer = static_cast<CanvasLayer*>(n);
        if (!layer->is_visible()) return;
        size_t b = new_bucket(layer->get_layer(), layer->get_layer_transform());
        CanvasWalkCache* walk = layer->is_inside_tree() ? &layer->canvas_walk() : nullptr;
        const size_t first = push_children(n, walk), last = children_.size();
        for (size_t i = first; i < last; ++i) {
            const Child c = children_[i];
            visit(c.node, c.kind, b, Context{}, walk);
        }
        children_.resize(first);
        return;
    }
    if (!(kind & KIND_ITEM)) {
        // A plain node cuts the chain: its canvas children start afresh.
        for (const auto& c : n->get_children()) visit(c.get(), kind_of(c.get()), bucket, Context{}, nullptr);
        return;
    }
    auto* ci = static_cast<CanvasItem*>(n);
    if (!ci->is_visible()) {
        if (holder) holder->stale = true;  // the parent's walk may pass over it from now on
        return;
    }

    Context mine;
    mine.xform = ci->is_set_as_toplevel() ? ci->get_transform() : ctx.xform * ci->get_transform();
    mine.modulate = ctx.modulate * ci->get_modulate();
    mine.z = std::clamp(ci->is_z_relative() ? ctx.z + ci->get_z_index() : ci->get_z_index(), CanvasItem::Z_MIN,
                        CanvasItem::Z_MAX);
    mine.material = ci->get_use_parent_material() ? ctx.material : ci->get_material().get();

    bool draws = true;
    if (kind & KIND_LIGHT) {
        auto* light = static_cast<Light2D*>(ci);
        if (light->is_enabled()) buckets_[bucket].lights.push_back({light, mine.xform});
        draws = false;
    } else if (kind & KIND_MODULATE) {
        Bucket& b = buckets_[bucket];
        if (!b.has_canvas_modulate) {
            b.has_canvas_modulate = true;
            b.canvas_modulate = static_cast<CanvasModulate*>(ci)->get_color();
        }
        draws = false;
    }

    CanvasWalkCache* walk = ci->is_inside_tree() ? &ci->canvas_walk() : nullptr;
    const size_t first = push_children(n, walk), last = children_.size();
    auto behind = [](const Child& c) {
        return (c.kind & KIND_ITEM) && static_cast<CanvasItem*>(c.node)->is_draw_behind_parent_enabled();
    };
    bool any_behind = false;
    for (size_t i = first; i < last && !any_behind; ++i) any_behind = behind(children_[i]);
    if ((kind & KIND_YSORT) && static_cast<YSort*>(ci)->is_sort_enabled() && last - first > 1) {
        auto y_of = [](const Child& c) {
            return (c.kind & KIND_NODE2D) ? static_cast<Node2D*>(c.node)->get_position().y : 0.0;
        };
        std::stable_sort(children_.begin() + ptrdiff_t(first), children_.end(),
                         [&](const Child& a, const Child& b) { return y_of(a) < y_of(b); });
    }

    if (any_behind)
        for (size_t i = first; i < last; ++i) {
            const Child c = children_[i];
            if (behind(c)) visit(c.node, c.kind, bucket, mine, walk);
        }
    if (draws) {
        // Drawn as it is met, so that items with nothing to draw take no place in the list.
        ci->ensure_drawn();
        const DrawCache* cache = find_draw_cache(*ci);
        if (cache && !cache->empty())
            buckets_[bucket].items.push_back(
                Entry{ci, cache, mine.xform, mine.modulate * ci->get_self_modulate(), mine.z, mine.material});
        else if (holder && first == last)
            holder->stale = true;  // nothing here: the parent's walk may pass over it from now on
    }
    for (size_t i = first; i < last; ++i) {
        const Child c = children_[i];
        if (!any_behind || !behind(c)) visit(c.node, c.kind, bucket, mine, walk);
    }
    children_.resize(first);
}

void CanvasRenderer::sort_by_z(std::vector<Entry>& items) {
    // Stable by z. Most layers arrive sorted already (all at one z). A layer of a few z
    // values is counted into place; the rest sort keys of z and position, which keeps tree
    // order among equals. Neither allocates once the buffers have grown.
    auto by_z = [](const Entry& x, const Entry& y) { return x.z < y.z; };
    if (std::is_sorted(items.begin(), items.end(), by_z)) return;
    constexpr size_t FEW = 16;
    int zs[FEW];
    size_t counts[FEW] = {};
    size_t distinct = 0;
    for (const Entry& e : items) {
        size_t k = 0;
        while (k < distinct && zs[k] != e.z) ++k;
        if (k == distinct) {
            if (distinct == FEW) break;
            zs[distinct++] = e.z;
        }
        ++counts[k];
    }
    if (distinct < FEW || (distinct == FEW && std::accumulate(counts, counts + FEW, size_t(0)) == items.size())) {
        // Slots in ascending z; each item goes to the next free place of its z.
        size_t order[FEW];
        for (size_t k = 0; k < distinct; ++k) order[k] = k;
        std::sort(order, order + distinct, [&](size_t a, size_t b) { return zs[a] < zs[b]; });
        size_t start[FEW];
        size_t at = 0;
        for (size_t k = 0; k < distinct; ++k) {
            start[order[k]] = at;
            at += counts[order[k]];
        }
        sorted_.resize(items.size(), items.front());
        for (const Entry& e : items) {
            size_t k = 0;
            while (zs[k] != e.z) ++k;
            sorted_[start[k]++] = e;
        }
        items.swap(sorted_);
        return;
    }
    sort_keys_.clear();
    for (size_t i = 0; i < items.size(); ++i)
        sort_keys_.push_back((uint64_t(uint32_t(items[i].z - CanvasItem::Z_MIN)) << 32) | uint64_t(i));
    std::sort(sort_keys_.begin(), sort_keys_.end());
    sorted_.clear();
    for (uint64_t k : sort_keys_) sorted_.push_back(items[size_t(k & 0xffffffffu)]);
    items.swap(sorted_);
}

void CanvasRenderer::build(Node* root, DrawList& out, Color clear_color, const ScreenEnvironment* env, double time) {
    out.clear();
    out.clear_color = clear_color;
    out.environment = env;
    out.time = time;
    bucket_count_ = 0;
    size_t world = new_bucket(0, RenderServer::get_canvas_transform());
    children_.clear();
    if (root) visit(root, kind_of(root), world, Context{}, nullptr);

    order_.clear();
    for (size_t i = 0; i < bucket_count_; ++i) order_.push_back(i);
    std::stable_sort(order_.begin(), order_.end(),
                     [&](size_t a, size_t b) { return buckets_[a].layer < buckets_[b].layer; });

    static bool warned_lights = false;
    for (size_t bi : order_) {
        Bucket& b = buckets_[bi];
        if (b.items.empty() && b.lights.empty()) continue;
        sort_by_z(b.items);

        LayerDraw layer;
        layer.layer = b.layer;
        layer.transform = b.xform;
        layer.has_canvas_modulate = b.has_canvas_modulate;
        layer.canvas_modulate = b.canvas_modulate;
        layer.first_light = uint32_t(out.lights.size());
        if (b.lights.size() > MAX_LIGHTS_PER_LAYER && !warned_lights) {
            warned_lights = true;
            log::warning("More than 64 lights in one canvas layer: the rest are not drawn");
        }
        const size_t light_count = std::min(b.lights.size(), MAX_LIGHTS_PER_LAYER);
        for (size_t li = 0; li < light_count; ++li) {
            Light2D* light = b.lights[li].light;
            const Texture* tex = light->get_texture().get();
            Vector2 size = tex ? tex->get_size() : Vector2(128, 128);
            Transform2D t = b.xform * b.lights[li].xform *
                            Transform2D::make(0, light->get_texture_offset(),
                                              {light->get_texture_scale(), light->get_texture_scale()});
            Color c = light->get_color();
            float e = float(light->get_energy()) * c.a;
            Color lc(c.r * e, c.g * e, c.b * e, 1);
            LightCommand cmd;
            cmd.light = light->get_instance_id();
            cmd.texture = tex;
            cmd.position = t.origin;
            cmd.color = light->get_color();
            cmd.energy = float(light->get_energy());
            cmd.item_mask = uint32_t(light->get_item_cull_mask());
            cmd.z_min = light->get_z_range_min();
            cmd.z_max = light->get_z_range_max();
            cmd.first_vertex = uint32_t(out.vertices.size());
            cmd.vertex_count = 6;
            Rect2 src = tex ? tex->map_region(Rect2({}, size)) : Rect2({}, size);
            const Vector2 corners[4] = {{-size.x / 2, -size.y / 2},
                                        {size.x / 2, -size.y / 2},
                                        {size.x / 2, size.y / 2},
                                        {-size.x / 2, size.y / 2}};
            const Vector2 uvs[4] = {
                src.position, {src.end().x, src.position.y}, src.end(), {src.position.x, src.end().y}};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                Vector2 p = t.xform(corners[k]);
                out.vertices.push_back(
                    Vertex{float(p.x), float(p.y), float(uvs[k].x), float(uvs[k].y), lc.r, lc.g, lc.b, 1});
            }
            out.lights.push_back(cmd);
        }
        layer.light_count = uint32_t(light_count);

        layer.first_command = uint32_t(out.commands.size());
        set_bits_.clear();
        LightMemo memo[8];
        size_t memo_count = 0, memo_next = 0;
        for (const Entry& e : b.items) {
            ItemDrawState st;
            st.item = e.item->get_instance_id();
            st.transform = b.xform * e.xform;
            st.modulate = e.modulate;
            st.z = e.z;
            st.layer = b.layer;
            st.light_mask = uint32_t(e.item->get_light_mask());
            st.material = e.material;
            if (light_count > 0) {
                // Items of a layer mostly share a few masks and z values: look those up first.
                size_t m = 0;
                while (m < memo_count && !(memo[m].mask == st.light_mask && memo[m].z == e.z)) ++m;
                if (m == memo_count) {
                    uint64_t bits = 0;
                    for (size_t li = 0; li < light_count; ++li)
                        if (b.lights[li].light->reaches(st.light_mask, e.z)) bits |= uint64_t(1) << li;
                    int set = -1;
                    if (bits) {
                        size_t k = 0;
                        while (k < set_bits_.size() && set_bits_[k] != bits) ++k;
                        if (k == set_bits_.size()) {
                            set_bits_.push_back(bits);
                            std::vector<uint32_t> members;
                            for (size_t li = 0; li < light_count; ++li)
                                if (bits & (uint64_t(1) << li)) members.push_back(layer.first_light + uint32_t(li));
                            layer.light_sets.push_back(std::move(members));
                        }
                        set = int(k);
                    }
                    m = memo_count < 8 ? memo_count++ : (memo_next++ % 8);
                    memo[m] = {st.light_mask, e.z, set};
                }
                st.light_set = memo[m].set;
            }
            e.cache->emit(out, st);
        }
        layer.command_count = uint32_t(out.commands.size()) - layer.first_command;
        // A layer of items that drew nothing (cameras, empty nodes) is left out.
        if (layer.command_count > 0 || layer.light_count > 0) out.layers.push_back(std::move(layer));
    }
}

}  // namespace engine
