// reset.h: the campaign layer's state as a freshly loaded program has it, every file's own with it; the game's
// start-up registers it with the state's reset (connectLayers).
#pragma once

void resetCampaign();
