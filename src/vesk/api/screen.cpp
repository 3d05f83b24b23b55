/*
 * Storage for the window size and root container, zero and null until start-up.
 */
#include "vesk/api/screen.h"

int gScreenWidth = 0;
int gScreenHeight = 0;
TableauFrame* gRootTableau = nullptr;
