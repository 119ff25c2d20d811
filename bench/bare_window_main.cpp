// The floor for the start-up benchmarks: a program that opens what the game opens (its
// window with a GLES context, its sound device), shows one cleared frame and exits. With
// --draw-one, the frame also has one triangle drawn by a shader program of its own.

#include <cstring>

#include "platform/baseline.h"

int main(int argc, char** argv) {
    const bool drawOne = argc > 1 && std::strcmp(argv[1], "--draw-one") == 0;
    return platform::baseline::bareWindowFrame(drawOne);
}
