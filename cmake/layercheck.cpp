// layercheck.cpp: the program each layer's link check links that layer into (CMakeLists.txt).
// It is never run: that it links at all says the layer calls nothing above it.
int main() { return 0; }
