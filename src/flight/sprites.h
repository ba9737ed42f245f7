// sprites.h: the images of the current star system, with the class and weapon sprites pointed
// at them.
#pragma once

void prepareSystemImages(); // the image set of game.system, then the class and weapon sprites
void prepareTitleImages();  // the same without the red hit-flash copies: nothing is hit there
