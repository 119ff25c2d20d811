// Sprite pictures are painted once, on first use, and unknown names find nothing.

#include <gtest/gtest.h>

#include "engine/render/sprite_art.h"

TEST(SpriteArt, PaintsOnFirstUseOnlyAndKnowsItsNames) {
    engine::SpriteArt art;
    int painted = 0;
    art.add("ui/dot", [&] {
        ++painted;
        return engine::SpritePixels{1, 1, {255, 255, 255, 255}, 0};
    });
    EXPECT_TRUE(art.contains("ui/dot"));
    EXPECT_EQ(painted, 0);
    const engine::SpritePixels* a = art.find("ui/dot");
    const engine::SpritePixels* b = art.find("ui/dot");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_EQ(painted, 1);
    EXPECT_EQ(a->rgba.size(), 4u);
    EXPECT_EQ(art.find("ui/none"), nullptr);
    EXPECT_FALSE(art.contains("ui/none"));
    EXPECT_EQ(art.names(), std::vector<std::string>{"ui/dot"});
}
