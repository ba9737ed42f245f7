// effects.h: the flight images that code draws better than a grid: explosions, smoke,
// flames, glowing shots, the target arrows and marker, the tow link and asteroids.
#pragma once
#include "canvas.h"
#include "craftart.h"
#include <string>
#include <vector>

struct NamedImage {
    std::string name; // file name under gfx/, without ".png"
    Canvas image;
};

std::vector<NamedImage> drawExplosionFrames(); // hits, fireballs, smoke, flames, fumes
std::vector<NamedImage> drawShotGlows();       // every glowing projectile, friendly and enemy
std::vector<NamedImage> drawHudMarks();        // the eight arrows, the marker, the tow link

// A rock of roughly w x h, lit from the upper left, in the palette's R (rock), r (dark) and
// L (ice, ember or mineral glints) colours.
Canvas drawAsteroid(int w, int h, uint32_t seed, const Palette& pal);

// Tiny 3x5 lettering for the marker and the contact sheet labels.
void drawTinyText(Canvas& c, int x, int y, const std::string& text, Rgb colour);
