// hud.h: the head-up display in flight, info lines, the radio box and the target arrow.
#pragma once

enum FaceImage : int {
    FACE_REZIV = 90,
    FACE_RUZ = 91,
    FACE_VOVUZ = 92,
    FACE_VUDEV = 93,
    FACE_REZIZO = 94,
    FACE_VURARA = 95,
    FACE_CREW = 96,
};

void drawHud();
void setHudTarget(int slot); // HUD target, bar scale and arrow
void showInfoLine(const char* text, int glyphColour);
void copyInfoLine(int from, int to);
void showRadioMessage(int face, const char* text, bool force);
int findFaceIndex(const char* name);
void drawTargetArrow();
int chooseArrowImage(int dx, int dy); // arrow image index for a target that far away, -1 near
