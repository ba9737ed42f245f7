// seeds.cpp: writes the seed corpus of every fuzz target from the real package: the entries each
// target reads, as the game ships them, a save the game writes and a few settings files. The
// table below is the corpus; fuzz.sh runs this before the targets.
#include <sys/stat.h>
#include <cstdio>
#include <string>
#include <vector>
#include "state/savefile.h"
#include "campaign/progress.h"
#include "campaign/savegame.h"
#include "core/engine.h"
#include "core/package.h"
#include "realpackage.h"
#include "state/gamestate.h"
#include "flight/objectlists.h"

namespace {

struct Seed {
    const char* target;
    int choice; // the first byte of a target that picks a file, or -1
    const char* entry;
};

const Seed ENTRY_SEEDS[] = {
    {"weapons", -1, "data/weapons.dat"},
    {"classes", -1, "data/aliens.dat"},
    {"fleet", 1, "data/aliens1.dat"},
    {"fleet", 7, "data/aliens7.dat"},
    {"fleet", 26, "data/aliens26.dat"},
    {"missions", 0, "data/mission00.dat"},
    {"missions", 11, "data/mission11.dat"},
    {"missions", 24, "data/mission24.dat"},
    {"scripts", 5, "data/script5.txt"},
    {"scripts", 26, "data/script26.txt"},
    {"cutscenes", 0, "data/cutscene0.dat"},
    {"cutscenes", 5, "data/cutscene5.dat"},
    {"planets", 0, "data/planets_spirit.dat"},
    {"planets", 3, "data/planets_sol.dat"},
    {"shop", 3, "data/shop.dat"},
    {"resources", 0, "data/resources_spirit.dat"},
    {"resources", 1, "data/resources_all.dat"},
    {"pages", 0, "data/intro.txt"},
    {"pages", 1, "data/credits.txt"},
    {"image", -1, "gfx/cursor.bmp"},
    {"image", -1, "gfx/planet_sun.gif"},
    {"image", -1, "gfx/face_ruz.png"},
    {"image", -1, "gfx/spirit.jpg"},
    {"sound", -1, "sound/item.wav"},
    {"sound", -1, "sound/clock.wav"},
    {"music", -1, "music/Wybierak.mod"},
    {"music", -1, "music/Solace.s3m"},
};

const char* const CONF_SEEDS[] = {"0 1 1\n", "1", "1 0 0\n"};

std::string folder;
int written = 0;

void writeSeed(const char* target, const std::string& name, const std::string& bytes) {
    const std::string dir = folder + "/" + target;
    mkdir(dir.c_str(), 0755);
    FILE* out = std::fopen((dir + "/" + name).c_str(), "wb");
    if (!out) return;
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    written++;
}

std::string leafOf(const std::string& path) { return path.substr(path.rfind('/') + 1); }

// Small packages of real entries: the first few, and the text entries with one name twice.
void writePackageSeeds() {
    const std::vector<std::string> names = realEntryNames();
    std::string first = "QVPK", text = "QVPK";
    for (size_t i = 0; i < names.size() && i < 4; i++) first += packedEntry(names[i], realEntry(names[i]));
    for (const char* name : {"data/weapons.dat", "data/aliens.dat", "data/weapons.dat"})
        text += packedEntry(name, realEntry(name));
    writeSeed("package", "first-entries.pak", first);
    writeSeed("package", "text-entries.pak", text);
}

// A new campaign, and one three systems on with upgrades bought, as the game saves them.
void writeSaveSeeds() {
    engine.inputMode = INPUT_POINTER;
    std::snprintf(engine.homeDirectory, sizeof engine.homeDirectory, "%s/", folder.c_str());
    newGame();
    saveGame(1);
    for (int won : {0, 5, 11, 18}) {
        game.missionNumber = uint8_t(won);
        advanceCampaign();
    }
    game.cash = 12345;
    game.powerupDamageLimit = 4;
    game.maxPlasmaCells = 180;
    player.ammo[0] = 120;
    player.weapon[1] = 11;
    saveGame(2);
    for (int slot : {1, 2}) {
        char name[16];
        std::snprintf(name, sizeof name, "save%.2d.dat", slot);
        FILE* in = std::fopen((folder + "/" + name).c_str(), "rb");
        std::string bytes(SAVE_RECORD_SIZE, '\0');
        if (in && std::fread(bytes.data(), 1, bytes.size(), in) == bytes.size()) writeSeed("save", name, bytes);
        if (in) std::fclose(in);
        std::remove((folder + "/" + name).c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s corpus-folder\n", argv[0]);
        return 2;
    }
    folder = argv[1];
    mkdir(folder.c_str(), 0755);
    readRealPackage();
    for (const Seed& seed : ENTRY_SEEDS) {
        const std::string bytes = realEntry(seed.entry);
        if (bytes.empty()) {
            std::fprintf(stderr, "seeds: the package has no %s\n", seed.entry);
            return 1;
        }
        const std::string prefix = seed.choice < 0 ? "" : std::string(1, char(seed.choice));
        writeSeed(seed.target, leafOf(seed.entry), prefix + bytes);
    }
    for (int i = 0; i < 3; i++) writeSeed("conf", "conf" + std::to_string(i), CONF_SEEDS[i]);
    writePackageSeeds();
    packagePath = QV_FUZZ_DEFAULT_PACKAGE;
    if (const char* chosen = std::getenv("QV_FUZZ_PACKAGE"); chosen && *chosen) packagePath = chosen;
    allocateObjectLists();
    writeSaveSeeds();
    std::printf("%d seeds in %s\n", written, folder.c_str());
    return 0;
}
