-- A demo-sized game left idle: four 512 x 512 pictures drawn every frame; its resident memory
-- after 300 frames.
dofile("data/host.lua")

local tiles = {}
function wrap_init()
  for i = 1, 4 do tiles[i] = Texture("tile") end
end

local frame = 0
function UI_Loop(ms)
  frame = frame + 1
  if frame == 300 then
    local problem = Bench.CheckRendered()
    if problem then Bench.Error(problem) end
    Bench.SaveMemoryMap()
    Bench.Value(Bench.ResidentKb())
    Bench.Quit()
  end
end

function render()
  Bench.renders = Bench.renders + 1
  gl.Color(1, 1, 1, 1)
  for i, tile in ipairs(tiles) do
    local x, y = (i - 1) * 256, 100
    tile:SetTexture()
    gl.Begin("QUADS")
    gl.TexCoord(0, 0) gl.Vertex(x, y)
    gl.TexCoord(1, 0) gl.Vertex(x + 256, y)
    gl.TexCoord(1, 1) gl.Vertex(x + 256, y + 256)
    gl.TexCoord(0, 1) gl.Vertex(x, y + 256)
    gl.End()
  end
  SetNoTexture()
  return false
end
