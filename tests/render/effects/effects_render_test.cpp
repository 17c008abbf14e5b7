// Effects on the GL device under a (virtual) display: the hit flash, the highlight outline
// and a shatter before and during the flight, checked pixel by pixel.
#include <gtest/gtest.h>

#include "tests/support/gl_test_context.hpp"

#include <cstdlib>
#include <memory>

#include "engine/core/resource_loader.hpp"
#include "engine/core/rng.hpp"
#include "engine/platform/platform.hpp"
#include "engine/render/gl_device.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/window.hpp"
#include "engine/scene/engine.hpp"
#include "engine/scene/packed_scene.hpp"
#include "game/actors/effects/EffectTypes.hpp"
#include "game/actors/effects/FlatColor.hpp"
#include "game/actors/effects/Outline.hpp"
#include "game/actors/effects/ShardEmitter.hpp"

// The GL driver keeps allocations until the process ends in libraries unloaded before the leak
// check runs; leaks of our own code are caught by the unit tests on the null device.
extern "C" const char* __lsan_default_options() { return "detect_leaks=0"; }

namespace {

using namespace engine;

struct RGB {
    int r, g, b;
};

RGB at(const Image& img, int x, int y) {
    uint32_t px = img.get_pixel_rgba8(x, y);
    return {int(px >> 24), int((px >> 16) & 255), int((px >> 8) & 255)};
}
bool near(RGB a, RGB b, int tol = 3) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}
std::string str(RGB c) { return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b); }

class EffectsRender : public GLSuite {
protected:
    void SetUp() override {
        ASSERT_NE(window_, nullptr) << "No window with an OpenGL 3.3 core context; run render tests under xvfb-run.";
        ASSERT_NE(device_, nullptr);
        register_all_types();
        game::register_effect_types();
        ResourceLoader::set_data_roots({VESSA_BUILD_ASSET_DIR, VESSA_SOURCE_ASSET_DIR});
        rng::seed_all(5);
        RenderServer::reset();
        RenderServer::set_device(std::make_unique<BorrowedDevice>(device_));
        RenderServer::set_default_clear_color(Color(0, 0, 0, 1));
        eng = std::make_unique<Engine>();
        root = eng->tree().get_root();
    }
    void TearDown() override {
        eng.reset();
        RenderServer::reset();
    }
    Image frame() {
        RenderServer::draw_frame(root, 1.0 / 60);
        return RenderServer::capture_frame();
    }
    template <class T>
    T* place(const char* scene, Node* owner) {
        auto node = PackedScene::load(scene)->instance_as<T>();
        node->set_owner(owner);
        return owner->add_child(std::move(node));
    }
    // 16 x 16: an opaque red square of 10 x 10 with a clear margin of 3 px, where outlines go.
    static std::shared_ptr<Texture> red_square() {
        Image img(16, 16, Color(0, 0, 0, 0));
        for (int y = 3; y < 13; ++y)
            for (int x = 3; x < 13; ++x) img.set_pixel(x, y, Color(1, 0, 0, 1));
        return Texture::create_from_image(img);
    }

    std::unique_ptr<Engine> eng;
    Node* root = nullptr;
};

// The flash fills the sprite with its colour and rims it in white, for the timer's length.
TEST_F(EffectsRender, FlashFillsAndRimsTheSpriteForOneBlink) {
    auto* owner = root->add_new<Sprite>("Owner");
    owner->set_texture(red_square());
    owner->set_centered(false);
    owner->set_position({100, 50});  // opaque square at view 103..112
    auto* flash = place<game::FlatColor>("actors/effects/FlatColor", owner);

    Image img = frame();
    EXPECT_TRUE(near(at(img, 107, 57), {255, 0, 0})) << str(at(img, 107, 57));
    EXPECT_TRUE(near(at(img, 102, 57), {0, 0, 0})) << str(at(img, 102, 57));

    flash->blink();
    img = frame();
    EXPECT_TRUE(near(at(img, 107, 57), {219, 0, 97}, 4)) << "filled: " << str(at(img, 107, 57));
    EXPECT_TRUE(near(at(img, 102, 57), {255, 255, 255}, 4)) << "rim: " << str(at(img, 102, 57));
    EXPECT_TRUE(near(at(img, 100, 57), {0, 0, 0})) << "beyond the rim: " << str(at(img, 100, 57));

    eng->step_ticks(30);
    img = frame();
    EXPECT_TRUE(near(at(img, 107, 57), {255, 0, 0})) << "after the blink: " << str(at(img, 107, 57));
}

