#include "Plon/platform/sdl/ServerClock.h"

// Wrapping counts are compared through their difference as a signed number, which holds while
// the two are less than 24 days apart.

void ServerClock::Observe(uint32_t server_time, uint32_t now) {
  uint32_t offset = now - server_time;
  if (!is_known_ || int32_t(offset - offset_) < 0) offset_ = offset;
  is_known_ = true;
}

uint32_t ServerClock::ToLocal(uint32_t server_time, uint32_t now) const {
  uint32_t local = server_time + offset_;
  return int32_t(local - now) > 0 ? now : local;
}
