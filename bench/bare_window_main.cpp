// The floor for the start-up benchmarks: a program that opens what the game opens (its
// window with a GLES context, its sound device), shows one cleared frame and exits.

#include "platform/baseline.h"

int main() { return platform::baseline::bareWindowFrame(); }
