#pragma once
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/gl_device.hpp"
#include "engine/render/render_device.hpp"
#include "engine/render/window.hpp"

// A hidden 384x216 window with its GL device, for the tests that check real pixels. Opened once
// per test suite; both are null when no GL 3.3 core context can be had (no display).
struct GLTestContext {
    engine::Window* window = nullptr;
    engine::GLDevice* device = nullptr;

    void open() {
        setenv("LIBGL_ALWAYS_SOFTWARE", "1", 0);
        engine::WindowSettings ws;
        ws.hidden = true;
        ws.vsync = false;
        ws.width = 384;
        ws.height = 216;
        window = engine::Window::create(ws).release();
        if (window) device = engine::GLDevice::create(*window).release();
    }
    void close() {
        delete device;
        delete window;
        device = nullptr;
        window = nullptr;
    }
};

// Lends a device to the render server without handing over its ownership; presenting is
// skipped so that tests read the frame with capture().
struct BorrowedDevice : engine::RenderDevice {
    engine::RenderDevice* d;
    explicit BorrowedDevice(engine::RenderDevice* dev) : d(dev) {}
    const char* get_name() const override { return d->get_name(); }
    void render(const engine::DrawList& l) override { d->render(l); }
    void present() override {}
    engine::Image capture() override { return d->capture(); }
    bool compile_all_shaders() override { return d->compile_all_shaders(); }
};

// A test suite sharing one GLTestContext: opened before the suite's first test and closed
// after its last. window_ and device_ are null when there is no display.
class GLSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        gl_.open();
        window_ = gl_.window;
        device_ = gl_.device;
    }
    static void TearDownTestSuite() {
        gl_.close();
        device_ = nullptr;
        window_ = nullptr;
    }
    inline static GLTestContext gl_;
    inline static engine::Window* window_ = nullptr;
    inline static engine::GLDevice* device_ = nullptr;
};
