/*
 * Keeps three lists in one process-wide state behind a single mutex: textures to upload, GPU names
 * to delete and array layers to free. Texture::set_image and the Texture destructor append to
 * them. Each take call swaps its list for an empty one under the lock, so an entry is handed out
 * once and the caller works on it without holding the mutex.
 */
#include "engine/render/texture_upload_queue.hpp"

#include <mutex>

#include "engine/render/texture.hpp"

namespace engine {

namespace {
struct QueueState {
    std::mutex mutex;
    std::vector<std::weak_ptr<Texture>> uploads;
    std::vector<std::pair<uint64_t, uint32_t>> releases;
    std::vector<TextureUploadQueue::LayerRelease> layer_releases;
};
QueueState& state() {
    static QueueState* s = new QueueState();  // outlives every static texture
    return *s;
}
}  // namespace

void TextureUploadQueue::push_upload(const std::shared_ptr<Texture>& texture) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The list holds weak references, so a queued texture can die before the drain and its entry
    // then locks to null. Two set_image calls before a drain leave two entries.
    s.uploads.push_back(texture);
}

std::vector<std::weak_ptr<Texture>> TextureUploadQueue::take_uploads() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.uploads, {});
}

void TextureUploadQueue::push_release(uint64_t context, uint32_t id) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.releases.emplace_back(context, id);
}

std::vector<std::pair<uint64_t, uint32_t>> TextureUploadQueue::take_releases() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.releases, {});
}

void TextureUploadQueue::push_layer_release(uint64_t context, uint32_t pool, uint32_t layer) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.layer_releases.push_back({context, pool, layer});
}

std::vector<TextureUploadQueue::LayerRelease> TextureUploadQueue::take_layer_releases() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return std::exchange(s.layer_releases, {});
}

size_t TextureUploadQueue::pending_uploads() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return s.uploads.size();
}

}  // namespace engine
