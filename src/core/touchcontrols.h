// touchcontrols.h: the controls a touch screen shows beside or over the picture for the screen
// that runs: in flight a stick and the fire, secondary, spread and pause buttons (and leave, while
// the area may be left), in the pause resume and abandon, nowhere else. Each holds an action
// (touchAction), so a rebinding never moves them; the platform draws them and reports them.
#pragma once

// Flight says each frame whether the area may be left now, for the leave control.
void offerTouchLeave(bool open);
// Once a frame, as it is shown: tells the platform when the controls to show have changed.
void updateTouchControls();
void resetTouchControls(); // as a freshly loaded program has it
