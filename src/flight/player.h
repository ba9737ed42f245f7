// player.h: the player's ship: set-up, steering, firing, death.
#pragma once

void setUpPlayer();
void updatePlayer();
void resetPlayerState(); // the autofire's latch, as a freshly loaded program has it
