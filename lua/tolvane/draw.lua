-- tolvane.draw: shapes and pictures over the gl table, in the window's pixels (origin at the top
-- left, y downwards). Colours are tables {r, g, b} or {r, g, b, a} of numbers 0 to 1, white when
-- left out. Each helper sets the GL state it needs and leaves texturing off, as the host does.
-- A wrong argument is an error at the game's line (tolvane.check).
local draw = {}

local check = require("tolvane.check")
local fail, numbers, colour = check.fail, check.numbers, check.colour
local type = type
local kWidth = "a width in pixels, or nil for 1"

local gl = gl
local Color, Begin, End, Vertex, TexCoord = gl.Color, gl.Begin, gl.End, gl.Vertex, gl.TexCoord
local Rect, LineWidth = gl.Rect, gl.LineWidth
local PushMatrix, PopMatrix, Translate, Rotate, Scale =
  gl.PushMatrix, gl.PopMatrix, gl.Translate, gl.Rotate, gl.Scale
local cos, sin, pi, ceil, min, max, deg = math.cos, math.sin, math.pi, math.ceil, math.min,
  math.max, math.deg
local SetNoTexture = SetNoTexture

-- Sets the colour `c`, argument n of `helper` (which the game called).
local function set_color(c, helper, n)
  Color(colour(2, helper, n, c))
end
draw.set_color = set_color

-- Fills the whole window with a colour; call it first in render. The host clears to it too.
function draw.background(r, g, b)
  if type(r) ~= "number" or type(g) ~= "number" or type(b) ~= "number" then
    numbers(1, "tv.draw.background", 1, r, g, b)
  end
  gl.ClearColor(r, g, b, 1)
  gl.Clear("COLOR_BUFFER_BIT")
end

-- A filled rectangle covering the pixels x .. x + w - 1 and y .. y + h - 1.
function draw.rectangle(x, y, w, h, color)
  if type(x) ~= "number" or type(y) ~= "number" or type(w) ~= "number" or type(h) ~= "number" then
    numbers(1, "tv.draw.rectangle", 1, x, y, w, h)
  end
  set_color(color, "tv.draw.rectangle", 5)
  -- Corners in this order face the viewer whatever the signs of w and h would make them.
  Rect(min(x, x + w), min(y, y + h), max(x, x + w), max(y, y + h))
end

-- The border of that rectangle, `width` pixels wide (1 when left out), drawn inside it.
function draw.rectangle_outline(x, y, w, h, color, width)
  width = width or 1
  if type(x) ~= "number" or type(y) ~= "number" or type(w) ~= "number" or type(h) ~= "number" then
    numbers(1, "tv.draw.rectangle_outline", 1, x, y, w, h)
  end
  if type(width) ~= "number" then fail(1, "tv.draw.rectangle_outline", 6, kWidth, width) end
  set_color(color, "tv.draw.rectangle_outline", 5)
  local x1, y1, x2, y2 = min(x, x + w), min(y, y + h), max(x, x + w), max(y, y + h)
  if width * 2 >= x2 - x1 or width * 2 >= y2 - y1 then
    Rect(x1, y1, x2, y2)
    return
  end
  Rect(x1, y1, x2, y1 + width)
  Rect(x1, y2 - width, x2, y2)
  Rect(x1, y1 + width, x1 + width, y2 - width)
  Rect(x2 - width, y1 + width, x2, y2 - width)
end

-- A line through the centres of the pixels (x1, y1) and (x2, y2), `width` pixels wide (1 when
-- left out).
function draw.line(x1, y1, x2, y2, color, width)
  width = width or 1
  if type(x1) ~= "number" or type(y1) ~= "number" or type(x2) ~= "number" or
     type(y2) ~= "number" then
    numbers(1, "tv.draw.line", 1, x1, y1, x2, y2)
  end
  if type(width) ~= "number" then fail(1, "tv.draw.line", 6, kWidth, width) end
  set_color(color, "tv.draw.line", 5)
  LineWidth(width)
  Begin("LINES")
  Vertex(x1 + 0.5, y1 + 0.5)
  Vertex(x2 + 0.5, y2 + 0.5)
  End()
end

