// A busy battle, headless on the virtual clock: 25 craft firing, 300 projectiles, 100
// explosions and 50 pickups. Times one frame's restore, updates and drawing without
// presenting, then one present, and reports the peak memory of the whole run.
#include <sys/resource.h>
#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include "state/gamestate.h"
#include "core/audio.h"
#include "core/draw.h"
#include "core/engine.h"
#include "game/flightloop.h"
#include "core/messages.h"
#include "core/package.h"
#include "flight/aliens.h"
#include "flight/chatter.h"
#include "flight/collectables.h"
#include "flight/explosions.h"
#include "flight/fleet.h"
#include "flight/player.h"
#include "flight/weapons.h"
#include "platform/platform.h"
#include "core/random.h"
#include "state/objectlists.h"
#include "flight/sprites.h"
#include "core/text.h"

namespace {

constexpr int CRAFT = ALIEN_SLOT_COUNT;
constexpr int PROJECTILES = 300;
constexpr int EXPLOSIONS = 100;
constexpr int PICKUPS = 50;
constexpr int WARM_UP_FRAMES = 200;
constexpr int MEASURED_FRAMES = 3000;
constexpr int PRESENTS = 300;
const int FIGHTER_TEMPLATES[] = {0, 1, 2, 4, 7, 9, 11, 15, 22, 24};

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// CPU time of this thread: on a busy machine it leaves out the time others took the core.
double threadMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
}

void report(const char* name, std::vector<double> times) {
    double total = 0;
    for (double time : times) total += time;
    std::sort(times.begin(), times.end());
    std::printf("%s_mean: %.3f ms\n", name, total / times.size());
    std::printf("%s_median: %.3f ms\n", name, times[times.size() / 2]);
    std::printf("%s_p99: %.3f ms\n", name, times[times.size() * 99 / 100]);
    std::printf("%s_worst: %.3f ms\n", name, times.back());
}

void startHeadless() {
    setEngineDefaults();
    allocateObjectLists();
    engine.audioChannels = 0;
    packagePath = QV_PAK_FILE;
    platformUseVirtualClock(true);
    platformSetHeadless(true);
    // The window without the icon or the configuration file: only the flight is measured.
    if (!platformInit() || !platformOpenWindow(false)) {
        std::printf("battle_bench: no display: %s\n", platformError());
        std::exit(1);
    }
    engine.display = platformDisplay();
    buildGlyphSheets();
    freeGraphics();
    readWeaponTable();
    prepareStars(1);
    setStartVolumes();
    loadClassTemplates();
    mapColourTable();
    fillChatterTables();
    game.soundOn = game.musicOn = 0;
    game.shieldLevel = 4;
    game.maxPlasmaCells = 250;
    game.maxRockets = 50;
    game.powerupReloadLimit = 7;
    game.powerupDamageLimit = game.powerupOutputLimit = 5;
    player.weapon[1] = 5;
    player.ammo[0] = 200;
    player.ammo[1] = 50;
    game.system = 0;
    game.missionNumber = 3;
    prepareSystemImages();
}

// Keeps all 25 slots alive and fighting: two sides, every craft firing as often as it can.
void fillCraft() {
    for (int slot = 0; slot < CRAFT; slot++) {
        Craft& craft = aliens[slot];
        if (craft.active && craft.shield > 0) continue;
        craft = craftClasses[FIGHTER_TEMPLATES[slot % std::size(FIGHTER_TEMPLATES)]];
        craft.active = 1;
        craft.flags = (slot % 3 == 0 ? FRIEND : ENEMY) | FIRES_FREELY;
        craft.owner = craft.target = &craft;
        craft.shield = craft.maxShield = craft.systems = 1000;
        craft.wreckLimit = -30;
        craft.x = float(randomBetween(0, 760));
        craft.y = float(randomBetween(40, 520));
    }
}

// Holds a list at `count` nodes by dropping its oldest: the craft fire and trail flames on
// their own, and the battle measured is the one of the stated size.
template <typename Node> int trimList(Node* head, Node*& tail, int count) {
    int length = 0;
    for (Node* node = head->next; node; node = node->next) length++;
    for (; length > count; length--) {
        Node* oldest = head->next;
        head->next = oldest->next;
        delete oldest;
    }
    if (!head->next) tail = head;
    return length;
}

void fillLists() {
    int projectiles = trimList(engine.projectileListHead, engine.projectileListTail, PROJECTILES);
    int explosions = trimList(engine.explosionListHead, engine.explosionListTail, EXPLOSIONS);
    int pickups = trimList(engine.collectableListHead, engine.collectableListTail, PICKUPS);
    for (; projectiles < PROJECTILES; projectiles++) {
        Craft& shooter = aliens[randomMod(CRAFT)];
        spawnProjectile(weapons[2 + randomMod(2)], shooter, randomBetween(0, 16), 0);
        Craft& shot = *engine.projectileListTail;
        shot.x = float(randomBetween(0, 790));
        shot.y = float(randomBetween(0, 590));
    }
    for (; explosions < EXPLOSIONS; explosions++)
        makeExplosion(float(randomBetween(0, 780)), float(randomBetween(0, 580)),
                      ExplosionKind(4 * randomBetween(1, 5)));
    for (; pickups < PICKUPS; pickups++)
        dropCollectable(float(randomBetween(0, 780)), float(randomBetween(0, 580)),
                        CollectableKind(randomBetween(3, 10)), 20, 600);
}

// One flight frame without the present, in the flight loop's order.
void flightFrame() {
    restoreDirtyRects();
    updateFlight();
    engine.blinkCounter = engine.blinkCounter > 0 ? engine.blinkCounter - 1 : 60;
}

} // namespace

int main() {
    startHeadless();
    resetLists();
    clearCargo();
    player.shield = 100;
    setUpPlayer();
    engine.infiniteShield = 1;
    engine.loopState = 0;
    engine.inputMode = INPUT_PLAIN;
    engine.keyHeld[KEY_LCTRL] = 1; // the player fires too
    blitImage(engine.backdrop, 0, 0, engine.display);
    discardDirtyRects();

    std::vector<double> frameTimes, frameCpuTimes;
    for (int frame = 0; frame < WARM_UP_FRAMES + MEASURED_FRAMES; frame++) {
        fillCraft();
        fillLists();
        Clock::time_point start = Clock::now();
        double cpuStart = threadMilliseconds();
        flightFrame();
        double cpu = threadMilliseconds() - cpuStart;
        double elapsed = millisecondsSince(start);
        if (frame >= WARM_UP_FRAMES) {
            frameTimes.push_back(elapsed);
            frameCpuTimes.push_back(cpu);
        }
        platformDelay(16);
    }

    platformSetHeadless(false);
    Clock::time_point presentStart = Clock::now();
    for (int i = 0; i < PRESENTS; i++) platformPresent(engine.display);
    double presentTime = millisecondsSince(presentStart) / PRESENTS;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    report("battle_frame", frameTimes);
    report("battle_frame_cpu", frameCpuTimes);
    std::printf("battle_present: %.3f ms\n", presentTime);
    std::printf("battle_peak_memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::fflush(stdout);
    std::_Exit(0);
}
