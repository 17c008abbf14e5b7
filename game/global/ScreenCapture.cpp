/*
 * Keeps one replaceable capture for the whole program and hands out the viewport capture whenever
 * none is installed, so set() with null restores that default.
 */
#include "game/global/ScreenCapture.hpp"

#include "game/global/ViewportCapture.hpp"

namespace game {

namespace {

std::unique_ptr<ScreenCapture>& installed() {
    static std::unique_ptr<ScreenCapture> capture;
    return capture;
}

}  // namespace

ScreenCapture& ScreenCapture::get() {
    static ViewportCapture viewport_capture;
    auto& c = installed();
    return c ? *c : viewport_capture;
}

void ScreenCapture::set(std::unique_ptr<ScreenCapture> capture) { installed() = std::move(capture); }

}  // namespace game
