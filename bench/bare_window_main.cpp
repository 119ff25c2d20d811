// The floor for the cold-start benchmark: a program that opens a window with a GLES context,
// draws one cleared frame and exits.

#include "platform/baseline.h"

int main() { return platform::baseline::bareWindowFrame(540, 960); }
