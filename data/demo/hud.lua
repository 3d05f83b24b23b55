-- Text on top of the scene: the title (a plain text frame), the controls (a mark-up text frame)
-- and a status line. Script-owned frames are placed and drawn by the script in render.
local draw = require("demo.draw")

local hud = {}
local title, panel, status, toast
local toast_left = 0

-- Mark-up: byte 1 opens and closes a tag block. B, I, U switch bold, italic and underline on,
-- /B, /I, /U off; C sets a colour (rrggbb or rrggbbaa, lower case); S a size relative to the
-- frame's; J the justification of the lines that follow (0 left, 0.5 centre, 1 right).
local function tag(commands) return "\1" .. commands .. "\1" end
local function key(name) return tag("BCffd27f") .. name .. tag("/BCe8e8f0") end

-- Frames made by scripts do not wrap lines: every line break is in the text.
local panel_text = table.concat({
  tag("J0S0.7BCffd27f") .. "Controls" .. tag("/BS0.45Ce8e8f0"),
  key("Arrows") .. " steer the golden orb",
  key("Click") .. " bursts sparks",
  key("Space") .. " blip,  " .. key("M") .. " hum on / off",
  key("E") .. " shader effect,  " .. key("P") .. " perf bars",
  key("S") .. " screenshot,  " .. key("Esc") .. " quit",
  "",
  tag("ICa0c8ff") .. "Edit data/demo/ and press " .. tag("B") .. "F12" .. tag("/B") .. ":",
  "the game reloads and keeps its state." .. tag("/I"),
  "",
  tag("J1U") .. "made with the Tol Vane host" .. tag("/U"),
}, "\n")

function hud.load()
  title = TextFrame_Make("Tol Vane")
  title:SetTextSize(0.075)
  Text_SetColor(title, 1, 0.82, 0.35, 1)
  panel = FancyTextFrame_Make(panel_text)
  status = TextFrame_Make("")
  status:SetTextSize(0.028)
  Text_SetColor(status, 0.8, 0.85, 1, 1)
  toast = TextFrame_Make("")
  toast:SetTextSize(0.03)
  Text_SetColor(toast, 0.6, 1, 0.6, 1)
end

-- A message shown for a few seconds at the bottom of the screen.
function hud.say(text)
  toast:SetText(text)
  toast_left = 4
end

function hud.update(state, ms)
  toast_left = toast_left - ms / 1000
  status:SetText(string.format("bursts %d   effect %s   hum %s   %d fps", state.bursts,
                               state.effect and "on" or "off", state.hum and "on" or "off",
                               state.fps))
end

-- Lays out and draws a frame at (x, y) within the screen.
local function place(frame, x, y, w, h)
  frame:UpdateSize(w, h)
  frame:SetPosition(x, y, 0, 0, GetScreenX() - 1, GetScreenY() - 1)
  frame:Render()
end

function hud.draw(w, h)
  draw.blended()  -- text is drawn with blending; the scene may have left it off
  place(title, 28, 18, w, h)
  local panel_width = 390
  panel:UpdateSize(panel_width, h)
  draw.rect(w - panel_width - 40, 20, panel_width + 20, panel:GetHeight() + 20, 0.05, 0.05, 0.12, 0.75)
  place(panel, w - panel_width - 30, 30, panel_width, h)
  place(status, 28, h - 40, w, h)
  if toast_left > 0 then place(toast, 28, h - 80, w, h) end
end

return hud
