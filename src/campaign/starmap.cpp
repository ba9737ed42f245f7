// starmap.cpp: the planet files of the four star systems and the system map drawn from them:
// the sun, the orbits, the planets turning on them, and choosing a planet with the pointer.
#include "campaign/starmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <climits>
#include <cstring>
#include <iterator>

#include "campaign/basescreen.h"
#include "state/gamestate.h"
#include "core/draw.h"
#include "core/canvas.h"
#include "core/imagetables.h"
#include "core/glyphcolour.h"
#include "core/fatal.h"
#include "core/images.h"
#include "core/messages.h"
#include "core/datafile.h"
#include "core/package.h"
#include "core/sine.h"
#include "core/text.h"
#include "state/mission.h"

namespace {

const char* const planetFiles[SYSTEM_COUNT] = {
    "data/planets_spirit.dat",
    "data/planets_eyananth.dat",
    "data/planets_mordor.dat",
    "data/planets_sol.dat",
};

// The sun and the planets' pictures, by their place in the shared image table; a planet file
// names a picture by that place.
struct MapPicture {
    int index;
    const char* file;
};
constexpr MapPicture MAP_PICTURES[] = {
    {.index = 30, .file = "gfx/planet_sun.gif"},    {.index = 31, .file = "gfx/planet_green.gif"},
    {.index = 32, .file = "gfx/planet_blue.gif"},   {.index = 33, .file = "gfx/planet_red.gif"},
    {.index = 34, .file = "gfx/planet_orange.gif"},
};

// Where each planet was drawn by the last map, for a pointer aimed at it.
SDL_Rect drawnPlanets[PLANET_COUNT];
int drawnPlanetCount;

// Each planet's name as the map writes it under the planet, made again only when it changes.
struct PlanetLabel {
    SDL_Surface* image;
    char text[sizeof Planet::name];
    bool marked;
};
PlanetLabel planetLabels[PLANET_COUNT];

constexpr int NAME_GAP = 1; // between a planet and its name
constexpr int MARK_GAP = 3; // between a planet and its mission's corner marks
constexpr int MARK_ARM = 6; // the length of each arm of a corner mark
constexpr int MARK_WIDTH = 2;

constexpr int SUN_IMAGE = 30;
constexpr int SUN_X = 370;
constexpr int SUN_Y = 220;
constexpr int ORBIT_CENTRE_X = MAP_CENTRE_X;
constexpr int ORBIT_CENTRE_Y = MAP_CENTRE_Y;
constexpr int FIRST_ORBIT_RADIUS = 50;
constexpr int LAST_ORBIT_RADIUS = 299;
constexpr int ORBIT_GREY = 153;
constexpr int32_t OFF_MAP = -1;
constexpr float OUTWARD_SLOWDOWN = 0.75f;
constexpr int LINE_BUFFER = 512;

} // namespace

const DataField PLANET_FIELDS[] = {
    {"orbit", FIELD_INTEGER, INT_MIN, INT_MAX, "the map: its orbit's distance from the one before; -1 ends the map"},
    {"name", FIELD_WORD, 0, int(sizeof(Planet::name)) - 1, "the planet's name, one word; cut to fit"},
    {"image", FIELD_INTEGER, 0, SHARED_IMAGE_COUNT - 1, "the shared image of its picture; outside: none"},
    {"brief", FIELD_INTEGER, -128, 127, "comms: the conversation file (data/brief%d.txt) of its message"},
    {"row", FIELD_INTEGER, -128, 127, "comms: the message's row 0..3 in the list; -1 no message"},
    {"face", FIELD_WORD, 0, 511, "comms: the sender's face (FACE_RUZ...); the rest of its line is not read"},
    {"subject", FIELD_TEXT, 0, int(sizeof(Planet::subject)) - 1, "comms: the message's first line; cut to fit"},
    {"message", FIELD_TEXT, 0, int(sizeof(Planet::message)) - 1, "comms: its second line; cut to fit"},
};
const DataSchema PLANET_FILE = {
    "data/planets_<system>.dat", "a planet of the system",
    "the ten planets' orbit, name and image, one a line; then for each planet in order its brief, row and face on "
    "a line, its subject on the next, its message on the one after",
    PLANET_FIELDS, int(std::size(PLANET_FIELDS))};

