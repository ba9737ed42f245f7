// Pictures as the game decodes them: every picture of the package (PNG and JPEG through libpng
// and libjpeg-turbo, GIFs by the game's own decoder, BMP by SDL) to exactly the pixels the image
// library draws; damaged GIFs refused without running over memory; other formats and sizes
// the game never draws refused before any decoder allocates for them.
#include <gtest/gtest.h>
#include <SDL.h>
#include <SDL_image.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include "core/gif.h"
#include "core/images.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte as stored, with no newline translation. A path that cannot be
// opened yields an empty string rather than an error.
std::string bytesOf(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes ownership of the surface: the argument is freed here, so the caller must go on with the
// returned surface and free that one. Palette pictures become four bytes a pixel, which the row
// comparison below counts on.
SDL_Surface* asRgb(SDL_Surface* surface) {
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_XRGB8888, 0);
    SDL_FreeSurface(surface);
    return rgb;
}

SDL_Surface* ours(const std::string& bytes, const char*& problem) {
    return decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), problem);
}

// A non-empty argument must match the extension exactly, dot and case included. The directory walk
// has no guaranteed order, so neither has the result.
std::vector<fs::path> packagePictures(const std::string& only = "") {
    std::vector<fs::path> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(QV_BINARY_DIR) / "paktree")) {
        const std::string extension = entry.path().extension().string();
        if (only.empty() ? extension == ".png" || extension == ".jpg" || extension == ".gif" || extension == ".bmp"
                         : extension == only)
            pictures.push_back(entry.path());
    }
    return pictures;
}

std::vector<fs::path> packageGifs() { return packagePictures(".gif"); }

// In the display's format, as the game blits them: every pixel, the filler byte too, since a
// colour key compares all 32 bits.
TEST(Pictures, EveryPictureOfThePackageDecodesToThePixelsTheImageLibraryDraws) {
    const std::vector<fs::path> pictures = packagePictures();
    // These floors keep the test meaningful: with an empty tree the loop below would run zero
    // times and pass.
    ASSERT_GE(packageGifs().size(), 5u) << "the planets are GIFs";
    ASSERT_GE(packagePictures(".jpg").size(), 4u) << "the backdrops are JPEGs";
    ASSERT_GE(packagePictures(".png").size(), 10u);
    ASSERT_GE(packagePictures(".bmp").size(), 10u) << "the icons and the font are BMPs";
    for (const fs::path& picture : pictures) {
        SCOPED_TRACE(picture.string());
        const std::string bytes = bytesOf(picture);
        const char* problem = nullptr;
        SDL_Surface* mine = ours(bytes, problem);
        ASSERT_NE(mine, nullptr) << (problem ? problem : "");
        SDL_Surface* library = IMG_Load(picture.c_str());
        ASSERT_NE(library, nullptr);
        // The colour key of a GIF is a palette index, so it has to be compared here, before both
        // surfaces are converted. SDL_GetColorKey fails when no key is set and leaves the variable
        // at 0, so two pictures without a key also compare equal.
        if (picture.extension() == ".gif") {
            EXPECT_EQ(mine->format->format, uint32_t(SDL_PIXELFORMAT_INDEX8));
            uint32_t myKey = 0, libraryKey = 0;
            EXPECT_EQ(SDL_GetColorKey(mine, &myKey), SDL_GetColorKey(library, &libraryKey));
            EXPECT_EQ(myKey, libraryKey);
        }
        mine = asRgb(mine);
        library = asRgb(library);
        // The row loop applies this one width and height to both surfaces, so a mismatch must stop
        // the test before any row is read.
        ASSERT_EQ(mine->w, library->w);
        ASSERT_EQ(mine->h, library->h);
        int differing = 0;
        // Rows are compared one at a time through each surface's own pitch, because the padding
        // after the 4 * w pixel bytes may differ in length or content. A row counts once, however
        // many of its pixels differ.
        for (int y = 0; y < mine->h; y++)
            differing +=
                std::memcmp(static_cast<uint8_t*>(mine->pixels) + y * mine->pitch,
                            static_cast<uint8_t*>(library->pixels) + y * library->pitch, 4 * size_t(mine->w)) != 0;
        EXPECT_EQ(differing, 0) << "rows that differ";
        SDL_FreeSurface(mine);
        SDL_FreeSurface(library);
    }
}

