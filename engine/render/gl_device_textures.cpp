// GLDevice: textures on the GPU. Small ones share layers of array textures (pools) so that
// sprites of different pictures still batch; the rest get textures of their own.
#include "engine/render/gl_device_impl.hpp"

#include <algorithm>

#include "engine/render/texture_upload_queue.hpp"

namespace engine {

// Uploads level 0 only and leaves the new texture name to the caller. A null rgba would give
// storage with undefined contents.
GLuint GLDevice::Impl::make_texture(int w, int h, const void* rgba, bool linear, bool repeat) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    // GL's default minifying filter expects mipmaps. With only level 0 present, choosing one of
    // these two is what makes the texture complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE);
    // The bind above replaced whatever was bound before, so the recorded binding no longer holds
    // and is cleared.
    cur_tex = 0;
    return t;
}

// Keeps one whole GL texture per Texture, reused while context, id and version all match. An empty
// image yields white_tex without stamping the version, so the next call looks at the image again.
GLuint GLDevice::Impl::ensure(const Texture* t) {
    if (!t) return white_tex;
    Texture::GpuState& g = t->gpu();
    uint64_t version = t->get_version();
    if (g.context == context && g.id != 0 && g.version == version) return g.id;
    auto img = t->get_image();
    if (img->is_empty()) return white_tex;
    // An id means something only to the context that made it, so a change of context needs a new
    // texture, not an update.
    if (g.context != context || g.id == 0) {
        g.id =
            make_texture(img->get_width(), img->get_height(), img->get_data().data(), t->get_filter(), t->get_repeat());
        g.context = context;
    } else {
        // The id stays the same but its storage is specified anew, because the picture may have
        // changed size. Filter and wrap may have changed with it.
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, img->get_width(), img->get_height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     img->get_data().data());
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t->get_filter() ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t->get_filter() ? GL_LINEAR : GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, t->get_repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, t->get_repeat() ? GL_REPEAT : GL_CLAMP_TO_EDGE);
        cur_tex = 0;
    }
    g.version = version;
    return g.id;
}

// Specifying the storage again would lose the pixels, so growing makes a second array, copies the
// layers handed out so far and deletes the first. Layer numbers survive, but pool.tex changes and
// must be read again afterwards.
void GLDevice::Impl::resize_pool(TexturePool& pool, int layers) {
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
    glTexImage3D(GL_TEXTURE_2D_ARRAY, 0, GL_RGBA8, pool.w, pool.h, layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint filter = pool.filter ? GL_LINEAR : GL_NEAREST, wrap = pool.repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, 0);
    if (pool.tex) {
        if (!copy_fbo) glGenFramebuffers(1, &copy_fbo);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, copy_fbo);
        for (int l = 0; l < pool.next; ++l) {
            glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, pool.tex, 0, l);
            // Reads the old layer through copy_fbo and writes into the new array, which must still
            // be the one bound to GL_TEXTURE_2D_ARRAY.
            glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, l, 0, 0, pool.w, pool.h);
        }
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        glDeleteTextures(1, &pool.tex);
    } else {
        // Storage made from a null pointer has undefined contents, so layer 0 of a new pool is
        // filled with opaque white.
        std::vector<uint8_t> white(size_t(pool.w) * size_t(pool.h) * 4, 255);
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, 0, pool.w, pool.h, 1, GL_RGBA, GL_UNSIGNED_BYTE, white.data());
    }
    pool.tex = tex;
    pool.capacity = layers;
    cur_array = 0;
}

