// The built data package: every entry the game asks for is there and is a valid file of
// the format its name says; the screen images have the sizes the screens draw them at.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// Entries whose makers have not delivered them yet are checked once they appear; flip them
// to NOW when they land so that losing one later fails the build.
enum Presence { NOW, EXPECTED_LATER };

struct RequiredEntry {
    const char* pattern; // a name, or a printf pattern over first..last
    int first, last;
    Presence presence;
};

const RequiredEntry kRequired[] = {
    // Font, player ship, backgrounds, title, intro, credits, game over, window icon.
    {"gfx/smallFont.bmp", 0, 0, NOW},
    {"gfx/razirud1.png", 0, 0, NOW},
    {"gfx/razirud2.png", 0, 0, NOW},
    {"gfx/spirit.jpg", 0, 0, NOW},
    {"gfx/eyananth.jpg", 0, 0, NOW},
    {"gfx/mordor.jpg", 0, 0, NOW},
    {"gfx/sol.jpg", 0, 0, NOW},
    {"gfx/startUp.jpg", 0, 0, NOW},
    {"gfx/credits.jpg", 0, 0, NOW},
    {"gfx/briefing.jpg", 0, 0, NOW},
    {"gfx/gameover.png", 0, 0, NOW},
    {"gfx/tvlogo.gif", 0, 0, NOW},
    {"gfx/qvlogo.gif", 0, 0, NOW},
    {"gfx/alienDevice.png", 0, 0, NOW},
    // Base screen and shop.
    {"gfx/cursor.bmp", 0, 0, NOW},
    {"gfx/icon%d.bmp", 1, 26, NOW},
    {"gfx/buyIcon.bmp", 0, 0, NOW},
    {"gfx/sellIcon.bmp", 0, 0, NOW},
    {"gfx/planet_sun.gif", 0, 0, NOW},
    {"gfx/planet_green.gif", 0, 0, NOW},
    {"gfx/planet_blue.gif", 0, 0, NOW},
    {"gfx/planet_red.gif", 0, 0, NOW},
    {"gfx/planet_orange.gif", 0, 0, NOW},
    // Radio faces; the crew face is loaded by the shared resource list.
    {"gfx/face_reziv.png", 0, 0, NOW},
    {"gfx/face_ruz.png", 0, 0, NOW},
    {"gfx/face_vovuz.png", 0, 0, NOW},
    {"gfx/face_vudev.png", 0, 0, NOW},
    {"gfx/face_rezizo.png", 0, 0, NOW},
    {"gfx/face_vurara.png", 0, 0, NOW},
    {"gfx/face_crew.png", 0, 0, NOW},
    // Sound effects.
    {"sound/explode.wav", 0, 0, NOW},
    {"sound/explode2.wav", 0, 0, NOW},
    {"sound/explode3.wav", 0, 0, NOW},
    {"sound/explode4.wav", 0, 0, NOW},
    {"sound/maledeath.wav", 0, 0, NOW},
    {"sound/missile.wav", 0, 0, NOW},
    {"sound/plasma.wav", 0, 0, NOW},
    {"sound/plasma2.wav", 0, 0, NOW},
    {"sound/plasma3.wav", 0, 0, NOW},
    {"sound/clock.wav", 0, 0, NOW},
    {"sound/flyby.wav", 0, 0, NOW},
    {"sound/beamLaser.wav", 0, 0, NOW},
    {"sound/item.wav", 0, 0, NOW},
    {"sound/shield.wav", 0, 0, NOW},
    {"sound/cloak.wav", 0, 0, NOW},
    {"sound/laser.wav", 0, 0, NOW},
    {"sound/buy.wav", 0, 0, NOW},
    {"sound/refused.wav", 0, 0, NOW},
    {"sound/save.wav", 0, 0, NOW},
    {"sound/menuMove.wav", 0, 0, NOW},
    {"sound/menuChoose.wav", 0, 0, NOW},
    // Music.
    {"music/Platinum.mod", 0, 0, NOW},
    {"music/3DParadise.mod", 0, 0, NOW},
    {"music/Artificial.mod", 0, 0, NOW},
    {"music/DigitalInferno.mod", 0, 0, NOW},
    {"music/Frantic.mod", 0, 0, NOW},
    {"music/HardTranceDub.mod", 0, 0, NOW},
    {"music/IntoTheMachine.mod", 0, 0, NOW},
    {"music/LoopsAndTings.mod", 0, 0, NOW},
    {"music/Lunatic.mod", 0, 0, NOW},
    {"music/TempoTrance.mod", 0, 0, NOW},
    {"music/ToxicFriend.mod", 0, 0, NOW},
    {"music/TranceGeneration.mod", 0, 0, NOW},
    {"music/Wybierak.mod", 0, 0, NOW},
    {"music/Solace.s3m", 0, 0, NOW},
    // Text data.
    {"data/weapons.dat", 0, 0, NOW},
    {"data/aliens.dat", 0, 0, NOW},
    {"data/mission%.2d.dat", 0, 27, NOW},
    {"data/cutscene%d.dat", 0, 6, NOW},
    {"data/intro.txt", 0, 0, NOW},
    {"data/credits.txt", 0, 0, NOW},
    {"data/planets_spirit.dat", 0, 0, NOW},
    {"data/planets_eyananth.dat", 0, 0, NOW},
    {"data/planets_mordor.dat", 0, 0, NOW},
    {"data/planets_sol.dat", 0, 0, NOW},
    {"data/shop.dat", 0, 0, NOW},
    {"data/resources_all.dat", 0, 0, NOW},
    {"data/resources_spirit.dat", 0, 0, NOW},
    {"data/resources_eyananth.dat", 0, 0, NOW},
    {"data/resources_mordor.dat", 0, 0, NOW},
    {"data/resources_sol.dat", 0, 0, NOW},
};

