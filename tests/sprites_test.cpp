// The flight images of the built package: every name the resource lists give is there and
// decodes, indices stay in their tables, each craft's hit-flash copy is see-through exactly
// where the craft is, and the sprite generator draws the same bytes every time.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "state/gamestate.h"
#include "core/engine.h"
#include "core/package.h"
#include "flight/sprites.h"

namespace {

struct ListEntry {
    int index;
    std::string name;
};

struct ResourceList {
    const char* file;
    int lowest, highest; // the table slots the list may fill
};

const ResourceList kLists[] = {
    {"resources_all.dat", 0, SHARED_IMAGE_COUNT - 1},
    {"resources_spirit.dat", 2, 59},
    {"resources_eyananth.dat", 2, 59},
    {"resources_mordor.dat", 2, 59},
    {"resources_sol.dat", 2, 59},
};

// Reads a list the way the game does ("%d %s" pairs up to index -1); false if the end is missing.
bool readList(const std::string& path, std::vector<ListEntry>& out) {
    FILE* f = std::fopen(path.c_str(), "r");
    if (!f) return false;
    int index;
    char name[256];
    bool ended = false;
    while (std::fscanf(f, "%d %255s", &index, name) == 2) {
        if (index == -1) {
            ended = true;
            break;
        }
        out.push_back({index, name});
    }
    std::fclose(f);
    return ended;
}

std::string listPath(const char* file) { return std::string(QV_SOURCE_DIR) + "/content/data/" + file; }

// The bytes of a package entry, read straight from the package so a missing entry is a
// test failure rather than the game's fatal error screen.
bool entryBytes(const std::string& name, std::vector<char>& bytes) {
    std::ifstream in(QV_PAK_FILE, std::ios::binary);
    in.seekg(4);
    char field[56];
    unsigned char size[4];
    while (in.read(field, 56) && in.read(reinterpret_cast<char*>(size), 4)) {
        uint32_t n = size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24;
        if (name == std::string(field, strnlen(field, 56))) {
            bytes.resize(n);
            return static_cast<bool>(in.read(bytes.data(), n));
        }
        in.seekg(n, std::ios::cur);
    }
    return false;
}

TEST(SpriteLists, EveryNameIsInThePackageAndDecodes) {
    for (const ResourceList& list : kLists) {
        std::vector<ListEntry> entries;
        ASSERT_TRUE(readList(listPath(list.file), entries)) << list.file << " must end with index -1";
        EXPECT_FALSE(entries.empty()) << list.file;
        for (const ListEntry& e : entries) {
            EXPECT_GE(e.index, list.lowest) << list.file << ": " << e.name;
            EXPECT_LE(e.index, list.highest) << list.file << ": " << e.name;
            EXPECT_LT(e.name.size() + 1, 56u) << e.name << " does not fit the package's name field";
            std::vector<char> bytes;
            if (!entryBytes(e.name, bytes)) {
                ADD_FAILURE() << list.file << " names " << e.name << ", which the package does not hold";
                continue;
            }
            SDL_Surface* image = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
            EXPECT_NE(image, nullptr) << e.name << ": " << IMG_GetError();
            SDL_FreeSurface(image);
        }
    }
}

// The roles other data files count on (docs/sprites.md): every system fills each of these.
TEST(SpriteLists, EverySystemFillsTheFixedCraftSlots) {
    for (const ResourceList& list : kLists) {
        if (list.lowest == 0) continue;
        std::vector<ListEntry> entries;
        ASSERT_TRUE(readList(listPath(list.file), entries));
        std::vector<bool> filled(60, false);
        for (const ListEntry& e : entries)
            if (e.index >= 0 && e.index < 60) filled[e.index] = true;
        for (int i = 2; i < 60; ++i) EXPECT_TRUE(filled[i]) << list.file << " leaves craftImage " << i << " empty";
    }
}

TEST(SpriteLists, SharedListFillsEveryImageFlightDraws) {
    std::vector<ListEntry> entries;
    ASSERT_TRUE(readList(listPath("resources_all.dat"), entries));
    std::vector<bool> filled(SHARED_IMAGE_COUNT, false);
    for (const ListEntry& e : entries)
        if (e.index >= 0 && e.index < SHARED_IMAGE_COUNT) filled[e.index] = true;
    std::vector<int> needed;
    for (int i = 4; i <= 32; ++i) needed.push_back(i);  // explosions, pickups, tow link, mine, pod
    for (int i = 36; i <= 50; ++i) needed.push_back(i); // arrows, marker, pods, ores, rockets, charge
    for (int i = 90; i <= 96; ++i) needed.push_back(i); // faces
    for (int i : needed) EXPECT_TRUE(filled[i]) << "sharedImage " << i << " is not listed";
}

// Each right-facing craft image has its mirror as the left-facing one (docs/sprites.md), so a
// list that names the wrong file or the same file twice turns up here.
SDL_Surface* packageImage(const std::string& name) {
    std::vector<char> bytes;
    if (!entryBytes(name, bytes)) return nullptr;
    SDL_Surface* raw = IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
    if (!raw) return nullptr;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(raw);
    return rgb;
}

bool isMirror(SDL_Surface* right, SDL_Surface* left) {
    if (right->w != left->w || right->h != left->h) return false;
    for (int y = 0; y < right->h; ++y) {
        const uint8_t* r = static_cast<const uint8_t*>(right->pixels) + y * right->pitch;
        const uint8_t* l = static_cast<const uint8_t*>(left->pixels) + y * left->pitch;
        for (int x = 0; x < right->w; ++x)
            if (std::memcmp(r + 3 * x, l + 3 * (right->w - 1 - x), 3) != 0) return false;
    }
    return true;
}

TEST(SpriteLists, LeftFacingCraftAreMirrorsOfTheRightFacing) {
    std::vector<std::pair<int, int>> pairs = {{30, 29}}; // the courier in DEROZU colours
    for (int right = 2; right < 60; right += 2) {
        if (right == 20) right = 21; // the prisoner pod has one image
        if (right == 29) right = 31;
        if (right == 39) right = 41; // fragments 39 and 40 face both ways
        if (right == 47) right = 48; // and so does the wreck
        pairs.push_back({right, right + 1});
    }
    for (const ResourceList& list : kLists) {
        if (list.lowest == 0) continue;
        std::vector<ListEntry> entries;
        ASSERT_TRUE(readList(listPath(list.file), entries));
        std::vector<std::string> names(60);
        for (const ListEntry& e : entries)
            if (e.index >= 0 && e.index < 60) names[e.index] = e.name;
        for (auto [right, left] : pairs) {
            SDL_Surface* r = packageImage(names[right]);
            SDL_Surface* l = packageImage(names[left]);
            ASSERT_TRUE(r && l) << list.file << " " << right << " / " << left;
            EXPECT_TRUE(isMirror(r, l)) << list.file << ": " << names[left] << " is not the mirror of " << names[right];
            SDL_FreeSurface(r);
            SDL_FreeSurface(l);
        }
    }
}

// --- hit-flash copies ---------------------------------------------------------------------------

class HitFlashTest : public ::testing::TestWithParam<Uint32> {
protected:
    void SetUp() override {
        if (!SDL_WasInit(SDL_INIT_VIDEO)) {
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        }
        savedPath = packagePath;
        packagePath = QV_PAK_FILE;
        savedDisplay = canvas.display;
        Uint32 format = GetParam();
        canvas.display = SDL_CreateRGBSurfaceWithFormat(0, 800, 600, SDL_BITSPERPIXEL(format), format);
    }
    void TearDown() override {
        freeGraphics();
        SDL_FreeSurface(canvas.display);
        canvas.display = savedDisplay;
        packagePath = savedPath;
        game.system = 0;
    }
    const char* savedPath = nullptr;
    SDL_Surface* savedDisplay = nullptr;
};

Uint32 rawPixel(SDL_Surface* s, int x, int y) {
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    switch (s->format->BytesPerPixel) {
    case 2: return *reinterpret_cast<const uint16_t*>(p);
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    case 4: return *reinterpret_cast<const uint32_t*>(p);
    default: return *p;
    }
}

// Counts the pixels where the copy's transparency differs from the craft's.
int transparencyMismatches(SDL_Surface* craft, SDL_Surface* copy) {
    Uint32 craftKey = 0, copyKey = 0;
    if (SDL_GetColorKey(craft, &craftKey) != 0 || SDL_GetColorKey(copy, &copyKey) != 0) return -1;
    SDL_LockSurface(craft);
    SDL_LockSurface(copy);
    int mismatches = 0;
    for (int y = 0; y < craft->h; ++y)
        for (int x = 0; x < craft->w; ++x)
            if ((rawPixel(craft, x, y) == craftKey) != (rawPixel(copy, x, y) == copyKey)) ++mismatches;
    SDL_UnlockSurface(copy);
    SDL_UnlockSurface(craft);
    return mismatches;
}

const char* const kBackgrounds[] = {"gfx/spirit.jpg", "gfx/eyananth.jpg", "gfx/mordor.jpg", "gfx/sol.jpg"};

// The loader ends the program on a missing entry; name the missing ones instead.
std::vector<std::string> missingForSystem(int system) {
    std::vector<std::string> names = {"gfx/razirud1.png", "gfx/razirud2.png", kBackgrounds[system]};
    for (const char* file : {kLists[0].file, kLists[system + 1].file}) {
        std::vector<ListEntry> entries;
        readList(listPath(file), entries);
        for (auto& e : entries) names.push_back(e.name);
    }
    std::vector<std::string> missing;
    std::vector<char> bytes;
    for (auto& n : names)
        if (!entryBytes(n, bytes)) missing.push_back(n);
    return missing;
}

TEST_P(HitFlashTest, CopyIsTransparentExactlyWhereTheCraftIs) {
    for (int system = 0; system < 4; ++system) {
        std::vector<std::string> missing = missingForSystem(system);
        ASSERT_TRUE(missing.empty()) << "the package lacks " << missing.front() << " (and " << missing.size() - 1
                                     << " more)";
        game.system = static_cast<int8_t>(system);
        prepareSystemImages();
        for (int i = 0; i < 60; ++i) {
            SDL_Surface* craft = imageTables.craftImage[i];
            ASSERT_NE(craft, nullptr) << "system " << system << " craftImage " << i;
            SDL_Surface* copy = imageTables.craftImage[i + 60];
            ASSERT_NE(copy, nullptr) << "no hit-flash copy of craftImage " << i;
            ASSERT_EQ(copy->w, craft->w);
            ASSERT_EQ(copy->h, craft->h);
            EXPECT_EQ(transparencyMismatches(craft, copy), 0) << "system " << system << " craftImage " << i;
        }
    }
}

// The game runs on a 32-bit desktop window or a 16-bit full screen, where dark pixels
// lose their low bits: both must keep every craft pixel solid.
INSTANTIATE_TEST_SUITE_P(DisplayFormats, HitFlashTest,
                         ::testing::Values(SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565));

// --- the generator --------------------------------------------------------------------------------

namespace fs = std::filesystem;

TEST(SpriteGenerator, TwoRunsWriteTheSameBytes) {
    const fs::path tool = fs::path(QV_BINARY_DIR) / "tools/sprites/gen_sprites";
    const fs::path base = fs::temp_directory_path() / ("qv_sprites_" + std::to_string(getpid()));
    const std::string source = std::string(QV_SOURCE_DIR) + "/content/sprites";
    for (const char* run : {"a", "b"}) {
        std::string command = tool.string() + " " + source + " " + (base / run).string();
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    int files = 0;
    for (auto& entry : fs::directory_iterator(base / "a/gfx")) {
        std::ifstream a(entry.path(), std::ios::binary), b(base / "b/gfx" / entry.path().filename(), std::ios::binary);
        std::string bytesA((std::istreambuf_iterator<char>(a)), {}), bytesB((std::istreambuf_iterator<char>(b)), {});
        EXPECT_EQ(bytesA, bytesB) << entry.path().filename();
        ++files;
    }
    EXPECT_GT(files, 0);
    fs::remove_all(base);
}

// A mistake in the authored sources must stop the build, not leave a sprite out of the package.
TEST(SpriteGenerator, RejectsBrokenSources) {
    struct Case {
        const char* what;
        const char* art;
        const char* manifest;
    };
    const char* palette = "palette p\n  H metal 100 100 100\nend\n";
    const Case cases[] = {
        {nullptr, "craft c\n  palette p\n  grid\n  HH\n  end\nend\n", "single c c\n"}, // the sound one
        {"a letter without a colour", "craft c\n  palette p\n  grid\n  HQ\n  end\nend\n", "single c c\n"},
        {"an unknown craft", "craft c\n  palette p\n  grid\n  HH\n  end\nend\n", "single c nothere\n"},
        {"an unknown paint", "craft c\n  palette p\n  grid\n  HH\n  end\nend\n", "single c c nopaint\n"},
        {"a craft without an end", "craft c\n  palette p\n  grid\n  HH\n  end\n", "single c c\n"},
        {"a file made twice", "craft c\n  palette p\n  grid\n  HH\n  end\nend\n", "single c c\nsingle c c\n"},
        {"an unknown manifest line", "craft c\n  palette p\n  grid\n  HH\n  end\nend\n", "paint c c\n"},
    };
    const fs::path tool = fs::path(QV_BINARY_DIR) / "tools/sprites/gen_sprites";
    const fs::path base = fs::temp_directory_path() / ("qv_sprites_bad_" + std::to_string(getpid()));
    for (const Case& c : cases) {
        fs::remove_all(base);
        fs::create_directories(base / "src");
        std::ofstream(base / "src/a.spr") << palette << c.art;
        std::ofstream(base / "src/manifest.txt") << c.manifest;
        std::string command =
            tool.string() + " " + (base / "src").string() + " " + (base / "out").string() + " 2>/dev/null";
        if (c.what)
            EXPECT_NE(std::system(command.c_str()), 0) << c.what;
        else
            EXPECT_EQ(std::system(command.c_str()), 0) << "the unbroken source fails";
    }
    fs::remove_all(base);
}

} // namespace
