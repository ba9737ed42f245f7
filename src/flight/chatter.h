// chatter.h: the wingmen's, the rival's and the bounty hunter's radio lines.
#pragma once
#include "state/craft.h"

void fillChatterTables();
// Every line the chatter can put on the radio, with the face it is spoken with and its tally or
// name as wide as they come.
void forEachChatterLine(void (*visit)(int face, const char* text));
void wingmanKillRemark(Craft& wingman);
void wingmanComplains(Craft& wingman);
void wingmanApologises(Craft& wingman);
void playerDeathChatter();
void resetChatterState(); // as a freshly loaded program has it
