// package.cpp: reading quorvantide.pak (entry lookup, extraction, image decoding) and the loaders
// built on it: the weapon table and the per-system image sets with their hit-flash copies.
#include "core/package.h"

#include <SDL_image.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "state/gamestate.h"
#include "core/draw.h"
#include "core/engine.h"
#include "core/fatal.h"
#include "state/craft.h"
#include "flight/fleet.h"
#include "flight/weapons.h"
#include "platform/platform.h"

const char* packagePath = "quorvantide.pak";

namespace {

constexpr long HEADER_SIZE = 4;
constexpr long ENTRY_HEADER_SIZE = PACKAGE_NAME_FIELD + 4;
constexpr int WEAPON_FIELD_COUNT = 8;
constexpr int SYSTEM_IMAGE_LIMIT = HIT_FLASH_OFFSET; // craftImage 60.. hold the hit-flash copies
constexpr int LIST_END = -1;

const char* const PLAYER_SHIP_RIGHT = "gfx/razirud1.png";
const char* const PLAYER_SHIP_LEFT = "gfx/razirud2.png";
const char* const SHARED_RESOURCE_LIST = "data/resources_all.dat";

struct SystemResources {
    const char* list;
    const char* background;
};
const SystemResources systemResources[SYSTEM_COUNT] = {
    {.list = "data/resources_spirit.dat", .background = "gfx/spirit.jpg"},
    {.list = "data/resources_eyananth.dat", .background = "gfx/eyananth.jpg"},
    {.list = "data/resources_mordor.dat", .background = "gfx/mordor.jpg"},
    {.list = "data/resources_sol.dat", .background = "gfx/sol.jpg"},
};

// Data behind engine.extractedStream; replaced by the next extraction.
std::vector<uint8_t> extractedData;

struct EntryLocation {
    long offset;
    uint32_t size;
};

[[noreturn]] void packageUnreadable() {
    std::printf("Couldn't access the Project: Quorvantide data file!\n");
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
};
PackageIndex packageIndex;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

void buildIndex(FILE* package, const struct stat& file) {
    packageIndex.built = true;
    packageIndex.path = packagePath;
    packageIndex.file = file;
    packageIndex.firstEntry.clear();
    const long length = long(file.st_size);
    HeaderWindow window;
    window.fd = fileno(package);
    long position = HEADER_SIZE;
    while (position + ENTRY_HEADER_SIZE <= length) {
        const unsigned char* header = window.at(position, ENTRY_HEADER_SIZE);
        if (!header) return;
        const uint32_t size = header[56] | header[57] << 8 | header[58] << 16 | uint32_t(header[59]) << 24;
        const long dataStart = position + ENTRY_HEADER_SIZE;
        if (size > uint64_t(length - dataStart)) return;
        // A name without its terminating zero matches nothing; the entry is skipped.
        if (std::memchr(header, 0, PACKAGE_NAME_FIELD)) {
            packageIndex.firstEntry.emplace(reinterpret_cast<const char*>(header),
                                            EntryLocation{.offset = dataStart, .size = size});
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

// Every lookup used to walk the whole package; the index makes a lookup one header read. It is
// rebuilt whenever the file is not the one it was made from, and a miss or a header that no
// longer matches walks the file afresh, so a rewritten package is never read through a stale map.
bool locateEntry(FILE* package, const char* name, EntryLocation& found) {
    struct stat file;
    if (fstat(fileno(package), &file) != 0) return false;
    const bool current = packageIndex.built && packageIndex.path == packagePath && sameFile(packageIndex.file, file);
    if (current && findInIndex(name, found) && headerStillMatches(package, name, found)) return true;
    buildIndex(package, file);
    return findInIndex(name, found);
}

bool readEntry(FILE* package, const EntryLocation& entry, std::vector<uint8_t>& data) {
    data.resize(entry.size);
    if (std::fseek(package, entry.offset, SEEK_SET) != 0) return false;
    return std::fread(data.data(), 1, data.size(), package) == data.size();
}

void writeMusicFile(const std::vector<uint8_t>& data) {
    FILE* out = std::fopen(platformMusicPath("music.mod"), "wb");
    if (!out) showFatalError(FATAL_MUSIC_UNWRITABLE, "");
    const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
    if (std::fclose(out) != 0 || !written) showFatalError(FATAL_MUSIC_UNWRITABLE, "");
}

void storeImage(SDL_Surface*& slot, SDL_Surface* image) {
    if (slot) SDL_FreeSurface(slot);
    slot = image;
}

uint32_t readRawPixel(const SDL_Surface* surface, int x, int y) {
    const uint8_t* p =
        static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * surface->format->BytesPerPixel;
    switch (surface->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return *reinterpret_cast<const uint16_t*>(p);
    case 3: return p[0] | p[1] << 8 | p[2] << 16;
    default: return *reinterpret_cast<const uint32_t*>(p);
    }
}

uint8_t halfWayTo(uint8_t from, uint8_t to) { return uint8_t((from * 127 + to * 128) / 255); }

// The hit-flash copy: every pixel half-way to pure red, transparent exactly where the source is.
// Built pixel by pixel because the blend that SDL would do rounds black differently per format
// and blit path; the key must match the transparent pixels exactly, and no opaque pixel may
// land on the key.
SDL_Surface* makeHitFlashCopy(SDL_Surface* source) {
    SDL_Surface* copy = createDisplaySurface(source->w, source->h);
    const uint32_t flashKey = SDL_MapRGB(copy->format, 127, 0, 0);
    const uint32_t nudgedKey = SDL_MapRGB(copy->format, 127, 8, 0);
    uint32_t sourceKey = 0;
    const bool sourceKeyed = SDL_GetColorKey(source, &sourceKey) == 0;
    SDL_LockSurface(source);
    SDL_LockSurface(copy);
    for (int y = 0; y < source->h; y++) {
        for (int x = 0; x < source->w; x++) {
            const uint32_t pixel = readRawPixel(source, x, y);
            uint32_t out = flashKey;
            if (!sourceKeyed || pixel != sourceKey) {
                uint8_t r, g, b;
                SDL_GetRGB(pixel, source->format, &r, &g, &b);
                out = SDL_MapRGB(copy->format, halfWayTo(r, 255), halfWayTo(g, 0), halfWayTo(b, 0));
                if (out == flashKey) out = nudgedKey;
            }
            putPixel(copy, x, y, out);
        }
    }
    SDL_UnlockSurface(copy);
    SDL_UnlockSurface(source);
    SDL_SetColorKey(copy, SDL_TRUE, flashKey);
    SDL_SetSurfaceRLE(copy, 1);
    return copy;
}

// Reads "%d %s" pairs up to the index -1 into table[index]; indices outside 0..limit-1 are
// skipped, since a list could otherwise write past the table.
void readResourceList(const char* listName, SDL_Surface** table, int limit) {
    FILE* in = openPackageEntry(listName, true);
    int index = 0;
    char name[PACKAGE_NAME_FIELD];
    while (std::fscanf(in, "%d %55s", &index, name) == 2 && index != LIST_END) {
        if (index < 0 || index >= limit) {
            std::printf("%s: image index %d is outside 0..%d, skipped\n", listName, index, limit - 1);
            continue;
        }
        storeImage(table[index], decodePackedImage(name));
    }
    std::fclose(in);
}

} // namespace

int32_t findInPackage(const char* name, bool mustExist) {
    FILE* package = openPackage();
    EntryLocation entry{};
    const bool found = locateEntry(package, name, entry);
    std::fclose(package);
    if (found) return int32_t(entry.offset);
    if (mustExist) showFatalError(FATAL_MISSING_FILE, name);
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
        if (mustExist) showFatalError(FATAL_MISSING_FILE, name);
        return nullptr;
    }
    // The stream owns a copy and ends where the entry ends; one spare byte lets it hold nothing.
    FILE* in = fmemopen(nullptr, data.size() + 1, "w+");
    if (!in) {
        std::printf("Couldn't read %s: out of memory\n", name);
        std::exit(1);
    }
    std::fwrite(data.data(), 1, data.size(), in);
    std::rewind(in);
    return in;
}

void extractFromPackage(const char* name, int mode) {
    std::vector<uint8_t> data;
    if (!readNamedEntry(name, data)) {
        // The error page is drawn with the font, so a missing font cannot show it.
        if (mode != EXTRACT_FONT) showFatalError(FATAL_MISSING_FILE, name);
        std::exit(1);
    }
    if (mode == EXTRACT_MUSIC) {
        writeMusicFile(data);
        return;
    }
    extractedData = std::move(data);
    engine.extractedStream = SDL_RWFromConstMem(extractedData.data(), int(extractedData.size()));
}

void releaseExtractedData() {
    extractedData.clear();
    extractedData.shrink_to_fit();
}

SDL_Surface* decodePackedImage(const char* name) {
    extractFromPackage(name, EXTRACT_IMAGE);
    SDL_Surface* decoded = IMG_Load_RW(engine.extractedStream, 1);
    engine.extractedStream = nullptr;
    releaseExtractedData();
    if (!decoded) {
        std::printf("Couldn't load %s: %s\n", name, IMG_GetError());
        showFatalError(FATAL_MISSING_FILE, name);
    }
    return keyedDisplayImage(decoded);
}

SDL_Surface* keyedDisplayImage(SDL_Surface* decoded) {
    if (engine.display) {
        if (SDL_Surface* converted = SDL_ConvertSurface(decoded, engine.display->format, 0)) {
            SDL_FreeSurface(decoded);
            decoded = converted;
        }
    }
    SDL_SetColorKey(decoded, SDL_TRUE, SDL_MapRGB(decoded->format, 0, 0, 0));
    SDL_SetSurfaceRLE(decoded, 1);
    return decoded;
}

void replaceBackdrop(const char* name) {
    storeImage(engine.backdrop, decodePackedImage(name));
    SDL_SetColorKey(engine.backdrop, SDL_FALSE, 0);
}

void readWeaponTable() {
    const char* const fileName = "data/weapons.dat";
    FILE* in = openPackageEntry(fileName, true);
    for (int entry = 0; entry < WEAPON_COUNT; entry++) {
        int field[WEAPON_FIELD_COUNT];
        for (int f = 0; f < WEAPON_FIELD_COUNT; f++) {
            if (std::fscanf(in, "%d", &field[f]) != 1) {
                std::printf("%s ends early: weapon %d of %d is incomplete\n", fileName, entry, WEAPON_COUNT);
                std::fclose(in);
                std::exit(1);
            }
        }
        Weapon& weapon = weapons[entry];
        weapon.kind = int8_t(field[0]);
        weapon.ammo[0] = uint8_t(field[1]);
        weapon.damage = uint8_t(field[2]);
        weapon.reload[0] = int8_t(field[3]);
        weapon.speed = int8_t(field[4]);
        for (int side = 0; side < 2; side++) {
            const int sprite = field[5 + side];
            if (sprite < 0 || sprite >= SHARED_IMAGE_COUNT) {
                std::printf("%s: weapon %d sprite index %d is outside 0..%d, left without a sprite\n", fileName, entry,
                            sprite, SHARED_IMAGE_COUNT - 1);
                weapon.spriteIndex[side] = NO_SPRITE;
            } else {
                weapon.spriteIndex[side] = uint8_t(sprite);
            }
        }
        weapon.flags = uint32_t(field[7]);
    }
    std::fclose(in);
}

void prepareSystemImages() {
    freeGraphics();
    storeImage(engine.craftImage[0], decodePackedImage(PLAYER_SHIP_RIGHT));
    storeImage(engine.craftImage[1], decodePackedImage(PLAYER_SHIP_LEFT));

    const int system = game.system >= 0 && game.system < SYSTEM_COUNT ? game.system : 0;
    readResourceList(systemResources[system].list, engine.craftImage, SYSTEM_IMAGE_LIMIT);
    for (int i = 0; i < SYSTEM_IMAGE_LIMIT; i++) {
        if (engine.craftImage[i])
            storeImage(engine.craftImage[i + HIT_FLASH_OFFSET], makeHitFlashCopy(engine.craftImage[i]));
    }
    readResourceList(SHARED_RESOURCE_LIST, engine.sharedImage, SHARED_IMAGE_COUNT);
    replaceBackdrop(systemResources[system].background);

    attachClassSprites();
    attachWeaponSprites();
}
