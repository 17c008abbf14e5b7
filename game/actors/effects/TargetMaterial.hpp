#pragma once
#include <memory>

#include "engine/scene/object.hpp"

namespace engine {
class Node;
}
namespace engine::canvas {
class CanvasItem;
}
namespace engine::render {
class ShaderMaterial;
}  // namespace engine::render

namespace game {

// A material that an effect lays on a canvas item, either for good or until the effect's
// timer child runs out. Shared by the flat-colour flash and the highlight outline.
class TargetMaterial {
public:
    void set(engine::canvas::CanvasItem* target, std::shared_ptr<engine::render::ShaderMaterial> material);
    engine::canvas::CanvasItem* target() const;
    const std::shared_ptr<engine::render::ShaderMaterial>& material() const { return material_; }

    // The target's material becomes this one (true) or none (false). Nothing without a target.
    void apply(bool on);
    // Connects `timer` (once) so that its timeout takes the material off again.
    void watch_timer(engine::Node& effect, engine::Node* timer);
    // Puts the material on until `timer` runs out; false when there is no timer to start.
    bool blink(engine::Node* timer);

private:
    engine::Handle<engine::canvas::CanvasItem> target_;
    std::shared_ptr<engine::render::ShaderMaterial> material_;
    bool timer_connected_ = false;
};

}  // namespace game
