// realpackage.cpp: reading the built package's entries and packing entries again.
#include "realpackage.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>

namespace {

// Keeps the built package in memory as a list of names in file order and a map from name to bytes.
// readRealPackage fills both and has to run before realEntry or realEntryNames can return
// anything; packedEntry goes the other way and lays out one entry for a new package.
constexpr size_t NAME_FIELD = 56;
constexpr size_t ENTRY_HEADER = NAME_FIELD + 4;

struct RealPackage {
    std::vector<std::string> order;
    std::map<std::string, std::string> entries;
};

RealPackage& real() {
    static RealPackage package;
    return package;
}

std::string littleEndian32(uint32_t value) {
    // Lowest byte first: 300 becomes 44, 1, 0, 0.
    return {char(value), char(value >> 8), char(value >> 16), char(value >> 24)};
}

} // namespace

void readRealPackage() {
    if (!real().order.empty()) return;
    const char* chosen = std::getenv("QV_FUZZ_PACKAGE");
    const char* path = chosen && *chosen ? chosen : QV_FUZZ_DEFAULT_PACKAGE;
    FILE* in = std::fopen(path, "rb");
    if (!in) {
        std::fprintf(stderr, "fuzz: no package at %s (build the game first, or set QV_FUZZ_PACKAGE)\n", path);
        std::abort();
    }
    std::string bytes;
    char buffer[65536];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, in)) > 0;) bytes.append(buffer, got);
    std::fclose(in);
    // Starts past the four-byte package mark and stops when no whole header is left.
    for (size_t at = 4; at + ENTRY_HEADER <= bytes.size();) {
        const uint8_t* size = reinterpret_cast<const uint8_t*>(bytes.data() + at + NAME_FIELD);
        const size_t length = size[0] | size[1] << 8 | size[2] << 16 | size_t(size[3]) << 24;
        const std::string name(bytes.data() + at, strnlen(bytes.data() + at, NAME_FIELD));
        // When a name occurs twice, the first entry is kept.
        if (!real().entries.count(name)) {
            real().order.push_back(name);
            // substr stops at the end of the data, so a length that runs past it gives a shorter
            // entry, and the loop then ends.
            real().entries[name] = bytes.substr(at + ENTRY_HEADER, length);
        }
        at += ENTRY_HEADER + length;
    }
}

std::string realEntry(const std::string& name) {
    const auto found = real().entries.find(name);
    return found == real().entries.end() ? "" : found->second;
}

std::vector<std::string> realEntryNames() { return real().order; }

std::string packedEntry(const std::string& name, const std::string& bytes) {
    std::string field(NAME_FIELD, '\0');
    // Names are cut to 55 bytes, which leaves at least one zero to end the field.
    field.replace(0, std::min(name.size(), NAME_FIELD - 1), name.substr(0, NAME_FIELD - 1));
    return field + littleEndian32(uint32_t(bytes.size())) + bytes;
}
