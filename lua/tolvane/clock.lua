-- tolvane.clock: the game's time in seconds and its frames per second, counted from the
-- milliseconds the host hands UI_Loop (whole milliseconds, so the time is exact to 1 ms).
local clock = {}

local elapsed_ms, last_ms = 0, 0
local window_ms, window_frames, fps = 0, 0, 0

-- Frames per second are counted over at least this long.
local kFpsWindowMs = 500

function clock.advance(ms)
  elapsed_ms = elapsed_ms + ms
  last_ms = ms
  window_ms = window_ms + ms
  window_frames = window_frames + 1
  if window_ms >= kFpsWindowMs then
    fps = window_frames * 1000 / window_ms
    window_ms, window_frames = 0, 0
  end
end

-- Seconds since the game started (since the last reload: F12 starts the library afresh).
function clock.time() return elapsed_ms / 1000 end
-- Seconds the last frame took.
function clock.delta() return last_ms / 1000 end
-- Frames per second over the last half second or so; 0 until then.
function clock.fps() return fps end

return clock
