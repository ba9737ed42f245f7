// png.cpp: the PNG decoder. The transformations are those the pictures were always read with:
// 16-bit channels cut to 8, grey and palettes expanded, no gamma; alpha goes, since the game
// keys its pictures by black.
#include "core/png.h"

#include <png.h>
#include <csetjmp>
#include <cstring>

namespace {

struct PngInput {
    const uint8_t* bytes;
    size_t size;
    size_t at;
};

void readFromMemory(png_structp png, png_bytep out, size_t length) {
    auto* input = static_cast<PngInput*>(png_get_io_ptr(png));
    if (length > input->size - input->at) png_error(png, "the PNG data ends early");
    std::memcpy(out, input->bytes + input->at, length);
    input->at += length;
}

// libpng's messages would go to the console; the caller prints one line of its own.
void quietWarning(png_structp, png_const_charp) {}
void failOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

void chooseTransformations(png_structp png, png_infop info) {
    png_set_strip_16(png);
    png_set_interlace_handling(png);
    png_set_packing(png);
    png_set_expand(png); // palettes and grey to RGB, tRNS to alpha
    png_set_gray_to_rgb(png);
    png_set_strip_alpha(png);
    png_set_bgr(png);
    png_set_filler(png, 0, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
}

} // namespace

SDL_Surface* decodePng(const uint8_t* bytes, size_t size, const char*& problem) {
    problem = "the PNG data is damaged";
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, quietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        problem = "out of memory";
        return nullptr;
    }
    PngInput input = {.bytes = bytes, .size = size, .at = 0};
    // Everything that must be freed after a failure is reachable from here, not from locals
    // set after setjmp.
    static thread_local SDL_Surface* surface;
    static thread_local png_bytep* rows;
    surface = nullptr;
    rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        SDL_FreeSurface(surface);
        SDL_free(rows);
        return nullptr;
    }
    png_set_read_fn(png, &input, readFromMemory);
    png_read_info(png, info);
    chooseTransformations(png, info);
    const int width = int(png_get_image_width(png, info)), height = int(png_get_image_height(png, info));
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_XRGB8888);
    rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * size_t(height)));
    if (!surface || !rows) png_error(png, "out of memory");
    for (int y = 0; y < height; y++) rows[y] = static_cast<png_bytep>(surface->pixels) + y * surface->pitch;
    png_read_image(png, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    SDL_free(rows);
    problem = nullptr;
    return surface;
}
