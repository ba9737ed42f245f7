// fleet.cpp: the 40 alien class templates, their sprites per star system, and each mission's
// fleet: the fleet file, the mission's arrangements, random reinforcements and the wingmen.
#include "flight/fleet.h"
#include "flight/flightstate.h"
#include <climits>
#include <cstdio>
#include <iterator>
#include <cstdlib>
#include "state/gamestate.h"
#include "core/imagetables.h"
#include "core/datafile.h"
#include "core/fatal.h"
#include "core/package.h"
#include "state/ids.h"
#include "flight/explosions.h"
#include "flight/weapons.h"
#include "state/mission.h"
#include "core/random.h"
#include "flight/hud.h"

// Shields, cash and fire chances beyond these are no craft the game can fly: a shield of
// hundreds of thousands never falls, and its wreck limit (three times it) would overflow.
constexpr int CLASS_SHIELD_MOST = 100000, CLASS_CASH_MOST = 100000, FIRE_CHANCE_MOST = 1000;

// The order is that of the numbers in a line of the file and also the index that fillTemplate and
// kept use: entry 3 is the shield, entry 15 the flags. A field put in between shifts the later
// ones, so fillTemplate must change with it.
const DataField CLASS_FIELDS[] = {
    {"class id", FIELD_INTEGER, -128, 127,
     "what objectives and rules name the craft by: the row's number, 101 the courier"},
    {"behaviour", FIELD_INTEGER, -128, 127,
     "how it moves at each decision: 0 sits, 1 chases, 2 stops often, 3 presses, "
     "4 skittish, 5 drifts"},
    {"speed", FIELD_INTEGER, -128, 127, "the most pixels it moves a frame"},
    {"shield", FIELD_INTEGER, 0, CLASS_SHIELD_MOST, "hit points; kept within the range"},
    {"max shield", FIELD_INTEGER, 0, CLASS_SHIELD_MOST, "its ceiling; kept within the range"},
    {"sprite right", FIELD_INTEGER, 0, HIT_FLASH_OFFSET - 1, "the craft image facing right; outside: none"},
    {"sprite left", FIELD_INTEGER, 0, HIT_FLASH_OFFSET - 1, "the craft image facing left; outside: none"},
    {"weapon 0", FIELD_INTEGER, 0, WEAPON_COUNT - 1, "the weapon of its first gun; outside: the gun never fires"},
    {"weapon 1", FIELD_INTEGER, 0, WEAPON_COUNT - 1, "the weapon of its second gun; outside: the gun never fires"},
    {"fire chance 0", FIELD_INTEGER, 0, FIRE_CHANCE_MOST, "per 1000 a frame that the first gun fires; kept within"},
    {"fire chance 1", FIELD_INTEGER, 0, FIRE_CHANCE_MOST, "the same for the second gun"},
    {"cash value", FIELD_INTEGER, 0, CLASS_CASH_MOST, "what destroying it pays; kept within the range"},
    {"drop chance", FIELD_INTEGER, -128, 127, "percent chance that it drops pickups when destroyed"},
    {"drop kind", FIELD_INTEGER, -128, 127, "the pickup kind it drops"},
    {"drop value", FIELD_INTEGER, 0, 255, "the value its pickups share"},
    {"flags", FIELD_INTEGER, 0, INT_MAX, "sum of the ship flag bits (docs/classes.md)"},
};
constexpr int CLASS_FIELD_COUNT = int(std::size(CLASS_FIELDS));
const DataSchema CLASS_FILE = {"data/aliens.dat", "an alien class template",
                               "40 templates, one a line, the row their index", CLASS_FIELDS, CLASS_FIELD_COUNT};

// The slot's range starts at 0, so the end mark -1 counts as out of range when read; loadFleetFile
// therefore looks for the mark before it looks at the verdict of the read.
const DataField FLEET_FIELDS[] = {
    {"slot", FIELD_INTEGER, 0, ALIEN_SLOT_COUNT - 1, "the alien slot the craft takes; -1 ends the fleet"},
    {"template", FIELD_INTEGER, 0, CLASS_COUNT - 1, "the class template it is made from"},
};
const DataSchema FLEET_FILE = {"data/aliens%d.dat", "a craft of the mission's fleet",
                               "pairs until a slot of -1 or the file's end; a pair outside the tables is skipped",
                               FLEET_FIELDS, int(std::size(FLEET_FIELDS))};

