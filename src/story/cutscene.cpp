// cutscene.cpp: the story scenes between chapters: ships crossing a backdrop while captioned
// lines with faces appear one after another, all described by one data file per scene.
#include "story/cutscene.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/input.h"
#include "core/datafile.h"
#include "core/package.h"
#include "flight/explosions.h"
#include "flight/fleet.h"
#include "state/mission.h"
#include "core/random.h"
#include "flight/objectlists.h"
#include "flight/sprites.h"
#include "core/images.h"
#include "core/text.h"

// Plays one numbered scene from start to finish. playCutscene blanks the screen, resets the alien
// slots and the captions, then has readCutsceneFile fill them from the package before its frame
// loop begins. The actors borrow the flight's alien slots and its scroll velocity, so a scene
// overwrites both. Each frame moves the actors and steps the caption timeline; the loop ends when
// the captions run out or the player skips. The defaults must be in place before the file is read,
// because a short or absent file leaves them standing.
constexpr int ACTOR_VALUE_RANGE = 10000; // beyond it no actor is seen, and the arithmetic of a wrap fails
constexpr int SCROLL_MOST = 50;
// The order matters: CutsceneField indexes this table by position, so an entry added or moved here
// needs the same change there.
const DataField CUTSCENE_FIELDS[] = {
    {"backdrop", FIELD_WORD, 0, PACKAGE_NAME_FIELD - 1, "the picture behind the scene, by its name in the package"},
    {"scroll x", FIELD_NUMBER, -SCROLL_MOST, SCROLL_MOST, "the stars' drift in pixels a frame; kept within the range"},
    {"scroll y", FIELD_NUMBER, -SCROLL_MOST, SCROLL_MOST, "likewise"},
    {"slot", FIELD_INTEGER, 0, ALIEN_SLOT_COUNT - 1, "an actor: the alien slot it takes"},
    {"image", FIELD_INTEGER, -1, CRAFT_IMAGE_COUNT - 1, "its craft image; -1 no actor on this line"},
    {"x", FIELD_NUMBER, -ACTOR_VALUE_RANGE, ACTOR_VALUE_RANGE, "where it starts; negative: at random below the value"},
    {"y", FIELD_NUMBER, -ACTOR_VALUE_RANGE, ACTOR_VALUE_RANGE, "likewise"},
    {"speed", FIELD_NUMBER, -ACTOR_VALUE_RANGE, ACTOR_VALUE_RANGE, "pixels a frame; negative: at random, 1..the value"},
    {"face", FIELD_WORD, 0, 63, "a caption: who speaks (FACE_RUZ...), the first word of its line"},
    {"caption", FIELD_TEXT, 0, CUTSCENE_CAPTION_SIZE - 1,
     "what is said, the rest of the line; @none@ ends the captions"},
};
const DataSchema CUTSCENE_FILE = {
    "data/cutscene%d.dat", "a scene: its backdrop and scroll, then its actors, a line each, then its captions",
    "the backdrop and the two scrolls first; up to 15 actor lines of slot, image, x, y and speed; then up to the "
    "captions' count of caption lines, to the file's end",
    CUTSCENE_FIELDS, int(std::size(CUTSCENE_FIELDS))};

