// reset.cpp: the flight layer's state back to its start values.
#include "flight/reset.h"
#include "flight/aliens.h"
#include "flight/chatter.h"
#include "flight/collisions.h"
#include "flight/flightstate.h"
#include "flight/hud.h"
#include "flight/looks.h"
#include "flight/objectlists.h"
#include "flight/options.h"
#include "flight/player.h"
#include "flight/weapons.h"

void resetFlight() {
    resetAlienState();
    resetChatterState();
    resetCollisionState();
    flight = FlightState{};
    hud = HudState{};
    resetLooksState();
    flightOptions = FlightOptions{};
    resetPlayerState();
    freeObjectLists(); // a loaded program has no lists yet; start-up allocates them
    resetWeaponState();
}