-- Unit circles by segment count, cos and sin of each corner, made once.
local circles = {}
local function unit_circle(radius)
  local segments = max(12, min(256, ceil(radius * 0.75) * 4))
  local circle = circles[segments]
  if not circle then
    circle = {n = segments}
    for i = 0, segments do
      local a = 2 * pi * i / segments
      circle[2 * i + 1], circle[2 * i + 2] = cos(a), sin(a)
    end
    circles[segments] = circle
  end
  return circle
end

-- A filled circle around (x, y).
function draw.circle(x, y, radius, color)
  if type(x) ~= "number" or type(y) ~= "number" or type(radius) ~= "number" then
    numbers(1, "tv.draw.circle", 1, x, y, radius)
  end
  set_color(color, "tv.draw.circle", 4)
  local c = unit_circle(radius)
  Begin("TRIANGLE_FAN")
  Vertex(x, y)
  for i = 1, 2 * c.n + 1, 2 do Vertex(x + radius * c[i], y + radius * c[i + 1]) end
  End()
end

-- The circle's outline, `width` pixels wide (1 when left out).
function draw.circle_outline(x, y, radius, color, width)
  width = width or 1
  if type(x) ~= "number" or type(y) ~= "number" or type(radius) ~= "number" then
    numbers(1, "tv.draw.circle_outline", 1, x, y, radius)
  end
  if type(width) ~= "number" then fail(1, "tv.draw.circle_outline", 5, kWidth, width) end
  set_color(color, "tv.draw.circle_outline", 4)
  LineWidth(width)
  local c = unit_circle(radius)
  Begin("LINE_LOOP")
  for i = 1, 2 * c.n - 1, 2 do Vertex(x + radius * c[i], y + radius * c[i + 1]) end
  End()
end

-- A picture of tolvane.picture with its top left corner at (x, y). `rotation` (radians,
-- clockwise on the screen) and `scale` (a number, or {sx, sy}) turn and size it about its
-- centre; `tint` multiplies its colours (a colour as above).
function draw.picture(picture, x, y, rotation, scale, tint)
  if type(picture) ~= "table" or picture.texture == nil then
    fail(1, "tv.draw.picture", 1, "a picture from tv.picture()", picture)
  end
  if type(x) ~= "number" or type(y) ~= "number" then numbers(1, "tv.draw.picture", 2, x, y) end
  if rotation ~= nil and type(rotation) ~= "number" then
    fail(1, "tv.draw.picture", 4, "a number of radians or nil", rotation)
  end
  local w, h = picture.width, picture.height
  picture.texture:SetTexture()
  set_color(tint, "tv.draw.picture", 6)
  PushMatrix()
  Translate(x + w / 2, y + h / 2, 0)
  if rotation and rotation ~= 0 then Rotate(deg(rotation), 0, 0, 1) end
  local sx, sy = 1, 1
  if type(scale) == "table" then
    sx, sy = scale[1], scale[2]
  elseif type(scale) == "number" then
    sx, sy = scale, scale
  elseif scale ~= nil then
    fail(1, "tv.draw.picture", 5, "a number, a table {sx, sy} or nil", scale)
  end
  if sx ~= 1 or sy ~= 1 then Scale(sx, sy, 1) end
  local hw, hh = w / 2, h / 2
  local u0, v0, u1, v1 = picture.u0, picture.v0, picture.u1, picture.v1
  Begin("QUADS")
  -- A mirrored picture turns its back to the viewer: its corners go the other way round, or the
  -- host's culling of back faces would hide it.
  if sx * sy >= 0 then
    TexCoord(u0, v0) Vertex(-hw, -hh)
    TexCoord(u1, v0) Vertex(hw, -hh)
    TexCoord(u1, v1) Vertex(hw, hh)
    TexCoord(u0, v1) Vertex(-hw, hh)
  else
    TexCoord(u0, v1) Vertex(-hw, hh)
    TexCoord(u1, v1) Vertex(hw, hh)
    TexCoord(u1, v0) Vertex(hw, -hh)
    TexCoord(u0, v0) Vertex(-hw, -hh)
  end
  End()
  PopMatrix()
  SetNoTexture()
end

return draw
