// autopilot.cpp: the test pilot. It reads the game's records to see the field as a player sees
// the screen and answers only with key presses; the flight itself is the real game's.
#include "autopilot.h"
#include "flight/objectlists.h"
#include "state/sections.h"
#include "state/cheats.h"
#include "state/mission.h"
#include <cmath>
#include <cstdlib>
#include <cstring>
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "core/bindings.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "game/replay.h"
#include "game/startup.h"
#include "flight/collectables.h"
#include "state/craft.h"
#include "platform/platform.h"
#include "story/missions.h"
#include "core/random.h"

namespace {

constexpr int SYSTEM_OF_MISSION[MISSION_COUNT] = {0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 2,
                                                  2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3, 3, 1};
constexpr int FIRST_MISSION_WITH_REZIZO = 8;  // she joins in the summary of 7
constexpr int FIRST_MISSION_WITH_VURARA = 14; // and her sister in that of 13
constexpr int INTERCEPTION_SYSTEM = 2;        // Mordor: the rival and the experimental fighter may come

constexpr int HOMING_MISSILE = 11; // secondary weapons by their weapon-table index
constexpr int DOUBLE_HOMING_MISSILES = 12;
constexpr int MICRO_HOMING_MISSILES = 13;

// Keys the pilot works; the state it last sent for each.
constexpr int PILOT_KEYS[] = {KEY_LCTRL, KEY_UP, KEY_DOWN, KEY_LEFT, KEY_RIGHT, KEY_SPACE, KEY_ESCAPE};
constexpr int PILOT_KEY_COUNT = sizeof PILOT_KEYS / sizeof PILOT_KEYS[0];
enum PilotKey { FIRE, UP, DOWN, LEFT, RIGHT, SECONDARY, LEAVE };

const AutopilotRun* flying;
bool keys[PILOT_KEY_COUNT];
bool flightStarted, reported;
int flightFrames;
int framesSinceReport;
constexpr int SUMMARY_SETTLE_FRAMES = 200; // the flight's exit and the summary's own pause

struct Box {
    float x, y, w, h;
    float cx() const { return x + w / 2; }
    float cy() const { return y + h / 2; }
};

Box boxOf(const Craft& c) {
    float w = c.sprite[0] ? static_cast<float>(c.sprite[0]->w) : 40.0f;
    float h = c.sprite[0] ? static_cast<float>(c.sprite[0]->h) : 20.0f;
    return {c.x, c.y, w, h};
}

Box boxOf(const CargoPod& p) {
    float w = p.sprite ? static_cast<float>(p.sprite->w) : 40.0f;
    float h = p.sprite ? static_cast<float>(p.sprite->h) : 20.0f;
    return {p.x, p.y, w, h};
}

Box boxOf(const Collectable& c) {
    float w = c.sprite ? static_cast<float>(c.sprite->w) : 16.0f;
    float h = c.sprite ? static_cast<float>(c.sprite->h) : 16.0f;
    return {c.x, c.y, w, h};
}

bool hasFlag(const Craft& c, uint32_t flag) { return (c.flags & flag) != 0; }

// With the cheat menu's unlimited shield nothing can hurt the ship: the pilot neither dodges nor
// picks up what only keeps a ship flying.
bool shieldless() { return cheats.infiniteShield != 0; }

// Planet 9's task is won on the lanes: the slave ships' slaves in Eyananth, the experimental
// fighter in Mordor. The pilot hunts them in an interception while the task is open.
constexpr int TASK_PLANET = 9;
constexpr int CLASS_SLAVE_SHIP = 12;
constexpr int CLASS_EXPERIMENTAL_FIGHTER = 21;
bool laneTaskOpen() {
    return game.missionNumber == MISSION_INTERCEPTION && planets[TASK_PLANET].missionState == 0 &&
           planets[TASK_PLANET].missionId >= 0;
}
bool huntedOnTheLanes(const Craft& c) {
    return laneTaskOpen() && (c.classId == CLASS_SLAVE_SHIP || c.classId == CLASS_EXPERIMENTAL_FIGHTER);
}

// An objective of this kind and target still asks for something.
bool objectiveWants(int kind, int target) {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].kind == kind && mission.primary[i].status == STATUS_OPEN &&
            (mission.primary[i].target == target || mission.primary[i].target == TARGET_ANY))
            return true;
        if (mission.secondary[i].kind == kind && mission.secondary[i].status == STATUS_OPEN &&
            (mission.secondary[i].target == target || mission.secondary[i].target == TARGET_ANY))
            return true;
    }
    return false;
}

