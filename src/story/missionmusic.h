// missionmusic.h: the music of a mission.
#pragma once

const char* chooseMissionTrack(int system, int missionNumber);
void playMissionMusic(); // the mission's track, looped, when music is on
