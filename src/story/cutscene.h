// cutscene.h: the story cutscenes between chapters.
#pragma once

void playCutscene(int number);
