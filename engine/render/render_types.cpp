/*
 * Hooks the drawn node classes into class registration and teaches the resource factory to build
 * inline resources from the dictionaries of a scene file. The canvas server and the canvas types
 * come first, then the node classes, then the factories. A factory returns the finished resource,
 * or null with a text in its error argument.
 */
#include "engine/render/render_types.hpp"

#include "engine/scene/variant_coerce.hpp"

#include "engine/canvas/canvas_types.hpp"
#include "engine/render/animated_sprite.hpp"
#include "engine/render/camera2d.hpp"
#include "engine/render/light2d.hpp"
#include "engine/render/line2d.hpp"
#include "engine/render/parallax_layer.hpp"
#include "engine/render/particles2d.hpp"
#include "engine/render/polygon2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/render/shader_material.hpp"
#include "engine/render/sprite.hpp"
#include "engine/scene/packed_scene.hpp"

namespace engine {

void register_render_types() {
    // The flag is set before the work starts, so a repeated call returns at once, even one made
    // from inside the first.
    static bool done = false;
    if (done) return;
    done = true;
    // Canvas items loaded from scene files keep their drawing and materials here.
    RenderServer::install_canvas_server();
    register_canvas_types();
    Sprite::static_class_info();
    AnimatedSprite::static_class_info();
    Polygon2D::static_class_info();
    Line2D::static_class_info();
    NinePatchFrame::static_class_info();
    ParallaxBackground::static_class_info();
    ParallaxLayer::static_class_info();
    Camera2D::static_class_info();
    Light2D::static_class_info();
    CanvasModulate::static_class_info();
    Particles2D::static_class_info();
    BackBufferCopy::static_class_info();
    SpriteFrames::register_factory();
    // Inline resources of scene files.
    ResourceFactory::add("ShaderMaterial", [](const Dictionary& f, std::string&) -> ResourcePtr {
        // The shader is named before its parameters are set, because set_shader_param() checks
        // names against the current shader. An unknown shader or parameter is logged and the
        // material is still built.
        auto m = std::make_shared<ShaderMaterial>(f.get("shader", "").to_string());
        for (const auto& [k, v] : f.get("params", Dictionary()).to_dictionary()) m->set_shader_param(k.to_string(), v);
        return m;
    });
    ResourceFactory::add("Gradient", [](const Dictionary& f, std::string&) -> ResourcePtr {
        auto g = std::make_shared<Gradient>();
        Array offsets = f.get("offsets", Array()).to_array();
        Array colors = f.get("colors", Array()).to_array();
        std::vector<Gradient::Point> pts;
        // The offsets decide how many stops there are: three offsets with two colours give a third
        // stop of Color(), and surplus colours are ignored.
        for (int64_t i = 0; i < offsets.size(); ++i)
            // Colours are written as [r, g, b, a] lists or "#rrggbb" texts.
            pts.push_back({float(offsets[i].to_float()),
                           i < colors.size() ? coerce_variant(colors[i], Variant::Type::COLOR).to_color() : Color()});
        // With no offsets the gradient keeps the points it was constructed with.
        if (!pts.empty()) g->set_points(std::move(pts));
        return g;
    });
    ResourceFactory::add("AtlasTexture", [](const Dictionary& f, std::string& error) -> ResourcePtr {
        std::string atlas = f.get("atlas", "").to_string();
        if (atlas.empty()) {
            error = "AtlasTexture needs an \"atlas\" path";
            return nullptr;
        }
        return std::make_shared<AtlasTexture>(
            Texture::load(atlas), coerce_variant(f.get("region", Rect2()), Variant::Type::RECT2).to_rect2());
    });
}

}  // namespace engine
