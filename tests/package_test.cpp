// The data package: lookup, damaged packages, extraction modes, image decoding, the weapon
// table, the per-system image sets with their hit-flash copies, and the package builder.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <algorithm>
#include <cstring>

#include "state/gamestate.h"
#include "core/fatal.h"
#include "state/craft.h"
#include "gfx_fixture.h"
#include "platform/platform.h"
#include "flight/weapons.h"
#include "flight/sprites.h"
#include "core/images.h"

using namespace gfx;

namespace {

// The fixture for tests that swap the data package. packagePath is a global that tests point
// elsewhere, so SetUp remembers it and TearDown puts it back even after a failed assertion; a test
// that skipped this would leave the following ones reading its package. openVideo runs before
// useDisplay, so a display exists before anything decodes an image into its format.
class PackageTest : public ::testing::Test {
protected:
    const char* savedPath = nullptr;
    void SetUp() override {
        openVideo();
        savedPath = packagePath;
        useDisplay();
    }
    void TearDown() override { packagePath = savedPath; }
};

// An entry is its name field, a 4-byte size and then the data. With the 56-byte name field that
// makes 60 bytes, so after the file's 4 leading bytes the first entry's data begins at 64.
constexpr int ENTRY_HEADER = PACKAGE_NAME_FIELD + 4;

// Lowers the hard limit along with the soft one, so the process cannot raise it again. Call it
// only inside an EXPECT_EXIT statement, where it binds the child process and not the test runner.
void limitAddressSpace(rlim_t bytes) {
    const rlimit limit = {.rlim_cur = bytes, .rlim_max = bytes};
    setrlimit(RLIMIT_AS, &limit);
}

// --- lookup ---------------------------------------------------------------------------------

TEST_F(PackageTest, FindsEntriesByExactNameAndTheFirstDuplicateWins) {
    usePackage(packageBytes({{"data/a.txt", "first"}, {"data/b.txt", "bee"}, {"data/a.txt", "second"}}));
    // Lookup returns the offset of the data, not of the entry's header. Here a.txt is at 4 + 60 =
    // 64 and b.txt at 64 + 5 + 60 = 129, the 5 being the length of "first". The second a.txt would
    // be at 129 + 3 + 60 = 192, so 64 shows that the earlier one was taken. A miss gives -1, and
    // names match by case and in full.
    EXPECT_EQ(findInPackage("data/a.txt", false), 4 + ENTRY_HEADER);
    EXPECT_EQ(findInPackage("data/b.txt", false), 4 + ENTRY_HEADER + 5 + ENTRY_HEADER);
    EXPECT_EQ(findInPackage("DATA/A.TXT", false), -1);
    EXPECT_EQ(findInPackage("data/a", false), -1);
    EXPECT_EQ(findInPackage("data/c.txt", false), -1);
}

// Lookups answer from an index of the file; a package rewritten in place, even to the same
// size within the same timestamp tick, must be read afresh.
TEST_F(PackageTest, APackageRewrittenInPlaceIsReadAfresh) {
    usePackage(packageBytes({{"data/a.txt", "11"}, {"data/b.txt", "22"}}));
    struct stat first;
    ASSERT_EQ(stat(packagePath, &first), 0);
    // Kept from the first version and put back after each rewrite. All versions here hold two
    // entries with two bytes of data, so neither the size nor the modification time tells them
    // apart.
    const timespec sameTimes[2] = {first.st_atim, first.st_mtim};
    auto rewrite = [&](const std::vector<Entry>& entries) {
        usePackage(packageBytes(entries));
        utimensat(AT_FDCWD, packagePath, sameTimes, 0);
    };
    // These two lookups come before any rewrite on purpose: they give the reader both a remembered
    // hit and a remembered miss, and each must be dropped later.
    EXPECT_EQ(findInPackage("data/a.txt", false), 4 + ENTRY_HEADER);
    EXPECT_EQ(findInPackage("data/c.txt", false), -1);
    rewrite({{"data/b.txt", "22"}, {"data/a.txt", "11"}});
    // Swapping the entries moves a.txt from 64 to 64 + 2 + 60 = 126. A stale index would still
    // answer 64, where b.txt's data now lies.
    EXPECT_EQ(findInPackage("data/a.txt", false), 4 + ENTRY_HEADER + 2 + ENTRY_HEADER);
    rewrite({{"data/b.txt", "22"}, {"data/c.txt", "33"}});
    EXPECT_EQ(findInPackage("data/c.txt", false), 4 + ENTRY_HEADER + 2 + ENTRY_HEADER);
    EXPECT_EQ(findInPackage("data/a.txt", false), -1);
}

TEST_F(PackageTest, BytesAfterTheNameTerminatorAreIgnored) {
    std::string field(PACKAGE_NAME_FIELD, 'x');
    // Copies the nine letters and one zero, leaving the other 46 bytes of the field as 'x'. A
    // reader comparing the whole field, or expecting zero padding, would miss the entry.
    std::memcpy(&field[0], "gfx/a.png\0", 10);
    // The four leading bytes are "TEST" here and "QVPK" in a built package; lookup has to work
    // with either.
    usePackage("TEST" + field + littleEndian32(2) + "ok");
    EXPECT_EQ(findInPackage("gfx/a.png", false), 4 + ENTRY_HEADER);
}

// A damaged package can only make entries missing: no read or allocation past its end.
TEST_F(PackageTest, DamagedPackagesMakeEntriesMissingWithoutCrashing) {
    const std::string good = entryBytes("data/good.dat", "1 2 3");
    // Only the name field is overwritten; the size of 2 and the data "zz" stay right. The entry
    // itself cannot be matched, yet the reader can still step over it to the one behind.
    std::string unterminated = entryBytes("x", "zz");
    std::memset(&unterminated[0], 'n', PACKAGE_NAME_FIELD);
    static const std::string allOfTheField(PACKAGE_NAME_FIELD, 'n');
    // The cuts fall in different parts of an entry: 30 bytes ends inside the name, 58 inside the
    // size field, and size() - 1 drops the last data byte. The size 0xFFFFFFF0 also probes
    // overflow: added to the data offset 64 in 32 bits it wraps to 48, which looks like a place
    // inside the file. Entries ahead of the damage must still be found.
    struct Case {
        const char* what;
        std::string bytes;
        const char* name;
        bool found;
    } cases[] = {
        {"empty file", "", "data/good.dat", false},
        {"header cut short", "TE", "data/good.dat", false},
        {"entry header cut short", "TEST" + good.substr(0, 30), "data/good.dat", false},
        {"size field cut short", "TEST" + good.substr(0, 58), "data/good.dat", false},
        {"data cut short", "TEST" + good.substr(0, good.size() - 1), "data/good.dat", false},
        {"size far past the end", "TEST" + entryBytes("big", "").substr(0, 56) + littleEndian32(0xFFFFFFF0u) + good,
         "data/good.dat", false},
        {"size past the end hides nothing before it",
         "TEST" + good + entryBytes("big", "").substr(0, 56) + littleEndian32(1000), "data/good.dat", true},
        {"name without its terminating zero", "TEST" + unterminated, allOfTheField.c_str(), false},
        {"entry after an unterminated name", "TEST" + unterminated + good, "data/good.dat", true},
    };
    for (const Case& c : cases) {
        usePackage(c.bytes);
        EXPECT_EQ(findInPackage(c.name, false) >= 0, c.found) << c.what;
    }
}

TEST_F(PackageTest, AnEntryRunningPastTheEndIsMissingForExtractionToo) {
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "AddressSanitizer reserves terabytes of address space, so a 1 GB limit cannot be set";
#endif
    // The entry claims 0xF0000000 bytes, close to 4 GB, but only three follow. The size has to be
    // checked against the file before memory is asked for.
    usePackage("TEST" + entryBytes("big", "").substr(0, 56) + littleEndian32(0xF0000000u) + "abc");
    // EXPECT_EXIT runs the block in a child process, so the memory limit and the queued key vanish
    // with it. Only a normal exit with code 1 passes; a crash or abort ends by signal and fails.
    EXPECT_EXIT(
        {
            dieWithin(5);
            // Believing the size field would ask for 4 GB and abort instead of exiting.
            limitAddressSpace(1u << 30);
            // The not-found page waits for space; queue it so the real page ends.
            platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_SPACE));
            extractFromPackage("big", EXTRACT_IMAGE);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(PackageTest, AMissingPackageEndsWithTheConsoleLine) {
    // Lookup is called with false below and must end the program all the same: that flag excuses a
    // missing entry, not a missing package.
    packagePath = "/nonexistent/quorvantide.pak";
    EXPECT_EXIT(
        {
            dieWithin(5);
            findInPackage("data/weapons.dat", false);
        },
        ::testing::ExitedWithCode(1), "Couldn't access the Project: Quorvantide data file!");
}

TEST_F(PackageTest, AMissingRequiredEntryEndsTheProgram) {
    // The same kind of miss returns -1 when the flag is false. With true it ends in the error
    // page, which the queued space key dismisses before the exit with code 1.
    usePackage(packageBytes({{"data/a.txt", "a"}}));
    EXPECT_EXIT(
        {
            dieWithin(5);
            platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_SPACE));
            findInPackage("data/weapons.dat", true);
        },
        ::testing::ExitedWithCode(1), "");
}