// Craft the objectives ask to keep whole or to take intact: never shot at.
bool mustNotShoot(const Craft& c) {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        int kinds[2] = {mission.primary[i].kind, mission.secondary[i].kind};
        int targets[2] = {mission.primary[i].target, mission.secondary[i].target};
        int statuses[2] = {mission.primary[i].status, mission.secondary[i].status};
        for (int g = 0; g < 2; g++) {
            bool guarding = kinds[g] == OBJECTIVE_KEEP_ALIVE && statuses[g] != STATUS_FAILED;
            bool disabling = kinds[g] == OBJECTIVE_DISABLE && statuses[g] == STATUS_OPEN;
            bool fleeing = kinds[g] == OBJECTIVE_FLEE && statuses[g] == STATUS_OPEN && targets[g] != 10;
            if ((guarding || disabling || fleeing) && targets[g] == c.classId) return true;
        }
    }
    return false;
}

bool shootable(const Craft& c) {
    return c.active && c.shield > 0 && hasFlag(c, ENEMY) && !hasFlag(c, INVULNERABLE) && !hasFlag(c, DISABLED) &&
           !mustNotShoot(c);
}

// Pickups worth flying to: what the objectives collect, and what keeps the ship flying.
int pickupValue(const Collectable& c) {
    if (!c.active || c.kind == PICKUP_MINE) return 0;
    if (objectiveWants(OBJECTIVE_COLLECT, c.kind)) return 3;
    if (c.kind == PICKUP_SLAVES && laneTaskOpen()) return 3;
    if (c.kind == PICKUP_RANDOM && objectiveWants(OBJECTIVE_COLLECT, PICKUP_CASH)) return 2;
    if (c.kind == PICKUP_SHIELD && player.shield < player.maxShield / 2) return 2;
    if (!shieldless() && (c.kind == PICKUP_PLASMA_CELLS || c.kind == PICKUP_ROCKETS || c.kind == PICKUP_RANDOM ||
                          c.kind == PICKUP_RANDOM_POWERUP || c.kind == PICKUP_CASH || c.kind == PICKUP_SHIELD))
        return 1;
    return 0;
}

float distance(const Box& a, const Box& b) { return std::hypot(a.cx() - b.cx(), a.cy() - b.cy()); }

// Something the pilot must not hit lies between the gun and the target.
bool protectedInLine(const Box& me, bool facingRight) {
    auto inLine = [&](const Box& b) {
        // Shots that miss fly on, so anything ahead counts, not only what is short of the target.
        bool ahead = facingRight ? b.x + b.w > me.x + me.w && b.x < me.x + 560 : b.x < me.x && b.x + b.w > me.x - 560;
        return ahead && me.cy() > b.y - 10 && me.cy() < b.y + b.h + 10;
    };
    for (const CargoPod& pod : cargo)
        if (pod.active && pod.dropKind == PICKUP_CARGO && inLine(boxOf(pod))) return true;
    for (const Craft& c : aliens)
        if (c.active && c.shield > 0 && mustNotShoot(c) && hasFlag(c, ENEMY) && inLine(boxOf(c))) return true;
    return false;
}

bool anythingToKeepWhole() {
    for (const CargoPod& pod : cargo)
        if (pod.active && pod.dropKind == PICKUP_CARGO) return true;
    for (const Craft& c : aliens)
        if (c.active && c.shield > 0 && mustNotShoot(c)) return true;
    return false;
}

// The craft the pilot guards, if the mission gives it one: enemies near it go first.
const Craft* guarded() {
    int mission_ = game.missionNumber;
    if (mission_ == 8 && aliens[19].active && aliens[19].shield > 0) return &aliens[19];
    if ((mission_ == 9 || mission_ == 17 || mission_ == 25) && aliens[SLOT_ESCORTED].active &&
        aliens[SLOT_ESCORTED].shield > 0)
        return &aliens[SLOT_ESCORTED];
    if (mission_ == 13 && aliens[SLOT_KEY_CRAFT].active && aliens[SLOT_KEY_CRAFT].shield > 0)
        return &aliens[SLOT_KEY_CRAFT];
    if (mission_ == 7 && aliens[SLOT_REZIZO].active && aliens[SLOT_REZIZO].shield > 0) return &aliens[SLOT_REZIZO];
    return nullptr;
}

bool namedByObjective(const Craft& c) {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++)
        if (mission.primary[i].kind == OBJECTIVE_DESTROY && mission.primary[i].status == STATUS_OPEN &&
            mission.primary[i].target == c.classId)
            return true;
    return false;
}

// The row to line up on: the middle of the craft, or the edge away from a pod it tows, so that the
// shots that miss do not hit the pod.
float aimRow(const Craft& c) {
    Box b = boxOf(c);
    for (const CargoPod& pod : cargo) {
        if (!pod.active || pod.owner != &c || pod.dropKind != PICKUP_CARGO) continue;
        Box p = boxOf(pod);
        return p.cy() < b.cy() ? b.y + b.h - 3 : b.y + 3;
    }
    return b.cy();
}

