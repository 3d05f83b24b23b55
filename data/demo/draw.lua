-- Small drawing helpers over the gl table. Inside render the host has set window pixels as the
-- coordinate system: origin at the top left, y growing downwards.
local draw = {}

function draw.rect(x, y, w, h, r, g, b, a)
  gl.Color(r, g, b, a or 1)
  gl.Begin("QUADS")
  gl.Vertex(x, y) gl.Vertex(x + w, y) gl.Vertex(x + w, y + h) gl.Vertex(x, y + h)
  gl.End()
end

-- A textured square of side `size` centred on the origin of the current transform.
function draw.sprite(texture, size)
  texture:SetTexture()
  local h = size / 2
  gl.Begin("QUADS")
  gl.TexCoord(0, 0) gl.Vertex(-h, -h)
  gl.TexCoord(1, 0) gl.Vertex(h, -h)
  gl.TexCoord(1, 1) gl.Vertex(h, h)
  gl.TexCoord(0, 1) gl.Vertex(-h, h)
  gl.End()
  SetNoTexture()
end

-- Runs fn with the current matrix saved and translated, rotated (degrees) and scaled.
function draw.at(x, y, angle, scale, fn)
  gl.PushMatrix()
  gl.Translate(x, y, 0)
  if angle ~= 0 then gl.Rotate(angle, 0, 0, 1) end
  if scale ~= 1 then gl.Scale(scale, scale, 1) end
  fn()
  gl.PopMatrix()
end

-- Additive blending makes overlapping glows brighter, like light.
function draw.additive() gl.Enable("BLEND") gl.BlendFunc("SRC_ALPHA", "ONE") end
function draw.blended() gl.Enable("BLEND") gl.BlendFunc("SRC_ALPHA", "ONE_MINUS_SRC_ALPHA") end

-- Makes the whole picture opaque, so that screenshots show it as it looks on screen.
function draw.opaque(w, h)
  gl.ColorMask(false, false, false, true)
  draw.rect(0, 0, w, h, 0, 0, 0, 1)
  gl.ColorMask(true, true, true, true)
end

return draw
