/*
 * Checks that the graphics device can start in the test process.
 */
#include <gtest/gtest.h>
#include "engine/render/graphics_device.h"
TEST(GraphicsDevice, HeadlessStarts) { EXPECT_TRUE(engine::GraphicsDevice::Ensure()); }
