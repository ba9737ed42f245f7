// random_test.cpp: the game's generator draws exactly what the C library's would, seed for
// seed, and what others draw from rand() meanwhile does not move it.
#include <gtest/gtest.h>
#include <cstdlib>
#include <vector>
#include "core/random.h"

TEST(GameRandom, DrawsTheCLibrarysSequenceFromAStateOfItsOwn) {
    for (unsigned seed : {0u, 1u, 7u, 12345u, 1766300000u, 0x80000000u, 0xffffffffu}) {
        std::srand(seed);
        std::vector<int> expected(5000);
        for (int& value : expected) value = std::rand();
        seedRandom(seed);
        for (size_t draw = 0; draw < expected.size(); draw++) {
            if (draw % 7 == 0) (void)std::rand(); // the music player, say
            ASSERT_EQ(nextRandom(), expected[draw]) << "seed " << seed << ", draw " << draw;
        }
    }
}
