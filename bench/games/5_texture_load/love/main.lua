-- Loading a 2048 x 2048 PNG into a texture, three times in the third frame.
require("bench")

local frame, kept = 0, {}
function love.update(dt)
  frame = frame + 1
  if frame < 3 then return end
  for i = 1, 3 do
    Bench.Mark("start")
    kept[i] = love.graphics.newImage("big.png")
    Bench.Mark("end")
  end
  Bench.Quit()
end
