// cutscene.h: the story cutscenes between chapters.
#pragma once
#include <cstdint>
#include <cstdio>
#include "core/datafile.h"

constexpr int CUTSCENE_CAPTION_COUNT = 10;
constexpr int CUTSCENE_CAPTION_SIZE = 256;

struct CutsceneCaption {
    int32_t face; // face image index, -1 none
    char text[CUTSCENE_CAPTION_SIZE];
};

void playCutscene(int number);
// The captions that follow the actor lines of a cutscene file, until "@none@"; returns how many.
extern const DataSchema CUTSCENE_FILE;
int readCutsceneCaptions(DataReader& file, CutsceneCaption (&captions)[CUTSCENE_CAPTION_COUNT]);
int readCutsceneCaptions(FILE* file, CutsceneCaption (&captions)[CUTSCENE_CAPTION_COUNT]);
void readCutsceneFile(int number); // the scene's backdrop, scroll, actors and captions
void resetCutsceneState();         // as a freshly loaded program has it