namespace {

// Keeps what fits the field: names and message lines are cut, never run over.
template <size_t N> void copyText(char (&field)[N], const char* text) {
    const size_t length = std::min(std::strlen(text), N - 1);
    std::memcpy(field, text, length);
    field[length] = '\0';
}

enum PlanetField : int {
    FIELD_ORBIT,
    FIELD_NAME,
    FIELD_IMAGE,
    FIELD_BRIEF,
    FIELD_ROW,
    FIELD_FACE,
    FIELD_SUBJECT,
    FIELD_MESSAGE,
};

// A field the file must have: without it the planets cannot be read on.
void need(DataReader& file, FieldRead read) {
    if (read == READ_MISSING) endFatally(FATAL_BAD_DATA, file.lastProblem);
}

int readPlanetNumber(DataReader& file, PlanetField field) {
    int value = 0;
    need(file, readInteger(file, PLANET_FIELDS[field], value));
    return value;
}

// One whole line, to its end or its first carriage return.
template <size_t N> void readPlanetLine(DataReader& file, PlanetField field, char (&out)[N]) {
    char line[LINE_BUFFER];
    need(file, readText(file, PLANET_FIELDS[field], line, sizeof line));
    line[std::strcspn(line, "\r")] = '\0';
    copyText(out, line);
}

void readOrbits(DataReader& file) {
    for (Planet& planet : planets) {
        planet.orbit = readPlanetNumber(file, FIELD_ORBIT);
        char name[LINE_BUFFER];
        need(file, readWord(file, PLANET_FIELDS[FIELD_NAME], name, sizeof name));
        copyText(planet.name, name);
        // An index outside the image table leaves the planet without a picture.
        const int image = readPlanetNumber(file, FIELD_IMAGE);
        planet.image = image >= 0 && image < SHARED_IMAGE_COUNT ? imageTables.sharedImage[image] : nullptr;
    }
    skipLine(file);
}

void readMessages(DataReader& file) {
    for (Planet& planet : planets) {
        planet.briefNumber = int8_t(readPlanetNumber(file, FIELD_BRIEF));
        planet.messageRow = int8_t(readPlanetNumber(file, FIELD_ROW));
        char face[LINE_BUFFER];
        need(file, readWord(file, PLANET_FIELDS[FIELD_FACE], face, sizeof face));
        skipLine(file);
        planet.face = int8_t(findFaceIndex(face));
        readPlanetLine(file, FIELD_SUBJECT, planet.subject);
        readPlanetLine(file, FIELD_MESSAGE, planet.message);
    }
}

// Midpoint circle, straight into the display's pixels; with a damage mask only in its cells.
void drawOrbit(int radius, const DamageMask* damage) {
    SDL_Surface* screen = canvas.display;
    const uint32_t grey = SDL_MapRGB(screen->format, ORBIT_GREY, ORBIT_GREY, ORBIT_GREY);
    if (SDL_MUSTLOCK(screen) && SDL_LockSurface(screen) < 0) {
        std::fprintf(stderr, "Can't lock screen: %s\n", SDL_GetError());
        endFatally(FATAL_GRAPHICS, "");
    }
    int x = 0, y = radius, decision = 1 - radius;
    while (x <= y) {
        const int octant[8][2] = {{x, y}, {y, x}, {-x, y}, {-y, x}, {x, -y}, {y, -x}, {-x, -y}, {-y, -x}};
        for (const auto& p : octant) {
            const int px = ORBIT_CENTRE_X + p[0], py = ORBIT_CENTRE_Y + p[1];
            if (px < 0 || py < 0 || px >= screen->w || py >= screen->h) continue;
            if (!damage || damage->marked(px, py)) putPixel(screen, px, py, grey);
        }
        if (decision < 0) {
            decision += 2 * x + 3;
        } else {
            decision += 2 * (x - y) + 5;
            y--;
        }
        x++;
    }
    if (SDL_MUSTLOCK(screen)) SDL_UnlockSurface(screen);
}

void choosePlanet(int k) {
    const Planet& planet = planets[k];
    game.targetPlanet = int8_t(k);
    // In the first system there are no journeys: the player is there at once.
    if (game.system == SYSTEM_SPIRIT) {
        game.currentPlanet = int8_t(k);
        game.missionNumber = uint8_t(planet.missionId);
        copyText(game.currentPlanetName, planet.name);
    } else {
        copyText(game.targetPlanetName, planet.name);
    }
}

// Draws planet k on its orbit; true when it was chosen.
bool drawPlanet(int k, int radius, float a, float b) {
    const Planet& planet = planets[k];
    const int w = planet.image ? planet.image->w : 0;
    const int h = planet.image ? planet.image->h : 0;
    const int x = int(sine(a) * radius + ORBIT_CENTRE_X) - w / 2;
    const int y = int(cosine(b) * radius + ORBIT_CENTRE_Y) - h / 2;
    blitImage(planet.image, x, y, canvas.display);
    drawnPlanets[k] = {x, y, w, h};
    drawnPlanetCount = k + 1;
    if (!pointerHits(x, y, x + w, y + h)) return false;

    const int labelX = (SCREEN_WIDTH - GLYPH_ADVANCE * int(std::strlen(planet.name))) / 2;
    drawOutlinedText(planet.name, labelX, HOVER_LABEL_Y, GLYPH_WHITE, NO_WRAP, canvas.display);
    if (!selectHeld()) return false;
    choosePlanet(k);
    clearSelectInput();
    return true;
}

SDL_Surface* labelOf(int k, bool marked) {
    PlanetLabel& label = planetLabels[k];
    if (label.image && label.marked == marked && std::strcmp(label.text, planets[k].name) == 0) return label.image;
    if (label.image) SDL_FreeSurface(label.image);
    copyText(label.text, planets[k].name);
    label.marked = marked;
    label.image = makeOutlinedTextImage(label.text, marked ? GLYPH_YELLOW : GLYPH_WHITE);
    return label.image;
}

void fillMark(int x, int y, int w, int h) {
    SDL_Rect area = {.x = x, .y = y, .w = w, .h = h};
    SDL_FillRect(canvas.display, &area, canvas.colourYellow);
    addDirtyRect(x, y, w, h);
}

// Four yellow corners round a planet that has a mission for the player.
void markMission(const SDL_Rect& planet) {
    const int left = planet.x - MARK_GAP - MARK_WIDTH, right = planet.x + planet.w + MARK_GAP;
    const int top = planet.y - MARK_GAP - MARK_WIDTH, bottom = planet.y + planet.h + MARK_GAP;
    for (int x : {left, right})
        for (int y : {top, bottom}) {
            const int armX = x == left ? left : right + MARK_WIDTH - MARK_ARM;
            const int armY = y == top ? top : bottom + MARK_WIDTH - MARK_ARM;
            fillMark(armX, y, MARK_ARM, MARK_WIDTH);
            fillMark(x, armY, MARK_WIDTH, MARK_ARM);
        }
}

// After every orbit, so that none is drawn across a name.
void nameThePlanets() {
    for (int k = 0; k < drawnPlanetCount; k++) {
        const SDL_Rect& where = drawnPlanets[k];
        const bool marked = offersMission(planets[k]);
        if (marked) markMission(where);
        SDL_Surface* label = labelOf(k, marked);
        const int x = std::clamp(where.x + (where.w - label->w) / 2, 0, SCREEN_WIDTH - label->w);
        blitImage(label, x, where.y + where.h + NAME_GAP + (marked ? MARK_GAP + MARK_WIDTH : 0), canvas.display);
    }
}

} // namespace

