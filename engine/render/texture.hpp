#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/core/rect2.hpp"
#include "engine/core/resource.hpp"
#include "engine/render/image.hpp"

namespace engine {

// A picture that canvas items draw. The pixels live in an Image on the CPU side; the render
// device keeps a GPU copy that it refreshes on the main thread whenever the version changes.
// Textures may be made and filled on worker threads (decoding in the loader); nothing here
// touches the GPU.
class Texture : public Resource {
public:
    Texture() = default;
    ~Texture() override;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    const char* resource_kind() const override { return "Texture"; }

    // A texture holding `image`, queued for upload.
    static std::shared_ptr<Texture> create_from_image(Image image);
    // Loads by resource path through the shared cache. A missing or broken file gives the
    // placeholder (magenta and black checks) and one log line per path, however often asked.
    static std::shared_ptr<Texture> load(std::string_view path);
    // True when the path names a loadable file (no log on a miss).
    static bool exists(std::string_view path);
    // The shared placeholder drawn for missing textures.
    static std::shared_ptr<Texture> placeholder();
    bool is_placeholder() const { return placeholder_; }

    virtual int get_width() const;
    virtual int get_height() const;
    Vector2 get_size() const { return {double(get_width()), double(get_height())}; }

    // The texture whose pixels are drawn (atlas regions map into their atlas), and a region
    // of this texture expressed in the base texture's pixels.
    virtual const Texture* get_base() const { return this; }
    virtual Rect2 map_region(Rect2 src) const { return src; }

    // Replaces the pixels from any thread; the GPU copy follows before the next draw.
    void set_image(Image image);
    // The current pixels (shared, read-only). Never null: empty textures have an empty image.
    std::shared_ptr<const Image> get_image() const;
    // Bumped by every set_image.
    uint64_t get_version() const { return version_.load(std::memory_order_acquire); }

    // Linear filtering instead of the pixel-art default, and repeat instead of clamp.
    bool get_filter() const { return filter_; }
    void set_filter(bool on) {
        filter_ = on;
        version_.fetch_add(1, std::memory_order_acq_rel);
    }
    bool get_repeat() const { return repeat_; }
    void set_repeat(bool on) {
        repeat_ = on;
        version_.fetch_add(1, std::memory_order_acq_rel);
    }

    // GPU bookkeeping, main thread only, owned by the render device: the context that made
    // the GPU object, its name and the version it holds.
    struct GpuState {
        uint64_t context = 0;
        uint32_t id = 0;
        uint64_t version = 0;
        // A second copy in one layer of an array texture shared by textures of the same size
        // and sampling, so that sprites of different sheets can share a draw call. Checked
        // once per version: layer stays -1 when the texture does not fit a pool.
        uint64_t layer_context = 0;
        uint64_t layer_version = 0;
        int32_t pool = -1;
        int32_t layer = -1;
    };
    GpuState& gpu() const { return gpu_; }

private:
    mutable std::mutex mutex_;
    std::shared_ptr<const Image> image_ = std::make_shared<Image>();
    int width_ = 0, height_ = 0;
    std::atomic<uint64_t> version_{1};
    bool filter_ = false;
    bool repeat_ = false;
    bool placeholder_ = false;
    mutable GpuState gpu_;
};

// A sub-rectangle of another texture (cells of a sheet, a cut-out of a capture).
class AtlasTexture : public Texture {
public:
    AtlasTexture(std::shared_ptr<Texture> atlas, Rect2 region);
    const char* resource_kind() const override { return "AtlasTexture"; }
    std::shared_ptr<Resource> duplicate() const override { return std::make_shared<AtlasTexture>(atlas_, region_); }

    int get_width() const override { return int(region_.size.x); }
    int get_height() const override { return int(region_.size.y); }
    const Texture* get_base() const override { return atlas_ ? atlas_->get_base() : this; }
    Rect2 map_region(Rect2 src) const override;

    const std::shared_ptr<Texture>& get_atlas() const { return atlas_; }
    void set_atlas(std::shared_ptr<Texture> atlas) { atlas_ = std::move(atlas); }
    Rect2 get_region() const { return region_; }
    void set_region(Rect2 r) { region_ = r; }

private:
    std::shared_ptr<Texture> atlas_;
    Rect2 region_;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
