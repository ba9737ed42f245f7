// sprites.cpp: the image set of each star system and attaching the sprites of the class
// templates and the weapons to it.
#include "flight/sprites.h"
#include "core/images.h"
#include "flight/fleet.h"
#include "flight/weapons.h"
#include "state/gamestate.h"

namespace {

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

} // namespace

namespace {

void prepareImages(HitFlashCopies copies) {
    const int system = game.system >= 0 && game.system < SYSTEM_COUNT ? game.system : 0;
    loadImageSet(systemResources[system].list, systemResources[system].background, copies);
    attachClassSprites();
    attachWeaponSprites();
}

} // namespace

void prepareSystemImages() { prepareImages(WITH_HIT_FLASH); }

// The title's ships fly past and are never hit; their copies would be 0.4 MB for nothing.
void prepareTitleImages() { prepareImages(WITHOUT_HIT_FLASH); }