// The error page is drawn with the font, so a missing font must end without waiting for a key.
TEST_F(PackageTest, AMissingFontEndsAtOnceWithoutThePage) {
    // No space key is queued in this child, unlike in the tests that reach the page, so code that
    // waited for one would not get to its exit.
    usePackage(packageBytes({{"data/a.txt", "a"}}));
    EXPECT_EXIT(
        {
            dieWithin(5);
            extractFromPackage("gfx/smallFont.bmp", EXTRACT_FONT);
        },
        ::testing::ExitedWithCode(1), "");
}

// --- extraction -------------------------------------------------------------------------------

TEST_F(PackageTest, MemoryModesGiveAStreamOverTheEntrysBytes) {
    // The wanted entry comes second, so a wrong offset would show the bytes of "skip". Its data
    // has a zero in the middle, and the explicit length 6 keeps the string from ending there; code
    // that took the entry for a C string would deliver one byte.
    usePackage(packageBytes({{"sound/a.wav", "skip"}, {"sound/b.wav", std::string("b\0ytes", 6)}}));
    for (ExtractMode mode : {EXTRACT_IMAGE, EXTRACT_SOUND, EXTRACT_MUSIC, EXTRACT_FONT}) {
        extractFromPackage("sound/b.wav", mode);
        ASSERT_NE(engine.extractedStream, nullptr);
        char buffer[16] = {};
        EXPECT_EQ(SDL_RWsize(engine.extractedStream), 6);
        EXPECT_EQ(SDL_RWread(engine.extractedStream, buffer, 1, sizeof buffer), 6u);
        EXPECT_EQ(std::string(buffer, 6), std::string("b\0ytes", 6)) << "mode " << mode;
        // The test closes each stream itself and clears the pointer, so the next extraction never
        // meets a closed stream. releaseExtractedData waits until the last stream over the bytes
        // is closed.
        SDL_RWclose(engine.extractedStream);
        engine.extractedStream = nullptr;
    }
    releaseExtractedData();
}

