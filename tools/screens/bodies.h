// bodies.h: lit spheres for planets, moons and suns, shared by the backgrounds and the map.
#pragma once
#include <cstdint>

#include "canvas.h"

enum BodyKind { BODY_ROCK, BODY_BANDS, BODY_ICE, BODY_LAVA, BODY_STAR, BODY_DARK_STAR };

struct Body {
    float x = 0, y = 0, radius = 10;
    Rgb dark, light;        // surface colours, low and high ground
    Rgb atmosphere;         // rim glow; black for none
    float lightAngle = 200; // degrees, the screen direction the light comes from
    BodyKind kind = BODY_ROCK;
    uint32_t seed = 1;
    float ringInner = 0, ringOuter = 0, ringTilt = 0.25f; // ring radii as multiples of radius
    Rgb ringColour;
    float ambient = 0.04f; // how much of the night side still shows
    float lightZ = 0.25f;  // how much of the light comes from the viewer's side
};

void paintBody(Canvas& c, const Body& b);
