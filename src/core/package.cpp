// package.cpp: reading quorvantide.pak: the entry index, lookups, text entries as streams of
// their own bytes, and extraction of images, sounds and music.
#include "core/package.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/engine.h"
#include "core/fatal.h"
#include "platform/platform.h"

constexpr const char* DEFAULT_PACKAGE = "quorvantide.pak";
const char* packagePath = DEFAULT_PACKAGE;

namespace {

constexpr long HEADER_SIZE = 4;
constexpr long ENTRY_HEADER_SIZE = PACKAGE_NAME_FIELD + 4;
// Data behind engine.extractedStream; replaced by the next extraction.
std::vector<uint8_t> extractedData;

struct EntryLocation {
    long offset;
    uint32_t size;
};

[[noreturn]] void packageUnreadable() {
    std::fprintf(stderr, "Couldn't access the Project: Quorvantide data file!\n");
    std::exit(1);
}

FILE* openPackage() {
    FILE* package = std::fopen(packagePath, "rb");
    if (!package) packageUnreadable();
    return package;
}

// Entry headers are read through a window of the file: most entries are small, so one read
// usually covers several headers and a scan costs a few reads instead of two calls per entry.
struct HeaderWindow {
    static constexpr long SIZE = 16384;
    int fd = -1;
    long start = 0;
    long bytes = 0;
    unsigned char data[SIZE];

    const unsigned char* at(long position, long count) {
        if (position < start || position + count > start + bytes) {
            const ssize_t got = pread(fd, data, SIZE, position);
            start = position;
            bytes = got < 0 ? 0 : long(got);
            if (count > bytes) return nullptr;
        }
        return data + (position - start);
    }
};

// The index of one package file: the first entry of every name, from one walk over the entry
// headers. The walk stops at anything that does not fit inside the file (a cut-off header, a
// size running past the end), so a damaged package can only make entries missing, never make
// the reader run or allocate past its end.
struct PackageIndex {
    bool built = false;
    std::string path;
    struct stat file = {};
    std::unordered_map<std::string, EntryLocation> firstEntry;
    std::string damage; // what the walk found wrong first; empty for a whole package
};
PackageIndex packageIndex;

void resetPackageReader() {
    packagePath = DEFAULT_PACKAGE;
    extractedData = {};
    packageIndex = PackageIndex{};
}

// The change time too: a file written in place with its old times put back still has a new one.
bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

[[gnu::format(printf, 1, 2)]] void noteDamage(const char* format, ...) {
    if (!packageIndex.damage.empty()) return;
    char text[160];
    va_list values;
    va_start(values, format);
    std::vsnprintf(text, sizeof text, format, values);
    va_end(values);
    packageIndex.damage = text;
}

void buildIndex(FILE* package, const struct stat& file) {
    packageIndex.built = true;
    packageIndex.path = packagePath;
    packageIndex.file = file;
    packageIndex.firstEntry.clear();
    packageIndex.damage.clear();
    const long length = long(file.st_size);
    if (length == 0) return noteDamage("it is empty");
    if (length < HEADER_SIZE) return noteDamage("it is %ld bytes long, shorter than its header", length);
    if (length == HEADER_SIZE) return noteDamage("it holds no entries");
    HeaderWindow window;
    window.fd = fileno(package);
    long position = HEADER_SIZE;
    for (int entry = 1; position < length; entry++) {
        const unsigned char* header =
            position + ENTRY_HEADER_SIZE <= length ? window.at(position, ENTRY_HEADER_SIZE) : nullptr;
        if (!header) return noteDamage("it ends inside the header of entry %d, at byte %ld", entry, position);
        const uint32_t size = header[56] | header[57] << 8 | header[58] << 16 | uint32_t(header[59]) << 24;
        const long dataStart = position + ENTRY_HEADER_SIZE;
        const bool named = std::memchr(header, 0, PACKAGE_NAME_FIELD) != nullptr;
        if (size > uint64_t(length - dataStart)) {
            return noteDamage("entry %d (%.56s) needs %u bytes, only %ld are left", entry,
                              named ? reinterpret_cast<const char*>(header) : "unnamed", size, length - dataStart);
        }
        // A name without its terminating zero matches nothing; the entry is skipped.
        if (named) {
            packageIndex.firstEntry.emplace(reinterpret_cast<const char*>(header),
                                            EntryLocation{.offset = dataStart, .size = size});
        } else {
            noteDamage("the name of entry %d, at byte %ld, has no end", entry, position);
        }
        position = dataStart + long(size);
    }
}

// The header in front of an indexed entry still names it: the file was not rewritten since.
bool headerStillMatches(FILE* package, const char* name, const EntryLocation& entry) {
    unsigned char header[ENTRY_HEADER_SIZE];
    if (pread(fileno(package), header, sizeof header, entry.offset - ENTRY_HEADER_SIZE) != ENTRY_HEADER_SIZE)
        return false;
    const uint32_t size = header[56] | header[57] << 8 | header[58] << 16 | uint32_t(header[59]) << 24;
    return size == entry.size && std::memchr(header, 0, PACKAGE_NAME_FIELD) &&
           std::strcmp(reinterpret_cast<const char*>(header), name) == 0;
}

bool findInIndex(const char* name, EntryLocation& found) {
    const auto match = packageIndex.firstEntry.find(name);
    if (match == packageIndex.firstEntry.end()) return false;
    found = match->second;
    return true;
}

// The index makes a lookup one header read, and a miss none: the game asks for optional entries
// that a package lacks (a mission without a script) every time. It is rebuilt whenever the file
// is not the one it was made from, or a found entry's header no longer names it, so a rewritten
// package is never read through a stale map.
bool locateEntry(FILE* package, const char* name, EntryLocation& found) {
    struct stat file;
    if (fstat(fileno(package), &file) != 0) return false;
    const bool current = packageIndex.built && packageIndex.path == packagePath && sameFile(packageIndex.file, file);
    if (current) {
        if (!findInIndex(name, found)) return false;
        if (headerStillMatches(package, name, found)) return true;
    }
    buildIndex(package, file);
    return findInIndex(name, found);
}

bool readEntry(FILE* package, const EntryLocation& entry, std::vector<uint8_t>& data) {
    data.resize(entry.size);
    if (std::fseek(package, entry.offset, SEEK_SET) != 0) return false;
    return std::fread(data.data(), 1, data.size(), package) == data.size();
}

} // namespace

