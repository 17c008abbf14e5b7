#pragma once
#include <cstdint>
#include <vector>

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

class Light2D;
class ShaderMaterial;
class ScreenEnvironment;

// Walks the tree once per frame and turns its canvas items into a draw list: items grouped
// by canvas layer, ordered, lit and placed in view pixels.
class CanvasRenderer {
public:
    void build(Node* root, DrawList& out, Color clear_color, const ScreenEnvironment* env, double time);

private:
    struct Entry {
        CanvasItem* item;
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

    uint8_t kind_of(Node* n);
    void visit(Node* n, size_t bucket, const Context& ctx);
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
};

}  // namespace engine