// --- images -----------------------------------------------------------------------------------

// 2x1 GIF: white then black.
const unsigned char TINY_GIF[] = {
    'G', 'I',  'F', '8', '9', 'a', 2, 0, 1, 0, 0x80, 0, 0, 0xFF, 0xFF, 0xFF, 0,    0,
    0,   0x2C, 0,   0,   0,   0,   2, 0, 1, 0, 0,    2, 2, 0x44, 0x0A, 0,    0x3B,
};

TEST_F(PackageTest, DecodesEveryImageFormatIntoTheDisplayFormatKeyedOnBlack) {
    SDL_Surface* image = framedBlock(6, 5, 200, 100, 50);
    const std::string jpgPath = tempPath("block.jpg");
    IMG_SaveJPG(image, jpgPath.c_str(), 95);
    usePackage(packageBytes({
        {"gfx/a.png", surfaceAs(image, true)},
        {"gfx/a.bmp", surfaceAs(image, false)},
        {"gfx/a.jpg", readBytes(jpgPath)},
        {"gfx/a.gif", std::string(reinterpret_cast<const char*>(TINY_GIF), sizeof TINY_GIF)},
    }));
    SDL_FreeSurface(image);
    for (const char* name : {"gfx/a.png", "gfx/a.bmp", "gfx/a.jpg", "gfx/a.gif"}) {
        SDL_Surface* decoded = decodePackedImage(name);
        ASSERT_NE(decoded, nullptr) << name;
        EXPECT_EQ(decoded->format->format, canvas.display->format->format) << name;
        // Starts at 1 because black is 0 in pixel formats without alpha; from 0, a variable nobody
        // wrote could pass for the right key. SDL_GetColorKey returns 0 only if the surface has a
        // key.
        Uint32 key = 1;
        EXPECT_EQ(SDL_GetColorKey(decoded, &key), 0) << name;
        EXPECT_EQ(key, SDL_MapRGB(decoded->format, 0, 0, 0)) << name;
        SDL_FreeSurface(decoded);
    }
}

