-- 10,000 filled 4 x 4 rectangles per frame; 100 frames timed.
require("bench")

love.update = Bench.FrameTimer(20, 100)

function love.draw()
  love.graphics.setColor(0.9, 0.6, 0.2, 1)
  for i = 0, 9999 do
    local x, y = Bench.GridPosition(i)
    love.graphics.rectangle("fill", x, y, 4, 4)
  end
end
