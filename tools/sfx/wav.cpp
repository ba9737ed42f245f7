// wav.cpp: writes 16-bit mono PCM WAV files, the one sample format the game's effects use.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "recipe.h"

namespace {

// Writes a 44-byte header followed by the samples. put32 and put16 shift the bytes out lowest
// first, so the file is little-endian whatever machine runs this. writeWav works out the sizes
// from the sample count beforehand and never has to go back to patch the header.
void put32(std::FILE* out, uint32_t value) {
    unsigned char bytes[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, 4, out);
}

void put16(std::FILE* out, uint16_t value) {
    unsigned char bytes[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, 2, out);
}

} // namespace

bool writeWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const uint16_t channels = 1, bits = 16, blockAlign = channels * bits / 8;
    uint32_t dataBytes = static_cast<uint32_t>(samples.size()) * blockAlign;
    std::fwrite("RIFF", 1, 4, out);
    // Counts all that follows this field: 22050 samples make 44100 data bytes, so 44136 is stored.
    put32(out, 36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    put32(out, 16);
    put16(out, 1); // PCM
    put16(out, channels);
    put32(out, static_cast<uint32_t>(rate));
    put32(out, static_cast<uint32_t>(rate) * blockAlign);
    put16(out, blockAlign);
    put16(out, bits);
    std::fwrite("data", 1, 4, out);
    put32(out, dataBytes);
    for (float sample : samples) {
        // Clamping comes first because 1.5 would scale to 49150 and wrap to a negative 16-bit
        // value.
        long value = std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
        put16(out, static_cast<uint16_t>(static_cast<int16_t>(value)));
    }
    return std::fclose(out) == 0;
}
