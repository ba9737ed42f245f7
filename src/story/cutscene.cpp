// cutscene.cpp: the story scenes between chapters: ships crossing a backdrop while captioned
// lines with faces appear one after another, all described by one data file per scene.
#include "story/cutscene.h"
#include <cmath>
#include <cstdio>
#include <cstring>
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/messages.h"
#include "core/input.h"
#include "core/package.h"
#include "flight/explosions.h"
#include "flight/fleet.h"
#include "state/mission.h"
#include "core/random.h"
#include "flight/objectlists.h"
#include "flight/sprites.h"
#include "core/images.h"
#include "core/text.h"

namespace {

constexpr int ACTOR_LINES = 15;
constexpr int ACTOR_SLOTS = 15; // only slots 0..14 move and are drawn
constexpr int CAPTION_Y = 500;
constexpr int FIRST_CAPTION_FRAMES = 240;
constexpr int CAPTION_FRAMES = 420;
constexpr int CAPTION_GAP_FRAMES = 120;
constexpr float WRAP_AROUND_X = 850.0f;
constexpr char NO_CAPTION[] = "@none@";
// Positions and speeds a scene may give: far off the screen either way, and whole numbers of
// pixels that a float turns into an int without overflow.
constexpr float ACTOR_VALUE_MOST = 10000.0f;
constexpr float SCROLL_MOST = 50.0f;
constexpr char SKIP_PROMPT[] = "PRESS ESCAPE (PAD: BACK) TO SKIP";

CutsceneCaption captions[CUTSCENE_CAPTION_COUNT];
SDL_Surface* captionBox = nullptr;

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
    int limit = std::abs(int(value));
    if (isSpeed) return value <= -1.0f ? float(1 + randomMod(limit)) : value;
    return value < 0.0f ? float(randomMod(limit)) : value;
}

// NaN, which fails every comparison, makes a still scene.
float scrollWithin(float velocity) {
    return std::isnan(velocity) ? 0.0f : clampFloat(velocity, -SCROLL_MOST, SCROLL_MOST);
}

void readActors(FILE* file, int number) {
    for (int line = 0; line < ACTOR_LINES; ++line) {
        int slot = -1, image = -1;
        float x = 0, y = 0, dx = 0;
        if (std::fscanf(file, "%d %d %f %f %f", &slot, &image, &x, &y, &dx) != 5) return;
        if (!(std::fabs(x) <= ACTOR_VALUE_MOST && std::fabs(y) <= ACTOR_VALUE_MOST &&
              std::fabs(dx) <= ACTOR_VALUE_MOST)) {
            std::fprintf(stderr, "CUTSCENE: [data/cutscene%d.dat] actor line %d skipped: x %g, y %g, speed %g\n",
                         number, line + 1, double(x), double(y), double(dx));
            continue;
        }
        x = randomised(x, false);
        y = randomised(y, false);
        dx = randomised(dx, true);
        if (image < 0) continue;
        if (slot < 0 || slot >= ALIEN_SLOT_COUNT || image >= CRAFT_IMAGE_COUNT) {
            std::fprintf(stderr, "CUTSCENE: [data/cutscene%d.dat] actor line %d skipped: slot %d, image %d\n", number,
                         line + 1, slot, image);
            continue;
        }
        Craft& actor = aliens[slot];
        actor.active = 1;
        actor.x = x;
        actor.y = y;
        actor.dx = dx;
        actor.sprite[0] = engine.craftImage[image];
    }
}

void buildCaptionBox(const CutsceneCaption& caption) {
    releaseCaptionBox();
    SDL_Surface* face = caption.face >= 0 ? engine.sharedImage[caption.face] : nullptr;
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
        actor.x += actor.dx + engine.scrollVelocityX;
        blitImage(actor.sprite[0], int(actor.x), int(actor.y), engine.display);
        if (actor.x > WRAP_AROUND_X) {
            actor.x = -50;
            actor.y = float(randomMod(560));
        }
    }
}

// One step of the caption timeline; false once the captions have run out.
bool advanceCaptions(int& countdown, bool& showing, int& index) {
    if (--countdown > 0) return true;
    if (showing) {
        showing = false;
        countdown = CAPTION_GAP_FRAMES;
        return true;
    }
    ++index;
    if (index >= CUTSCENE_CAPTION_COUNT || captions[index].text[0] == 0) return false;
    buildCaptionBox(captions[index]);
    showing = true;
    countdown = CAPTION_FRAMES;
    return true;
}

} // namespace

