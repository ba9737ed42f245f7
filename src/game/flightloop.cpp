// flightloop.cpp: the mission section: launching, the flight frame loop with its fixed order of
// updates, pausing, reinforcements, the end timer and exit animation, and where a mission leads.
#include "game/flightloop.h"
#include "state/mission.h"
#include "flight/flightstate.h"
#include "state/gamestate.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/audio.h"
#include "core/bindings.h"
#include "core/draw.h"
#include "core/engine.h"
#include "flight/hud.h"
#include "flight/looks.h"
#include "core/input.h"
#include "state/sections.h"
#include "flight/aliens.h"
#include "flight/collectables.h"
#include "flight/explosions.h"
#include "flight/fleet.h"
#include "flight/options.h"
#include "flight/player.h"
#include "flight/weapons.h"
#include "story/briefing.h"
#include "story/cutscene.h"
#include "story/clocks.h"
#include "story/ending.h"
#include "story/missionrules.h"
#include "story/missions.h"
#include "story/pages.h"
#include "story/script.h"
#include "core/random.h"
#include "core/replay.h"
#include "game/pausepage.h"
#include "game/replay.h"
#include "flight/objectlists.h"

// Flies one mission and decides which section follows it. runMission calls flyMission, notes the
// result and hands over to routeAfterMission, while the attract mode calls flyMission alone, so a
// demo unlocks and saves nothing. Inside the flight, settleMission yields an outcome, actOn turns
// it into a music fade, an exit animation or the end, and updateFlight then moves and draws
// everything. The steps share loopState, which prepareMission sets to LOOP_FLYING and the frame
// loop tests at its top, so a frame that sets LOOP_FINISHED still runs to its end.
constexpr float DRIFT_EDGE = -100;
constexpr float DASH_EDGE = 1600;

// What the exit lets go of: the keys that steer and fire, and every flight button but those of
// left and right.
constexpr Action KEYS_RELEASED_BY_EXIT[] = {ACTION_UP,    ACTION_DOWN,      ACTION_LEFT,
                                            ACTION_RIGHT, ACTION_SECONDARY, ACTION_FIRE};
constexpr Action BUTTONS_RELEASED_BY_EXIT[] = {ACTION_ABANDON, ACTION_TARGET_ARROW, ACTION_UP,
                                               ACTION_DOWN,    ACTION_PAUSE,        ACTION_LEAVE,
                                               ACTION_SPREAD,  ACTION_FIRE,         ACTION_SECONDARY};

static uint32_t now() { return platformTicks(); }

static void prepareMission() {
    resetLists();
    beginMission(game.missionNumber);
    showBriefing();
    clearCargo();
    setUpPlayer();
    beginLooks();
    setUpFleet();
    if (!flightOptions.targetArrow) hud.arrowTimer = 0;
    clearHudLines();
    loadMissionScript();
    // An exit animation leaves the horizontal scroll negative, and the next exit builds on the
    // value it finds, so both velocities start from zero here.
    engine.scrollVelocityY = 0;
    engine.scrollVelocityX = 0;
    loopState = LOOP_FLYING;
    startMissionClocks();
    engine.musicLevel = 100.0f;
}

static void releaseFireInputs() {
    releaseAction(ACTION_FIRE);
    releaseActionKey(ACTION_SECONDARY);
}

static void releaseFlightInputs() {
    for (Action action : BUTTONS_RELEASED_BY_EXIT) releaseActionButtons(action);
    for (Action action : KEYS_RELEASED_BY_EXIT) releaseActionKey(action);
}

// Takes 0.2 off per call, so a fade from 100 lasts about 500 frames. The level stays fractional
// between calls because the volume passed on is cut to a whole number: 99.8 plays as 99.
static void fadeMusic() {
    double level = engine.musicLevel - 0.2;
    engine.musicLevel = float(level < 0 ? 0 : level > 100 ? 100 : level);
    setMusicVolume(int(engine.musicLevel));
}

static void fadeMusicToEnd() {
    fadeMusic();
    if (engine.musicLevel <= 0) loopState = LOOP_FINISHED;
}

// One step per frame: coast backwards off the left edge, then streak away to the right.
static void exitAnimationStep() {
    releaseFlightInputs();
    if (loopState == LOOP_FLYING) loopState = LOOP_EXIT_DRIFT;
    if (loopState == LOOP_EXIT_DRIFT) {
        player.facing = 0;
        if (player.x > DRIFT_EDGE) {
            // The speed grows by one each frame: from a scroll of 0 the ship moves 0, then -1,
            // then -2, while its height closes on 300.
            player.x += engine.scrollVelocityX;
            engine.scrollVelocityX -= 1.0f;
            if (player.y > 300)
                player.y -= 1;
            else if (player.y < 300)
                player.y += 1;
        }
        if (player.x <= DRIFT_EDGE) {
            loopState = LOOP_EXIT_DASH;
            playEffectAt(SFX_FLYBY, panOf(player));
        }
    }
    if (loopState == LOOP_EXIT_DASH) {
        player.facing = 0;
        // By these steps alone, a ship at -100 needs 142 frames to pass DASH_EDGE: 141 bring it to
        // 1592, one more to 1604.
        player.x += 12.0f;
        engine.scrollVelocityX = float(engine.scrollVelocityX - 0.2);
        if (player.x > DASH_EDGE) loopState = LOOP_FINISHED;
    }
}