TEST_F(PackageTest, AnUndecodableImageNamesTheEntry) {
    usePackage(packageBytes({{"gfx/broken.png", "not an image"}}));
    EXPECT_EXIT(
        {
            dieWithin(5);
            platformInjectEvent(platformMakeKeyEvent(EVENT_KEY_DOWN, KEY_SPACE));
            decodePackedImage("gfx/broken.png");
        },
        ::testing::ExitedWithCode(1), "Couldn't load gfx/broken.png");
}

TEST_F(PackageTest, ReplaceBackdropDropsTheColourKey) {
    // The entry is named .jpg but holds PNG bytes, so decoding must go by content and not by
    // suffix.
    usePackage(packageBytes({{"gfx/spirit.jpg", pngOf(8, 8, 10, 20, 30)}}));
    replaceBackdrop("gfx/spirit.jpg");
    replaceBackdrop("gfx/spirit.jpg"); // the first one is freed, not leaked or kept
    ASSERT_NE(canvas.backdrop, nullptr);
    Uint32 key;
    // A nonzero result means that no key is set. With a key, black pixels of the backdrop would be
    // skipped when it is drawn and the previous frame would show through.
    EXPECT_NE(SDL_GetColorKey(canvas.backdrop, &key), 0);
    SDL_FreeSurface(canvas.backdrop);
    canvas.backdrop = nullptr;
}

// --- weapon table -----------------------------------------------------------------------------

std::string weaponFile(int records, const char* spriteOfFirst = "17") {
    // Writes eight numbers a record, each derived from the record's index so that a shifted field
    // shows up. Record 3 reads "3 4 203 6 13 20 21 65539". The first record's sprite is a string,
    // which lets a test put in an index that is out of range.
    std::string text;
    for (int i = 0; i < records; i++) {
        char line[128];
        std::snprintf(line, sizeof line, "%d %d %d %d %d %s %d %d\n", i % 7, 1 + i % 5, 200 + i, 3 + i, 10 + i,
                      i == 0 ? spriteOfFirst : "20", 21, 0x10000 + i);
        text += line;
    }
    return text;
}

TEST_F(PackageTest, TextEntriesReadAsStreamsThatEndWithTheEntry) {
    usePackage(packageBytes({{"data/a.txt", "12 34"}, {"data/empty.txt", ""}, {"data/b.txt", "56"}}));
    FILE* in = openPackageEntry("data/a.txt", true);
    ASSERT_NE(in, nullptr);
    int a = 0, b = 0, c = 0;
    // Three numbers are asked for and two are there, so a result of 2 shows that the stream ended
    // with the entry. The empty entry still gives a stream, whose first read is EOF; only a
    // missing one gives null. The caller closes what it gets.
    EXPECT_EQ(std::fscanf(in, "%d %d %d", &a, &b, &c), 2);
    EXPECT_EQ(b, 34);
    std::fclose(in);
    in = openPackageEntry("data/empty.txt", true);
    ASSERT_NE(in, nullptr);
    EXPECT_EQ(std::fscanf(in, "%d", &a), EOF);
    std::fclose(in);
    EXPECT_EQ(openPackageEntry("data/none.txt", false), nullptr);
}

