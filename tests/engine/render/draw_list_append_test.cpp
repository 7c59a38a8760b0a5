// A list appended to another gives what its submissions made straight there would have given,
// joins included; SameAs tells lists apart by any vertex, index or command.
#include <gtest/gtest.h>

#include "engine/render/draw_list_2d.h"
#include "engine/render/texture.h"

using namespace engine;

namespace {

void Square(DrawList2D& d, float x, Color32 c, const Texture* t, int sort = 0, std::optional<Rect> clip = {}) {
    d.AddQuad(Rect{x, 0, 10, 10}, Rect{0, 0, 1, 1}, c, t, sort, clip);
}

TEST(DrawListAppend, EqualsTheSameSubmissionsMadeDirectly) {
    const Texture* a = reinterpret_cast<const Texture*>(uintptr_t(0x1000));
    const Texture* b = reinterpret_cast<const Texture*>(uintptr_t(0x2000));
    // The appended list starts with the look the other list ends with (they join), then changes
    // texture, sort order and clip.
    auto second = [&](DrawList2D& d) {
        Square(d, 20, {1, 2, 3, 255}, a);
        Square(d, 30, {4, 5, 6, 255}, b);
        Square(d, 40, {7, 8, 9, 255}, b, 2);
        Square(d, 50, {7, 8, 9, 255}, b, 2, Rect{0, 0, 45, 45});
    };
    DrawList2D direct, appended, part;
    Square(direct, 0, {9, 9, 9, 255}, a);
    second(direct);
    Square(appended, 0, {9, 9, 9, 255}, a);
    second(part);
    appended.Append(part);
    EXPECT_TRUE(appended.SameAs(direct));
    EXPECT_EQ(appended.commands().size(), 4u) << "the first appended command joined the last one";
    EXPECT_EQ(appended.commands().front().indexCount, 12u);
    // Appending to an empty list copies it.
    DrawList2D copy;
    copy.Append(part);
    EXPECT_TRUE(copy.SameAs(part));
    // Any difference shows.
    DrawList2D other;
    Square(other, 0, {9, 9, 9, 255}, a);
    Square(other, 20, {1, 2, 3, 254}, a);  // one alpha
    Square(other, 30, {4, 5, 6, 255}, b);
    Square(other, 40, {7, 8, 9, 255}, b, 2);
    Square(other, 50, {7, 8, 9, 255}, b, 2, Rect{0, 0, 45, 45});
    EXPECT_FALSE(other.SameAs(direct));
    DrawList2D clipped;
    Square(clipped, 0, {9, 9, 9, 255}, a);
    Square(clipped, 20, {1, 2, 3, 255}, a);
    Square(clipped, 30, {4, 5, 6, 255}, b);
    Square(clipped, 40, {7, 8, 9, 255}, b, 2);
    Square(clipped, 50, {7, 8, 9, 255}, b, 2, Rect{0, 0, 46, 45});  // one clip edge
    EXPECT_FALSE(clipped.SameAs(direct));
}

}  // namespace
