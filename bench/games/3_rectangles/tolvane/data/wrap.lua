-- 10,000 filled 4 x 4 rectangles per frame in immediate mode; 100 frames timed.
dofile("data/host.lua")

UI_Loop = Bench.FrameTimer(20, 100, Bench.CheckRendered)

function render()
  Bench.renders = Bench.renders + 1
  SetNoTexture()
  gl.Color(0.9, 0.6, 0.2, 1)
  gl.Begin("QUADS")
  for i = 0, 9999 do
    local x, y = Bench.GridPosition(i)
    gl.Vertex(x, y)
    gl.Vertex(x + 4, y)
    gl.Vertex(x + 4, y + 4)
    gl.Vertex(x, y + 4)
  end
  gl.End()
  return false
end
