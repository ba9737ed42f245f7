// graphicsfailure.cpp: the console line and exit after a failed graphics call.
#include "core/graphicsfailure.h"
#include <cstdio>
#include <cstdlib>

void exitAfterGraphicsFailure(const char* text) {
    std::fprintf(stderr, "Couldn't create or write to directory '%s'\n", text ? text : "");
    std::exit(1);
}
