// shop.h: the upgrade shop of the base screen.
#pragma once

void setUpShop();
void redrawShop();
void runShopFrame();
void buyItem(int item);
void sellItem(int item);