bool towsWantedCargo(const Craft& c) {
    if (!objectiveWants(OBJECTIVE_COLLECT, PICKUP_CARGO)) return false;
    for (const CargoPod& pod : cargo)
        if (pod.active && pod.owner == &c && pod.dropKind == PICKUP_CARGO) return true;
    return false;
}

// A craft that always spills cash, while an objective collects it.
bool carriesWantedCash(const Craft& c) {
    return objectiveWants(OBJECTIVE_COLLECT, PICKUP_CASH) && c.dropKind == PICKUP_CASH && c.dropChance >= 100;
}

const Craft* chooseEnemy(const Box& me) {
    const Craft* guard = guarded();
    Box guardBox = guard ? boxOf(*guard) : me;
    const Craft* best = nullptr;
    float bestScore = 1e30f;
    for (const Craft& c : aliens) {
        if (!shootable(c)) continue;
        Box b = boxOf(c);
        float score = distance(b, me);
        if (guard) score = std::min(score, distance(b, guardBox) * 0.7f);
        // The named target comes first: the field drifts, and a target left behind drifts away.
        if (namedByObjective(c) || huntedOnTheLanes(c)) score -= 5000;
        if (c.classId == 33) score -= 7000; // a tender heals the key craft faster than one gun hurts it
        if (towsWantedCargo(c) || carriesWantedCash(c))
            score -= 5000;
        else if (hasFlag(c, HOLDS_FIRE) && !namedByObjective(c))
            score += 3000; // the ones that shoot back first
        if (c.classId == 25 || c.classId == 26) score -= distance(b, me) < 250 ? 300 : 0; // rocks about to ram
        // A gunship close by hurts more than anything the objectives name.
        if (!shieldless() && c.fireChance[1] > 0 && c.maxShield >= 20 && distance(b, me) < 450) score -= 6000;
        if (score < bestScore) {
            bestScore = score;
            best = &c;
        }
    }
    return best;
}

const Collectable* choosePickup(const Box& me) {
    const Collectable* best = nullptr;
    float bestScore = 1e30f;
    for (Collectable* c = lists.collectableHead; c; c = c->next) {
        int value = pickupValue(*c);
        if (!value) continue;
        float score = distance(boxOf(*c), me) / static_cast<float>(value);
        if (value == 1 && score > 300) continue;
        if (score < bestScore) {
            bestScore = score;
            best = c;
        }
    }
    return best;
}

// Steer toward a point: vertical to line up, horizontal to keep the wanted distance.
void steer(const Box& me, float tx, float ty, float keepAway) {
    float dy = ty - me.cy();
    if (dy < -4) keys[UP] = true;
    if (dy > 4) keys[DOWN] = true;
    float dx = tx - me.cx();
    float gap = std::fabs(dx);
    bool right = dx > 0;
    // The world keeps drifting after a turn, so the pilot eases off before it arrives.
    float drift = -engine.scrollVelocityX * (right ? 1.0f : -1.0f);
    if (gap > keepAway + 60 + drift * 40)
        keys[right ? RIGHT : LEFT] = true;
    else if (gap < keepAway * 0.4f)
        keys[right ? LEFT : RIGHT] = true;
    else {
        bool facingRight = player.facing == 0;
        if (facingRight != right) keys[right ? RIGHT : LEFT] = true;
    }
}

// A shot that will cross the ship's row soon: the pilot sidesteps it, the way a player does.
// Returns -1 to move up, 1 to move down, 0 when nothing is coming.
int dodge(const Box& me) {
    if (shieldless()) return 0;
    float nearest = 1e9f;
    int way = 0;
    for (const Projectile* p = lists.projectileHead; p; p = p->next) {
        if (!p->active || p->owner == &player || (p->owner && hasFlag(*p->owner, FRIEND))) continue;
        float vx = p->dx + engine.scrollVelocityX, vy = p->dy + engine.scrollVelocityY;
        float gap = me.cx() - p->x;
        if (std::fabs(vx) < 0.5f || gap * vx <= 0) continue;
        float t = gap / vx;
        if (t > 60) continue;
        float crossing = p->y + vy * t;
        if (std::fabs(crossing - me.cy()) > me.h / 2 + 20) continue;
        if (t < nearest) {
            nearest = t;
            way = crossing >= me.cy() ? -1 : 1;
            if (me.y < 130) way = 1;
            if (me.y > 470) way = -1;
        }
    }
    // Rocks on the ship's row ram it: step aside rather than meet them.
    for (const Craft& c : aliens) {
        if (way || !c.active || c.shield <= 0 || (c.classId != 25 && c.classId != 26)) continue;
        Box r = boxOf(c);
        if (std::fabs(r.cx() - me.cx()) > 220 || std::fabs(r.cy() - me.cy()) > me.h / 2 + r.h / 2 + 12) continue;
        way = r.cy() >= me.cy() ? -1 : 1;
        if (me.y < 130) way = 1;
        if (me.y > 470) way = -1;
    }
    // Mines drift in on the ship's own row.
    for (Collectable* c = lists.collectableHead; c && !way; c = c->next) {
        if (!c->active || c->kind != PICKUP_MINE) continue;
        Box m = boxOf(*c);
        if (std::fabs(m.cx() - me.cx()) > 160 || std::fabs(m.cy() - me.cy()) > me.h / 2 + m.h / 2 + 16) continue;
        way = m.cy() >= me.cy() ? -1 : 1;
        if (me.y < 130) way = 1;
        if (me.y > 470) way = -1;
    }
    return way;
}