namespace {

constexpr int FLEET_END = -1;
constexpr int PLACEMENT_TRIES = 1000;
constexpr int FLEET_WRECK_FLOOR = -350;
constexpr int REINFORCEMENT_WRECK_FLOOR = -250;
constexpr int WRECK_FACTOR = -3;
constexpr int LARGER_PARTS_OFFSET = 15;
constexpr int DEFECTOR_TRUE_COLOURS = 29;
constexpr int SKITTISH_BEHAVIOUR = 4;

// A value outside its field's range is kept within it; a sprite outside its range is none (an
// index at or above the hit-flash offset would make its red copy run past the table), a weapon
// outside the table is a gun that never fires.
int kept(const int (&field)[CLASS_FIELD_COUNT], int f) {
    return clampInt(field[f], CLASS_FIELDS[f].least, CLASS_FIELDS[f].most);
}

uint8_t classSpriteIndex(int value) { return value >= 0 && value < HIT_FLASH_OFFSET ? uint8_t(value) : NO_SPRITE; }

// Clears the template first, so sprites and flame offsets are empty until attachClassSprites fills
// them from the indices stored here. Load the templates before attaching sprites.
void fillTemplate(int index, const int (&field)[CLASS_FIELD_COUNT]) {
    CraftClass& t = craftClasses[index];
    t = CraftClass{};
    t.classId = int8_t(field[0]);
    t.behaviour = int8_t(field[1]);
    t.speed = int8_t(field[2]);
    t.shield = kept(field, 3);
    t.maxShield = kept(field, 4);
    t.spriteIndex[0] = classSpriteIndex(field[5]);
    t.spriteIndex[1] = classSpriteIndex(field[6]);
    t.weapon[0] = int8_t(field[7]);
    t.weapon[1] = int8_t(field[8]);
    t.fireChance[0] = kept(field, 9);
    t.fireChance[1] = kept(field, 10);
    t.cashValue = kept(field, 11);
    t.dropChance = int8_t(field[12]);
    t.dropKind = int8_t(field[13]);
    t.dropValue = uint8_t(field[14]);
    t.flags = uint32_t(field[15]);
}

// How far below zero the shield may go, as three times the ceiling but no further than the floor:
// with a floor of -350, a ceiling of 40 gives -120 and one of 200 gives -350 instead of -600. A
// negative ceiling would give a positive limit, which becomes 0.
int clampWreckLimit(int maxShield, int floor) {
    const int limit = WRECK_FACTOR * maxShield;
    return limit < floor ? floor : limit > 0 ? 0 : limit;
}

// The fleet's craft must not start on top of each other; a fleet that cannot be spread out is
// a broken data file.
void placeUntilClear(Craft& craft) {
    // Each failed try draws a new position; the 1001st failure in a row ends the program.
    for (int tries = 0; !placeCraftRandomly(craft); tries++)
        if (tries >= PLACEMENT_TRIES) endFatally(FATAL_GRAPHICS, "");
}

// Overrides what the template gave, so it runs after the craft is built and placed. A craft made
// inactive here keeps its slot filled and its shield up, ready for its active flag to be set
// later.
void applyClassRules(Craft& craft, int slot, int& escortNumber) {
    switch (craft.classId) {
    case CLASS_EXPERIMENTAL_FIGHTER:
        craft.active = 0;
        craft.speed = 3;
        craft.shield = craft.maxShield = 400;
        craft.flags &= ~MAY_FLEE;
        break;
    case CLASS_LATE_FIGHTER:
        if (slot > 10) craft.active = 0;
        break;
    case CLASS_HELD_BACK: craft.active = 0; break;
    case CLASS_ESCORT:
        // For an escort the speed field holds its running number, not a speed: the first escort in
        // the fleet file gets 1, the next 2, whatever other craft stand between them.
        craft.speed = int8_t(escortNumber++);
        craft.owner = &aliens[SLOT_KEY_CRAFT];
        break;
    default: break;
    }
}

// Comes after the class rules and has the last word: on the bounty hunter mission the assignment
// replaces the whole flag set, whatever the template or the class rules left in it.
void applyMissionRules(Craft& craft, int slot) {
    if (game.missionNumber == MISSION_FALSE_OBJECTIVE && craft.classId == CLASS_COURIER) {
        craft.flags |= INVULNERABLE;
        // Only the index changes; the sprite pointer that belongs to it is left as it is.
        craft.spriteIndex[1] = DEFECTOR_TRUE_COLOURS;
    }
    if (game.missionNumber == MISSION_BOUNTY_HUNTER) {
        craft.flags = ENEMY;
        if (slot == SLOT_KEY_CRAFT) craft.fireChance[1] = 5;
    }
}

void addFleetCraft(int slot, int templateIndex, int& escortNumber) {
    Craft& craft = aliens[slot];
    craft = craftOfClass(craftClasses[templateIndex]);
    // Must be set before placing: placeCraftRandomly skips craft owned by the one it places, and
    // owning itself is what keeps this craft from being found to overlap itself.
    craft.owner = craft.target = &craft;
    craft.facing = int8_t(randomMod(2));
    craft.active = 1;
    placeUntilClear(craft);
    // The pod copies the craft's position, so cargo is attached only after a clear place has been
    // found.
    if (game.missionNumber == MISSION_CARGO_PODS) attachCargo(craft, PICKUP_CARGO);
    if (game.missionNumber == MISSION_REZIZO_JOINS) attachCargo(craft, CARGO_PRISONER);
    if (slot == SLOT_RIVAL) {
        craft.target = &player;
        if (game.missionNumber == MISSION_CHASE_ZODADIV) craft.shield = 500;
    }
    applyClassRules(craft, slot, escortNumber);
    applyMissionRules(craft, slot);
}

// Where one part hangs. The owner is a slot number that attachPart turns into a pointer, so parts
// can form a chain: slot 10 may hang on 12, and 12 on the body.
struct PartPlacement {
    int slot;
    int owner;
    float dx, dy;
    bool targetsPlayer;
};

// Changes only the links and offsets of a craft the fleet file has already put in the slot;
// without targetsPlayer the part keeps itself as target, as addFleetCraft left it.
void attachPart(const PartPlacement& part) {
    Craft& craft = aliens[part.slot];
    craft.owner = &aliens[part.owner];
    if (part.targetsPlayer) craft.target = &player;
    craft.dx = part.dx;
    craft.dy = part.dy;
}

// Replaces the random start position the body got when it was added.
void placeBody(float x, float y) {
    Craft& body = aliens[SLOT_KEY_CRAFT];
    body.x = x;
    body.y = y;
    body.target = &player;
}

// Tests only the upper bound, as the indices passed in are unsigned bytes; past the table there is
// no image.
SDL_Surface* craftImageAt(int index) { return index < CRAFT_IMAGE_COUNT ? imageTables.craftImage[index] : nullptr; }

// Some missions fly one larger craft made of several slots: the parts follow the body.
void arrangeMultiPartCraft() {
    switch (game.missionNumber) {
    case MISSION_SPIRIT_FINALE:
        placeBody(-400, 300);
        attachPart({.slot = 12, .owner = SLOT_KEY_CRAFT, .dx = -20, .dy = 37, .targetsPlayer = true});
        attachPart({.slot = 13, .owner = SLOT_KEY_CRAFT, .dx = -25, .dy = -21, .targetsPlayer = true});
        break;
    case MISSION_RIVAL_APPEARS:
    case MISSION_MORTIS_YARDS:
        placeBody(-400, 300);
        attachPart({.slot = 12, .owner = SLOT_KEY_CRAFT, .dx = 15, .dy = 22, .targetsPlayer = true});
        attachPart({.slot = 13, .owner = SLOT_KEY_CRAFT, .dx = 15, .dy = -22, .targetsPlayer = true});
        attachPart({.slot = 10, .owner = 12, .dx = -35, .dy = 20, .targetsPlayer = true});
        attachPart({.slot = 11, .owner = 13, .dx = -35, .dy = -12, .targetsPlayer = true});
        break;
    case MISSION_DREADNOUGHT:
        placeBody(400, 300);
        attachPart({.slot = 12, .owner = SLOT_KEY_CRAFT, .dx = 0, .dy = -16, .targetsPlayer = false});
        attachPart({.slot = 13, .owner = SLOT_KEY_CRAFT, .dx = 0, .dy = 20, .targetsPlayer = false});
        break;
    default: break;
    }
    if (game.missionNumber != MISSION_MORTIS_YARDS) return;
    aliens[SLOT_KEY_CRAFT].behaviour = SKITTISH_BEHAVIOUR;
    // Covers the body as well as its four parts, which needs slots 10 to SLOT_KEY_CRAFT to hold
    // this one craft. An index of 3 becomes 18, and the image pointer is fetched again because the
    // old one still shows the smaller part.
    for (int slot = 10; slot <= SLOT_KEY_CRAFT; slot++) {
        Craft& part = aliens[slot];
        for (int side = 0; side < 2; side++) {
            part.spriteIndex[side] = uint8_t(part.spriteIndex[side] + LARGER_PARTS_OFFSET);
            part.sprite[side] = craftImageAt(part.spriteIndex[side]);
        }
    }
}

// The template list of the random reinforcements of each mission.
struct ReinforcementList {
    // How many of the six entries are in use; the rest are zero, which is itself a valid template
    // index, so a draw must stay below the count.
    int count;
    int templates[6];
};

ReinforcementList reinforcementTemplates(int missionNumber) {
    switch (missionNumber) {
    case 1:
    case 2:
    case 4:
    case 5: return {2, {0, 2}};
    case 7:
    case 8: return {3, {0, 2, 11}};
    case 9:
    case 13:
    case 14:
    case 16: return {4, {0, 2, 1, 11}};
    case 10:
    case 15: return {1, {25}};
    case 18: return {2, {0, 9}};
    case 22: return {2, {11, 0}};
    case 24: return {2, {25, 26}};
    case 25: return {6, {0, 2, 1, 11, 27, 28}};
    case MISSION_INTERCEPTION:
        if (game.system == 2) return {4, {0, 1, 11, 2}};
        return {3, {0, 1, 11}};
    default: return {1, {0}};
    }
}

// Draws from the mission's list, then lets rarer craft replace the draw; the class constants serve
// here as template rows. The elite test comes last and can replace a slaver too: on an
// interception in system 1 a slaver comes through in 1/5 of 5/6, or one case in six, the same as
// an elite. The asteroid and survival missions return before either test.
int chooseReinforcementTemplate() {
    const int number = game.missionNumber;
    const ReinforcementList list = reinforcementTemplates(number);
    int chosen = list.templates[randomMod(list.count)];
    if (number == MISSION_ASTEROIDS || number == MISSION_ASTEROIDS_AGAIN || number == MISSION_SURVIVAL) return chosen;
    if (number == MISSION_INTERCEPTION && game.system == 1 && randomMod(5) == 0) chosen = CLASS_SLAVER;
    if (randomMod(6) == 0) chosen = CLASS_ELITE;
    return chosen;
}

// Looks only at the leading slots left to the waves and gives -1 when they are all active, or when
// the wave count is 0.
int lowestFreeWaveSlot() {
    for (int slot = 0; slot < flight.waveSlotCount && slot < ALIEN_SLOT_COUNT; slot++)
        if (!aliens[slot].active) return slot;
    return -1;
}

void placeInterceptionVisitors() {
    if (game.system > 1 && randomMod(5) == 0) {
        Craft& rival = aliens[SLOT_RIVAL];
        rival = craftOfClass(craftClasses[CLASS_RIVAL]);
        rival.shield = 100;
        rival.owner = &rival;
        rival.active = 1;
        rival.target = &player;
        rival.x = player.x + 1000;
        rival.y = player.y;
        // When the hunter below turns up as well, its own call replaces the rival as the target.
        setHudTarget(SLOT_RIVAL);
    }
    // The hunter brings the shield stored in the game state, so a stored 0 keeps it away.
    if (game.system == 2 && game.experimentalFighterShield != 0 && randomMod(2) == 0) {
        constexpr int SLOT_HUNTER = 10;
        Craft& hunter = aliens[SLOT_HUNTER];
        hunter = craftOfClass(craftClasses[CLASS_EXPERIMENTAL_FIGHTER]);
        hunter.shield = 1000;
        hunter.active = 1;
        hunter.owner = hunter.target = &hunter;
        hunter.x = player.x - 1000;
        hunter.y = player.y;
        setHudTarget(SLOT_HUNTER);
        // Set only after setHudTarget, which takes the shield it finds as a full bar. Scaled to
        // 1000, a hunter that arrives with 400 shows 34 of 85, so earlier damage can be seen.
        hunter.shield = game.experimentalFighterShield;
    }
}

// Slot 0 is a real target, so -1 stands for none. On mission 10 that slot gets an arrow but no
// bar, since the HUD draws bars from slot 10 up.
int missionHudTarget(int missionNumber) {
    switch (missionNumber) {
    case 5:
    case 11:
    case 13:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
    case 23: return SLOT_KEY_CRAFT;
    case 7: return SLOT_REZIZO;
    case 8: return 19;
    case 9: return SLOT_ESCORTED;
    case 10: return 0;
    case 25:
    case 26: return SLOT_RIVAL;
    default: return -1;
    }
}

bool wingmenStayBehind(int missionNumber) {
    switch (missionNumber) {
    case 7:
    case 9:
    case 10:
    case 15:
    case 16:
    case 18:
    case 24:
    case 26: return true;
    default: return false;
    }
}

bool alliedShipFlies(int missionNumber) {
    return missionNumber == MISSION_DISABLE_SHIPS || missionNumber == MISSION_FALSE_OBJECTIVE ||
           missionNumber == MISSION_CHASE_ZODADIV;
}

} // namespace