namespace {

constexpr int ACTOR_LINES = 15;
constexpr int ACTOR_SLOTS = 15; // only slots 0..14 move and are drawn
constexpr int CAPTION_Y = 500;
constexpr int FIRST_CAPTION_FRAMES = 240;
constexpr int CAPTION_FRAMES = 420;
constexpr int CAPTION_GAP_FRAMES = 120;
// Past this x an actor re-enters at -50, at a random height.
constexpr float WRAP_AROUND_X = 850.0f;
constexpr char NO_CAPTION[] = "@none@";
// Positions and speeds a scene may give: far off the screen either way, and whole numbers of
// pixels that a float turns into an int without overflow.
constexpr char SKIP_PROMPT[] = "PRESS ESCAPE (PAD: BACK) TO SKIP";

CutsceneCaption captions[CUTSCENE_CAPTION_COUNT];
// Owned here, one box at a time; null while no caption has been built.
SDL_Surface* captionBox = nullptr;

// Clearing the pointer makes a second call harmless, so both the next caption and the scene's end
// can call this.
void releaseCaptionBox() {
    if (captionBox) SDL_FreeSurface(captionBox);
    captionBox = nullptr;
}

void resetCutscene() {
    releaseCaptionBox();
    std::memset(captions, 0, sizeof captions);
}

// A value below zero asks for a random one: x and y below |value|, speed 1..|value|.
float randomised(float value, bool isSpeed) {
    // The fraction is dropped: a speed of -6.8 gives a limit of 6 and so a speed from 1 to 6. The
    // speed test is against -1 rather than 0 so that the limit is at least 1.
    int limit = std::abs(int(value));
    if (isSpeed) return value <= -1.0f ? float(1 + randomMod(limit)) : value;
    return value < 0.0f ? float(randomMod(limit)) : value;
}

// NaN, which fails every comparison, makes a still scene.
float scrollWithin(float velocity) {
    // The NaN test comes first because clamping works by comparison. A velocity of 80 becomes 50.
    return std::isnan(velocity) ? 0.0f : clampFloat(velocity, -float(SCROLL_MOST), float(SCROLL_MOST));
}

// Positions in CUTSCENE_FIELDS. X, y and speed must stay consecutive, since readActorNumbers
// reaches them by adding 0, 1 and 2 to FIELD_ACTOR_X.
enum CutsceneField : int {
    FIELD_BACKDROP,
    FIELD_SCROLL_X,
    FIELD_SCROLL_Y,
    FIELD_ACTOR_SLOT,
    FIELD_ACTOR_IMAGE,
    FIELD_ACTOR_X,
    FIELD_ACTOR_Y,
    FIELD_ACTOR_SPEED,
    FIELD_CAPTION_FACE,
    FIELD_CAPTION_TEXT,
};

const DataField& cutsceneField(CutsceneField field) { return CUTSCENE_FILE.fields[field]; }

// Each of a line's numbers, and the line as read: one line told for the whole of a bad one.
bool readActorNumbers(DataReader& file, int& slot, int& image, float (&place)[3], bool& inRange) {
    // Silences the reader's own messages so that readActors can report the whole line once; it
    // must be switched back on before returning.
    file.quiet = true;
    FieldRead read = readInteger(file, cutsceneField(FIELD_ACTOR_SLOT), slot);
    if (read != READ_MISSING) read = readInteger(file, cutsceneField(FIELD_ACTOR_IMAGE), image);
    inRange = true;
    for (int i = 0; i < 3 && read != READ_MISSING; i++) {
        read = readNumber(file, cutsceneField(CutsceneField(FIELD_ACTOR_X + i)), place[i]);
        // Covers only x, y and speed; the caller checks slot and image itself. Reading carries on
        // after a bad value so that the rest of the line is still consumed.
        inRange = inRange && read == READ_OK;
    }
    file.quiet = false;
    return read != READ_MISSING;
}

void readActors(DataReader& file) {
    for (int line = 0; line < ACTOR_LINES; ++line) {
        int slot = -1, image = -1;
        float place[3] = {0, 0, 0};
        bool inRange = true;
        skipSpaces(file);
        // Taken after the spaces are skipped, so a message names the line the actor starts on and
        // not the one reached after reading it.
        const int at = file.line;
        // A missing number ends the actor lines without a message, which lets a file have fewer
        // than fifteen and go on to its captions.
        if (!readActorNumbers(file, slot, image, place, inRange)) return;
        char what[160];
        if (!inRange) {
            std::snprintf(what, sizeof what, "actor skipped: x %g, y %g, speed %g", double(place[0]), double(place[1]),
                          double(place[2]));
            tellProblem(file, what, at);
            continue;
        }
        // The random values are drawn before the image is checked, so a line with image -1 still
        // advances the random sequence.
        const float x = randomised(place[0], false);
        const float y = randomised(place[1], false);
        const float dx = randomised(place[2], true);
        if (image < 0) continue;
        // Both values index arrays below, so this test has to come before the slot is touched.
        if (slot < 0 || slot >= ALIEN_SLOT_COUNT || image >= CRAFT_IMAGE_COUNT) {
            std::snprintf(what, sizeof what, "actor skipped: slot %d, image %d", slot, image);
            tellProblem(file, what, at);
            continue;
        }
        // A later line with the same slot replaces the earlier actor's place, speed and image.
        Craft& actor = aliens[slot];
        actor.active = 1;
        actor.x = x;
        actor.y = y;
        actor.dx = dx;
        actor.sprite[0] = imageTables.craftImage[image];
    }
}

void buildCaptionBox(const CutsceneCaption& caption) {
    releaseCaptionBox();
    // A face of -1 gives a box without a picture.
    SDL_Surface* face = caption.face >= 0 ? imageTables.sharedImage[caption.face] : nullptr;
    captionBox = makeFacedTextBox(face, caption.text);
}

void releaseSceneImages() {
    freeGraphics();
    resetLists();
}

void moveAndDrawActors() {
    for (int slot = 0; slot < ACTOR_SLOTS; ++slot) {
        Craft& actor = aliens[slot];
        if (!actor.active || !actor.sprite[0]) continue;
        emitEngineFlame(actor);
        // The drift adds to the actor's own speed: 3 with a scroll of -0.5 moves 2.5 pixels a
        // frame, so the 900 pixels from -50 to 850 take about 360 frames. Only the right edge
        // wraps.
        actor.x += actor.dx + engine.scrollVelocityX;
        blitImage(actor.sprite[0], int(actor.x), int(actor.y), canvas.display);
        if (actor.x > WRAP_AROUND_X) {
            actor.x = -50;
            actor.y = float(randomMod(560));
        }
    }
}

// One step of the caption timeline; false once the captions have run out.
bool advanceCaptions(int& countdown, bool& showing, int& index) {
    // With index -1 and a countdown of 240, the first caption appears on the 240th call, stays for
    // 420 frames, and the second follows after a gap of 120. The last caption's gap also runs out
    // before the scene ends.
    if (--countdown > 0) return true;
    if (showing) {
        showing = false;
        countdown = CAPTION_GAP_FRAMES;
        return true;
    }
    ++index;
    // An empty text marks the end, so the entries after the last caption read must have been
    // cleared.
    if (index >= CUTSCENE_CAPTION_COUNT || captions[index].text[0] == 0) return false;
    buildCaptionBox(captions[index]);
    showing = true;
    countdown = CAPTION_FRAMES;
    return true;
}

} // namespace

