// chatter.h: the wingmen's, the rival's and the bounty hunter's radio lines.
#pragma once
#include "state/craft.h"

void fillChatterTables();
void wingmanKillRemark(Craft& wingman);
void wingmanComplains(Craft& wingman);
void wingmanApologises(Craft& wingman);
void playerDeathChatter();
