// craftart.h: craft drawn from authored shapes. A source file describes each craft as a grid
// of material letters (or filled shapes); the painter then shades every material in the
// palette of a star system, adds the outline and the cockpit glints.
#pragma once
#include "canvas.h"
#include <map>
#include <string>
#include <vector>

enum class Shading { Metal, Glass, Glow, Flat };

struct Material {
    Shading shading = Shading::Metal;
    Rgb base;
};

struct Palette {
    Rgb outline{18, 16, 30};
    bool hasOutline = false;
    std::map<char, Material> materials;
};

// One craft's shape: a letter per pixel, '.' for space.
struct Shape {
    std::string name;
    int width = 0, height = 0;
    std::vector<char> cells;
    std::vector<std::string> paletteNames;
    Palette local; // the craft's own colours, which no system paint overrides
    char at(int x, int y) const {
        return (x >= 0 && y >= 0 && x < width && y < height) ? cells[static_cast<size_t>(y) * width + x] : '.';
    }
    void set(int x, int y, char m) {
        if (x >= 0 && y >= 0 && x < width && y < height) cells[static_cast<size_t>(y) * width + x] = m;
    }
};

struct ArtLibrary {
    std::map<std::string, Palette> palettes;
    std::map<std::string, Shape> shapes;
};

// Reads every "palette" and "craft" block of one source file; false with a message on error.
bool readArtFile(const std::string& path, ArtLibrary& lib, std::string& error);

// The palette a craft is painted with: its own palettes, then the given system paints, then
// its local colours, each later one overriding.
Palette resolvePalette(const ArtLibrary& lib, const Shape& shape, const std::vector<std::string>& paints,
                       std::string& error);

// Shades the shape; the result is one pixel larger on every side for the outline.
Canvas paintShape(const Shape& shape, const Palette& palette);

// A burnt and broken copy of a painted craft, for wrecks.
Canvas wreckCanvas(const Canvas& painted, uint32_t seed);
