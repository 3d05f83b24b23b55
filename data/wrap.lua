-- The smallest game the host runs: every function the host calls, and a title drawn by a text
-- frame. Escape or closing the window ends it. generic_wrap is the one door through which the
-- host calls in.
function generic_wrap(f, ...) return f(...) end

local title

function wrap_init(...)
  title = TextFrame_Make("Tol Vane")
  title:SetTextSize(0.1)
  Text_SetColor(title, 1, 0.8, 0.3, 1)
end

function UI_Loop(ms) end
function gcstep() end

function UI_Key(name, char, kind)
  if name == "escape" and kind == "press" then TriggerExit() end
end

-- Text frames that scripts own are placed and drawn by the scripts themselves.
function render()
  local w, h = GetScreenX(), GetScreenY()
  title:UpdateSize(w, h)
  title:SetPosition(math.floor((w - title:GetWidth()) / 2), math.floor((h - title:GetHeight()) / 2),
                    0, 0, w - 1, h - 1)
  title:Render()
  return false
end

function fuckshit() return nil end
function de_fuckshit(state) end