// Every number of all 40 rows must be there: a missing one ends the program. A number that is
// merely out of range does not stop the load and is left to fillTemplate.
void loadClassTemplates() {
    DataReader file = openDataReader(openPackageEntry(CLASS_FILE.file, true), CLASS_FILE.file);
    for (int index = 0; index < CLASS_COUNT; index++) {
        int field[CLASS_FIELD_COUNT];
        for (int f = 0; f < CLASS_FIELD_COUNT; f++)
            if (readInteger(file, CLASS_FIELDS[f], field[f]) == READ_MISSING)
                endFatally(FATAL_BAD_DATA, file.lastProblem);
        fillTemplate(index, field);
    }
    closeDataReader(file);
}

// Run again whenever a star system's images have been loaded. The image facing right decides:
// without it the class has no left image either. A right image of 80 by 40 puts the flame offsets
// at 80 and 20.
void attachClassSprites() {
    for (int index = 0; index < CLASS_COUNT; index++) {
        CraftClass& t = craftClasses[index];
        SDL_Surface* image = craftImageAt(t.spriteIndex[0]);
        // Keeping the old pointer would keep an image freed with the previous system.
        t.sprite[0] = image;
        t.sprite[1] = image ? craftImageAt(t.spriteIndex[1]) : nullptr;
        if (!image) {
            // A row whose class id and right sprite index are both 0 is passed over without a
            // message.
            if (t.classId != 0 || t.spriteIndex[0] != 0)
                std::fprintf(stderr, "%s: class %d (id %d) has no image %d in this system; it is not drawn\n",
                             CLASS_FILE.file, index, t.classId, t.spriteIndex[0]);
            continue;
        }
        t.flameX = image->w;
        t.flameY = image->h / 2;
    }
}