void decideFlight() {
    std::memset(keys, 0, sizeof keys);
    if (player.shield <= 0) return;
    Box me = boxOf(player);

    if (mission.remainingPrimary == 0 && missionClock.endTime == 0 && game.missionNumber != MISSION_FINAL) {
        keys[LEAVE] = true;
        return;
    }

    const Collectable* pickup = choosePickup(me);
    const Craft* enemy = chooseEnemy(me);
    bool chasePickup = pickup && (!enemy || pickupValue(*pickup) >= 2 || distance(boxOf(*pickup), me) < 200);
    if (chasePickup) {
        Box p = boxOf(*pickup);
        steer(me, p.cx(), p.cy(), 0);
        keys[p.cx() > me.cx() ? RIGHT : LEFT] = std::fabs(p.cx() - me.cx()) > 6;
    } else if (enemy) {
        Box e = boxOf(*enemy);
        steer(me, e.cx(), aimRow(*enemy), shieldless() ? 220 : 320);
    } else {
        const Craft* guard = guarded();
        if (guard) steer(me, boxOf(*guard).cx(), boxOf(*guard).cy(), 150);
    }

    int sidestep = dodge(me);
    if (sidestep) {
        keys[UP] = sidestep < 0;
        keys[DOWN] = sidestep > 0;
        keys[LEFT] = keys[RIGHT] = false;
    }

    // Homing missiles find their own way: any target ahead will do.
    uint8_t secondary = static_cast<uint8_t>(player.weapon[1]);
    bool homing =
        secondary == HOMING_MISSILE || secondary == DOUBLE_HOMING_MISSILES || secondary == MICRO_HOMING_MISSILES;
    if (homing && enemy && !anythingToKeepWhole()) {
        Box e = boxOf(*enemy);
        bool ahead = (player.facing == 0) == (e.cx() > me.cx());
        if (ahead && std::fabs(e.cx() - me.cx()) < 500 && enemy->maxShield >= 20) keys[SECONDARY] = true;
    }

    // A shot sets a mine off far from the ship.
    for (Collectable* c = lists.collectableHead; c; c = c->next) {
        if (!c->active || c->kind != PICKUP_MINE) continue;
        Box m = boxOf(*c);
        bool ahead = (player.facing == 0) == (m.cx() > me.cx());
        if (ahead && std::fabs(m.cx() - me.cx()) < 600 && std::fabs(m.cy() - me.cy()) < m.h / 2 + 4) keys[FIRE] = true;
    }

    // Fire at whatever shootable craft is in line, ahead and in range.
    bool facingRight = player.facing == 0;
    for (const Craft& c : aliens) {
        if (!shootable(c)) continue;
        Box b = boxOf(c);
        bool ahead = facingRight ? b.x > me.x : b.x < me.x;
        if (!ahead || std::fabs(b.cx() - me.cx()) > 560) continue;
        if (me.cy() < b.y - 4 || me.cy() > b.y + b.h + 4) continue;
        if (protectedInLine(me, facingRight)) continue;
        // A big rock broken close by throws its pieces at the ship.
        if (!shieldless() && c.classId == 25 && std::fabs(b.cx() - me.cx()) < 250) continue;
        keys[FIRE] = true;
        // Rockets hit whatever they meet; the line is clear of what must stay whole, checked above.
        if (c.maxShield >= 20 && !homing) keys[SECONDARY] = true;
        break;
    }
}

// The game takes one input event per frame, so the pilot sends at most one: the first key, in
// PILOT_KEYS order, whose held state differs from what it wants.
void sendOneChange(const bool wanted[PILOT_KEY_COUNT]) {
    for (int k = 0; k < PILOT_KEY_COUNT; k++) {
        bool held = engine.keyHeld[PILOT_KEYS[k]] != 0;
        if (wanted[k] == held) continue;
        scenarioPress(wanted[k] ? ScenarioInput::KeyDown : ScenarioInput::KeyUp, PILOT_KEYS[k]);
        return;
    }
}

