// The icons: every size square and alike, the corners left clear, and the art blocky.
#include "icons.h"

#include <gtest/gtest.h>

TEST(Icons, EverySizeShowsTheSameArtOnARoundedTile) {
    const Image small = MakeIcon(16);
    for (int size : IconSizes()) {
        const Image icon = MakeIcon(size);
        ASSERT_EQ(icon.width, size);
        ASSERT_EQ(icon.height, size);
        EXPECT_EQ(icon.Get(0, 0).a, 0) << size << ": the corner is rounded off";
        EXPECT_EQ(icon.Get(size - 1, size - 1).a, 0) << size;
        EXPECT_EQ(icon.Get(size / 2, size / 2).a, 255) << size << ": the tile is opaque";
        if (size % 16 == 0) {
            // Each art pixel is a block of size/16 pixels: the ship's nose, a shot, an eye.
            const int k = size / 16;
            for (const auto& [ax, ay] : {std::pair{7, 11}, std::pair{7, 9}, std::pair{4, 4}}) {
                EXPECT_EQ(icon.Get(ax * k, ay * k), small.Get(ax, ay)) << size;
                EXPECT_EQ(icon.Get(ax * k + k - 1, ay * k + k - 1), small.Get(ax, ay)) << size;
            }
        }
    }
}
