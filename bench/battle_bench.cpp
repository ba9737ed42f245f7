// A busy battle, headless on the virtual clock: 25 craft firing, 300 projectiles, 100
// explosions and 50 pickups. Times one frame's restore, updates and drawing without
// presenting, then one present, and reports the peak memory of the whole run.
//
// The same battle k times over (--scales 1,2,4,8,10) tells how the cost grows with the work: k
// times the craft, shots, explosions and pickups on the same field. The craft need a larger alien
// table, so the scaled battles run in battle_bench_wide, this program built on the game's sources
// compiled with ten times the table; battle_bench starts it when it has been built. Each battle
// ends with a fingerprint of everything that fought, which must not change when the code only
// gets faster.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <time.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>
#include "state/gamestate.h"
#include "state/sections.h"
#include "state/cheats.h"
#include "flight/flightstate.h"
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
#include "flight/objectlists.h"
#include "flight/sprites.h"
#include "core/text.h"

namespace {

constexpr int CRAFT = 25;
constexpr int PROJECTILES = 300;
constexpr int EXPLOSIONS = 100;
constexpr int PICKUPS = 50;
constexpr int WARM_UP_FRAMES = 200;
constexpr int MEASURED_FRAMES = 3000;
constexpr int FEWEST_MEASURED_FRAMES = 300; // a scaled battle measures 3000 / k frames, at least these

int scale = 1; // the battle's size, in multiples of the one above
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

double mean(const std::vector<double>& times) {
    double total = 0;
    for (double time : times) total += time;
    return total / double(times.size());
}

void report(const char* name, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%s_mean: %.3f ms\n", name, mean(times));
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
    canvas.display = platformDisplay();
    buildGlyphSheets();
    freeGraphics();
    readWeaponTable();
    prepareStars(1);
    setStartVolumes();
    loadClassTemplates();
    mapColourTable();
    fillChatterTables();
    campaignOptions.soundOn = campaignOptions.musicOn = 0;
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

// Keeps the battle's slots alive and fighting: two sides, every craft firing as often as it can.
void fillCraft() {
    for (int slot = 0; slot < CRAFT * scale; slot++) {
        Craft& craft = aliens[slot];
        if (craft.active && craft.shield > 0) continue;
        craft = craftOfClass(craftClasses[FIGHTER_TEMPLATES[slot % std::size(FIGHTER_TEMPLATES)]]);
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
    int projectiles = trimList(lists.projectileHead, lists.projectileTail, PROJECTILES * scale);
    int explosions = trimList(lists.explosionHead, lists.explosionTail, EXPLOSIONS * scale);
    int pickups = trimList(lists.collectableHead, lists.collectableTail, PICKUPS * scale);
    for (; projectiles < PROJECTILES * scale; projectiles++) {
        Craft& shooter = aliens[randomMod(CRAFT * scale)];
        spawnProjectile(weapons[2 + randomMod(2)], shooter, randomBetween(0, 16), 0);
        Projectile& shot = *lists.projectileTail;
        shot.x = float(randomBetween(0, 790));
        shot.y = float(randomBetween(0, 590));
    }
    for (; explosions < EXPLOSIONS * scale; explosions++)
        makeExplosion(float(randomBetween(0, 780)), float(randomBetween(0, 580)),
                      ExplosionKind(4 * randomBetween(1, 5)));
    for (; pickups < PICKUPS * scale; pickups++)
        dropCollectable(float(randomBetween(0, 780)), float(randomBetween(0, 580)),
                        CollectableKind(randomBetween(3, 10)), 20, 600);
}

// One flight frame without the present, in the flight loop's order.
void flightFrame() {
    restoreDirtyRects();
    updateFlight();
    flight.blinkCounter = flight.blinkCounter > 0 ? flight.blinkCounter - 1 : 60;
}

// FNV-1a over what the battle left: every craft, shot and pickup, and the campaign's counters.
struct Fingerprint {
    uint64_t hash = 1469598103934665603ull;
    void add(const void* bytes, size_t size) {
        for (size_t i = 0; i < size; i++) hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
    }
    template <typename T> void add(const T& value) { add(&value, sizeof value); }
    void addCraft(const Craft& craft) {
        add(craft.active);
        add(craft.shield);
        add(craft.systems);
        add(craft.flags);
        add(craft.x);
        add(craft.y);
        add(craft.dx);
        add(craft.dy);
    }
    void addShot(const Projectile& shot) {
        add(shot.active);
        add(shot.life);
        add(int32_t(0)); // a shot has no systems: the place they had when shots were craft
        add(shot.flags);
        add(shot.x);
        add(shot.y);
        add(shot.dx);
        add(shot.dy);
    }
};

uint64_t battleFingerprint() {
    Fingerprint f;
    for (const Craft& craft : aliens) f.addCraft(craft);
    f.addCraft(player);
    for (const Projectile* shot = lists.projectileHead->next; shot; shot = shot->next) f.addShot(*shot);
    for (const Collectable* item = lists.collectableHead->next; item; item = item->next) {
        f.add(item->kind);
        f.add(item->x);
        f.add(item->y);
    }
    f.add(game.hitsScored);
    f.add(game.kills);
    f.add(game.killsByOthers);
    f.add(game.minesDestroyed);
    f.add(game.shotsFired);
    return f.hash;
}

struct Battle {
    std::vector<double> frameTimes, frameCpuTimes;
    uint64_t fingerprint;
};

Battle fight(int size) {
    scale = size;
    std::srand(1);
    for (Craft& craft : aliens) craft = Craft{};
    resetLists();
    clearCargo();
    player.shield = 100;
    setUpPlayer();
    cheats.infiniteShield = 1;
    loopState = 0;
    engine.inputMode = INPUT_PLAIN;
    engine.keyHeld[KEY_LCTRL] = 1; // the player fires too
    blitImage(canvas.backdrop, 0, 0, canvas.display);
    discardDirtyRects();

    Battle battle;
    const int measured = std::max(FEWEST_MEASURED_FRAMES, MEASURED_FRAMES / size);
    for (int frame = 0; frame < WARM_UP_FRAMES + measured; frame++) {
        fillCraft();
        fillLists();
        Clock::time_point start = Clock::now();
        double cpuStart = threadMilliseconds();
        flightFrame();
        double cpu = threadMilliseconds() - cpuStart;
        double elapsed = millisecondsSince(start);
        if (frame >= WARM_UP_FRAMES) {
            battle.frameTimes.push_back(elapsed);
            battle.frameCpuTimes.push_back(cpu);
        }
        platformDelay(16);
    }
    battle.fingerprint = battleFingerprint();
    return battle;
}

// The scaled battles, in battle_bench_wide; `baseMean` is the single battle's mean frame in the
// game's own build, which the growth is measured against.
void fightScaled(const char* scales, double baseMean) {
    for (const char* p = scales; *p;) {
        const int size = std::atoi(p);
        if (size < 1 || CRAFT * size > ALIEN_SLOT_COUNT) {
            std::printf("battle_bench: %d times the battle needs %d alien slots, this build has %d\n", size,
                        CRAFT * size, ALIEN_SLOT_COUNT);
            std::exit(1);
        }
        const Battle battle = fight(size);
        std::vector<double> times = battle.frameTimes;
        std::sort(times.begin(), times.end());
        const double frameMean = mean(times);
        std::printf("battle_k%d_frame_mean: %.3f ms\n", size, frameMean);
        std::printf("battle_k%d_frame_worst: %.3f ms\n", size, times.back());
        std::printf("battle_k%d_frame_cpu_mean: %.3f ms\n", size, mean(battle.frameCpuTimes));
        std::printf("battle_k%d_growth: %.2f x\n", size, frameMean / (baseMean > 0 ? baseMean : frameMean));
        std::printf("battle_k%d_fingerprint: %016llx hash\n", size,
                    static_cast<unsigned long long>(battle.fingerprint));
        std::fflush(stdout);
        while (*p && *p != ',') p++;
        if (*p == ',') p++;
    }
}

// Runs battle_bench_wide, when it has been built, for the scaled battles.
void runWideBattles(double baseMean) {
#ifdef QV_WIDE_BATTLE_BINARY
    if (access(QV_WIDE_BATTLE_BINARY, X_OK) != 0) {
        std::printf("battle_bench: no %s (cmake --build . --target battle_bench_wide), no scaled battles\n",
                    QV_WIDE_BATTLE_BINARY);
        return;
    }
    std::fflush(stdout);
    const std::string base = std::to_string(baseMean);
    if (pid_t child = fork(); child == 0) {
        execl(QV_WIDE_BATTLE_BINARY, QV_WIDE_BATTLE_BINARY, "--scales", "1,2,4,8,10", "--base", base.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    } else if (child > 0) {
        waitpid(child, nullptr, 0);
    }
#else
    (void)baseMean;
#endif
}

} // namespace

int main(int argc, char** argv) {
    const char* scales = nullptr;
    double baseMean = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--scales") == 0) scales = argv[i + 1];
        if (std::strcmp(argv[i], "--base") == 0) baseMean = std::atof(argv[i + 1]);
    }
    startHeadless();
    if (scales) {
        fightScaled(scales, baseMean);
        std::_Exit(0);
    }
    const Battle battle = fight(1);

    platformSetHeadless(false);
    Clock::time_point presentStart = Clock::now();
    for (int i = 0; i < PRESENTS; i++) platformPresent(canvas.display);
    double presentTime = millisecondsSince(presentStart) / PRESENTS;

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    report("battle_frame", battle.frameTimes);
    report("battle_frame_cpu", battle.frameCpuTimes);
    std::printf("battle_present: %.3f ms\n", presentTime);
    std::printf("battle_peak_memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    std::printf("battle_fingerprint: %016llx hash\n", static_cast<unsigned long long>(battle.fingerprint));
    runWideBattles(mean(battle.frameTimes));
    std::fflush(stdout);
    std::_Exit(0);
}