PilotDevice pilotDevice = PilotDevice::KEYS;

// The same wishes as a pad sends them: the stick holds one of its eight directions at a time (a
// change lets go of the old one first), the buttons are A, B and Y.
void sendOnePadChange(const bool wanted[PILOT_KEY_COUNT]) {
    auto press = [](bool down, int button) {
        scenarioPress(down ? ScenarioInput::ButtonDown : ScenarioInput::ButtonUp, button);
    };
    if (wanted[FIRE] != (engine.buttonHeld[PAD_FIRE] != 0)) return press(wanted[FIRE], PAD_FIRE);
    const int direction = padDirectionButton(wanted[UP], wanted[DOWN], wanted[LEFT], wanted[RIGHT]);
    for (int held = PAD_UP; held <= PAD_UP_RIGHT; held++)
        if (engine.buttonHeld[held] && held != direction) return press(false, held);
    if (direction >= 0 && !engine.buttonHeld[direction]) return press(true, direction);
    if (wanted[SECONDARY] != (engine.buttonHeld[PAD_SECONDARY] != 0)) return press(wanted[SECONDARY], PAD_SECONDARY);
    if (wanted[LEAVE] != (engine.buttonHeld[PAD_LEAVE] != 0)) return press(wanted[LEAVE], PAD_LEAVE);
}

// The same wishes on a touch screen's controls: the stick's four directions and the buttons each
// hold their action.
void sendOneTouchChange(const bool wanted[PILOT_KEY_COUNT]) {
    constexpr Action ACTIONS[PILOT_KEY_COUNT] = {ACTION_FIRE,  ACTION_UP,        ACTION_DOWN, ACTION_LEFT,
                                                 ACTION_RIGHT, ACTION_SECONDARY, ACTION_LEAVE};
    for (int k = 0; k < PILOT_KEY_COUNT; k++) {
        if (wanted[k] == actionHeld(ACTIONS[k])) continue;
        scenarioPress(wanted[k] ? ScenarioInput::ControlDown : ScenarioInput::ControlUp, ACTIONS[k]);
        return;
    }
}

} // namespace

void pilotFlightFrame() {
    decideFlight();
    if (pilotDevice == PilotDevice::PAD)
        sendOnePadChange(keys);
    else if (pilotDevice == PilotDevice::TOUCH)
        sendOneTouchChange(keys);
    else
        sendOneChange(keys);
}

void pilotWith(PilotDevice device) { pilotDevice = device; }

namespace {

void report(const char* when) {
    if (reported) return;
    reported = true;
    // Stopped by the frame limit: the mission was never finished.
    bool finished = std::strcmp(when, "quit") != 0;
    bool won = finished && player.shield > 0 && !anyPrimaryFailed() &&
               !(game.missionNumber == MISSION_SPIRIT_FINALE && hasFlag(aliens[SLOT_KEY_CRAFT], DEPARTED));
    // The definition keeps the limits that the flight has counted down.
    const MissionState& definition = missionTable[game.missionNumber];
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (definition.primary[i].kind != OBJECTIVE_NONE && definition.primary[i].timeLimit >= 0)
            std::printf("autopilot timed P%d %d %d %s\n", i, mission.primary[i].status > 0 ? 1 : 0,
                        mission.primary[i].count, definition.primary[i].text);
        if (definition.secondary[i].kind != OBJECTIVE_NONE && definition.secondary[i].timeLimit >= 0)
            std::printf("autopilot timed S%d %d %d %s\n", i, mission.secondary[i].status > 0 ? 1 : 0,
                        mission.secondary[i].count, definition.secondary[i].text);
    }
    std::printf("autopilot mission %d won %d seconds %d frames %d kills %d (%s, shield %d, failed %d)\n",
                flying->mission, won ? 1 : 0, missionClock.seconds, flightFrames, game.kills, when, player.shield,
                anyPrimaryFailed() ? 1 : 0);
    std::fflush(stdout);
}

// [SECTION] The stall watch
//
// A counted objective (destroy, collect, disable, flee) is fillable while something on the field
// could still fill it: a craft of its class, a pickup of its kind, a craft or pod that would drop
// one. A minute without is a mission that can no longer be won by fighting on.

constexpr int STALL_FRAMES = 60 * 1000 / 16;

bool aliveCraftOf(int classId, bool (*also)(const Craft&)) {
    for (const Craft& c : aliens)
        if (c.active && c.shield > 0 && !hasFlag(c, FRIEND) && (classId == TARGET_ANY || c.classId == classId) &&
            also(c))
            return true;
    return false;
}

