// unbuilt.cpp: weak stand-ins for calls whose real code has not landed yet, so every part of the
// game links while it is being built. A real definition anywhere in the library replaces its
// stand-in; this file shrinks as the game grows and goes once it is empty.
#include <cstdio>
#include <cstdlib>
#include "campaign/basescreen.h"
#include "campaign/gamestate.h"
#include "campaign/savegame.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/fatal.h"
#include "core/flightloop.h"
#include "core/hud.h"
#include "core/input.h"
#include "core/package.h"
#include "core/startup.h"
#include "flight/aliens.h"
#include "flight/chatter.h"
#include "flight/collectables.h"
#include "flight/craft.h"
#include "flight/explosions.h"
#include "flight/fleet.h"
#include "flight/player.h"
#include "flight/weapons.h"
#include "story/briefing.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/pages.h"
#include "story/script.h"
#include "story/title.h"

// Gives the linker a fallback body or object for each name defined here: where an ordinary
// definition is linked as well, that one is used and no duplicate error arises. The bodies mostly
// do nothing, and their results are mostly neutral: null images, false, 0, -1 or an argument
// handed back. C++ builds parameter types into a function's symbol, so an ordinary definition
// takes over only when its parameters match as well as its name. The attribute is the GCC and
// Clang spelling.
#define WEAK __attribute__((weak))

// Objects with static storage are zeroed before any constructor or default initialiser runs, so
// the states and tables below hold no leftover values at start-up.
WEAK EngineState engine;
WEAK char typedText[26];
WEAK Star stars[STAR_COUNT];
WEAK CraftClass craftClasses[CLASS_COUNT];
WEAK Craft aliens[ALIEN_SLOT_COUNT];
WEAK Craft player;
WEAK Weapon weapons[WEAPON_COUNT];
WEAK Craft cargo[CARGO_COUNT];
WEAK GameState game;
WEAK Planet planets[PLANET_COUNT];
// A const object at namespace scope is private to its file unless declared extern, and a weak
// symbol has to be visible to the linker. Each row holds at most 14 characters and the closing
// zero.
extern WEAK const char systemNames[SYSTEM_COUNT][15] = {"Spirit", "Eyananth", "Mordor", "Sol"};
WEAK MissionState mission;
WEAK MissionState missionTable[MISSION_COUNT];
WEAK const char* packagePath = "quorvantide.pak";

// core
WEAK void setEngineDefaults() {}
WEAK void prepareStarsAndVolumes() {}
WEAK void mapColourTable() {}
WEAK void freeGraphics() {}
WEAK void resetLists() {}
WEAK void clearHudLines() {}
// Minus one rather than 0, so that the answer cannot be mistaken for a first position.
WEAK int32_t findInPackage(const char*, bool) { return -1; }
WEAK void extractFromPackage(const char*, int) {}
WEAK SDL_Surface* decodePackedImage(const char*) { return nullptr; }
WEAK void replaceBackdrop(const char*) {}
WEAK void readWeaponTable() {}
WEAK void prepareSystemImages() {}
WEAK void blitImage(SDL_Surface*, int, int, SDL_Surface*) {}
WEAK void addDirtyRect(int, int, int, int) {}
WEAK void restoreDirtyRects() {}
WEAK void discardDirtyRects() {}
WEAK void showFrame() {}
WEAK void buildGlyphSheets() {}
WEAK int drawText(const char*, int, int y, int, bool, SDL_Surface*) { return y; }
WEAK int drawOutlinedText(const char*, int, int y, int, bool, SDL_Surface*) { return y; }
WEAK void renderTextImage(int, const char*, int, int, int) {}
WEAK SDL_Surface* makeOutlinedTextImage(const char*, int) { return nullptr; }
WEAK void drawBevelBox(SDL_Surface*, int, int, int, int, int, int, int) {}
WEAK void putPixel(SDL_Surface*, int, int, uint32_t) {}
// A working test, with edges that only touch counted as outside: at x = -10 a width of 10 ends at
// 0 and fails, while a width of 11 leaves one column showing and passes.
WEAK bool overlapsScreen(int x, int y, int w, int h) { return x < 800 && x + w > 0 && y < 600 && y + h > 0; }
WEAK void drawStars() {}
// Leaves the caller's time value unchanged and returns at once, so frames run unpaced.
WEAK void paceFrame(uint32_t&) {}
WEAK void pollInput() {}
WEAK void drainInput() {}
WEAK int8_t pauseStep() { return 0; }
WEAK void addTypedKey(const char*) {}
WEAK void readSoundEffects() {}
WEAK void playEffect(int) {}
WEAK void prepareMusicTrack(const char*) {}
WEAK void playMissionMusic() {}
WEAK void playMusic(int) {}
WEAK void haltMusic() {}
WEAK void setMusicVolume(int) {}
WEAK void setEffectVolume(int) {}
WEAK void releaseAudioData() {}
// Does not come back: exit flushes the printed line and ends the program with status 1, so code
// after a call may rely on not being reached.
WEAK void showFatalError(int kind, const char* text) {
    std::printf("fatal error %d: %s\n", kind, text);
    std::exit(1);
}
// Mission leads to base here, while runTitleScreen and runBaseScreen both answer mission; a caller
// that follows these results goes round between the two without an end.
WEAK int runMission() { return SECTION_BASE; }
WEAK void drawHud() {}
WEAK void showInfoLine(const char*, int) {}
WEAK void copyInfoLine(int, int) {}
WEAK void showRadioMessage(int, const char*, bool) {}
WEAK int findFaceIndex(const char*) { return -1; }
WEAK void drawTargetArrow() {}

