// player.h: the player's ship: set-up, steering, firing, death.
#pragma once

void setUpPlayer();
void updatePlayer();
