// content_bench: builds every content generator and the data package from scratch in a
// fresh build folder on two jobs, then regenerates the content alone, and reports the times
// and the package size; then the figures of every track and effect it made (level, peak,
// clipping, brightness, loudness range, builds and drops, low body and tail). Goals: the whole
// build under 30 s on 2 cores, the package under 25 MB; the sound targets are in
// tests/sound_targets_test.cpp.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "sound_report.h"

namespace fs = std::filesystem;

static double timedRun(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int rc = std::system((command + " > /dev/null").c_str());
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (rc != 0) {
        std::fprintf(stderr, "content_bench: failed: %s\n", command.c_str());
        std::exit(1);
    }
    return seconds;
}

int main() {
    fs::path build = fs::temp_directory_path() / "qv_content_bench";
    fs::remove_all(build);
    std::string source = QV_SOURCE_DIR;
    double configure = timedRun("cmake -S " + source + " -B " + build.string() + " -G Ninja");
    double fromScratch = timedRun("ninja -C " + build.string() + " -j2 package_data");
    // The same again without compiling: only the generators and the packer run.
    fs::remove_all(build / "paktree");
    fs::remove_all(build / "stamps");
    fs::remove(build / "quorvantide.pak");
    double regenerate = timedRun("ninja -C " + build.string() + " -j2 package_data");
    double megabytes = static_cast<double>(fs::file_size(build / "quorvantide.pak")) / (1024.0 * 1024.0);
    std::printf("content_configure: %.1f s\n", configure);
    std::printf("content_build_from_scratch_2_jobs: %.1f s\n", fromScratch);
    std::printf("content_regenerate_2_jobs: %.1f s\n", regenerate);
    std::printf("package_size: %.2f MB\n", megabytes);
    std::fflush(stdout);
    bool measured = printSoundReport((build / "paktree").string());
    fs::remove_all(build);
    return measured ? 0 : 1;
}