bool drops(int dropKind, int wanted) {
    if (dropKind == wanted) return true;
    const bool randomPick =
        wanted == PICKUP_CASH || wanted == PICKUP_PLASMA_CELLS || wanted == PICKUP_SHIELD || wanted == PICKUP_ROCKETS;
    return dropKind == PICKUP_RANDOM && randomPick;
}

bool somethingGives(int kind) {
    for (Collectable* c = lists.collectableHead; c; c = c->next)
        if (c->active && (c->kind == kind || drops(c->kind, kind))) return true;
    for (const CargoPod& pod : cargo)
        if (pod.active && pod.dropKind == kind) return true;
    for (const Craft& c : aliens)
        if (c.active && c.shield > 0 && c.dropChance > 0 && c.dropValue > 0 && drops(c.dropKind, kind)) return true;
    return false;
}

bool fillable(int kind, int target) {
    switch (kind) {
    case OBJECTIVE_DESTROY:
    case OBJECTIVE_FLEE: return aliveCraftOf(target, [](const Craft&) { return true; });
    case OBJECTIVE_DISABLE: return aliveCraftOf(target, [](const Craft& c) { return !hasFlag(c, DISABLED); });
    case OBJECTIVE_COLLECT: return somethingGives(target);
    default: return true;
    }
}

// The first open counted objective that nothing on the field can fill, or null.
const char* starvedObjective() {
    for (int i = 0; i < OBJECTIVES_PER_GROUP; i++) {
        if (mission.primary[i].status == STATUS_OPEN && !fillable(mission.primary[i].kind, mission.primary[i].target))
            return mission.primary[i].text;
        if (mission.secondary[i].status == STATUS_OPEN &&
            !fillable(mission.secondary[i].kind, mission.secondary[i].target))
            return mission.secondary[i].text;
    }
    return nullptr;
}

int starvedFrames;
bool stallReported;

void watchForStall() {
    const char* starved = missionClock.endTime == 0 && player.shield > 0 ? starvedObjective() : nullptr;
    starvedFrames = starved ? starvedFrames + 1 : 0;
    if (starvedFrames < STALL_FRAMES || stallReported) return;
    stallReported = true;
    std::printf("autopilot stalled %d %s\n", missionClock.seconds, starved);
    std::fflush(stdout);
}

void pilotFrame(int frame) {
    if (std::getenv("QV_AUTOPILOT_TRACE") && frame % 100 == 0) {
        std::fprintf(
            stderr,
            "frame %d mode %d loop %d end %u s %d shield %d at %.0f,%.0f face %d scroll %.1f,%.1f rem %d kills %d keys",
            frame, engine.inputMode, loopState, missionClock.endTime, missionClock.seconds, player.shield, player.x,
            player.y, player.facing, engine.scrollVelocityX, engine.scrollVelocityY, mission.remainingPrimary,
            game.kills);
        for (bool k : keys) std::fprintf(stderr, "%d", k ? 1 : 0);
        std::fprintf(stderr, " held ");
        for (int k : PILOT_KEYS) std::fprintf(stderr, "%d", engine.keyHeld[k]);
        for (int i = 0; i < ALIEN_SLOT_COUNT; i++)
            if (aliens[i].active && aliens[i].shield > 0)
                std::fprintf(stderr, " [%d c%d %.0f,%.0f s%d f%x]", i, aliens[i].classId, aliens[i].x, aliens[i].y,
                             aliens[i].shield, aliens[i].flags);
        std::fprintf(stderr, "\n");
    }
    if (!flightStarted && engine.inputMode == 2 && player.active) flightStarted = true;
    bool flightOver = flightStarted && missionClock.endTime != 0 && loopState == 1;
    bool whiteOut = game.missionNumber == MISSION_SPIRIT_FINALE && hasFlag(aliens[SLOT_KEY_CRAFT], DEPARTED);
    if (flightStarted && !reported && (flightOver || whiteOut)) {
        report("flight over");
        if (!flying->stayForSummary) std::exit(0);
    }
    if (reported && flying->quitOnScreen && engine.screen == flying->quitOnScreen) {
        scenarioPress(ScenarioInput::Quit, 0);
        return;
    }
    if (!flightStarted || reported) {
        if (frame < flying->confirmAfterFrame) return;
        if (reported && !flying->summaryPicture.empty() && framesSinceReport++ < SUMMARY_SETTLE_FRAMES) {
            if (framesSinceReport == SUMMARY_SETTLE_FRAMES)
                platformSavePng(canvas.display, flying->summaryPicture.c_str());
            return;
        }
        // Briefing and summary wait for a fresh press of fire.
        scenarioPress(frame % 2 == 0 ? ScenarioInput::KeyDown : ScenarioInput::KeyUp, KEY_LCTRL);
        return;
    }
    flightFrames++;
    static int lastShield = 0;
    if (std::getenv("QV_AUTOPILOT_TRACE") && player.shield < lastShield && player.shield > -1) {
        std::fprintf(stderr, "hit %d -> %d:", lastShield, player.shield);
        Box me = boxOf(player);
        for (const Projectile* p = lists.projectileHead; p; p = p->next)
            if (std::fabs(p->x - me.cx()) < 80 && std::fabs(p->y - me.cy()) < 60)
                std::fprintf(stderr, " [shot owner c%d dmg %d kind %d]", p->owner ? p->owner->classId : -1, p->damage,
                             p->kind);
        for (const Craft& c : aliens)
            if (c.active && c.shield > 0 && distance(boxOf(c), me) < 90) std::fprintf(stderr, " [near c%d]", c.classId);
        std::fprintf(stderr, "\n");
    }
    lastShield = player.shield;
    watchForStall();
    pilotFlightFrame();
}

