// collisions.cpp: the alien slots binned by where their sprites lie. Testing each shot against
// every slot and each craft against every other makes a battle twice the size cost four times
// as much; the bins keep each test to the craft near it. They are made again at the start
// of each pass over shots or craft and dropped at its end, and a craft that moves or comes into
// play during a pass gets its entry again, so no test ever misses a craft that it would have hit.
#include "flight/collisions.h"
#include <SDL.h>
#include <algorithm>
#include <cstdint>

namespace {

constexpr int CELL_SHIFT = 6; // cells of 64 x 64 pixels
constexpr int BUCKET_COUNT = 1024;
constexpr int SPREAD_LIMIT = 64; // a sprite over more cells than this is near every rectangle

struct Entry {
    int32_t cellX, cellY;
    int32_t slot;
    uint32_t version; // the slot's version when it was entered; later ones replace it
    int32_t next;     // the next entry of the bucket, -1 at the end
};

struct CellRange {
    int left, top, right, bottom; // inclusive

    static CellRange of(int x, int y, int w, int h) {
        // Edges touching count, so a rectangle covers the cells of both its edges.
        return {x >> CELL_SHIFT, y >> CELL_SHIFT, (x + w) >> CELL_SHIFT, (y + h) >> CELL_SHIFT};
    }
    long long cells() const { return (long long)(right - left + 1) * (bottom - top + 1); }
};

struct CraftIndex {
    bool on = true;
    bool built = false; // only during a pass; a test outside one looks at every slot
    std::vector<Entry> entries;
    int32_t bucketHead[BUCKET_COUNT];
    uint32_t version[ALIEN_SLOT_COUNT];
    std::vector<int> everywhere;     // slots too large to bin, near every rectangle
    uint32_t seen[ALIEN_SLOT_COUNT]; // the query that last listed the slot
    uint32_t query;
};
CraftIndex bins;

void resetCraftIndex() { bins = CraftIndex{}; }

int bucketOf(int cellX, int cellY) {
    const uint32_t mixed = uint32_t(cellX) * 73856093u ^ uint32_t(cellY) * 19349663u;
    return int(mixed & (BUCKET_COUNT - 1));
}

int slotOf(const Craft& craft) { return int(&craft - aliens); }

void enter(int slot) {
    const Craft& craft = aliens[slot];
    const uint32_t version = ++bins.version[slot];
    std::erase(bins.everywhere, slot);
    const SDL_Surface* sprite = craft.sprite[0];
    // A craft without a sprite touches nothing; an inactive one is not there.
    if (!craft.active || !sprite) return;
    const CellRange range = CellRange::of(int(craft.x), int(craft.y), sprite->w, sprite->h);
    if (range.cells() > SPREAD_LIMIT) {
        bins.everywhere.push_back(slot);
        return;
    }
    for (int cellY = range.top; cellY <= range.bottom; cellY++) {
        for (int cellX = range.left; cellX <= range.right; cellX++) {
            int32_t& head = bins.bucketHead[bucketOf(cellX, cellY)];
            bins.entries.push_back({cellX, cellY, slot, version, head});
            head = int32_t(bins.entries.size() - 1);
        }
    }
}

void listEverySlot(std::vector<int>& slots) {
    for (int slot = 0; slot < ALIEN_SLOT_COUNT; slot++) slots.push_back(slot);
}

} // namespace

void indexCraft() {
    bins.entries.clear();
    bins.everywhere.clear();
    std::fill(std::begin(bins.bucketHead), std::end(bins.bucketHead), -1);
    for (int slot = 0; slot < ALIEN_SLOT_COUNT; slot++) enter(slot);
    bins.built = true;
}

void endCraftIndex() { bins.built = false; }

void reindexCraft(const Craft& craft) {
    if (bins.built) enter(slotOf(craft));
}

void craftNear(int x, int y, int w, int h, std::vector<int>& slots) {
    slots.clear();
    const CellRange range = CellRange::of(x, y, w, h);
    if (!bins.on || !bins.built || range.cells() > SPREAD_LIMIT) {
        listEverySlot(slots);
        return;
    }
    const uint32_t query = ++bins.query;
    for (int slot : bins.everywhere) {
        bins.seen[slot] = query;
        slots.push_back(slot);
    }
    for (int cellY = range.top; cellY <= range.bottom; cellY++) {
        for (int cellX = range.left; cellX <= range.right; cellX++) {
            for (int32_t at = bins.bucketHead[bucketOf(cellX, cellY)]; at >= 0; at = bins.entries[size_t(at)].next) {
                const Entry& entry = bins.entries[size_t(at)];
                if (entry.cellX != cellX || entry.cellY != cellY || entry.version != bins.version[entry.slot] ||
                    bins.seen[entry.slot] == query)
                    continue;
                bins.seen[entry.slot] = query;
                slots.push_back(entry.slot);
            }
        }
    }
    std::sort(slots.begin(), slots.end());
}

void useCraftIndex(bool on) { bins.on = on; }

void resetCollisionState() { resetCraftIndex(); }