// flight
WEAK void storeCraft(const Craft&, uint8_t*) {}
// The craft passed in keeps whatever it held before the call.
WEAK void restoreCraft(Craft&, const uint8_t*) {}
WEAK void killAllEnemies() {}
WEAK void setHudTarget(int) {}
WEAK void appendCraftNode(Craft*&, Craft*) {}
WEAK void clearCraftList(Craft*, Craft*&) {}
WEAK void loadClassTemplates() {}
WEAK void attachClassSprites() {}
WEAK void setUpFleet() {}
WEAK void loadFleetFile() {}
WEAK int spawnReinforcement() { return 0; }
WEAK void placeRandomly(Craft&) {}
WEAK void placeWingman(int) {}
WEAK void updateAliens() {}
WEAK void setUpPlayer() {}
WEAK void updatePlayer() {}
WEAK void attachWeaponSprites() {}
WEAK void fireWeaponSlot(Craft&, int) {}
WEAK void spawnProjectile(Weapon&, Craft&, int, float) {}
WEAK void updateProjectiles() {}
WEAK bool blastPlayer(float, float) { return false; }
WEAK void fireBeam(Craft&) {}
WEAK void dropCollectable(float, float, int, int, int) {}
WEAK void updateCollectables() {}
WEAK void makeExplosion(float, float, int) {}
WEAK void emitEngineFlame(Craft&) {}
WEAK void scatterWreckage(float, float, int) {}
WEAK void clearCargo() {}
WEAK void attachCargo(Craft&, int) {}
WEAK void releaseCargo(int) {}
WEAK void detonateMine(Collectable&) {}
WEAK void updateCargo() {}
WEAK void updateDebris() {}
WEAK void updateExplosions() {}
WEAK void fillChatterTables() {}
WEAK void wingmanKillRemark(Craft&) {}
WEAK void wingmanComplains(Craft&) {}
WEAK void wingmanApologises(Craft&) {}
WEAK void playerDeathChatter() {}

// story
WEAK void loadMissionDefinitions() {}
WEAK void beginMission(int) {}
// Reports no failure whatever state the mission is in.
WEAK bool anyPrimaryFailed() { return false; }
WEAK void reportMissionEvent(int, int, int) {}
WEAK bool evaluateObjectives() { return false; }
WEAK void runMissionCountdown() {}
WEAK void loadMissionScript() {}
WEAK void fireScriptEvents() {}
WEAK void retimeScriptEvents() {}
WEAK void showBriefing() {}
WEAK void showMissionSummary() {}
WEAK void drawObjectivesPanel() {}
WEAK void playCutscene(int) {}
WEAK int runTitleScreen() { return SECTION_MISSION; }
WEAK void playIntro() {}
WEAK void showCredits() {}
WEAK void showGameOver() {}

// campaign
WEAK void newGame() {}
WEAK void assignSystemMissions(int) {}
WEAK void unlockNextMissions() {}
WEAK void advanceCampaign() {}
WEAK int runBaseScreen() { return SECTION_MISSION; }
WEAK void saveGame(int) {}
WEAK bool loadGame(int) { return false; }

// start-up and platform
WEAK int gameMain(int, char**) { std::exit(0); }
WEAK void openPlatform() {}
WEAK void shutDown() {}
// Start-up, window and audio all report failure through false, so a caller that checks them takes
// its error path.
WEAK bool platformInit() { return false; }
WEAK void platformQuit() {}
// An empty text rather than null, so the result can be printed or measured directly; as a literal
// it is not to be freed.
WEAK const char* platformError() { return ""; }
WEAK bool platformOpenWindow(bool) { return false; }
WEAK SDL_Surface* platformDisplay() { return nullptr; }
WEAK void platformPresent(SDL_Surface*) {}
WEAK void platformSetFullScreen(bool) {}
WEAK void platformSetIcon(SDL_Surface*) {}
// Time stands still at 0 and the delays below return at once, so a loop that waits for the ticks
// to advance would not finish.
WEAK uint32_t platformTicks() { return 0; }
WEAK void platformDelay(uint32_t) {}
WEAK void platformWaitUntil(uint32_t) {}
WEAK void platformUseVirtualClock(bool) {}
// False on the first call ends a loop that drains events; the event passed in is not filled.
WEAK bool platformPollEvent(InputEvent&) { return false; }
WEAK void platformDropPendingEvents() {}
WEAK bool platformOpenAudio(int) { return false; }
WEAK void platformCloseAudio() {}
// Hands back the caller's own pointer, so the result lives only as long as the string passed in.
WEAK const char* platformMusicPath(const char* fileName) { return fileName; }
WEAK void platformRemoveMusicFolder() {}
// aliens.cpp defines this, rivalNextPhase, updateAliens and killAllEnemies with the same
// parameters, so these empty bodies give way when it is linked.
WEAK void destroyCraft(Craft&, Craft&) {}
WEAK void rivalNextPhase(Craft&) {}
