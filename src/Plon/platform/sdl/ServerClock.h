// Plon/platform/sdl/ServerClock: the display server's event times on a local millisecond clock.
// The server stamps every input event with its own milliseconds, which share neither origin nor
// (for a display on another machine) rate with ours. An event is never handled before it
// happened, so the smallest difference (local now − server time) seen so far is the best offset
// between the two. Both are 32-bit counts that wrap, the server's after 49.7 days of its uptime.
#pragma once

#include <cstdint>

class ServerClock {
 public:
  // A server time read at local time `now`.
  void Observe(uint32_t server_time, uint32_t now);
  bool IsKnown() const { return is_known_; }
  // The local time of a server time, never later than `now`; only once something was observed.
  uint32_t ToLocal(uint32_t server_time, uint32_t now) const;

 private:
  bool is_known_ = false;
  uint32_t offset_ = 0;  // local − server, modulo 2^32
};
