// pakbuild: packs a folder tree into the game's data package.
// Usage: pakbuild TREE OUTPUT. Entry names are paths relative to TREE with '/' separators,
// written in byte order so that the same tree always gives the same package.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

static const char kHeaderTag[4] = {'Q', 'V', 'P', 'K'};
static const size_t kNameField = 56;

static bool appendEntry(std::ofstream& out, const std::string& name, const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "pakbuild: cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    char field[kNameField] = {};
    std::copy(name.begin(), name.end(), field);
    uint32_t size = static_cast<uint32_t>(data.size());
    unsigned char sizeBytes[4] = {static_cast<unsigned char>(size), static_cast<unsigned char>(size >> 8),
                                  static_cast<unsigned char>(size >> 16), static_cast<unsigned char>(size >> 24)};
    out.write(field, kNameField);
    out.write(reinterpret_cast<char*>(sizeBytes), 4);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pakbuild TREE OUTPUT\n");
        return 2;
    }
    fs::path tree = argv[1];
    if (!fs::is_directory(tree)) {
        std::fprintf(stderr, "pakbuild: %s is not a folder\n", argv[1]);
        return 1;
    }
    std::vector<std::string> names;
    for (const auto& item : fs::recursive_directory_iterator(tree)) {
        if (!item.is_regular_file()) continue;
        std::string name = fs::relative(item.path(), tree).generic_string();
        if (name.size() >= kNameField) {
            std::fprintf(stderr, "pakbuild: entry name \"%s\" is %zu bytes; names must be shorter than %zu\n",
                         name.c_str(), name.size(), kNameField);
            return 1;
        }
        names.push_back(name);
    }
    std::sort(names.begin(), names.end());

    // Written beside the target and renamed, so a failed run never leaves half a package.
    std::string temp = std::string(argv[2]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) {
            std::fprintf(stderr, "pakbuild: cannot write %s\n", temp.c_str());
            return 1;
        }
        out.write(kHeaderTag, 4);
        for (const std::string& name : names)
            if (!appendEntry(out, name, tree / name)) return 1;
    }
    fs::rename(temp, argv[2]);
    std::printf("pakbuild: %zu entries into %s\n", names.size(), argv[2]);
    return 0;
}