void loadFleetFile() {
    char name[32];
    std::snprintf(name, sizeof name, "data/aliens%d.dat", game.missionNumber);
    FILE* in = openPackageEntry(name, false);
    // A mission may have no fleet file; then no craft are added and no larger craft is arranged.
    if (!in) return;
    DataReader file = openDataReader(in, name);
    int escortNumber = 1;
    int slot = 0, templateIndex = 0;
    // One line for a pair outside the tables, whichever of its two numbers is.
    file.quiet = true;
    while (true) {
        const FieldRead slotRead = readInteger(file, FLEET_FIELDS[0], slot);
        if (slotRead == READ_MISSING || slot == FLEET_END) break;
        const FieldRead templateRead = readInteger(file, FLEET_FIELDS[1], templateIndex);
        if (templateRead == READ_MISSING) break;
        // Both numbers have been read by now, so skipping the pair leaves the reader at the start
        // of the next one.
        if (slotRead != READ_OK || templateRead != READ_OK) {
            char what[96];
            std::snprintf(what, sizeof what, "slot %d, template %d is outside the tables, skipped", slot,
                          templateIndex);
            // The reader was kept quiet so that it would not report each number by itself; it
            // speaks just for this one line.
            file.quiet = false;
            tellProblem(file, what);
            file.quiet = true;
            continue;
        }
        addFleetCraft(slot, templateIndex, escortNumber);
    }
    closeDataReader(file);
    // Has to follow the loop, because addFleetCraft makes each craft its own owner and would undo
    // the links between parts.
    arrangeMultiPartCraft();
}

