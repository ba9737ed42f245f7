// pngwrite.cpp: the PNG encoder for F12's screenshots and the harness's frames: 8-bit RGB,
// written with libpng into any stream.
#include <png.h>
#include <csetjmp>
#include <cstdio>
#include "platform/platform.h"

namespace {

void quietWarning(png_structp, png_const_charp) {}
void failOnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }

// The rows of an RGB24 copy of the surface, so any format the game draws in can be written.
bool writeRows(png_structp png, png_infop info, SDL_Surface* rgb, FILE* out) {
    static thread_local png_bytep* rows;
    rows = nullptr;
    if (setjmp(png_jmpbuf(png))) {
        SDL_free(rows);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, png_uint_32(rgb->w), png_uint_32(rgb->h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    rows = static_cast<png_bytep*>(SDL_malloc(sizeof(png_bytep) * size_t(rgb->h)));
    if (!rows) return false;
    for (int y = 0; y < rgb->h; y++) rows[y] = static_cast<png_bytep>(rgb->pixels) + y * rgb->pitch;
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    SDL_free(rows);
    return true;
}

} // namespace

bool platformWritePng(SDL_Surface* surface, FILE* out) {
    if (!surface || !out) return false;
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGB24, 0);
    png_structp png =
        rgb ? png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failOnError, quietWarning) : nullptr;
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    const bool written = info && writeRows(png, info, rgb, out) && std::fflush(out) == 0;
    png_destroy_write_struct(&png, &info);
    SDL_FreeSurface(rgb);
    return written;
}

bool platformSavePng(SDL_Surface* surface, const char* path) {
    FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const bool written = platformWritePng(surface, out);
    return std::fclose(out) == 0 && written;
}
