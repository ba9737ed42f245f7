// jpeg.cpp: the JPEG decoder. The library writes the display's byte order itself, so no
// 24-bit copy of a screen-sized picture is ever made; its default (accurate) transform and
// upsampling are the ones the pictures were always decoded with.
#include "core/jpeg.h"

#include <csetjmp>
#include <cstdio>
// jpeglib.h needs FILE and size_t declared before it.
#include <jpeglib.h>

namespace {

struct JpegErrors {
    jpeg_error_mgr library;
    std::jmp_buf failed;
};

[[noreturn]] void failOnError(j_common_ptr decoder) {
    std::longjmp(reinterpret_cast<JpegErrors*>(decoder->err)->failed, 1);
}
void quietMessage(j_common_ptr) {}

// libjpeg-turbo fills the fourth byte with 255; SDL's XRGB8888 pixels carry zero there, and a
// colour key compares all 32 bits.
void clearFillerBytes(uint8_t* row, int width) {
    for (int x = 0; x < width; x++) row[4 * x + 3] = 0;
}

} // namespace

SDL_Surface* decodeJpeg(const uint8_t* bytes, size_t size, const char*& problem) {
    problem = "the JPEG data is damaged";
    jpeg_decompress_struct decoder{};
    JpegErrors errors{};
    decoder.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = failOnError;
    errors.library.output_message = quietMessage;
    static thread_local SDL_Surface* surface;
    surface = nullptr;
    if (setjmp(errors.failed)) {
        jpeg_destroy_decompress(&decoder);
        SDL_FreeSurface(surface);
        return nullptr;
    }
    jpeg_create_decompress(&decoder);
    jpeg_mem_src(&decoder, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&decoder, TRUE);
    if (decoder.num_components != 1 && decoder.num_components != 3) {
        jpeg_destroy_decompress(&decoder);
        problem = "the JPEG is neither grey nor colour";
        return nullptr;
    }
    decoder.out_color_space = JCS_EXT_BGRX;
    decoder.quantize_colors = FALSE;
    jpeg_start_decompress(&decoder);
    surface = SDL_CreateRGBSurfaceWithFormat(0, int(decoder.output_width), int(decoder.output_height), 32,
                                             SDL_PIXELFORMAT_XRGB8888);
    if (!surface) {
        jpeg_destroy_decompress(&decoder);
        problem = "out of memory";
        return nullptr;
    }
    while (decoder.output_scanline < decoder.output_height) {
        JSAMPROW row = static_cast<JSAMPROW>(surface->pixels) + decoder.output_scanline * unsigned(surface->pitch);
        jpeg_read_scanlines(&decoder, &row, 1);
        clearFillerBytes(row, surface->w);
    }
    jpeg_finish_decompress(&decoder);
    jpeg_destroy_decompress(&decoder);
    problem = nullptr;
    return surface;
}
