// hud.h: the head-up display in flight: strips, bars, gauges, the info lines and radio box as
// they fade, the target bar and the target arrow.
#pragma once
#include <cstdint>
#include "core/messages.h"

// What the HUD keeps between frames: the shield's colour marks, its target and the arrow.
struct HudState {
    int8_t shieldLowMark;   // a third of the shield at launch: below it the bar is red
    int8_t shieldMidMark;   // twice that: below it yellow
    float targetBarScale;   // 85 over the target's shield when it became the target
    int8_t targetSlot;      // the alien slot the target bar and the arrow follow
    int8_t arrowImage = -1; // this frame's arrow image, -1 none
    int32_t arrowTimer;     // -1 the arrow is on, 0 off
};
extern HudState hud;

template <typename Walk> void walkFields(const HudState& h, Walk& walk) {
    walk.value(h.shieldLowMark);
    walk.value(h.shieldMidMark);
    walk.value(h.targetBarScale);
    walk.value(h.targetSlot);
    walk.value(h.arrowImage);
    walk.value(h.arrowTimer);
}

void drawHud();
void setHudTarget(int slot); // HUD target, bar scale and arrow
void drawTargetArrow();
int chooseArrowImage(int dx, int dy); // arrow image index for a target that far away, -1 near