// A missing entry of a damaged package says what is wrong with the package, not only which
// entry it lacks; the page needs the font, so without it the console line is all.
[[noreturn]] static void entryMissing(const char* name, bool pageCanShow) {
    if (!packageIndex.damage.empty()) {
        std::fprintf(stderr, "The data package %s is damaged: %s; %s cannot be read\n", packagePath,
                     packageIndex.damage.c_str(), name);
        if (pageCanShow) endFatally(FATAL_DAMAGED_PACKAGE, packageIndex.damage.c_str());
        std::exit(1);
    }
    if (pageCanShow) endFatally(FATAL_MISSING_FILE, name);
    std::exit(1);
}

const char* packageDamage() { return packageIndex.damage.c_str(); }

int32_t findInPackage(const char* name, bool mustExist) {
    FILE* package = openPackage();
    EntryLocation entry{};
    const bool found = locateEntry(package, name, entry);
    std::fclose(package);
    if (found) return int32_t(entry.offset);
    if (mustExist) entryMissing(name, true);
    return -1;
}

// Reads the named entry's bytes into data; false when the package does not hold it whole.
static bool readNamedEntry(const char* name, std::vector<uint8_t>& data) {
    FILE* package = openPackage();
    EntryLocation entry{};
    const bool found = locateEntry(package, name, entry) && readEntry(package, entry, data);
    std::fclose(package);
    return found;
}

FILE* openPackageEntry(const char* name, bool mustExist) {
    std::vector<uint8_t> data;
    if (!readNamedEntry(name, data)) {
        if (mustExist) entryMissing(name, true);
        return nullptr;
    }
    // The stream owns a copy and ends where the entry ends; one spare byte lets it hold nothing.
    FILE* in = fmemopen(nullptr, data.size() + 1, "w+");
    if (!in) {
        std::fprintf(stderr, "Couldn't read %s: out of memory\n", name);
        std::exit(1);
    }
    if (!data.empty()) std::fwrite(data.data(), 1, data.size(), in); // an empty entry has no buffer
    std::rewind(in);
    return in;
}

void extractFromPackage(const char* name, ExtractMode mode) {
    std::vector<uint8_t> data;
    // The error page is drawn with the font, so a missing font cannot show it.
    if (!readNamedEntry(name, data)) entryMissing(name, mode != EXTRACT_FONT);
    extractedData = std::move(data);
    engine.extractedStream = SDL_RWFromConstMem(extractedData.data(), int(extractedData.size()));
}

void closeExtractedStream() {
    if (engine.extractedStream) SDL_RWclose(engine.extractedStream);
    engine.extractedStream = nullptr;
}

const uint8_t* extractedBytes(size_t& size) {
    size = extractedData.size();
    return extractedData.data();
}

void releaseExtractedData() {
    extractedData.clear();
    extractedData.shrink_to_fit();
}

void resetPackageState() { resetPackageReader(); }
