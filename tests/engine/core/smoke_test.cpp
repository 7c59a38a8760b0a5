/*
 * Checks that a runtime starts and a created object keeps its name.
 */
#include <gtest/gtest.h>
#include "engine/core/engine.h"
TEST(Smoke, Builds) { engine::Runtime rt; auto* g = engine::GameObject::Create("a"); EXPECT_EQ(g->name(), "a"); }
