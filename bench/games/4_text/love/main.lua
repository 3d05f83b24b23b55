-- 1,000 strings of 20 characters per frame at places that change every frame; 100 frames timed.
require("bench")

love.update = Bench.FrameTimer(20, 100)

local texts = {}
function love.load()
  love.graphics.setFont(love.graphics.newFont("Chunkfive.otf", 20))
  for i = 0, 999 do texts[i] = string.format("Score %06d lives %d", i * 7, i % 10) end
end

local shift = 0
function love.draw()
  shift = (shift + 1) % 8
  for i = 0, 999 do
    local x, y = Bench.GridPosition(i * 10)
    love.graphics.print(texts[i], (x + shift * 3) % 800, y % 740)
  end
end