// Returns the number of captions stored and leaves the entries beyond it untouched. The closing
// "@none@" is compared with the text, so its line needs a face word before it too.
int readCutsceneCaptions(DataReader& file, CutsceneCaption (&into)[CUTSCENE_CAPTION_COUNT]) {
    for (int k = 0; k < CUTSCENE_CAPTION_COUNT; ++k) {
        char faceName[64] = "";
        char text[CUTSCENE_CAPTION_SIZE] = "";
        file.quiet = true; // the captions end with the file
        const FieldRead face = readWord(file, cutsceneField(FIELD_CAPTION_FACE), faceName, sizeof faceName);
        file.quiet = false;
        if (face == READ_MISSING) return k;
        // The one character after the face is its separator, whatever it is.
        if (file.in && std::fgetc(file.in) == '\n') file.line++;
        readText(file, cutsceneField(FIELD_CAPTION_TEXT), text, sizeof text); // a longer caption is cut
        if (std::strcmp(text, NO_CAPTION) == 0) return k;
        into[k].face = findFaceIndex(faceName);
        std::snprintf(into[k].text, sizeof into[k].text, "%s", text);
    }
    return CUTSCENE_CAPTION_COUNT;
}

int readCutsceneCaptions(FILE* in, CutsceneCaption (&into)[CUTSCENE_CAPTION_COUNT]) {
    DataReader file = openDataReader(in, "cutscene file");
    return readCutsceneCaptions(file, into);
}

