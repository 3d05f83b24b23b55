-- One script-to-engine call, a million times over, three times in the third frame.
require("bench")

local frame = 0
function love.update(dt)
  frame = frame + 1
  if frame < 3 then return end
  local isDown = love.keyboard.isDown
  for _ = 1, 3 do
    Bench.Mark("start")
    for _ = 1, 1000000 do isDown("a") end
    Bench.Mark("end")
  end
  Bench.Quit()
end
