// hud.h: the head-up display in flight: strips, bars, gauges, the info lines and radio box as
// they fade, the target bar and the target arrow.
#pragma once
#include "core/messages.h"

void drawHud();
void setHudTarget(int slot); // HUD target, bar scale and arrow
void drawTargetArrow();
int chooseArrowImage(int dx, int dy); // arrow image index for a target that far away, -1 near