int readCutsceneCaptions(FILE* file, CutsceneCaption (&into)[CUTSCENE_CAPTION_COUNT]) {
    for (int k = 0; k < CUTSCENE_CAPTION_COUNT; ++k) {
        char faceName[64] = "";
        char text[CUTSCENE_CAPTION_SIZE] = "";
        if (std::fscanf(file, "%63s%*c", faceName) != 1) return k;
        if (std::fscanf(file, "%255[^\n]", text) != 1) text[0] = 0;
        int rest;
        while ((rest = std::fgetc(file)) != EOF && rest != '\n') {} // a longer caption is cut
        if (std::strcmp(text, NO_CAPTION) == 0) return k;
        into[k].face = findFaceIndex(faceName);
        std::snprintf(into[k].text, sizeof into[k].text, "%s", text);
    }
    return CUTSCENE_CAPTION_COUNT;
}

void readCutsceneFile(int number) {
    char name[64];
    std::snprintf(name, sizeof name, "data/cutscene%d.dat", number);
    FILE* file = openPackageEntry(name, true);
    if (!file) return;
    char backdropName[PACKAGE_NAME_FIELD] = "";
    if (std::fscanf(file, "%55s", backdropName) == 1) replaceBackdrop(backdropName);
    // A file without its two velocities keeps the default the cutscene set.
    float scrollX, scrollY;
    if (std::fscanf(file, "%f %f", &scrollX, &scrollY) == 2) {
        engine.scrollVelocityX = scrollWithin(scrollX);
        engine.scrollVelocityY = scrollWithin(scrollY);
    }
    readActors(file, number);
    readCutsceneCaptions(file, captions);
    std::fclose(file);
}

void playCutscene(int number) {
    engine.screen = SCREEN_CUTSCENE;
    SDL_FillRect(engine.display, nullptr, engine.colourBlack);
    showFrame();
    SDL_FillRect(engine.display, nullptr, engine.colourBlack);
    platformDelay(1000);

    releaseAction(ACTION_CHOOSE);
    engine.keyHeld[KEY_SPACE] = 0;
    engine.scrollVelocityX = -0.5f;
    engine.scrollVelocityY = 0;
    discardDirtyRects();
    releaseSceneImages();
    prepareSystemImages();

    for (Craft& slot : aliens) {
        slot = craftClasses[0];
        slot.active = 0;
        slot.facing = 0;
        slot.owner = slot.target = &slot;
    }
    for (CutsceneCaption& caption : captions) caption = {.face = -1, .text = ""};
    readCutsceneFile(number);
    for (Craft& slot : aliens) {
        if (!slot.sprite[0]) continue;
        slot.flameX = slot.sprite[0]->w;
        slot.flameY = slot.sprite[0]->h / 2;
    }

    SDL_BlitSurface(engine.backdrop, nullptr, engine.display, nullptr);
    drainInput();

    int countdown = FIRST_CAPTION_FRAMES;
    bool showing = false;
    int index = -1;
    SDL_Surface* prompt = makePromptImage(SKIP_PROMPT);
    uint32_t frameStart = platformTicks();
    for (;;) {
        showFrame();
        restoreDirtyRects();
        pollInput();
        drawStars();
        updateExplosions();
        moveAndDrawActors();
        if (!advanceCaptions(countdown, showing, index)) break;
        if (showing) blitImage(captionBox, (SCREEN_WIDTH - FACED_BOX_WIDTH) / 2, CAPTION_Y, engine.display);
        drawPrompt(prompt);
        paceFrame(frameStart);
        if (engine.keyHeld[KEY_ESCAPE] || engine.buttonHeld[PAD_BACK] || takeMouseReport().clicked) break;
    }

    SDL_FreeSurface(prompt);
    discardDirtyRects();
    releaseSceneImages();
    releaseCaptionBox();
    SDL_FillRect(engine.display, nullptr, engine.colourBlack);
    showFrame();
}

void resetCutsceneState() { resetCutscene(); }
