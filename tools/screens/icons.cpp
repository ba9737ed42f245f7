#include "screens.h"
bool makeIcons(const Paths&) { return true; }