void readCutsceneFile(int number) {
    char name[64];
    std::snprintf(name, sizeof name, CUTSCENE_FILE.file, number);
    // Without the file the scene keeps its default scroll and has no captions, so it ends after
    // the first countdown.
    FILE* in = openPackageEntry(name, true);
    if (!in) return;
    DataReader file = openDataReader(in, name);
    char backdropName[PACKAGE_NAME_FIELD] = "";
    if (readWord(file, cutsceneField(FIELD_BACKDROP), backdropName, sizeof backdropName) != READ_MISSING)
        replaceBackdrop(backdropName);
    // A file without its two velocities keeps the default the cutscene set.
    float scrollX, scrollY;
    // Both velocities must be present for either to be used; if the first is missing, the second
    // is not read.
    if (readNumber(file, cutsceneField(FIELD_SCROLL_X), scrollX) != READ_MISSING &&
        readNumber(file, cutsceneField(FIELD_SCROLL_Y), scrollY) != READ_MISSING) {
        engine.scrollVelocityX = scrollWithin(scrollX);
        engine.scrollVelocityY = scrollWithin(scrollY);
    }
    readActors(file);
    readCutsceneCaptions(file, captions);
    closeDataReader(file);
}

void playCutscene(int number) {
    engine.screen = SCREEN_CUTSCENE;
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    showFrame();
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    platformDelay(1000);

    releaseAction(ACTION_CHOOSE);
    engine.keyHeld[KEY_SPACE] = 0;
    // Default drift, set before the file is read because the file may replace it.
    engine.scrollVelocityX = -0.5f;
    engine.scrollVelocityY = 0;
    discardDirtyRects();
    releaseSceneImages();
    prepareSystemImages();

    for (Craft& slot : aliens) {
        slot = craftOfClass(craftClasses[0]);
        slot.active = 0;
        slot.facing = 0;
        // Each slot points at itself, so neither pointer is left on another craft.
        slot.owner = slot.target = &slot;
    }
    for (CutsceneCaption& caption : captions) caption = {.face = -1, .text = ""};
    readCutsceneFile(number);
    // Runs after the file is read because the flame's position comes from the sprite's size: the
    // right edge, half way down.
    for (Craft& slot : aliens) {
        if (!slot.sprite[0]) continue;
        slot.flameX = slot.sprite[0]->w;
        slot.flameY = slot.sprite[0]->h / 2;
    }

    // The whole backdrop is drawn once; the loop then restores only the areas that were drawn
    // over.
    SDL_BlitSurface(canvas.backdrop, nullptr, canvas.display, nullptr);
    drainInput();

    int countdown = FIRST_CAPTION_FRAMES;
    bool showing = false;
    int index = -1;
    SDL_Surface* prompt = makePromptImage(SKIP_PROMPT);
    uint32_t frameStart = platformTicks();
    for (;;) {
        // Shows the frame drawn on the previous pass, then wipes its moving parts before the next
        // is drawn. The later drawing order puts the caption and prompt over the ships.
        showFrame();
        restoreDirtyRects();
        pollInput();
        drawStars();
        updateExplosions();
        moveAndDrawActors();
        if (!advanceCaptions(countdown, showing, index)) break;
        if (showing) blitImage(captionBox, (SCREEN_WIDTH - FACED_BOX_WIDTH) / 2, CAPTION_Y, canvas.display);
        drawPrompt(prompt);
        paceFrame(frameStart);
        if (engine.keyHeld[KEY_ESCAPE] || engine.buttonHeld[PAD_BACK] || takeMouseReport().clicked) break;
    }

    SDL_FreeSurface(prompt);
    discardDirtyRects();
    releaseSceneImages();
    // Needed here as well, since a skip can leave the loop while a caption is still up.
    releaseCaptionBox();
    SDL_FillRect(canvas.display, nullptr, canvas.colourBlack);
    showFrame();
}

void resetCutsceneState() { resetCutscene(); }