// The highlight outlines the owner's sprite, which draws with its parent's material, in COLOR.
TEST_F(EffectsRender, OutlineRimsTheOwnersSpriteWhileOn) {
    auto* owner = root->add_new<Node2D>("Owner");
    owner->set_position({200, 100});
    auto* sprite = owner->add_new<Sprite>("Sprite");
    sprite->set_texture(red_square());
    sprite->set_centered(false);
    sprite->set_use_parent_material(true);
    auto* outline = place<game::Outline>("actors/effects/Outline", owner);
    // The owner draws nothing itself, so only the sprite shows the material.
    ASSERT_EQ(outline->get_target(), owner);

    outline->activate(true);
    Image img = frame();
    EXPECT_TRUE(near(at(img, 202, 107), {51, 230, 255}, 4)) << "rim: " << str(at(img, 202, 107));
    EXPECT_TRUE(near(at(img, 207, 107), {255, 0, 0})) << "inside: " << str(at(img, 207, 107));
    EXPECT_TRUE(near(at(img, 200, 107), {0, 0, 0})) << str(at(img, 200, 107));

    outline->activate(false);
    img = frame();
    EXPECT_TRUE(near(at(img, 202, 107), {0, 0, 0})) << "off: " << str(at(img, 202, 107));
}

// Unthrown shards put the picture back together; flying ones take it apart and carry it
// beyond the sprite's rectangle.
TEST_F(EffectsRender, ShardsRebuildTheSpriteThenCarryItAway) {
    Image pic(96, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 96; ++x) pic.set_pixel(x, y, Color(x < 48 ? 1.0f : 0.2f, y < 32 ? 1.0f : 0.3f, 0.6f, 1));
    auto* sprite = root->add_new<Sprite>("Picture");
    sprite->set_texture(Texture::create_from_image(pic));
    sprite->set_position({192, 108});  // centred: view 144..239 x 76..139
    Image whole = frame();

    auto emitter = PackedScene::load("actors/effects/ShardEmitter")->instance_as<game::ShardEmitter>();
    emitter->set_nbr_of_shards(40);
    emitter->min_impulse = 0;
    emitter->max_impulse = 0;
    game::ShardEmitter* e = sprite->add_child(std::move(emitter));
    e->shatter();
    eng->step_ticks(1);
    Image rebuilt = frame();
    EXPECT_EQ(sprite->get_self_modulate().a, 0.0f);
    int total = 0, same = 0;
    for (int y = 78; y < 138; y += 3)
        for (int x = 146; x < 238; x += 3) {
            ++total;
            same += near(at(rebuilt, x, y), at(whole, x, y), 6) ? 1 : 0;
        }
    EXPECT_GE(same, total * 97 / 100) << same << " of " << total << " pixels as before";

    e->min_impulse = 150;
    e->max_impulse = 200;
    e->shatter();
    eng->step_ticks(30);
    Image flying = frame();
    int changed = 0, outside = 0;
    for (int y = 78; y < 138; y += 3)
        for (int x = 146; x < 238; x += 3) changed += near(at(flying, x, y), at(whole, x, y), 6) ? 0 : 1;
    for (int y = 0; y < 216; y += 2)
        for (int x = 0; x < 384; x += 2) {
            bool inside = x >= 144 && x < 240 && y >= 76 && y < 140;
            if (!inside && !near(at(flying, x, y), {0, 0, 0})) ++outside;
        }
    EXPECT_GT(changed, total / 3) << "mid-flight the picture is broken";
    EXPECT_GT(outside, 50) << "shards fly beyond the sprite";
}

}  // namespace