static void formUpBeside(Craft& craft, float offsetX, float offsetY) {
    craft.x = player.x + offsetX;
    craft.y = player.y + offsetY;
    craft.facing = 0;
}

// Runs on every dash frame after the player has moved, so the wingmen keep their offsets from the
// new position. A wingman without shield stays where it is; the escorted ship is placed without
// that check.
static void placeWingmenForDash() {
    int number = game.missionNumber;
    if (number == MISSION_ASTEROIDS || number == MISSION_ASTEROIDS_AGAIN) return;
    if (aliens[SLOT_REZIZO].shield > 0 && number != MISSION_CHASE_ZODADIV) formUpBeside(aliens[SLOT_REZIZO], -40, -35);
    if (aliens[SLOT_VURARA].shield > 0) {
        if (number == MISSION_CHASE_ZODADIV) return;
        formUpBeside(aliens[SLOT_VURARA], -40, 45);
    }
    if (number == MISSION_DISABLE_SHIPS || number == MISSION_FALSE_OBJECTIVE)
        formUpBeside(aliens[SLOT_ESCORTED], -100, 0);
}

// Input is polled here only while flying or ending; the other outcomes play out without reading
// it.
static void actOn(MissionOutcome outcome) {
    switch (outcome) {
    case OUTCOME_FLYING:
    case OUTCOME_ENDING: pollInput(); break;
    case OUTCOME_DYING: fadeMusic(); break;
    case OUTCOME_DEAD:
        fadeMusic();
        loopState = LOOP_FINISHED;
        break;
    case OUTCOME_FADING_OUT: fadeMusicToEnd(); break;
    case OUTCOME_LOST: loopState = LOOP_FINISHED; break;
    case OUTCOME_LEAVING:
        exitAnimationStep();
        if (loopState == LOOP_EXIT_DASH) placeWingmenForDash();
        break;
    }
}

// What is drawn later covers what came before, so the stars go first and the HUD last. Recordings
// replay through this same order, and changing it can make them diverge.
void updateFlight() {
    drawStars();
    updateCollectables();
    updateProjectiles();
    updateAliens();
    updatePlayer();
    updateCargo();
    updateDebris();
    updateExplosions();
    drawLooks();
    runMissionClocks();
    drawHud();
}

static void whiteOut() {
    playEffect(SFX_DEATH);
    if (canvas.display) SDL_FillRect(canvas.display, nullptr, canvas.colourWhite);
    showFrame();
    // 300 waits of 10 ms make three seconds, with about 12 explosions expected at one chance in
    // 25. The number of random draws is fixed, which keeps replays in step.
    for (int i = 0; i < 300; i++) {
        platformDelay(10);
        if (randomMod(25) == 0) playEffect(SFX_EXPLODE);
    }
    platformDelay(1000);
}

static Section routeAfterMission() {
    discardDirtyRects();
    // Read before advanceCampaign runs, so the rules looked up below are those of the mission just
    // flown.
    int number = game.missionNumber;
    if (!missionWon()) {
        showGameOver();
        // The player has just seen the game end: the logos would only keep them from trying again.
        return SECTION_TITLE_MENU;
    }
    // The win is kept the moment the summary is over: closing the window during a cutscene
    // ends the game at once, and must not take the campaign's progress with it.
    if (number <= LAST_STORY_MISSION) {
        showMissionSummary();
        unlockNextMissions();
        advanceCampaign();
        autosave();
    }
    const MissionRules& rules = rulesOf(number);
    // Entries of zero or less are empty places in the table and are skipped.
    for (int cutscene : rules.cutscenes)
        if (cutscene > 0) playCutscene(cutscene);
    if (rules.endsWithTheCredits) showCredits();
    return rules.endsWithTheCredits ? SECTION_TITLE : SECTION_BASE;
}

Section runMission() {
    flyMission();
    // Noted before the routing, so that a recording closed during the summary or a cutscene still
    // lists this mission.
    noteFlightResult(game.missionNumber, missionWon());
    return routeAfterMission();
}

void flyMission() {
    prepareMission();
    engine.screen = SCREEN_FLIGHT;
    uint32_t frameStart = now();
    if (canvas.backdrop) blitImage(canvas.backdrop, 0, 0, canvas.display);
    discardDirtyRects();
    // A press still held from the briefing would otherwise fire on the first frame.
    releaseFireInputs();
    flight.enemiesCleared = 0;
    drainInput();

    while (loopState != LOOP_FINISHED && !demoStopping()) {
        // Shows what the previous pass drew; only then may restoreDirtyRects clear it for the new
        // frame.
        showFrame();
        actOn(settleMission());
        restoreDirtyRects();
        updateFlight();
        flight.blinkCounter--;
        // The counter runs from 60 down to 0 and wraps, a cycle of 61 frames.
        if (flight.blinkCounter < 0) flight.blinkCounter = 60;
        if (engine.paused) drawPauseNotice();
        while (engine.paused) {
            if (pauseStep() != PAUSE_ABANDONED) {
                loopState = LOOP_FLYING;
            } else if (abandonConfirmed(frameStart)) {
                // Abandoning the mission counts as losing it.
                player.shield = 0;
                loopState = LOOP_FINISHED;
            } else {
                // The answer was no: setting the flag again keeps this inner loop going instead of
                // resuming the flight.
                engine.paused = 1;
            }
            showFrame();
            paceFrame(frameStart);
        }
        runMissionRules();
        if (whiteOutDue()) {
            whiteOut();
            break;
        }
        paceFrame(frameStart);
    }
}
