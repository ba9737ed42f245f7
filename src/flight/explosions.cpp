// explosions.cpp: explosion animations, engine flames, debris bursts, towed cargo pods and mines.
#include "flight/explosions.h"
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/messages.h"
#include "flight/weapons.h"
#include "core/random.h"
#include "flight/objectlists.h"

// Runs the short-lived effects of a flight. Explosions and debris are heap nodes in singly linked
// lists whose head is a placeholder, so the update loops look at previous->next and unlink the
// first node like any other. A piece of debris has no picture here: its update leaves a trail of
// explosions, which updateExplosions scrolls, draws, ages and frees. Cargo pods sit in a fixed
// array and point to the craft that tows them; once that craft is inactive, updateCargo turns the
// pod into a pickup or a freed wingman.
constexpr int EXPLOSION_LIFE = 28;
// A quarter of the life: the timer falls from 28, the image steps on at 21, 14 and 7, and the node
// goes at 0, so each of the four images is drawn for 7 frames.
constexpr int EXPLOSION_FRAME_TIME = 7;
constexpr int IMAGE_CARGO_POD = 32;
constexpr int IMAGE_TOW_LINK = 30;
constexpr int CRAFT_IMAGE_PRISONER_POD = 20;
constexpr int TOW_REACH = 50;
constexpr int TOW_LINKS = 10;
constexpr int CARGO_DROP_LIFE = 600;

void makeExplosion(float x, float y, ExplosionKind kind) {
    Explosion* explosion = new Explosion{};
    explosion->active = 1;
    explosion->image = int8_t(kind);
    explosion->sprite = kind >= 0 && kind < SHARED_IMAGE_COUNT ? imageTables.sharedImage[kind] : nullptr;
    explosion->x = x;
    explosion->y = y;
    explosion->timer = EXPLOSION_LIFE;
    appendNode(lists.explosionTail, explosion);
}

void emitEngineFlame(Craft& craft) {
    if (randomMod(2) != 0) return;
    float y = craft.y + craft.flameY + randomBetween(-3, 3);
    // With facing 0 the flame sits at the craft's left edge, with facing 1 at flameX, which
    // attachClassSprites sets to the image's width in the templates.
    makeExplosion(craft.x + craft.flameX * craft.facing, y, EXPLOSION_FLAME);
}

static void drawIfOnScreen(SDL_Surface* image, int x, int y) {
    if (image && overlapsScreen(x, y, image->w, image->h)) blitImage(image, x, y, canvas.display);
}

void updateExplosions() {
    Explosion* previous = lists.explosionHead;
    while (Explosion* explosion = previous->next) {
        bool keep = explosion->active != 0;
        if (keep) {
            explosion->timer--;
            explosion->x += engine.scrollVelocityX;
            explosion->y += engine.scrollVelocityY;
            drawIfOnScreen(explosion->sprite, int(explosion->x), int(explosion->y));
            if (explosion->timer < 1) {
                keep = false;
            } else if (explosion->timer % EXPLOSION_FRAME_TIME == 0) {
                explosion->image++;
                explosion->sprite = imageTables.sharedImage[explosion->image];
            }
        }
        if (keep) {
            previous = explosion;
        } else {
            previous->next = explosion->next;
            delete explosion;
        }
    }
    // The old tail may just have been deleted. The walk ends on the last survivor, or on the head
    // when none is left, and the next append has to start from there.
    lists.explosionTail = previous;
}

namespace {
float panOfImageAt(float x, const SDL_Surface* sprite) {
    return panForScreenX(x + (sprite ? float(sprite->w) / 2 : 0.0f));
}
} // namespace

float panOf(const Craft& craft) { return panOfImageAt(craft.x, craft.sprite[0]); }
float panOf(const CargoPod& pod) { return panOfImageAt(pod.x, pod.sprite); }

void scatterWreckage(float x, float y, int amount) {
    playEffectAt(randomMod(2) == 0 ? SFX_EXPLODE3 : SFX_EXPLODE4, panForScreenX(x));
    int count = 3;
    // A wreck of no size still gives the smallest burst rather than a modulo by zero.
    if (amount > 0) {
        int m = randomMod(amount);
        // An m of 2 would divide by zero, so it keeps the 3. An m of 9 takes a remainder by 7, at
        // most 6, and the 9 that gives is cut to 8 below.
        if (m != 2) count = 3 + nextRandom() % (m - 2);
        count = count < 3 ? 3 : count > 8 ? 8 : count;
    }
    for (int i = 0; i < count; i++) {
        Debris* particle = new Debris{};
        particle->x = x;
        particle->y = y;
        particle->timer = randomBetween(60, 180);
        particle->dx = randomBetween(-500, 500) / 100.0f;
        particle->dy = randomBetween(-500, 500) / 100.0f;
        appendNode(lists.debrisTail, particle);
    }
}

