-- 1,000 strings of 20 characters per frame at places that change every frame, as text frames
-- positioned and drawn from render; 100 frames timed.
dofile("data/host.lua")

UI_Loop = Bench.FrameTimer(20, 100, Bench.CheckRendered)

local frames = {}
function wrap_init()
  for i = 0, 999 do
    local text = string.format("Score %06d lives %d", i * 7, i % 10)
    frames[i] = TextFrame_Make(text)
    frames[i]:SetTextSize(20 / 768)
  end
end

local shift = 0
function render()
  Bench.renders = Bench.renders + 1
  shift = (shift + 1) % 8
  for i = 0, 999 do
    local frame = frames[i]
    local x, y = Bench.GridPosition(i * 10)
    frame:UpdateSize(1024, 768)
    frame:SetPosition((x + shift * 3) % 800, y % 740, 0, 0, 1023, 767)
    frame:Render()
  end
  return false
end
