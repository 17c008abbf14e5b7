/*
 * Collects one entry for each current camera in the "cameras" group, all from the renderer's
 * frame; without a scene tree the list is empty.
 */
#include "game/global/ViewportCapture.hpp"

#include "engine/render/camera2d.hpp"
#include "engine/render/render_server.hpp"
#include "engine/scene/scene_tree.hpp"

namespace game {

std::vector<std::optional<engine::Image>> ViewportCapture::capture_current_views() {
    std::vector<std::optional<engine::Image>> views;
    engine::SceneTree* tree = engine::SceneTree::try_get();
    if (!tree) return views;
    for (engine::Node* n : tree->get_nodes_in_group("cameras")) {
        auto* camera = dynamic_cast<engine::Camera2D*>(n);
        if (!camera || !camera->is_current()) continue;
        engine::Image frame = engine::RenderServer::capture_frame();
        // An empty frame still adds an entry, so the list keeps one slot per current camera.
        if (frame.is_empty()) views.emplace_back(std::nullopt);
        else views.emplace_back(std::move(frame));
    }
    return views;
}

}  // namespace game