void applyLoadout(const AutopilotRun& run) {
    int system = SYSTEM_OF_MISSION[run.mission];
    game.system = static_cast<int8_t>(run.mission == MISSION_INTERCEPTION ? INTERCEPTION_SYSTEM : system);
    assignSystemMissions(game.system);
    game.missionNumber = static_cast<uint8_t>(run.mission);
    game.hasRezizo = run.mission >= FIRST_MISSION_WITH_REZIZO ? 1 : 0;
    game.hasVurara = run.mission >= FIRST_MISSION_WITH_VURARA ? 1 : 0;
    const Loadout& l = run.loadout;
    game.shieldLevel = static_cast<uint8_t>(l.shieldLevel);
    weapons[0].shots = static_cast<uint8_t>(l.plasmaOutput);
    weapons[0].damage = static_cast<uint8_t>(l.plasmaDamage);
    weapons[0].reload = static_cast<int8_t>(l.plasmaReload);
    game.powerupOutputLimit = static_cast<uint8_t>(std::max<int>(game.powerupOutputLimit, l.plasmaOutput));
    game.powerupDamageLimit = static_cast<uint8_t>(std::max<int>(game.powerupDamageLimit, l.plasmaDamage));
    weapons[1] = weapons[0];
    game.maxPlasmaCells = static_cast<uint8_t>(std::max<int>(game.maxPlasmaCells, l.plasmaCells));
    game.maxRockets = static_cast<uint8_t>(std::max<int>(game.maxRockets, l.rockets));
    player.ammo[0] = static_cast<uint8_t>(l.plasmaCells);
    if (l.secondaryWeapon >= 0) player.weapon[1] = static_cast<int8_t>(l.secondaryWeapon);
    if (l.rockets >= 0) player.ammo[1] = static_cast<uint8_t>(l.rockets);
    player.maxShield = player.shield = 25 * l.shieldLevel;
    cheats.infiniteShield = cheats.infiniteAmmo = run.cheats ? 1 : 0;
}

void flyInChild() {
    startEngineForTests();
    campaignOptions.musicOn = 0;
    applyLoadout(*flying);
    campaignOptions.autosaveSlot = static_cast<int8_t>(flying->autosaveSlot);
    std::atexit([] { report("quit"); });
    if (!flying->recordTo.empty()) recordFromCampaign(flying->recordTo.c_str(), flying->seed);
    seedRandom(flying->seed);
    runMission();
    report("mission returned");
    std::exit(0);
}

// What the shop has sold by each point of the campaign, bought with what the missions before it
// paid; docs/campaign.md sets out the sums.
struct LoadoutStep {
    int fromMission;
    Loadout loadout;
};
constexpr LoadoutStep LOADOUT_STEPS[] = {
    {0, {.shieldLevel = 1, .plasmaOutput = 1, .plasmaDamage = 1, .plasmaReload = 15, .plasmaCells = 0, .rockets = 5}},
    {3, {.shieldLevel = 1, .plasmaOutput = 2, .plasmaDamage = 1, .plasmaReload = 15, .plasmaCells = 0, .rockets = 10}},
    {6, {.shieldLevel = 2, .plasmaOutput = 2, .plasmaDamage = 1, .plasmaReload = 15, .plasmaCells = 50, .rockets = 10}},
    {9,
     {.shieldLevel = 2, .plasmaOutput = 2, .plasmaDamage = 2, .plasmaReload = 15, .plasmaCells = 100, .rockets = 10}},
    {12,
     {.shieldLevel = 3, .plasmaOutput = 2, .plasmaDamage = 2, .plasmaReload = 13, .plasmaCells = 100, .rockets = 10}},
    {16,
     {.shieldLevel = 3,
      .plasmaOutput = 3,
      .plasmaDamage = 2,
      .plasmaReload = 13,
      .plasmaCells = 100,
      .rockets = 20,
      .secondaryWeapon = HOMING_MISSILE}},
    {19,
     {.shieldLevel = 4,
      .plasmaOutput = 3,
      .plasmaDamage = 3,
      .plasmaReload = 13,
      .plasmaCells = 100,
      .rockets = 20,
      .secondaryWeapon = HOMING_MISSILE}},
    {23,
     {.shieldLevel = 4,
      .plasmaOutput = 3,
      .plasmaDamage = 3,
      .plasmaReload = 11,
      .plasmaCells = 150,
      .rockets = 10,
      .secondaryWeapon = DOUBLE_HOMING_MISSILES}},
};
constexpr int INTERCEPTION_LOADOUT_MISSION = 14; // a Mordor interception, flown between its missions

} // namespace

