-- A demo-sized game left idle: four 512 x 512 pictures drawn every frame; its resident memory
-- after 300 frames.
require("bench")

local tiles = {}
function love.load()
  for i = 1, 4 do tiles[i] = love.graphics.newImage("tile.png") end
end

local frame = 0
function love.update(dt)
  frame = frame + 1
  if frame == 300 then
    Bench.SaveMemoryMap()
    Bench.Value(Bench.ResidentKb())
    Bench.Quit()
  end
end

function love.draw()
  for i, tile in ipairs(tiles) do love.graphics.draw(tile, (i - 1) * 256, 100, 0, 0.5) end
end
