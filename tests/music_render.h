// music_render.h: a module played through the game's own mixer without a device, and libxmp's
// own figures for it, for the tests of the music.
#pragma once
#include <xmp.h>
#include <cstdint>
#include <vector>
#include "core/mixer.h"

// The module's length as libxmp reckons it, in seconds; negative when it cannot load it.
inline double moduleSeconds(const std::vector<uint8_t>& bytes) {
    xmp_context context = xmp_create_context();
    double seconds = -1;
    if (xmp_load_module_from_memory(context, bytes.data(), long(bytes.size())) == 0) {
        xmp_frame_info info{};
        xmp_start_player(context, 22050, 0);
        xmp_get_frame_info(context, &info);
        seconds = info.total_time / 1000.0;
        xmp_end_player(context);
        xmp_release_module(context);
    }
    xmp_free_context(context);
    return seconds;
}

// Up to `seconds` of the module as the game plays it (at music volume `volume`, `loops` times
// through), or less where it ends; the mixer is left in the given format with no track.
inline std::vector<int16_t> renderThroughMixer(const std::vector<uint8_t>& bytes, int rate, int channels, int volume,
                                               int loops, double seconds) {
    mixerUseFormat(rate, channels);
    mixerSetMusicVolume(volume);
    std::vector<int16_t> heard;
    if (!mixerLoadMusic(bytes.data(), bytes.size())) return heard;
    mixerPlayMusic(loops);
    const size_t wanted = size_t(seconds * rate) * size_t(channels);
    std::vector<int16_t> buffer(size_t(1024 * channels));
    while (heard.size() < wanted && mixerMusicPlaying()) {
        mixerRender(buffer.data(), int(buffer.size()));
        heard.insert(heard.end(), buffer.begin(), buffer.end());
    }
    mixerFreeMusic();
    mixerSetMusicVolume(MIXER_VOLUME_MAX);
    return heard;
}
