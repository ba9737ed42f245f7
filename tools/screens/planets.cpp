#include "screens.h"
bool makePlanets(const Paths&) { return true; }
