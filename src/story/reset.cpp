// reset.cpp: the story layer's state back to its start values.
#include "story/reset.h"
#include "story/cutscene.h"
#include "story/missions.h"
#include "story/script.h"

void resetStory() {
    resetCutsceneState();
    resetMissionHooks();
    resetScriptState();
}