void updateDebris() {
    Debris* previous = lists.debrisHead;
    while (Debris* particle = previous->next) {
        if (particle->timer > 0) {
            particle->timer--;
            particle->x += engine.scrollVelocityX + particle->dx;
            particle->y += engine.scrollVelocityY + particle->dy;
            int offsetX = randomBetween(-10, 10);
            int offsetY = randomBetween(-10, 10);
            makeExplosion(particle->x + offsetX, particle->y + offsetY, EXPLOSION_LARGE);
        }
        if (particle->timer > 0) {
            previous = particle;
        } else {
            previous->next = particle->next;
            delete particle;
        }
    }
    lists.debrisTail = previous;
}

// Empties the pods without releasing them: no pickup falls and no prisoner comes free.
void clearCargo() {
    for (CargoPod& pod : cargo) {
        pod.active = 0;
        pod.owner = nullptr;
    }
}

// Takes the first free pod; when none is free the craft simply gets no cargo. The pod starts at
// the craft's position, so place the craft first.
void attachCargo(Craft& craft, int kind) {
    for (CargoPod& pod : cargo) {
        if (pod.active) continue;
        pod.sprite = kind == CARGO_PRISONER ? imageTables.craftImage[CRAFT_IMAGE_PRISONER_POD]
                                            : imageTables.sharedImage[IMAGE_CARGO_POD];
        pod.dropKind = int8_t(kind);
        pod.active = 1;
        pod.x = craft.x;
        pod.y = craft.y;
        pod.owner = &craft;
        return;
    }
}

void releaseCargo(int slot) {
    CargoPod& pod = cargo[slot];
    if (pod.dropKind == CARGO_PRISONER) {
        Craft& rezizo = aliens[SLOT_REZIZO];
        // Only position and activity are set here; the rest of the slot is filled by placeWingman
        // when the fleet is set up.
        rezizo.x = pod.x;
        rezizo.y = pod.y;
        rezizo.active = 1;
        showRadioMessage(FACE_REZIZO, "Thanks!! Watch out, DEROZU! Rezizo's loose and she's ANGRY!!!", true);
    } else {
        dropCollectable(pod.x, pod.y, CollectableKind(pod.dropKind), 1, CARGO_DROP_LIFE);
    }
    pod.active = 0;
    pod.owner = nullptr;
}

void updateCargo() {
    for (int slot = 0; slot < CARGO_COUNT; slot++) {
        CargoPod& pod = cargo[slot];
        if (!pod.active) continue;
        Craft* tower = pod.owner;
        if (!tower || !tower->active) {
            releaseCargo(slot);
            continue;
        }
        if (pod.sprite) blitImage(pod.sprite, int(pod.x), int(pod.y), canvas.display);
        // The pod drifts with the scroll until the tow pulls it: with the tower at 400, a pod that
        // drifted to 320 is brought back to 350.
        pod.x = clampFloat(pod.x + engine.scrollVelocityX, tower->x - TOW_REACH, tower->x + TOW_REACH);
        pod.y = clampFloat(pod.y + engine.scrollVelocityY, tower->y - TOW_REACH, tower->y + TOW_REACH);
        SDL_Surface* link = imageTables.sharedImage[IMAGE_TOW_LINK];
        if (!link) continue;
        for (int i = 0; i < TOW_LINKS; i++) {
            // Links start on the pod and stop a tenth short of the tower: from 350 to 400 they lie
            // at 350, 355 and so on up to 395.
            float x = pod.x - i * (pod.x - tower->x) / TOW_LINKS;
            float y = pod.y - i * (pod.y - tower->y) / TOW_LINKS;
            blitImage(link, int(x), int(y), canvas.display);
        }
    }
}

void detonateMine(Collectable& mine) {
    if (mine.x >= 0 && mine.x <= SCREEN_WIDTH && mine.y >= 0 && mine.y <= SCREEN_HEIGHT)
        playEffectAt(SFX_EXPLODE, panForScreenX(mine.x));
    for (int i = 0; i < 10; i++) {
        int spreadX = randomMod(25);
        // The difference of two draws lies between -24 and 24 and favours the middle. Separate
        // statements fix which draw comes first, which a single expression would leave open.
        spreadX -= randomMod(25);
        int spreadY = randomMod(25);
        spreadY -= randomMod(25);
        makeExplosion(mine.x + spreadX, mine.y + spreadY, EXPLOSION_LARGE);
    }
    if (blastPlayer(mine.x, mine.y)) showInfoLine("Warning: Mine damage to shield!!", GLYPH_RED);
}
