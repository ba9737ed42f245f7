// touchcontrols.cpp: which of a touch screen's controls each screen shows, built on the actions,
// and telling the platform only when that changes.
#include "core/touchcontrols.h"
#include <iterator>
#include "core/bindings.h"
#include "core/engine.h"
#include "core/replay.h"

namespace {

enum TouchSet : int8_t {
    SET_NONE = 0,
    SET_FLIGHT,
    SET_FLIGHT_WITH_LEAVE,
    SET_PAUSED,
};

const TouchControl FLIGHT_CONTROLS[] = {
    {.control = ACTION_UP, .kind = TOUCH_STICK_UP, .label = ""},
    {.control = ACTION_DOWN, .kind = TOUCH_STICK_DOWN, .label = ""},
    {.control = ACTION_LEFT, .kind = TOUCH_STICK_LEFT, .label = ""},
    {.control = ACTION_RIGHT, .kind = TOUCH_STICK_RIGHT, .label = ""},
    {.control = ACTION_FIRE, .kind = TOUCH_MAIN_BUTTON, .label = "FIRE"},
    {.control = ACTION_SECONDARY, .kind = TOUCH_BUTTON, .label = "2ND WEAPON"},
    {.control = ACTION_SPREAD, .kind = TOUCH_BUTTON, .label = "SPREAD"},
    {.control = ACTION_PAUSE, .kind = TOUCH_BUTTON, .label = "PAUSE"},
    {.control = ACTION_LEAVE, .kind = TOUCH_BUTTON, .label = "LEAVE AREA"},
};
constexpr int FLIGHT_WITHOUT_LEAVE = int(std::size(FLIGHT_CONTROLS)) - 1;

const TouchControl PAUSE_CONTROLS[] = {
    {.control = ACTION_PAUSE, .kind = TOUCH_MAIN_BUTTON, .label = "RESUME"},
    {.control = ACTION_ABANDON, .kind = TOUCH_BUTTON, .label = "ABANDON"},
};

TouchSet shown = SET_NONE;
bool leaveOpen = false;

// A demo and a replay are watched, not played: their flights show nothing to press.
TouchSet wantedSet() {
    if (engine.screen != SCREEN_FLIGHT || demoPlaying() || sessionPlaying()) return SET_NONE;
    if (engine.paused) return SET_PAUSED;
    return leaveOpen ? SET_FLIGHT_WITH_LEAVE : SET_FLIGHT;
}

} // namespace

void offerTouchLeave(bool open) { leaveOpen = open; }

void updateTouchControls() {
    const TouchSet wanted = wantedSet();
    // Flight offers the leave control again in each frame it is open; the pause keeps it.
    if (wanted != SET_PAUSED) leaveOpen = false;
    if (wanted == shown) return;
    shown = wanted;
    switch (wanted) {
    case SET_NONE: platformShowTouchControls(nullptr, 0); break;
    case SET_FLIGHT: platformShowTouchControls(FLIGHT_CONTROLS, FLIGHT_WITHOUT_LEAVE); break;
    case SET_FLIGHT_WITH_LEAVE: platformShowTouchControls(FLIGHT_CONTROLS, int(std::size(FLIGHT_CONTROLS))); break;
    case SET_PAUSED: platformShowTouchControls(PAUSE_CONTROLS, int(std::size(PAUSE_CONTROLS))); break;
    }
}

void resetTouchControls() {
    shown = SET_NONE;
    leaveOpen = false;
}
