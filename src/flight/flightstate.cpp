// flightstate.cpp: what the flight keeps between frames.
#include "flight/flightstate.h"
#include "core/reset.h"

FlightState flight;
[[maybe_unused]] static const bool flightReset = addReset(RESET_GAME, [] { flight = FlightState{}; });
