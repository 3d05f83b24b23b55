-- Start-up: the first frame's first callback marks it, and the game ends after that frame.
dofile("data/host.lua")

function render()
  Bench.Mark("first")
  Bench.SaveMemoryMap()
  return false
end
function UI_Loop(ms)
  Bench.Mark("first")
  Bench.SaveMemoryMap()
  Bench.Quit()
end
