#include "engine/render/texture.hpp"

#include <mutex>
#include <set>

#include "engine/core/log.hpp"
#include "engine/core/resource_loader.hpp"
#include "engine/render/texture_upload_queue.hpp"

namespace engine {

Texture::~Texture() {
    if (gpu_.id != 0) TextureUploadQueue::push_release(gpu_.context, gpu_.id);
    if (gpu_.layer >= 0)
        TextureUploadQueue::push_layer_release(gpu_.layer_context, uint32_t(gpu_.pool), uint32_t(gpu_.layer));
}

std::shared_ptr<Texture> Texture::create_from_image(Image image) {
    auto t = std::make_shared<Texture>();
    t->set_image(std::move(image));
    return t;
}

void Texture::set_image(Image image) {
    auto img = std::make_shared<const Image>(std::move(image));
    {
        std::lock_guard lock(mutex_);
        width_ = img->get_width();
        height_ = img->get_height();
        image_ = std::move(img);
    }
    version_.fetch_add(1, std::memory_order_acq_rel);
    // Textures made in code are not owned by a shared_ptr until create_from_image returns;
    // the device also uploads on demand, so the queue is only the early path.
    if (auto self = std::dynamic_pointer_cast<Texture>(weak_from_this().lock())) TextureUploadQueue::push_upload(self);
}

std::shared_ptr<const Image> Texture::get_image() const {
    std::lock_guard lock(mutex_);
    return image_;
}

int Texture::get_width() const {
    std::lock_guard lock(mutex_);
    return width_;
}

int Texture::get_height() const {
    std::lock_guard lock(mutex_);
    return height_;
}

std::shared_ptr<Texture> Texture::placeholder() {
    static std::shared_ptr<Texture> tex = [] {
        // 16x16 in 4x4 checks: large enough to read as "missing" at the game's resolution.
        Image img(16, 16);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                img.set_pixel(x, y, ((x / 4 + y / 4) % 2 == 0) ? Color(1, 0, 1, 1) : Color(0, 0, 0, 1));
        auto t = std::make_shared<Texture>();
        t->placeholder_ = true;
        t->set_image(std::move(img));
        return t;
    }();
    return tex;
}

std::shared_ptr<Texture> Texture::load(std::string_view path) {
    static std::mutex failed_mutex;
    static std::set<std::string, std::less<>> failed;
    {
        std::lock_guard lock(failed_mutex);
        if (failed.count(path)) return placeholder();
    }
    ResourcePtr res = ResourceLoader::load(path);
    if (auto tex = std::dynamic_pointer_cast<Texture>(res)) return tex;
    // The loader has logged a missing or broken file; later requests for the path stay quiet.
    std::lock_guard lock(failed_mutex);
    if (failed.emplace(path).second && res) log::error("Not a texture: " + std::string(path));
    return placeholder();
}

bool Texture::exists(std::string_view path) { return ResourceLoader::exists(path); }

AtlasTexture::AtlasTexture(std::shared_ptr<Texture> atlas, Rect2 region) : atlas_(std::move(atlas)), region_(region) {}

Rect2 AtlasTexture::map_region(Rect2 src) const {
    Rect2 r{src.position + region_.position, src.size};
    // A source larger than the region is cut to it, so a neighbouring cell never bleeds in.
    Rect2 clipped{
        r.position,
        {std::min(r.size.x, region_.end().x - r.position.x), std::min(r.size.y, region_.end().y - r.position.y)}};
    return atlas_ ? atlas_->map_region(clipped) : clipped;
}

}  // namespace engine
