// fatalpage.h: the page that explains a fatal failure (core/fatal.h) before the program ends.
#pragma once
#include "core/fatal.h"

[[noreturn]] void showFatalError(FatalKind kind, const char* text);
