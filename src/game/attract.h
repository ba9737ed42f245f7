// attract.h: the attract mode: recordings of real missions, made by the build with the test
// pilot and kept in "demos" beside the package, played when the title has stood idle.
#pragma once
#include <cstdint>

void loadAttractDemos();   // once at start-up: those of this build that begin in a mission
void forgetAttractDemos(); // a replay of a run that had none has none
bool attractDemosAvailable();
uint32_t attractDemoSetId(); // tells one set of demos from another; 0 without any
// Plays the next demo, from its briefing to the end of its flight or the first press, with the
// "DEMO" caption; the viewer's settings and cheats are theirs again afterwards.
void runAttractDemo();
// One turn of the attract loop: a demo, and the how-to-play page between one demo and the next.
void runAttractTurn();
void resetAttractState(); // as a freshly loaded program has it
