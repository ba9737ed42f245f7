// unbuilt_screens.cpp: weak stand-ins for the base screen's panels while they are being built,
// so every part links; a real definition replaces its stand-in, and this file goes once empty.
#include "campaign/comms.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/starmap.h"
#include "campaign/status.h"

#define WEAK __attribute__((weak))

WEAK void loadPlanets() {}
WEAK int drawSystemMap(float, float) { return 0; }
WEAK void drawCommsList(SDL_Surface*) {}
WEAK void drawCommsHeader(SDL_Surface*) {}
WEAK void openConversation(SDL_Surface*, int) {}
WEAK void handleCommsClick(SDL_Surface*) {}
WEAK void setUpShop() {}
WEAK void redrawShop() {}
WEAK void runShopFrame() {}
WEAK void buyItem(int) {}
WEAK void sellItem(int) {}
WEAK void buildStatusLines() {}
WEAK void scrollStatusLines(SDL_Surface*) {}
WEAK void drawOptionsPanel(SDL_Surface*) {}
WEAK void handleOptionsClick(SDL_Surface*) {}
WEAK void drawSavePanel(SDL_Surface*, int) {}
WEAK int handleSavePanelClick(SDL_Surface*, int selection) { return selection; }
