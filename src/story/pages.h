// pages.h: the intro, the credits roll, the game-over page and the how-to-play page.
#pragma once
#include "core/datafile.h"

void playIntro();
void showCredits();
void showGameOver();
// What the game is and how it is played, with the controls as bound: the title's attract loop
// shows it between its demos, 20 seconds or until a key, a button or a click.
void showHowToPlay();

extern const DataSchema INTRO_FILE;   // data/intro.txt
extern const DataSchema CREDITS_FILE; // data/credits.txt
