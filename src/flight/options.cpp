// options.cpp: the game options' record.
#include "flight/options.h"

FlightOptions flightOptions;
