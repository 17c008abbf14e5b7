#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/text/font_data.hpp"

// Loads a font named by a configure-time definition, or skips the test when it is absent.
#define LOAD_TEST_FONT(var, path)                                              \
    std::shared_ptr<engine::FontData> var;                                     \
    do {                                                                       \
        if (std::string(path).empty()) GTEST_SKIP() << #path " not installed"; \
        var = engine::FontData::load_file(path);                               \
        ASSERT_TRUE(var) << path;                                              \
    } while (0)
