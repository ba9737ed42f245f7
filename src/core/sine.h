// sine.h: the sine and cosine the rules and the star map use. The C libraries' own differ in
// the last bit from one library to another (the browser's and the desktop's do, for one input in
// a hundred), and a flight that drifts by a bit no longer plays as recorded; these take only
// additions, multiplications and one floor, which every IEEE machine rounds alike.
#pragma once

double sine(double radians);
double cosine(double radians);