TEST_F(PackageTest, ReadsTwentyWeaponsStoringBytesAndFlags) {
    Weapon before = {};
    // A marker pointer that is only compared, never followed. It has to be in the table before the
    // read, to show that loading fills in fields and does not clear the whole record.
    before.sprite[0] = reinterpret_cast<SDL_Surface*>(&before);
    weapons[3] = before;
    usePackage(packageBytes({{"data/weapons.dat", weaponFile(20)}}));
    readWeaponTable();
    const Weapon& w = weapons[3];
    EXPECT_EQ(w.kind, 3);
    EXPECT_EQ(w.shots, 4);
    EXPECT_EQ(w.damage, 203); // above 127: an unsigned byte
    EXPECT_EQ(w.reload, 6);
    EXPECT_EQ(w.speed, 13);
    EXPECT_EQ(w.spriteIndex[0], 20);
    EXPECT_EQ(w.spriteIndex[1], 21);
    // 0x10000 + 3 needs 17 bits, so storing the flags in 16 would leave just 3.
    EXPECT_EQ(w.flags, 0x10003u);
    EXPECT_EQ(w.sprite[0], before.sprite[0]) << "fields outside the file are left as they were";
    EXPECT_EQ(weapons[0].spriteIndex[0], 17);
}

TEST_F(PackageTest, AWeaponSpriteOutsideTheSharedImagesIsDroppedWithOneLine) {
    // The shared images have slots 0 to 99, so 150 is out of range. The record is kept with
    // NO_SPRITE in place of the index, and start-up goes on.
    usePackage(packageBytes({{"data/weapons.dat", weaponFile(20, "150")}}));
    testing::internal::CaptureStderr();
    readWeaponTable();
    const std::string output = testing::internal::GetCapturedStderr();
    EXPECT_EQ(weapons[0].spriteIndex[0], NO_SPRITE);
    EXPECT_NE(output.find("data/weapons.dat"), std::string::npos) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

// The entry after it holds numbers too: reading must stop where the weapon file ends.
TEST_F(PackageTest, AWeaponFileThatEndsEarlyStopsStartUpNamingTheFile) {
    // Nineteen records supply 152 of the 160 numbers that twenty weapons need.
    usePackage(packageBytes({{"data/weapons.dat", weaponFile(19)}, {"data/x.dat", weaponFile(5)}}));
    EXPECT_EXIT(
        {
            dieWithin(5);
            readWeaponTable();
        },
        ::testing::ExitedWithCode(1), "data/weapons.dat");
}

// --- per-system images ------------------------------------------------------------------------

class SystemImagesTest : public PackageTest, public ::testing::WithParamInterface<Uint32> {
protected:
    void SetUp() override {
        PackageTest::SetUp();
        // The base class has already set up a display; this replaces it with the format under
        // test, before any image is converted to it.
        useDisplay(GetParam());
        game.system = 1;
        // The lists are pairs of index and name split by any white space, so the shared list fits
        // on one line. The word after -1 completes the last pair. The images differ in width (ship
        // files 12, ship.png 10, item.png 4), which lets the test tell from a slot's width which
        // file filled it.
        usePackage(packageBytes({
            {"gfx/razirud1.png", pngOf(12, 8, 0, 200, 0)},
            {"gfx/razirud2.png", pngOf(12, 8, 0, 0, 200)},
            {"gfx/ship.png", pngOf(10, 10, 200, 200, 200)},
            {"gfx/item.png", pngOf(4, 4, 90, 90, 90)},
            {"gfx/eyananth.jpg", pngOf(16, 16, 30, 30, 30)},
            // Index 1 replaces the ship facing left; 61 would land on a hit-flash copy and 120
            // past the table: both skipped.
            {"data/resources_eyananth.dat",
             "7 gfx/ship.png\n1 gfx/ship.png\n61 gfx/item.png\n120 gfx/ship.png\n-1 end\n"},
            {"data/resources_all.dat", "3 gfx/item.png 99 gfx/item.png 100 gfx/item.png -1 x"},
        }));
    }
    void TearDown() override {
        // Images are freed while the fixture's state still stands, and only then do the system
        // number and the package path go back.
        freeGraphics();
        game.system = 0;
        PackageTest::TearDown();
    }
};

TEST_P(SystemImagesTest, LoadsTheShipTheSystemListAndTheSharedList) {
    testing::internal::CaptureStderr();
    prepareSystemImages();
    const std::string output = testing::internal::GetCapturedStderr();
    ASSERT_NE(imageTables.craftImage[0], nullptr);
    ASSERT_NE(imageTables.craftImage[1], nullptr);
    ASSERT_NE(imageTables.craftImage[7], nullptr);
    EXPECT_EQ(imageTables.craftImage[7]->w, 10);
    for (int i : {0, 1, 7}) EXPECT_NE(imageTables.craftImage[i + HIT_FLASH_OFFSET], nullptr) << i;
    EXPECT_EQ(imageTables.craftImage[2], nullptr);
    // Slot 2 was never listed, so its flash slot, 2 + 60, must stay empty too.
    EXPECT_EQ(imageTables.craftImage[62], nullptr);
    EXPECT_EQ(imageTables.craftImage[0]->w, 12);
    EXPECT_EQ(imageTables.craftImage[1]->w, 10) << "the list replaces the ship image loaded before it";
    EXPECT_EQ(imageTables.craftImage[61]->w, 10) << "the copy of image 1 as listed, not the listed image 61";
    EXPECT_NE(imageTables.sharedImage[3], nullptr);
    EXPECT_NE(imageTables.sharedImage[99], nullptr);
    ASSERT_NE(canvas.backdrop, nullptr);
    EXPECT_EQ(canvas.backdrop->w, 16);
    // Refused indices are reported, not dropped silently: 61 and 120 from the system list, and
    // 100, one past the last slot, from the shared list.
    EXPECT_NE(output.find("61"), std::string::npos) << output;
    EXPECT_NE(output.find("120"), std::string::npos) << output;
    EXPECT_NE(output.find("100"), std::string::npos) << output;
}

// The hit-flash copy over a green background: the background shows exactly where the source
// was black, and everywhere else the copy is half-way to red. SDL's own blend rounds black to
// 127 or 128 depending on the format, which would leave a dark red box around the craft.
TEST_P(SystemImagesTest, HitFlashCopiesAreTransparentExactlyWhereTheirSourceIs) {
    prepareSystemImages();
    for (int i : {0, 1, 7}) {
        SDL_Surface* source = imageTables.craftImage[i];
        SDL_Surface* flash = imageTables.craftImage[i + HIT_FLASH_OFFSET];
        ASSERT_EQ(flash->w, source->w);
        ASSERT_EQ(flash->h, source->h);
        // The field has the display's own format, so its pixels can be compared with the mapped
        // green exactly, without rounding from a conversion.
        SDL_Surface* field = makeSurface(source->w, source->h, canvas.display->format->format);
        const Uint32 green = SDL_MapRGB(field->format, 0, 255, 0);
        SDL_FillRect(field, nullptr, green);
        SDL_BlitSurface(flash, nullptr, field, nullptr);
        for (int y = 0; y < source->h; y++) {
            for (int x = 0; x < source->w; x++) {
                const bool sourceTransparent = isBlack(source, x, y);
                const SDL_Color seen = colourAt(field, x, y);
                if (sourceTransparent) {
                    EXPECT_EQ(pixelAt(field, x, y), green) << "image " << i << " at " << x << "," << y;
                } else {
                    // Half-way from no red to 255 is about 127. In RGB565 red has five bits, and
                    // 127 comes back as 123, so the bound of 120 holds in both formats. Green
                    // below 255 shows that the background is covered.
                    EXPECT_GE(seen.r, 120) << "image " << i << " at " << x << "," << y;
                    EXPECT_LT(seen.g, 255);
                }
            }
        }
        SDL_FreeSurface(field);
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayFormats, SystemImagesTest,
                         ::testing::Values(SDL_PIXELFORMAT_XRGB8888, SDL_PIXELFORMAT_RGB565), [](const auto& test) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and they must be unique, hence the fixed words and not SDL's
                             // own format names.
                             return std::string(test.param == SDL_PIXELFORMAT_RGB565 ? "Rgb565" : "Xrgb8888");
                         });

// --- the package builder ----------------------------------------------------------------------

int runBuilder(const std::string& tree, const std::string& output, std::string* console = nullptr) {
    const std::string log = tempPath("pakbuild.log");
    const std::string command =
        std::string(QV_PAKBUILD_BINARY) + " '" + tree + "' '" + output + "' >'" + log + "' 2>&1";
    const int status = std::system(command.c_str());
    if (console) *console = readBytes(log);
    // Gives the builder's exit code, or -1 if the command did not end by a normal exit, so such an
    // end never counts as success.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void makeTree(const std::string& root, const std::vector<Entry>& files) {
    for (const Entry& f : files) {
        const std::string path = root + "/" + f.first;
        // Creates the parent folders first, since writing a file does not. For a name without a
        // folder, such as a.txt, this is the root itself.
        std::system(("mkdir -p \"$(dirname '" + path + "')\"").c_str());
        writeBytes(path, f.second);
    }
}

TEST(PackageBuilder, SameTreeGivesTheSameBytesAndTheReaderFindsEveryEntry) {
    const std::vector<Entry> files = {{"gfx/b.png", "bbb"}, {"data/weapons.dat", "1 2 3"}, {"a.txt", ""}};
    std::vector<Entry> reversed(files.rbegin(), files.rend());
    const std::string treeA = tempPath("treeA"), treeB = tempPath("treeB");
    makeTree(treeA, files);
    makeTree(treeB, reversed); // created in another order
    ASSERT_EQ(runBuilder(treeA, tempPath("a.pak")), 0);
    ASSERT_EQ(runBuilder(treeB, tempPath("b.pak")), 0);
    const std::string bytes = readBytes(tempPath("a.pak"));
    EXPECT_EQ(bytes, readBytes(tempPath("b.pak")));
    // The entries come out sorted by name, whatever order the files were made in. An empty file
    // still gets its 60-byte header, so the whole is 4 + 60 + 65 + 63 = 192 bytes.
    EXPECT_EQ(bytes, "QVPK" + entryBytes("a.txt", "") + entryBytes("data/weapons.dat", "1 2 3") +
                         entryBytes("gfx/b.png", "bbb"));
}

TEST(PackageBuilder, RefusesANameOfFiftySixBytesOrMore) {
    // The 56-byte field must also hold the terminating zero, which leaves 55 for the name. A name
    // filling the field would be packed but never found, as the unterminated case above shows.
    const std::string name55(51, 'n'), name56(52, 'n'); // plus "d/" and ".x": 55 and 56 bytes
    const std::string okTree = tempPath("okTree"), longTree = tempPath("longTree");
    makeTree(okTree, {{"d/" + name55 + ".x", "fits"}});
    makeTree(longTree, {{"d/" + name56 + ".x", "too long"}});
    EXPECT_EQ(runBuilder(okTree, tempPath("ok.pak")), 0);
    std::string console;
    EXPECT_NE(runBuilder(longTree, tempPath("long.pak"), &console), 0);
    EXPECT_NE(console.find("d/" + name56 + ".x"), std::string::npos) << console;
    EXPECT_NE(console.find("56"), std::string::npos) << console;
    EXPECT_TRUE(readBytes(tempPath("long.pak")).empty()) << "no package is left behind";
}

} // namespace
