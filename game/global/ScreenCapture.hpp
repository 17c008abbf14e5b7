#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/render/image.hpp"

namespace game {

// Takes the pictures for Helper's screenshots and frame captures. The game uses the capture of
// the current camera's view (ViewportCapture); tests install their own.
class ScreenCapture {
public:
    virtual ~ScreenCapture() = default;

    // One entry per member of the group "cameras" that is the current camera: its view the
    // right way up, or nothing when that view could not be taken.
    virtual std::vector<std::optional<engine::Image>> capture_current_views() = 0;

    // The capture in use: the one given to set(), else the viewport capture.
    static ScreenCapture& get();
    static void set(std::unique_ptr<ScreenCapture> capture);
};

}  // namespace game
