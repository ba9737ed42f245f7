// The game's whole life runs inside gameMain, which ends only through exit().
#include "game/startup.h"

int main(int argc, char** argv) { gameMain(argc, argv); }