// The order matters. Slots are cleared, then the fleet file fills its own, reinforcements take
// what is free, and wingmen and special craft overwrite fixed slots. Wreck limits follow once the
// shield ceilings are final, and the HUD target comes last because its bar is scaled to the shield
// at that moment.
void setUpFleet() {
    const int number = game.missionNumber;
    for (Craft& craft : aliens) {
        craft.active = 0;
        // A shield of -1 makes placeCraftRandomly ignore the empty slot, whose old position is
        // still in it.
        craft.shield = -1;
        craft.flags = 0;
    }
    hud.targetSlot = -1;
    loadFleetFile();
    // Set before the wingmen are placed, so that her slot is filled on this very mission.
    if (number == MISSION_REZIZO_JOINS) game.hasRezizo = 1;
    if (number == MISSION_RIVAL_APPEARS) aliens[SLOT_RIVAL].active = 0;
    // One call fills at most one slot and the surplus calls return 0: with 9 wave slots and two of
    // them taken by the fleet file, at most 7 craft are added.
    for (int i = 0; i < flight.waveSlotCount; i++) spawnReinforcement();
    if (game.hasRezizo) placeWingman(SLOT_REZIZO);
    if (game.hasVurara) placeWingman(SLOT_VURARA);
    if (alliedShipFlies(number)) placeWingman(SLOT_ESCORTED);
    if (wingmenStayBehind(number)) {
        aliens[SLOT_REZIZO].active = 0;
        aliens[SLOT_VURARA].active = 0;
    }
    // Must follow the reinforcements, which would overwrite slot 0. At 100 percent the pod is sure
    // to drop.
    if (number == MISSION_ASTEROIDS) {
        aliens[0].dropChance = 100;
        aliens[0].dropKind = PICKUP_ESCAPE_POD;
    }
    if (number == MISSION_INTERCEPTION) placeInterceptionVisitors();
    if (number == MISSION_FINAL) {
        Craft& rival = aliens[SLOT_RIVAL];
        rival.flags |= INVULNERABLE | ANCHORED | HOLDS_FIRE;
        rival.x = 600;
        rival.y = 300;
        rival.maxShield = 1500;
        rival.shield = 500;
    }
    // Also replaces the limits spawnReinforcement has just set, so the first wave gets the floor
    // of -350; craft that join later keep -250.
    for (Craft& craft : aliens) {
        craft.wreckLimit = clampWreckLimit(craft.maxShield, FLEET_WRECK_FLOOR);
        craft.systems = craft.maxShield;
    }
    const int hudSlot = missionHudTarget(number);
    if (hudSlot >= 0) setHudTarget(hudSlot);
}

