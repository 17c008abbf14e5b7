#include "game/global/ScreenCapture.hpp"

namespace game {

namespace {

class NullScreenCapture final : public ScreenCapture {
public:
    std::vector<std::optional<engine::render::Image>> capture_current_views() override { return {}; }
};

std::unique_ptr<ScreenCapture>& installed() {
    static std::unique_ptr<ScreenCapture> capture;
    return capture;
}

}  // namespace

ScreenCapture& ScreenCapture::get() {
    static NullScreenCapture null_capture;
    auto& c = installed();
    return c ? *c : null_capture;
}

void ScreenCapture::set(std::unique_ptr<ScreenCapture> capture) { installed() = std::move(capture); }

}  // namespace game
