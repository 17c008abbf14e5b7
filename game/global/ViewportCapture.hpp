#pragma once
#include "game/global/ScreenCapture.hpp"

namespace game {

// The capture of a running game: for each member of the group "cameras" that is the current
// camera, the last frame the renderer drew (right way up, at the game's view size). Without a
// current camera in the group it gives nothing, so nothing is written.
class ViewportCapture final : public ScreenCapture {
public:
    std::vector<std::optional<engine::Image>> capture_current_views() override;
};

}  // namespace game
