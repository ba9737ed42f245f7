// Build-level checks that the shared records keep their stored sizes.
#include <gtest/gtest.h>
#include "campaign/gamestate.h"

TEST(StoredLayouts, GameStateIsTheSaveFileSize) { EXPECT_EQ(sizeof(GameState), 476u); }
