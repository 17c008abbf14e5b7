#pragma once
#include <cstdint>
#include <vector>

#include "engine/canvas/canvas_server.hpp"
#include "engine/core/color.hpp"
#include "engine/core/object_id.hpp"
#include "engine/core/rect2.hpp"
#include "engine/core/transform2d.hpp"

namespace engine {

class Texture;
class ShaderMaterial;
class ScreenEnvironment;

// One vertex as the device receives it: position in view pixels (y down), texture
// coordinates in pixels of the base texture, colour already multiplied by the modulate.
struct Vertex {
    float x, y;
    float u, v;
    float r, g, b, a;
};

enum class DrawKind : uint8_t {
    RECT,
    TEXTURE,
    POLYGON,
    LINE,
    POLYLINE,
    CIRCLE,
    ARC,
    PRIMITIVE,
    NINE_PATCH,
    PARTICLES,
    // Copies what has been drawn so far into the screen texture shaders read.
    BACK_BUFFER_COPY,
};

enum class BlendMode : uint8_t { MIX, ADD, SUB, MUL };

// What one canvas item asked to draw, in final draw order. Tests read these from the null
// device; the GL device batches neighbours that share texture, material, blend and lights.
struct DrawCommand {
    DrawKind kind = DrawKind::RECT;
    BlendMode blend = BlendMode::MIX;
    ObjectID item;
    // The texture as drawn (an atlas region stays itself here) and the GPU texture it maps to.
    const Texture* texture = nullptr;
    const Texture* base_texture = nullptr;
    // Destination in the item's local space and the source in texture pixels (textured kinds).
    Rect2 rect;
    Rect2 src;
    // Item-local to view pixels: the layer's (camera's) transform times the global transform.
    Transform2D transform;
    // The colour this item draws with: inherited modulate times self_modulate (unclamped).
    Color modulate;
    int z = 0;
    int layer = 0;
    uint32_t light_mask = 1;
    // Index into the layer's light sets, -1 when no light reaches the item.
    int light_set = -1;
    const ShaderMaterial* material = nullptr;
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
};

// A light, with its quad in the shared vertex array (colour = light colour times energy).
struct LightCommand {
    ObjectID light;
    const Texture* texture = nullptr;
    Vector2 position;  // view pixels
    Color color;
    float energy = 1;
    uint32_t item_mask = 1;
    int z_min = -4096, z_max = 4096;
    uint32_t first_vertex = 0;
    uint32_t vertex_count = 0;
};

struct LayerDraw {
    int layer = 0;
    Transform2D transform;
    // Set by a CanvasModulate in the layer: every item is multiplied by it before lights add.
    bool has_canvas_modulate = false;
    Color canvas_modulate{1, 1, 1, 1};
    uint32_t first_command = 0, command_count = 0;
    uint32_t first_light = 0, light_count = 0;
    // Each set lists the lights (indices into DrawList::lights) that reach a group of items.
    std::vector<std::vector<uint32_t>> light_sets;
};

// One frame as handed to the device. Valid while the items that drew it are alive.
struct DrawList {
    Color clear_color{0, 0, 0, 1};
    std::vector<LayerDraw> layers;  // ascending by layer index
    std::vector<DrawCommand> commands;
    std::vector<LightCommand> lights;
    std::vector<Vertex> vertices;
    const ScreenEnvironment* environment = nullptr;
    double time = 0;  // seconds, for animated shaders

    void clear() {
        layers.clear();
        commands.clear();
        lights.clear();
        vertices.clear();
        environment = nullptr;
    }
};

}  // namespace engine
