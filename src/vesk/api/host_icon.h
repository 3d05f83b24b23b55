// vesk/api/host_icon: the game's own window icon, compiled into the executable at the two sizes a
// window shows: 32 × 32 pixels as its big icon and 16 × 16 as its small one.
#pragma once

#include "Plon/platform/Os.h"

// The icon's picture at 16 pixels, or at 32 for any other size.
OsIconImage HostIcon(int size);

// Sends the icon to the first window: 32 pixels as the big icon, 16 as the small one.
void SendHostIcons();
