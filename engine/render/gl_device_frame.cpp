// GLDevice: planning a frame. The draw list becomes one vertex and index buffer and a list of
// batches, each one draw call, before anything is drawn.
#include "engine/render/gl_device_impl.hpp"

#include <algorithm>
#include <cstring>

namespace engine {

// Turns a draw list into shared vertex and index arrays and a list of batches, then sends the
// arrays to the GPU. plan clears the previous frame, appends the geometry of the lights and then
// that of each layer's commands, and opens a new batch when a command needs different state.
// append writes vertices and returns the index range it added, which plan merges into the current
// batch. upload must follow plan, before anything is drawn from the spans. Batches point into the
// draw list, so it must stay alive and unchanged until they are drawn.
Span GLDevice::Impl::append(const DrawList& list, uint32_t first, uint32_t n, float layer) {
    Span s;
    s.first_index = uint32_t(indices.size());
    s.min_vertex = uint32_t(vertices.size());
    const size_t total = list.vertices.size();
    if (first >= total) return s;
    // Clamping against total - first avoids the sum first + n, which could wrap in 32 bits.
    n = uint32_t(std::min<size_t>(n, total - first));
    const Vertex* v = list.vertices.data() + first;
    auto put = [&](const Vertex& p) { vertices.push_back(GLVertex{p.x, p.y, p.u, p.v, layer, p.r, p.g, p.b, p.a}); };
    // Compares bytes, so 0.0 and -0.0 differ. A missed match only costs two extra vertices; the
    // picture is the same.
    auto same = [](const Vertex& a, const Vertex& b) { return std::memcmp(&a, &b, sizeof(Vertex)) == 0; };
    uint32_t i = 0;
    if (n % 6 == 0) {
        for (; i < n; i += 6) {
            const uint32_t base = uint32_t(vertices.size());
            // Recognises a quad stored as corners 0, 1, 2 and 0, 2, 3. Four vertices replace six:
            // with base 8 the indices are 8, 9, 10, 8, 10, 11.
            if (same(v[i + 3], v[i]) && same(v[i + 4], v[i + 2])) {
                put(v[i]);
                put(v[i + 1]);
                put(v[i + 2]);
                put(v[i + 5]);
                for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + k);
            } else {
                for (uint32_t k = 0; k < 6; ++k) {
                    put(v[i + k]);
                    indices.push_back(base + k);
                }
            }
        }
    }
    // Takes the whole range when n is not a multiple of 6, and nothing otherwise.
    for (; i < n; ++i) {
        indices.push_back(uint32_t(vertices.size()));
        put(v[i]);
    }
    s.count = uint32_t(indices.size()) - s.first_index;
    s.max_vertex = vertices.empty() ? 0 : uint32_t(vertices.size()) - 1;
    return s;
}

void GLDevice::Impl::plan(const DrawList& list) {
    vertices.clear();
    indices.clear();
    light_spans.clear();
    batches.clear();
    layer_batches.clear();
    vertices.reserve(list.vertices.size());
    indices.reserve(list.vertices.size());
    // An empty light still gets a span, so light_spans and list.lights share their indices.
    for (const LightCommand& l : list.lights) light_spans.push_back(append(list, l.first_vertex, l.vertex_count, 0));
    for (const LayerDraw& layer : list.layers) {
        const uint32_t first_batch = uint32_t(batches.size());
        // SIZE_MAX means no open batch. It starts afresh here, so a batch never crosses into
        // another layer.
        size_t cur = SIZE_MAX;
        const uint32_t end =
            std::min<uint32_t>(layer.first_command + layer.command_count, uint32_t(list.commands.size()));
        for (uint32_t i = layer.first_command; i < end; ++i) {
            const DrawCommand& cmd = list.commands[i];
            if (cmd.kind == DrawKind::BACK_BUFFER_COPY) {
                Batch b;
                b.mode = Batch::COPY;
                b.cmd = &cmd;
                batches.push_back(b);
                // Later commands may read the copied screen, so they must not join a batch drawn
                // before the copy.
                cur = SIZE_MAX;
                continue;
            }
            if (cmd.vertex_count == 0) continue;
            CanvasProgram& prog = program_for(cmd.material);
            TextureSlot slot;
            // Only the plain program can draw from a pool's array texture. Shader materials
            // declare TEXTURE as a sampler2D and need a texture of their own.
            if (&prog == &plain) {
                slot = slot_for(cmd.base_texture);
            } else {
                slot.kind = TextureSlot::SINGLE;
                slot.tex = ensure(cmd.base_texture);
            }
            bool joins = false;
            if (cur != SIZE_MAX) {
                const Batch& b = batches[cur];
                // The material matters only to shader programs; commands on the plain program may
                // join despite different materials.
                joins = b.prog == &prog && b.cmd->blend == cmd.blend && b.cmd->light_set == cmd.light_set &&
                        (!prog.shader || b.cmd->material == cmd.material);
                if (joins) {
                    // For example, an untextured rectangle, a sprite from pool 2 and another
                    // rectangle share one batch; a sprite from pool 3 then opens a new one.
                    switch (slot.kind) {
                        case TextureSlot::WHITE: joins = b.mode == Batch::ARRAY || b.mode == Batch::UNDECIDED; break;
                        case TextureSlot::POOLED:
                            joins = b.mode == Batch::UNDECIDED || (b.mode == Batch::ARRAY && b.pool == slot.pool);
                            break;
                        case TextureSlot::SINGLE: joins = b.mode == Batch::SINGLE && b.tex == slot.tex; break;
                    }
                }
            }
            if (!joins) {
                Batch b;
                b.prog = &prog;
                b.cmd = &cmd;
                // Taken before append runs. Commands are appended in order, so the batch's indices
                // stay one unbroken range.
                b.span.first_index = uint32_t(indices.size());
                if (slot.kind == TextureSlot::SINGLE) {
                    b.mode = Batch::SINGLE;
                    b.tex = slot.tex;
                    pixel_size(cmd.base_texture, b.px_x, b.px_y);
                }
                batches.push_back(b);
                cur = batches.size() - 1;
            }
            Batch& b = batches[cur];
            // The first pooled texture settles the pool. Untextured vertices already in the batch
            // remain right, since layer 0 is white in every pool.
            if (slot.kind == TextureSlot::POOLED && b.mode == Batch::UNDECIDED) {
                b.mode = Batch::ARRAY;
                b.pool = slot.pool;
            }
            extend(b.span, append(list, cmd.first_vertex, cmd.vertex_count, float(slot.layer)));
        }
        // The end is exclusive; a layer without batches gets two equal numbers.
        layer_batches.emplace_back(first_batch, uint32_t(batches.size()));
    }
}

void GLDevice::Impl::upload() {
    // The index buffer's binding is part of the vertex array, so this must come before the
    // GL_ELEMENT_ARRAY_BUFFER calls below.
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const size_t vbytes = vertices.size() * sizeof(GLVertex), ibytes = indices.size() * sizeof(uint32_t);
    // New storage every frame (orphaning), so the driver need not wait for the last one.
    if (vbytes > vbo_capacity) vbo_capacity = std::max(vbytes, vbo_capacity * 2);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbo_capacity), nullptr, GL_STREAM_DRAW);
    if (vbytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), vertices.data());
    // Capacity at least doubles when it grows: from 1000 bytes, a need of 1200 gives 2000 and a
    // need of 5000 gives 5000.
    if (ibytes > ibo_capacity) ibo_capacity = std::max(ibytes, ibo_capacity * 2);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibo_capacity), nullptr, GL_STREAM_DRAW);
    if (ibytes) glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), indices.data());
}

}  // namespace engine
