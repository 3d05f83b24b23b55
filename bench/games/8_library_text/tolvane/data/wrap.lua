-- Workload 4 through the standard library: the same 1,000 strings of 20 characters per frame at
-- places that change every frame, drawn with tolvane.draw.text (its cache of text frames
-- underneath); 100 frames timed.
dofile("data/host.lua")
generic_wrap = nil  -- the library's own, as a game that uses the library has it
local tv = require("tolvane")

UI_Loop = Bench.FrameTimer(20, 100, Bench.CheckRendered)

local texts = {}
for i = 0, 999 do texts[i] = string.format("Score %06d lives %d", i * 7, i % 10) end
local BLACK = {0, 0, 0, 1}  -- the colour of workload 4's frames

local shift = 0
function render()
  Bench.renders = Bench.renders + 1
  shift = (shift + 1) % 8
  for i = 0, 999 do
    local x, y = Bench.GridPosition(i * 10)
    tv.draw.text(texts[i], (x + shift * 3) % 800, y % 740, 20, BLACK)
  end
  return false
end
