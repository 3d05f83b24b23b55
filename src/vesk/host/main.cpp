// The program entry: the game "Tol Vane" in a 1024 x 768 window with its font.
#include "vesk/host/core.h"

int main(int argc, char** argv) {
  return HostMain("Tol Vane", "Chunkfive.otf", 1024, 768, argc, argv);
}