constexpr size_t kNameField = 56;

// The package read by its file layout, independently of the game's reader.
std::map<std::string, std::string> readPackage(const char* path) {
    std::map<std::string, std::string> entries;
    std::ifstream in(path, std::ios::binary);
    in.seekg(4);
    char name[kNameField];
    unsigned char size[4];
    while (in.read(name, kNameField) && in.read(reinterpret_cast<char*>(size), 4)) {
        uint32_t n = size[0] | size[1] << 8 | size[2] << 16 | static_cast<uint32_t>(size[3]) << 24;
        std::string data(n, '\0');
        in.read(data.data(), n);
        entries.emplace(std::string(name, strnlen(name, kNameField)), std::move(data)); // the first one wins
    }
    return entries;
}

const std::map<std::string, std::string>& package() {
    static const std::map<std::string, std::string> entries = readPackage(QV_PAK_FILE);
    return entries;
}

const std::string* entry(const std::string& name) {
    auto it = package().find(name);
    return it == package().end() ? nullptr : &it->second;
}

bool endsWith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

SDL_Surface* decode(const std::string& bytes) {
    return IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1);
}

struct Surface {
    SDL_Surface* s;
    explicit Surface(SDL_Surface* surface) : s(surface) {}
    ~Surface() { SDL_FreeSurface(s); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
};

// Why the bytes are not a valid file of the format the name says, or empty when they are.
std::string formatProblem(const std::string& name, const std::string& bytes) {
    auto startsWith = [&](size_t at, const char* magic) { return bytes.compare(at, std::strlen(magic), magic) == 0; };
    if (endsWith(name, ".png") || endsWith(name, ".jpg") || endsWith(name, ".gif") || endsWith(name, ".bmp")) {
        bool magic = endsWith(name, ".png")   ? startsWith(0, "\x89PNG")
                     : endsWith(name, ".jpg") ? startsWith(0, "\xFF\xD8\xFF")
                     : endsWith(name, ".gif") ? startsWith(0, "GIF8")
                                              : startsWith(0, "BM");
        if (!magic) return "its bytes are not of the format its name says";
        Surface image(decode(bytes));
        if (!image.s) return std::string("SDL_image cannot decode it: ") + IMG_GetError();
        if (image.s->w <= 0 || image.s->h <= 0) return "it has no pixels";
        return "";
    }
    if (endsWith(name, ".wav")) return startsWith(0, "RIFF") && startsWith(8, "WAVE") ? "" : "no RIFF/WAVE header";
    if (endsWith(name, ".mod"))
        return bytes.size() > 1084 && startsWith(1080, "M.K.") ? "" : "no M.K. tag at offset 1080";
    if (endsWith(name, ".s3m")) return bytes.size() > 48 && startsWith(44, "SCRM") ? "" : "no SCRM tag at offset 44";
    return bytes.empty() ? "it is empty" : "";
}

std::vector<std::pair<std::string, Presence>> requiredNames() {
    std::vector<std::pair<std::string, Presence>> names;
    for (const RequiredEntry& r : kRequired)
        for (int i = r.first; i <= r.last; ++i) {
            char name[kNameField];
            std::snprintf(name, sizeof name, r.pattern, i);
            names.emplace_back(name, r.presence);
        }
    return names;
}

TEST(PackageContents, HoldsEveryNamedEntryAsAValidFileOfItsFormat) {
    ASSERT_FALSE(package().empty()) << "no entries in " << QV_PAK_FILE;
    std::string stillToCome;
    for (const auto& [name, presence] : requiredNames()) {
        const std::string* bytes = entry(name);
        if (!bytes) {
            if (presence == NOW)
                ADD_FAILURE() << name << " is missing from the package";
            else
                stillToCome += " " + name;
            continue;
        }
        EXPECT_EQ(formatProblem(name, *bytes), "") << name;
    }
    if (!stillToCome.empty()) std::printf("not in the package yet:%s\n", stillToCome.c_str());
}

// Every image a resource list names is in the package, and every index is one the loader
// may fill: the shared table has 100 slots, a system list fills craft images 2..59.
TEST(PackageContents, ResourceListsNameImagesThatArePackedAndSlotsThatExist) {
    const struct {
        const char* list;
        int lowest, highest;
    } lists[] = {{"data/resources_all.dat", 0, 99},
                 {"data/resources_spirit.dat", 2, 59},
                 {"data/resources_eyananth.dat", 2, 59},
                 {"data/resources_mordor.dat", 2, 59},
                 {"data/resources_sol.dat", 2, 59}};
    for (const auto& l : lists) {
        const std::string* text = entry(l.list);
        if (!text) continue; // reported by the test above
        std::istringstream in(*text);
        int index, pairs = 0;
        std::string name;
        while (in >> index >> name && index != -1) {
            ++pairs;
            EXPECT_GE(index, l.lowest) << l.list << ": " << name;
            EXPECT_LE(index, l.highest) << l.list << ": " << name;
            const std::string* bytes = entry(name);
            if (!bytes) {
                ADD_FAILURE() << l.list << " names " << name << ", which is not in the package";
                continue;
            }
            EXPECT_EQ(formatProblem(name, *bytes), "") << name;
        }
        EXPECT_EQ(index, -1) << l.list << " does not end with index -1";
        EXPECT_GT(pairs, 0) << l.list;
    }
}

// [SECTION] The screen images

struct ExpectedSize {
    const char* name;
    int w, h;
};

TEST(ScreenImages, HaveTheSizesTheScreensDrawThemAt) {
    std::vector<ExpectedSize> sizes = {
        {"gfx/smallFont.bmp", 752, 14}, // 94 glyph columns of 8, 14 high
        {"gfx/spirit.jpg", 800, 600},    {"gfx/eyananth.jpg", 800, 600}, {"gfx/mordor.jpg", 800, 600},
        {"gfx/sol.jpg", 800, 600},       {"gfx/startUp.jpg", 800, 600},  {"gfx/credits.jpg", 800, 600},
        {"gfx/briefing.jpg", 800, 600},  {"gfx/cursor.bmp", 32, 32},     {"gfx/buyIcon.bmp", 24, 16},
        {"gfx/sellIcon.bmp", 24, 16},    {"gfx/planet_sun.gif", 60, 60}, // drawn at (370, 220): centred on the orbits at (400, 250)
        {"gfx/alienDevice.png", 32, 32},
    };
    std::vector<std::string> names;
    for (int i = 1; i <= 26; ++i) names.push_back("gfx/icon" + std::to_string(i) + ".bmp");
    for (int i = 0; i < 26; ++i) {
        bool shopItem = i + 1 >= 9 && i + 1 <= 25; // shop hit boxes are 32x25; the bar's icons 32x32
        sizes.push_back({names[i].c_str(), 32, shopItem ? 25 : 32});
    }
    for (const char* face : {"gfx/face_reziv.png", "gfx/face_ruz.png", "gfx/face_vovuz.png", "gfx/face_vudev.png",
                             "gfx/face_rezizo.png", "gfx/face_vurara.png", "gfx/face_crew.png"})
        sizes.push_back({face, 50, 50}); // inside the 60-high radio box with its 5-pixel margin
    for (const ExpectedSize& e : sizes) {
        const std::string* bytes = entry(e.name);
        ASSERT_NE(bytes, nullptr) << e.name;
        Surface image(decode(*bytes));
        ASSERT_NE(image.s, nullptr) << e.name;
        EXPECT_EQ(image.s->w, e.w) << e.name;
        EXPECT_EQ(image.s->h, e.h) << e.name;
    }
}

// The sheet must load as 8-bit paletted (the glyph colours are made by swapping its palette),
// every character needs ink, and the last column of each cell must stay empty because the
// game shows it as the first column of the next character's cell.
TEST(ScreenImages, FontSheetIsPalettedWithEveryGlyphInsideItsCell) {
    const std::string* bytes = entry("gfx/smallFont.bmp");
    ASSERT_NE(bytes, nullptr);
    Surface sheet(decode(*bytes));
    ASSERT_NE(sheet.s, nullptr);
    ASSERT_EQ(sheet.s->format->format, SDL_PIXELFORMAT_INDEX8);
    const SDL_Color key = sheet.s->format->palette->colors[0];
    EXPECT_EQ(key.r | key.g | key.b, 0) << "palette entry 0 must be black";
    auto ink = [&](int x, int y) { return static_cast<const uint8_t*>(sheet.s->pixels)[y * sheet.s->pitch + x] != 0; };
    for (int c = 33; c <= 126; ++c) {
        int left = (c - 33) * 8, inked = 0;
        for (int y = 0; y < 14; ++y) {
            for (int x = 0; x < 7; ++x) inked += ink(left + x, y);
            EXPECT_FALSE(ink(left + 7, y))
                << "glyph '" << static_cast<char>(c) << "' spills into the next cell at row " << y;
        }
        EXPECT_GT(inked, 0) << "glyph '" << static_cast<char>(c) << "' is blank";
    }
}

// Black is the transparent colour, also after conversion to the 16-bit full-screen format:
// a portrait must not have holes.
TEST(ScreenImages, FacesHaveNoTransparentPixelsInAnyDisplayFormat) {
    for (const char* face : {"gfx/face_reziv.png", "gfx/face_ruz.png", "gfx/face_vovuz.png", "gfx/face_vudev.png",
                             "gfx/face_rezizo.png", "gfx/face_vurara.png", "gfx/face_crew.png"}) {
        const std::string* bytes = entry(face);
        ASSERT_NE(bytes, nullptr) << face;
        Surface image(decode(*bytes));
        ASSERT_NE(image.s, nullptr) << face;
        for (Uint32 format : {SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565}) {
            Surface converted(SDL_ConvertSurfaceFormat(image.s, format, 0));
            ASSERT_NE(converted.s, nullptr);
            const Uint32 black = SDL_MapRGB(converted.s->format, 0, 0, 0);
            int holes = 0;
            for (int y = 0; y < converted.s->h; ++y)
                for (int x = 0; x < converted.s->w; ++x) {
                    const uint8_t* p = static_cast<const uint8_t*>(converted.s->pixels) + y * converted.s->pitch +
                                       x * converted.s->format->BytesPerPixel;
                    Uint32 v = converted.s->format->BytesPerPixel == 2 ? *reinterpret_cast<const Uint16*>(p)
                                                                       : *reinterpret_cast<const Uint32*>(p);
                    holes += (v & ~converted.s->format->Amask) == black;
                }
            EXPECT_EQ(holes, 0) << face << " in " << SDL_GetPixelFormatName(format);
        }
    }
}

// White text and craft are drawn over the backgrounds: they must stay dark where text goes.
TEST(ScreenImages, BackgroundsStayDarkWhereTextAndCraftAreDrawn) {
    const struct {
        const char* name;
        int top, bottom; // rows where text or flight happens
    } backgrounds[] = {{"gfx/spirit.jpg", 0, 600},  {"gfx/eyananth.jpg", 0, 600},  {"gfx/mordor.jpg", 0, 600},
                       {"gfx/sol.jpg", 0, 600},     {"gfx/startUp.jpg", 100, 460}, {"gfx/credits.jpg", 100, 500},
                       {"gfx/briefing.jpg", 0, 600}};
    for (const auto& b : backgrounds) {
        const std::string* bytes = entry(b.name);
        ASSERT_NE(bytes, nullptr) << b.name;
        Surface raw(decode(*bytes));
        ASSERT_NE(raw.s, nullptr) << b.name;
        Surface image(SDL_ConvertSurfaceFormat(raw.s, SDL_PIXELFORMAT_RGB24, 0));
        double sum = 0;
        for (int y = b.top; y < b.bottom; ++y)
            for (int x = 0; x < image.s->w; ++x) {
                const uint8_t* p = static_cast<const uint8_t*>(image.s->pixels) + y * image.s->pitch + 3 * x;
                sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
            }
        double mean = sum / ((b.bottom - b.top) * image.s->w);
        EXPECT_LT(mean, 48.0) << b.name << " is too bright behind white text";
        EXPECT_GT(mean, 4.0) << b.name << " is all but black";
    }
}

// The package must be reproducible: a fresh run of the screens generator writes exactly
// the bytes the build packed (threads and seeds must not leak into the output).
TEST(ScreenGenerator, AFreshRunWritesTheSameBytesAsThePackagedOnes) {
    namespace fs = std::filesystem;
    fs::path out = fs::temp_directory_path() / ("qv_screens_" + std::to_string(::getpid()));
    fs::remove_all(out);
    std::string command =
        std::string(QV_BINARY_DIR) + "/tools/screens/gen_screens " + QV_SOURCE_DIR + "/content/screens " + out.string();
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    int files = 0;
    for (const auto& item : fs::recursive_directory_iterator(out)) {
        if (!item.is_regular_file()) continue;
        std::string name = fs::relative(item.path(), out).generic_string();
        std::ifstream in(item.path(), std::ios::binary);
        std::string fresh((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string* packed = entry(name);
        ASSERT_NE(packed, nullptr) << name << " is made but not packed";
        EXPECT_TRUE(*packed == fresh) << name << " differs from the packaged copy";
        ++files;
    }
    EXPECT_GE(files, 52) << "the font, 7 faces, 6 backgrounds, 4 logos, 29 icons and buttons, 5 planets";
    fs::remove_all(out);
}

} // namespace
