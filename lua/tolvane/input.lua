-- tolvane.input: keys by their full names ("space", "left", "f1", "kp5") and the mouse's buttons
-- with the pointer's position. The host's own key queries take shorter names ("arrow_left"), a
-- key's character (" " for the space bar), or for the keys that type nothing a one-byte name
-- past ASCII ("\129" is F1); this table maps the full names onto those.
local input = {key = {}, mouse = {}}

local char = string.char

-- Full name -> the host names of its keys; a key counts as down when any of them is.
local host_names = {
  space = {" "}, tab = {"\t"}, backspace = {"\b"}, ["return"] = {"enter"}, enter = {"enter"},
  escape = {"escape"}, left = {"arrow_left"}, right = {"arrow_right"}, up = {"arrow_up"},
  down = {"arrow_down"}, lshift = {"shift_left"}, rshift = {"shift_right"},
  shift = {"shift_left", "shift_right"}, lctrl = {"ctrl"}, rctrl = {char(158)},
  ctrl = {"ctrl", char(158)}, lalt = {char(159)}, ralt = {char(160)},
  alt = {char(159), char(160)}, lgui = {char(161)}, rgui = {char(162)},
  capslock = {char(150)}, numlock = {char(151)}, scrolllock = {char(152)},
  printscreen = {"printscreen"}, pause = {char(154)}, delete = {char(190)}, home = {char(191)},
  insert = {char(192)}, ["end"] = {char(193)}, pageup = {char(194)}, pagedown = {char(195)},
  ["kp/"] = {char(170)}, ["kp*"] = {char(171)}, ["kp-"] = {char(172)}, ["kp+"] = {char(173)},
  kpenter = {char(174)}, ["kp."] = {char(175)}, ["kp="] = {char(176)},
}
for i = 1, 12 do host_names["f" .. i] = {char(128 + i)} end
for i = 0, 9 do host_names["kp" .. i] = {char(177 + i)} end
-- Letters, digits and punctuation are their own characters.
for c in ("abcdefghijklmnopqrstuvwxyz0123456789`'-=[]\\;,./"):gmatch(".") do
  host_names[c] = {c}
end

local mouse_names = {left = "mouse_left", right = "mouse_right", middle = "mouse_middle"}

-- The host names of a full key name; an unknown name is an error at the caller's line.
local function keys_of(name)
  local names = host_names[name]
  if names then return names end
  error(string.format("%q is not a key name (docs/scripting.md lists them: \"space\", " ..
                      "\"left\", \"a\", \"f1\", ...)", tostring(name)), 3)
end

local function button_of(name)
  local host = mouse_names[name or "left"]
  if host then return host end
  error(string.format("%q is not a mouse button: \"left\", \"right\" or \"middle\"",
                      tostring(name)), 3)
end

local function any(query, names)
  for i = 1, #names do
    if query(names[i]) then return true end
  end
  return false
end

-- True while the key is down, at any time during this frame.
function input.key.down(name) return any(IsKeyDownFrame, keys_of(name)) end
-- True in the frame in which the key went down; holding it (auto-repeat) does not count.
function input.key.pressed(name) return any(WasKeyPressed_Frame, keys_of(name)) end
-- True in the frame in which the key was let go.
function input.key.released(name) return any(WasKeyReleased_Frame, keys_of(name)) end
-- Whether `name` is a key name this library knows.
function input.key.known(name) return host_names[name] ~= nil end

-- The pointer in window pixels, which are the drawing's pixels too.
function input.mouse.position() return GetMouseX(), GetMouseY() end
-- For "left" (the default), "right" or "middle": down at any time this frame.
function input.mouse.down(button) return IsKeyDownFrame(button_of(button)) end
-- True, x, y in the frame in which the button went down; false otherwise.
function input.mouse.pressed(button)
  if WasKeyPressed_Frame(button_of(button)) then return true, GetMouseX(), GetMouseY() end
  return false
end
-- True, x, y in the frame in which the button was let go; false otherwise.
function input.mouse.released(button)
  if WasKeyReleased_Frame(button_of(button)) then return true, GetMouseX(), GetMouseY() end
  return false
end

return input
