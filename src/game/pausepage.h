// pausepage.h: the pause over the frozen flight: its notice, and the one question asked before the
// mission is abandoned, since abandoning ends the game.
#pragma once
#include <cstdint>

void drawPauseNotice(); // on the frame the pause begins; the question leaves it showing
// "Abandon the mission? This ends the game", YES or NO, until one is chosen: keys, pad or mouse.
// Its frames are paced from frameStart; true when the answer is yes.
bool abandonConfirmed(uint32_t& frameStart);
