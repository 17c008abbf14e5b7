#pragma once
#include <memory>

#include "engine/scene/object.hpp"

namespace engine {
class Node;
}
namespace engine {
class CanvasItem;
}
namespace engine {
class ShaderMaterial;
}  // namespace engine

namespace game {

// A material that an effect lays on a canvas item, either for good or until the effect's
// timer child runs out. Shared by the flat-colour flash and the highlight outline.
class TargetMaterial {
public:
    void set(engine::CanvasItem* target, std::shared_ptr<engine::ShaderMaterial> material);
    engine::CanvasItem* target() const;
    const std::shared_ptr<engine::ShaderMaterial>& material() const { return material_; }

    // The target's material becomes this one (true) or none (false). Nothing without a target.
    void apply(bool on);
    // Connects `timer` (once) so that its timeout takes the material off again.
    void watch_timer(engine::Node& effect, engine::Node* timer);
    // Puts the material on until `timer` runs out; false when there is no timer to start.
    bool blink(engine::Node* timer);

private:
    engine::Handle<engine::CanvasItem> target_;
    std::shared_ptr<engine::ShaderMaterial> material_;
    bool timer_connected_ = false;
};

}  // namespace game
