// pages.h: the intro, the credits roll and the game-over page.
#pragma once

void playIntro();
void showCredits();
void showGameOver();
