#pragma once
#include <cstdint>
#include <vector>

#include "engine/canvas/canvas_server.hpp"
#include "engine/core/color.hpp"
#include "engine/core/transform2d.hpp"
#include "engine/render/draw_list.hpp"

namespace engine {
class Node;
}
namespace engine {
class CanvasItem;
}

namespace engine {

class DrawCache;
class Light2D;
class ShaderMaterial;
class ScreenEnvironment;

// Walks the tree once per frame and turns its canvas items into a draw list: items grouped
// by canvas layer, ordered, lit and placed in view pixels. Each canvas item and layer in a
// tree keeps which of its children the walk visits (CanvasWalkCache), so that hidden items,
// items with nothing to draw and plain subtrees without canvas nodes cost nothing per frame;
// what is visited is read afresh every frame (transform, tint, z, order, drawing).
class CanvasRenderer {
public:
    void build(Node* root, DrawList& out, Color clear_color, const ScreenEnvironment* env, double time);

private:
    struct Entry {
        CanvasItem* item;
        const DrawCache* cache;
        Transform2D xform;  // item to canvas coordinates
        Color modulate;
        int z;
        const ShaderMaterial* material;
    };
    struct LightEntry {
        Light2D* light;
        Transform2D xform;
    };
    struct Bucket {
        int layer = 0;
        uint32_t order = 0;
        Transform2D xform;
        std::vector<Entry> items;
        std::vector<LightEntry> lights;
        bool has_canvas_modulate = false;
        Color canvas_modulate{1, 1, 1, 1};
    };
    struct Context {
        Transform2D xform;
        Color modulate{1, 1, 1, 1};
        int z = 0;
        const ShaderMaterial* material = nullptr;
    };

    // What the walk needs to know of a node, found once per class instead of by casts at
    // every node of every frame.
    enum Kind : uint8_t {
        KIND_ITEM = 1,
        KIND_LAYER = 2,
        KIND_LIGHT = 4,
        KIND_MODULATE = 8,
        KIND_YSORT = 16,
        KIND_NODE2D = 32,
    };
    struct KindEntry {
        const void* class_info;
        uint8_t kind;
    };
    // Light bits and light set of the last few (light mask, z) pairs seen in a layer.
    struct LightMemo {
        uint32_t mask;
        int z;
        int set;
    };

    using Child = CanvasWalkCache::Child;

    uint8_t kind_of(Node* n);
    // `holder` is the walk cache that lists `n`, or null when `n` was reached without one.
    void visit(Node* n, uint8_t kind, size_t bucket, const Context& ctx, CanvasWalkCache* holder);
    // Puts the children to visit on the stack; returns where they start. With a cache, only
    // the ones it keeps.
    size_t push_children(Node* n, CanvasWalkCache* walk);
    // The children of `n` worth visiting, from its cache, made anew when stale.
    const std::vector<Child>& walked_children(Node* n, CanvasWalkCache& walk);
    void refresh(Node* n, CanvasWalkCache& walk);
    // Whether a plain node has a canvas item or layer somewhere below it.
    bool holds_canvas(Node* n);
    size_t new_bucket(int layer, const Transform2D& xform);
    void sort_by_z(std::vector<Entry>& items);

    std::vector<Bucket> buckets_;
    size_t bucket_count_ = 0;
    std::vector<size_t> order_;
    static size_t kind_slot(const void* info, size_t mask);
    void insert_kind(const KindEntry& k);
    std::vector<KindEntry> kinds_;  // a table of a power-of-two size, or empty
    size_t kind_count_ = 0;
    KindEntry last_kind_{nullptr, 0};
    std::vector<uint64_t> sort_keys_;
    std::vector<Entry> sorted_;
    std::vector<uint64_t> set_bits_;
    // The children of the items being walked, with their kinds, a run per item on the stack.
    std::vector<Child> children_;
};

}  // namespace engine