// Either outcome is accepted for a single input. What is asserted is that a refusal comes with a
// problem text, and that at least one of the inputs is refused.
TEST(Pictures, ADamagedGifIsRefusedOrDrawnButNeverRunsOverMemory) {
    const std::string good = bytesOf(packageGifs().front());
    std::vector<std::string> damaged;
    // The cuts are 0, 7, 14 and so on, so the first input is empty and the complete file is never
    // among them.
    for (size_t cut = 0; cut < good.size(); cut += 7) damaged.push_back(good.substr(0, cut));
    // A GIF opens with a 6-byte signature and a 7-byte screen descriptor. Starting at 13 leaves
    // both intact, so the damage reaches the blocks behind them instead of failing at the
    // signature. Each input differs from the good file in one byte.
    for (size_t at = 13; at < good.size(); at += 11) {
        std::string flipped = good;
        flipped[at] = char(flipped[at] ^ 0x5A);
        damaged.push_back(flipped);
    }
    int refused = 0;
    for (const std::string& bytes : damaged) {
        const char* problem = nullptr;
        SDL_Surface* picture = ours(bytes, problem);
        if (picture) {
            SDL_FreeSurface(picture);
        } else {
            EXPECT_NE(problem, nullptr);
            refused++;
        }
    }
    EXPECT_GT(refused, 0);
}

TEST(Pictures, OtherFormatsAndSizesTheGameNeverDrawsAreRefused) {
    // SDL writes a valid 4x4 BMP, so the size patched in below is the only thing wrong with it.
    SDL_Surface* small = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_XRGB8888);
    const std::string bmpPath = (fs::temp_directory_path() / "qv_pictures_small.bmp").string();
    SDL_SaveBMP(small, bmpPath.c_str());
    SDL_FreeSurface(small);
    std::string hugeBmp = bytesOf(bmpPath);
    fs::remove(bmpPath);
    // A BMP stores its width little-endian in bytes 18 to 21, so changing byte 21 sets the top
    // byte and turns 4 into 1,073,741,828.
    hugeBmp[21] = 0x40; // width 0x40000004
    const std::string pngSignature = "\x89PNG\r\n\x1a\n";
    // Strings with embedded zeros are built with an explicit length, since a plain literal would
    // end at the first zero. The PNG header holds width 0x10 = 16 and height 0x1388 = 5000, and
    // the GIF holds 0x4e20 = 20000, low byte first. The JPEG goes from its start marker directly
    // to a scan, so no frame header ever gives a size.
    struct Case {
        const char* name;
        std::string bytes;
        const char* problem;
    } cases[] = {
        {"an SVG drawing", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"/>",
         "not a PNG, JPEG, GIF or BMP picture"},
        {"an empty entry", "", "not a PNG, JPEG, GIF or BMP picture"},
        {"a BMP a billion pixels wide", hugeBmp, "the picture's size is missing or larger than the game draws"},
        {"a PNG 5000 high", pngSignature + std::string("\0\0\0\x0dIHDR\0\0\0\x10\0\0\x13\x88\x08\x06\0\0\0", 21),
         "the picture's size is missing or larger than the game draws"},
        {"a JPEG without a frame", std::string("\xff\xd8\xff\xda\0\x02", 6),
         "the picture's size is missing or larger than the game draws"},
        {"a GIF 20000 wide", std::string("GIF89a\x20\x4e\x01\0\0\0\0,\0\0\0\0\x20\x4e\x01\0\0\x02\x02\x44\x01\0;", 30),
         "the GIF picture's size or code size is impossible"},
    };
    for (const Case& c : cases) {
        const char* problem = nullptr;
        EXPECT_EQ(ours(c.bytes, problem), nullptr) << c.name;
        // The texts are compared character by character, so rewording a message in the decoder
        // means changing this table too.
        EXPECT_STREQ(problem, c.problem) << c.name;
    }
}

} // namespace
