// planets.cpp: the sun and the four planet pictures of the system map.
#include <algorithm>
#include <map>

#include "bodies.h"
#include "imagefiles.h"
#include "screens.h"

namespace {
constexpr int kPlanetScale = 4;
// Halo light this dim becomes the transparent black around the picture.
constexpr float kHaloCut = 14;

const std::map<std::string, BodyKind> kKinds = {
    {"rock", BODY_ROCK}, {"bands", BODY_BANDS}, {"ice", BODY_ICE}, {"star", BODY_STAR}};

bool paintPlanet(const std::vector<std::string>& l, const Paths& paths) {
    int size = std::stoi(l.at(2));
    Canvas c(size * kPlanetScale, size * kPlanetScale, {}, 0);
    Body b;
    b.x = b.y = size * kPlanetScale * 0.5f;
    b.radius = std::stof(l.at(3)) * kPlanetScale;
    b.dark = hexColour(l.at(4));
    b.light = hexColour(l.at(5));
    b.atmosphere = hexColour(l.at(6));
    b.lightAngle = std::stof(l.at(7));
    auto kind = kKinds.find(l.at(8));
    b.kind = kind == kKinds.end() ? BODY_ROCK : kind->second;
    b.seed = static_cast<uint32_t>(std::stoul(l.at(9)));
    // The map is read, not admired: light them mostly from the front.
    b.ambient = 0.14f;
    b.lightZ = 0.6f;
    if (l.size() > 10) {
        b.ringInner = 1.25f;
        b.ringOuter = 1.55f;
        b.ringTilt = 0.3f;
        b.ringColour = hexColour(l.at(10));
    }
    if (b.kind == BODY_STAR) {
        glow(c, b.x, b.y, b.radius * 1.55f, b.atmosphere * (1 / 255.0f), 900);
    }
    paintBody(c, b);
    // Reduced by plain averaging: the disc is covered by its shape, the halo by its light.
    Canvas small(size, size, {}, 0);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Rgb sum;
            float cover = 0;
            for (int j = 0; j < kPlanetScale; ++j)
                for (int i = 0; i < kPlanetScale; ++i) {
                    Rgb p = c.get(x * kPlanetScale + i, y * kPlanetScale + j);
                    sum = sum + Rgb{std::min(p.r, 255.0f), std::min(p.g, 255.0f), std::min(p.b, 255.0f)};
                    cover += c.cover[static_cast<size_t>(y * kPlanetScale + j) * c.w + x * kPlanetScale + i];
                }
            Rgb p = sum * (1.0f / (kPlanetScale * kPlanetScale));
            small.at(x, y) = p;
            small.coverAt(x, y) =
                (cover / (kPlanetScale * kPlanetScale) >= 0.5f || (p.r + p.g + p.b) / 3 >= kHaloCut) ? 1.0f : 0.0f;
        }
    return saveGif(small, paths.out(l.at(1)));
}
} // namespace

bool makePlanets(const Paths& paths) {
    int made = 0;
    for (const std::string& line : readAuthoredLines(paths.in("planets.txt"))) {
        std::vector<std::string> w = splitWords(line);
        if (w.empty() || w[0] != "planet") continue;
        if (!paintPlanet(w, paths)) return false;
        ++made;
    }
    return made == 5;
}