bool offersMission(const Planet& planet) {
    return planet.missionState == PLANET_OPEN && planet.missionId >= 0 && planet.missionId < MISSION_COUNT;
}

bool mapPlanetRect(int planet, SDL_Rect& where) {
    if (planet < 0 || planet >= drawnPlanetCount) return false;
    where = drawnPlanets[planet];
    return true;
}

void loadMapPictures() {
    for (const MapPicture& picture : MAP_PICTURES)
        imageTables.sharedImage[picture.index] = decodePackedImage(picture.file);
}

int mapOrbitRadius(int planet) {
    int radius = FIRST_ORBIT_RADIUS;
    for (int k = 1; k <= planet; k++) {
        if (k >= PLANET_COUNT || planets[k].orbit == OFF_MAP) return -1;
        radius += planets[k].orbit;
        if (radius > LAST_ORBIT_RADIUS) return -1;
    }
    return planet >= 0 && planet < PLANET_COUNT ? radius : -1;
}

void readPlanetFile(FILE* in, const char* fileName) {
    DataReader file = openDataReader(in, fileName);
    readOrbits(file);
    readMessages(file);
}

void loadPlanets() {
    const int system = game.system >= 0 && game.system < SYSTEM_COUNT ? game.system : 0;
    const char* fileName = planetFiles[system];
    FILE* in = openPackageEntry(fileName, true);
    readPlanetFile(in, fileName);
    std::fclose(in);
}

int drawSystemMap(float a, float b, DamageMask* damage) {
    blitImage(imageTables.sharedImage[SUN_IMAGE], SUN_X, SUN_Y, canvas.display);
    int chosen = 0;
    drawnPlanetCount = 0;
    for (int k = 0; k < PLANET_COUNT; k++) {
        const int radius = mapOrbitRadius(k);
        if (radius < 0) break;
        a *= OUTWARD_SLOWDOWN;
        b *= OUTWARD_SLOWDOWN;
        // The planets drawn so far may lie under this orbit.
        if (damage) catchUpDamage(*damage);
        drawOrbit(radius, damage);
        if (drawPlanet(k, radius, a, b)) chosen = 1;
    }
    nameThePlanets();
    return chosen;
}

void resetStarmapState() {
    drawnPlanetCount = 0;
    for (PlanetLabel& label : planetLabels)
        if (label.image) SDL_FreeSurface(label.image);
    std::memset(planetLabels, 0, sizeof planetLabels);
}
