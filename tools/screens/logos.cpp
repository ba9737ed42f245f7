#include "screens.h"
bool makeLogos(const Paths&) { return true; }
