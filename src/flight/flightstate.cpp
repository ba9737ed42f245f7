// flightstate.cpp: what the flight keeps between frames.
#include "flight/flightstate.h"

FlightState flight;
