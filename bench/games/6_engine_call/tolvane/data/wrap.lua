-- One script-to-engine call, a million times over, three times in the third frame.
dofile("data/host.lua")

local frame = 0
function UI_Loop(ms)
  frame = frame + 1
  if frame < 3 then return end
  local isDown = IsKeyDownFrame
  for _ = 1, 3 do
    Bench.Mark("start")
    for _ = 1, 1000000 do isDown("a") end
    Bench.Mark("end")
  end
  Bench.Quit()
end
