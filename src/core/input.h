// input.h: level-based input: held keys and buttons, the menu pointer, the typed-key buffer.
#pragma once
#include <cstdint>

void pollInput();
void drainInput();
int8_t pauseStep();
void addTypedKey(const char* keyName);