// Layers of one array share size, filter and wrap, so a pool must match on all four values. Both w
// and h must be above zero, as the starting size divides by them; slot_for turns empty images away
// first.
bool GLDevice::Impl::take_layer(int w, int h, bool filter, bool repeat, int& pool_index, int& layer) {
    size_t i = 0;
    while (i < pools.size() &&
           !(pools[i].w == w && pools[i].h == h && pools[i].filter == filter && pools[i].repeat == repeat))
        ++i;
    if (i == pools.size()) {
        TexturePool p;
        p.w = w;
        p.h = h;
        p.filter = filter;
        p.repeat = repeat;
        pools.push_back(p);
        // The smaller the picture, the more layers a pool starts with: a 64 by 64 layer costs
        // 16384 bytes. std::clamp needs max_layers to be at least 4.
        int start = int(std::clamp<size_t>(POOL_START_BYTES / (size_t(w) * size_t(h) * 4), 4, size_t(max_layers)));
        resize_pool(pools.back(), start);
    }
    // The reference is taken only now because push_back may move the pools in memory.
    TexturePool& pool = pools[i];
    pool_index = int(i);
    if (!pool.free_layers.empty()) {
        layer = pool.free_layers.back();
        pool.free_layers.pop_back();
        return true;
    }
    if (pool.next == pool.capacity) {
        // Capacity doubles, say 4 to 8 to 16, up to max_layers. A full pool gives false, and
        // slot_for then falls back to a separate texture.
        if (pool.capacity >= max_layers) return false;
        resize_pool(pool, std::min(pool.capacity * 2, max_layers));
    }
    layer = pool.next++;
    return true;
}

TextureSlot GLDevice::Impl::slot_for(const Texture* t) {
    TextureSlot s;
    if (!t) return s;
    Texture::GpuState& g = t->gpu();
    const uint64_t version = t->get_version();
    if (g.layer_context == context && g.layer_version == version) {
        // With the stamp current, a negative layer records that this version has no place in a
        // pool, so take_layer is not tried again.
        if (g.layer >= 0) {
            s.kind = TextureSlot::POOLED;
            s.pool = g.pool;
            s.layer = g.layer;
            return s;
        }
        s.tex = ensure(t);
        s.kind = s.tex == white_tex ? TextureSlot::WHITE : TextureSlot::SINGLE;
        return s;
    }
    auto img = t->get_image();
    const int w = img->get_width(), h = img->get_height();
    const bool fits = !img->is_empty() && w <= POOL_MAX_SIDE && h <= POOL_MAX_SIDE;
    if (g.layer_context != context) g.layer = -1;  // a layer of another device's pools
    if (g.layer >= 0) {
        const TexturePool& old = pools[size_t(g.pool)];
        if (!fits || old.w != w || old.h != h || old.filter != t->get_filter() || old.repeat != t->get_repeat()) {
            // The layer no longer suits the picture, so its old pool gets it back. If size and
            // flags still match, the layer is kept and overwritten in place.
            pools[size_t(g.pool)].free_layers.push_back(g.layer);
            g.layer = -1;
        }
    }
    int pool = g.pool, layer = g.layer;
    if (fits && layer < 0 && !take_layer(w, h, t->get_filter(), t->get_repeat(), pool, layer)) layer = -1;
    g.layer_context = context;
    g.layer_version = version;
    g.pool = layer >= 0 ? pool : -1;
    g.layer = layer;
    if (layer < 0) {
        if (img->is_empty()) return s;
        s.kind = TextureSlot::SINGLE;
        s.tex = ensure(t);
        return s;
    }
    // The array name is looked up after take_layer, which may have replaced it while growing the
    // pool.
    glBindTexture(GL_TEXTURE_2D_ARRAY, pools[size_t(pool)].tex);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE, img->get_data().data());
    cur_array = 0;
    s.kind = TextureSlot::POOLED;
    s.pool = pool;
    s.layer = layer;
    return s;
}

// Releases go before uploads, so layers freed here can be reused by the uploads below. Entries of
// other contexts are not applied, since their numbers could name unrelated objects here.
void GLDevice::Impl::drain_queues() {
    for (auto [ctx, id] : TextureUploadQueue::take_releases())
        if (ctx == context) glDeleteTextures(1, &id);
    for (const auto& r : TextureUploadQueue::take_layer_releases())
        if (r.context == context && r.pool < pools.size()) pools[r.pool].free_layers.push_back(int(r.layer));
    // A texture destroyed while waiting in the queue no longer locks and is skipped.
    for (auto& weak : TextureUploadQueue::take_uploads())
        if (auto t = weak.lock()) slot_for(t.get());
}

}  // namespace engine
