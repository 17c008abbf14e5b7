#include "engine/render/null_device.hpp"

#include "engine/render/texture_upload_queue.hpp"

namespace engine {

void NullDevice::render(const DrawList& list) {
    // Nothing is uploaded, but the queues must not grow without bound in long headless runs.
    TextureUploadQueue::take_uploads();
    TextureUploadQueue::take_releases();
    TextureUploadQueue::take_layer_releases();
    last_ = &list;
    ++frames_;
}

const DrawList& NullDevice::last_frame() const {
    static const DrawList none;
    return last_ ? *last_ : none;
}

Image NullDevice::capture() { return Image(VIEW_WIDTH, VIEW_HEIGHT, last_frame().clear_color); }

}  // namespace engine
