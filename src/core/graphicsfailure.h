// graphicsfailure.h: the end of the program after a failed graphics call. Nothing can be drawn
// any more, so it only says so on the console and exits with status 1. The drawing code ends
// here rather than on the error page, which itself draws.
#pragma once

[[noreturn]] void exitAfterGraphicsFailure(const char* text = "");
