/*
 * Keeps the registered host in one file-local pointer, null until SetFrameHost stores one.
 */
#include "Plon/frames/FrameHost.h"

namespace {

FrameHost* gFrameHost = nullptr;

}  // namespace

FrameHost* GetFrameHost() { return gFrameHost; }

void SetFrameHost(FrameHost* host) { gFrameHost = host; }
