// reset.cpp: the campaign layer's state back to its start values.
#include "campaign/reset.h"
#include "campaign/basescreen.h"
#include "campaign/comms.h"
#include "campaign/optionspages.h"
#include "campaign/savegame.h"
#include "campaign/shop.h"
#include "campaign/starmap.h"

void resetCampaign() {
    resetBaseScreenState();
    resetCommsState();
    resetOptionsPagesState();
    resetSaveState();
    resetShopState();
    resetStarmapState();
}