Loadout campaignLoadout(int missionNumber) {
    if (missionNumber == MISSION_INTERCEPTION) missionNumber = INTERCEPTION_LOADOUT_MISSION;
    Loadout chosen = LOADOUT_STEPS[0].loadout;
    for (const LoadoutStep& step : LOADOUT_STEPS)
        if (missionNumber >= step.fromMission) chosen = step.loadout;
    return chosen;
}

AutopilotResult flyMission(const AutopilotRun& run) {
    Scenario s;
    s.inputs = run.extraInputs;
    s.maxFrames = run.maxFrames;
    s.workDir = run.workDir;
    s.entry = [&run] {
        flying = &run;
        flyInChild();
    };
    s.onFrame = pilotFrame;
    ScenarioResult r = runScenario(s);
    AutopilotResult result;
    result.mission = run.mission;
    result.output = r.output + r.errors; // both, for diagnosis
    result.screenshots = r.screenshots;
    size_t at = r.output.find("autopilot mission ");
    if (at != std::string::npos) {
        int flown = 0, won = 0;
        std::sscanf(r.output.c_str() + at, "autopilot mission %d won %d seconds %d frames %d kills %d", &flown, &won,
                    &result.seconds, &result.frames, &result.kills);
        result.won = won != 0;
    }
    if (size_t stall = r.output.find("autopilot stalled "); stall != std::string::npos)
        result.stalled = r.output.substr(stall + 18, r.output.find('\n', stall) - stall - 18);
    else if (r.output.find("(quit,") != std::string::npos)
        result.stalled = std::to_string(result.seconds) + " the flight never ended";
    for (size_t t = r.output.find("autopilot timed "); t != std::string::npos;
         t = r.output.find("autopilot timed ", t + 1)) {
        char group = 0;
        int index = 0, met = 0, left = 0, used = 0;
        if (std::sscanf(r.output.c_str() + t, "autopilot timed %c%d %d %d %n", &group, &index, &met, &left, &used) < 4)
            continue;
        size_t end = r.output.find('\n', t);
        result.timed.push_back({.primary = group == 'P',
                                .index = index,
                                .met = met != 0,
                                .left = left,
                                .text = r.output.substr(t + size_t(used), end - t - size_t(used))});
    }
    return result;
}

void printAutopilotTable(const std::vector<AutopilotResult>& results, FILE* out) {
    std::fprintf(out, "%-8s %-6s %-12s %s\n", "mission", "result", "sim. time", "kills");
    for (const AutopilotResult& r : results)
        std::fprintf(out, "%-8d %-6s %3d:%02d       %d\n", r.mission, r.won ? "won" : "lost", r.seconds / 60,
                     r.seconds % 60, r.kills);
}

int timedObjectiveMet(const std::vector<AutopilotResult>& runs, const TimedObjective& objective) {
    int met = 0;
    for (const AutopilotResult& r : runs)
        for (const TimedObjective& t : r.timed)
            if (t.primary == objective.primary && t.index == objective.index && t.met) met++;
    return met;
}

void printAutopilotRates(const std::vector<std::vector<AutopilotResult>>& runsByMission, FILE* out) {
    std::fprintf(out, "%-8s %-6s %-12s %s\n", "mission", "won", "mean length", "timed objectives met");
    for (const std::vector<AutopilotResult>& runs : runsByMission) {
        if (runs.empty()) continue;
        int won = 0, seconds = 0;
        for (const AutopilotResult& r : runs) {
            won += r.won ? 1 : 0;
            seconds += r.seconds;
        }
        const int mean = seconds / int(runs.size());
        std::fprintf(out, "%-8d %2d/%-3zu %3d:%02d      ", runs[0].mission, won, runs.size(), mean / 60, mean % 60);
        for (const TimedObjective& objective : runs[0].timed)
            std::fprintf(out, " %s \"%s\" %d/%zu;", objective.primary ? "primary" : "secondary", objective.text.c_str(),
                         timedObjectiveMet(runs, objective), runs.size());
        std::fprintf(out, "\n");
    }
}
