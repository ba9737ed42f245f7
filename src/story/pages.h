// pages.h: the intro, the credits roll and the game-over page.
#pragma once
#include "core/datafile.h"

void playIntro();
void showCredits();
void showGameOver();

extern const DataSchema INTRO_FILE;   // data/intro.txt
extern const DataSchema CREDITS_FILE; // data/credits.txt
