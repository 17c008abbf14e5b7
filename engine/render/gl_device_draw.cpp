// GLDevice: drawing the planned batches and the light maps into the game target.
#include "engine/render/gl_device_impl.hpp"

#include <algorithm>

namespace engine {

// Clears on the first bind of a frame only, so later binds keep what has been drawn; render resets
// the flag.
void GLDevice::Impl::bind_game(Color clear) {
    glBindFramebuffer(GL_FRAMEBUFFER, game.fbo);
    if (game_cleared) return;
    game_cleared = true;
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

// Fills one light map per light set by adding the set's lights together, for draw_batch to read.
// The next lit layer reuses the same maps, so a layer's batches must be drawn before this is
// called again.
int GLDevice::Impl::draw_lights(const DrawList& list, const LayerDraw& layer) {
    int calls = 0;
    while (lightmaps.size() < layer.light_sets.size()) {
        Target t;
        make_target(t, VIEW_WIDTH, VIEW_HEIGHT, GL_RGBA16F, GL_FLOAT, false);
        lightmaps.push_back(t);
    }
    use(plain);
    plain.set_mode(0);
    // A light map still bound for reading while it is drawn into makes a software driver
    // finish everything drawn so far first; the light pass reads none.
    bind_unit(GL_TEXTURE2, white_tex, cur_lightmap);
    glBlendEquation(GL_FUNC_ADD);
    glBlendFunc(GL_ONE, GL_ONE);
    // The blend state was just set directly, so the cached value becomes one that matches no
    // BlendMode.
    cur_blend = -1;
    for (size_t s = 0; s < layer.light_sets.size(); ++s) {
        glBindFramebuffer(GL_FRAMEBUFFER, lightmaps[s].fbo);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        const std::vector<uint32_t>& members = layer.light_sets[s];
        size_t k = 0;
        while (k < members.size()) {
            const uint32_t li = members[k];
            if (li >= list.lights.size()) {
                ++k;
                continue;
            }
            const LightCommand& l = list.lights[li];
            Span run = light_spans[li];
            size_t n = k + 1;
            // Lights join one draw while their indices follow on and they share a texture: members
            // 2, 3 and 5 with one texture give two draws, 2 with 3 and then 5.
            while (n < members.size() && members[n] == members[n - 1] + 1 && members[n] < list.lights.size() &&
                   list.lights[members[n]].texture == l.texture) {
                extend(run, light_spans[members[n]]);
                ++n;
            }
            k = n;
            if (run.count == 0) continue;
            bind_texture(l.texture ? ensure(l.texture) : radial_tex);
            // 128 is the side of the built-in radial texture, used when the light has none.
            Vector2 size = l.texture ? l.texture->get_base()->get_size() : Vector2(128, 128);
            plain.set_pixel_size(float(1.0 / std::max(1.0, size.x)), float(1.0 / std::max(1.0, size.y)));
            draw(run);
            ++calls;
        }
    }
    return calls;
}

int GLDevice::Impl::draw_batch(const Batch& b, const LayerDraw& layer, float time) {
    CanvasProgram& prog = b.mode == Batch::ARRAY ? plain_array : *b.prog;
    // The copy is put off until a shader needs the screen; the empty rect takes the whole picture.
    if (prog.shader && prog.shader->reads_screen && !back_buffer_copied) copy_back_buffer({});
    use(prog);
    prog.set_time(time);
    const DrawCommand& cmd = *b.cmd;
    // Mode 1 applies the canvas modulate alone; mode 2 reads the item's light map as well and wins
    // when both apply.
    int mode = layer.has_canvas_modulate ? 1 : 0;
    if (cmd.light_set >= 0 && size_t(cmd.light_set) < layer.light_sets.size()) mode = 2;
    // A lit item in a layer without a canvas modulate gets white, which leaves colours unchanged
    // when multiplied.
    if (mode > 0) prog.set_canvas_modulate(layer.has_canvas_modulate ? layer.canvas_modulate : Color(1, 1, 1, 1));
    prog.set_mode(mode);
    if (mode == 2) bind_unit(GL_TEXTURE2, lightmaps[size_t(cmd.light_set)].tex, cur_lightmap);
    if (prog.shader) {
        bind_unit(GL_TEXTURE1, back_buffer.tex, cur_screen);
        set_params(prog, cmd.material);
    }
    if (b.mode == Batch::ARRAY) {
        const TexturePool& pool = pools[size_t(b.pool)];
        bind_array(pool.tex);
        prog.set_pixel_size(1.0f / float(pool.w), 1.0f / float(pool.h));
    } else {
        bind_texture(b.mode == Batch::SINGLE ? b.tex : white_tex);
        prog.set_pixel_size(b.px_x, b.px_y);
    }
    set_blend(cmd.blend);
    draw(b.span);
    return 1;
}

}  // namespace engine
