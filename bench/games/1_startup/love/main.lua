-- Start-up: the first frame's first callback marks it, and the game ends after that frame.
require("bench")

function love.update(dt)
  Bench.Mark("first")
  Bench.SaveMemoryMap()
  Bench.Quit()
end