int spawnReinforcement() {
    const int number = game.missionNumber;
    const int slot = lowestFreeWaveSlot();
    if (slot < 0 || number == MISSION_BOUNTY_HUNTER || number == MISSION_FINAL) return 0;
    Craft& craft = aliens[slot];
    craft = craftOfClass(craftClasses[chooseReinforcementTemplate()]);
    craft.active = 1;
    craft.facing = int8_t(randomMod(2));
    craft.owner = craft.target = &craft;
    craft.timer = randomBetween(50, 99);
    craft.wreckLimit = clampWreckLimit(craft.maxShield, REINFORCEMENT_WRECK_FLOOR);
    craft.systems = craft.maxShield;
    craft.hitFlash = 0;
    // One try only, unlike the fleet's craft: if the place is taken, the slot is freed and the
    // caller gets 0.
    if (!placeCraftRandomly(craft)) {
        craft.active = 0;
        return 0;
    }
    if (craft.classId == CLASS_FREIGHTER) attachCargo(craft, PICKUP_CARGO);
    // Lowers the current shield only; the ceiling, the wreck limit and the systems still follow
    // the template.
    if (craft.classId == CLASS_LATE_FIGHTER) craft.shield = 25;
    if (craft.classId == CLASS_STRONG_REINFORCEMENT) craft.shield = 50;
    craft.dx = float(randomBetween(-2, 2));
    craft.dy = float(randomBetween(-2, 2));
    craft.ammo[0] = 0;
    return 1;
}

