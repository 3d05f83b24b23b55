-- The scene: a scrolling stone floor, a ring of orbs circling the centre, the player's orb that
-- the arrow keys steer with a fading trail, and bursts of sparks where the mouse clicks.
local draw = require("demo.draw")

local scene = {}
local tile, orb  -- textures, loaded once per script state
local sparks = {}
local trail = {}

function scene.load()
  -- Texture("demo/orb") finds data/demo/orb.png; nil when there is no such picture.
  tile = assert(Texture("demo/tile"), "data/demo/tile.png is missing")
  orb = assert(Texture("demo/orb"), "data/demo/orb.png is missing")
end

-- Steering and the clock; `state` is the part of the game that survives a reload.
function scene.update(state, ms)
  local dt = ms / 1000
  state.time = state.time + dt
  local speed = 320 * dt
  if IsKeyDownFrame("arrow_left") then state.x = state.x - speed end
  if IsKeyDownFrame("arrow_right") then state.x = state.x + speed end
  if IsKeyDownFrame("arrow_up") then state.y = state.y - speed end
  if IsKeyDownFrame("arrow_down") then state.y = state.y + speed end
  state.x = math.max(24, math.min(GetScreenX() - 24, state.x))
  state.y = math.max(24, math.min(GetScreenY() - 24, state.y))

  table.insert(trail, 1, {state.x, state.y})
  if #trail > 40 then trail[#trail] = nil end

  for i = #sparks, 1, -1 do
    local s = sparks[i]
    s.life = s.life - dt
    if s.life <= 0 then
      table.remove(sparks, i)
    else
      s.x, s.y = s.x + s.vx * dt, s.y + s.vy * dt
      s.vy = s.vy + 200 * dt  -- a little gravity
    end
  end
end

function scene.burst(x, y)
  for i = 1, 24 do
    local angle = math.random() * 2 * math.pi
    local v = 60 + math.random() * 220
    sparks[#sparks + 1] = {x = x, y = y, vx = math.cos(angle) * v, vy = math.sin(angle) * v,
                           life = 0.6 + math.random() * 0.8, hue = math.random()}
  end
end

local function floor(state, w, h)
  local size = 64
  local offset = (state.time * 20) % size
  gl.Color(1, 1, 1, 1)
  tile:SetTexture()
  gl.Begin("QUADS")
  for y = -size, h, size do
    for x = -size, w, size do
      local px, py = x + offset, y + offset * 0.5
      gl.TexCoord(0, 0) gl.Vertex(px, py)
      gl.TexCoord(1, 0) gl.Vertex(px + size, py)
      gl.TexCoord(1, 1) gl.Vertex(px + size, py + size)
      gl.TexCoord(0, 1) gl.Vertex(px, py + size)
    end
  end
  gl.End()
  SetNoTexture()
end

local function ring(state, w, h)
  local count = 12
  for i = 1, count do
    local a = state.time * 0.6 + i * 2 * math.pi / count
    local radius = 220 + 30 * math.sin(state.time * 1.3 + i)
    local pulse = 1 + 0.25 * math.sin(state.time * 3 + i)
    gl.Color(0.5 + 0.5 * math.sin(i), 0.6, 0.5 + 0.5 * math.cos(i), 0.9)
    draw.at(w / 2 + math.cos(a) * radius, h / 2 + math.sin(a) * radius * 0.6,
            state.time * 40, pulse, function() draw.sprite(orb, 56) end)
  end
end

local function player(state)
  -- The trail: immediate-mode lines that fade towards the tail.
  gl.LineWidth(3)
  gl.Begin("LINE_STRIP")
  for i, p in ipairs(trail) do
    gl.Color(1, 0.8, 0.3, 1 - i / #trail)
    gl.Vertex(p[1], p[2])
  end
  gl.End()
  gl.Color(1, 0.85, 0.4, 1)
  draw.at(state.x, state.y, 0, 1, function() draw.sprite(orb, 72) end)
end

local function spark_field()
  for _, s in ipairs(sparks) do
    gl.Color(1, 0.4 + 0.6 * s.hue, 0.3, math.min(1, s.life))
    draw.at(s.x, s.y, 0, 1, function() draw.sprite(orb, 30) end)
  end
end

function scene.draw(state, w, h)
  gl.Disable("BLEND")
  floor(state, w, h)
  draw.additive()
  ring(state, w, h)
  spark_field()
  player(state)
  draw.blended()
end

return scene
