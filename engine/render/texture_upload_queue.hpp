#pragma once
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Texture;

// Hands texture work from any thread to the render device, which drains it on the main
// thread before drawing: textures whose pixels changed, and GPU objects of textures that
// died (a texture may be released on a loader thread, where GL must not be called).
class TextureUploadQueue {
public:
    static void push_upload(const std::shared_ptr<Texture>& texture);
    static std::vector<std::weak_ptr<Texture>> take_uploads();
    // (context, GPU name) pairs to delete.
    static void push_release(uint64_t context, uint32_t id);
    static std::vector<std::pair<uint64_t, uint32_t>> take_releases();
    // Layers of the device's shared array textures that dead textures held.
    struct LayerRelease {
        uint64_t context;
        uint32_t pool;
        uint32_t layer;
    };
    static void push_layer_release(uint64_t context, uint32_t pool, uint32_t layer);
    static std::vector<LayerRelease> take_layer_releases();
    static size_t pending_uploads();
};

}  // namespace engine