// Draws one position and leaves the craft there even when it returns false. Outside the survival
// mission both coordinates come from outer bands, x from -800 to 0 or from 800 up, y from -600 to
// 0 or from 600 up, so a craft starts off in a corner region and not level with the view.
bool placeCraftRandomly(Craft& craft) {
    if (game.missionNumber == MISSION_SURVIVAL) {
        craft.x = 800;
        craft.y = float(randomBetween(200, 400));
    } else {
        craft.x = float(randomMod(2) == 0 ? randomBetween(800, 1600) : randomBetween(-800, 0));
        craft.y = float(randomMod(2) == 0 ? randomBetween(600, 1200) : randomBetween(-600, 0));
    }
    for (const Craft& other : aliens) {
        // Goes by the shield, not by the active flag, so craft held back for later keep their
        // place. Those owned by this craft, itself included, do not count.
        if (other.shield <= 0 || other.owner == &craft) continue;
        if (craftOverlap(craft, other)) return false;
    }
    return true;
}

void placeRandomly(Craft& craft) { placeCraftRandomly(craft); }

// Positions are cut to whole pixels and the image facing right stands for the craft, whichever way
// it faces.
bool craftOverlap(const Craft& a, const Craft& b) {
    return imagesTouch(int(a.x), int(a.y), a.sprite[0], int(b.x), int(b.y), b.sprite[0]);
}

// Puts a wingman near the middle, x 250 to 550 and y 150 to 450, without checking for overlap.
// Both wingmen come from one template, so the class id is changed afterwards to tell them apart.
void placeWingman(int slot) {
    Craft& craft = aliens[slot];
    craft = craftOfClass(craftClasses[slot == SLOT_ESCORTED ? CLASS_VUR : CLASS_WINGMAN]);
    craft.owner = craft.target = &craft;
    craft.active = 1;
    craft.x = float(randomMod(2) == 0 ? randomBetween(400, 550) : randomBetween(250, 400));
    craft.y = float(randomMod(2) == 0 ? randomBetween(300, 450) : randomBetween(150, 300));
    if (slot == SLOT_REZIZO) craft.classId = CLASS_REZIZO;
    if (slot == SLOT_VURARA) craft.classId = CLASS_VURARA;
    if (game.missionNumber == MISSION_CHASE_ZODADIV) craft.flags |= INVULNERABLE;
}
