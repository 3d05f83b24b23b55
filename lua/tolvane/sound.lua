-- tolvane.sound: sound effects by name over the host's PlaySound_Core and ControlSound_Core,
-- each in a group ("effects" unless the call names another, such as "music") whose volume
-- scales the plays that start after it is set. A wrong argument is an error at the game's line.
local sound = {}

local check = require("tolvane.check")
local fail = check.fail
local PlaySound_Core, ControlSound_Core = PlaySound_Core, ControlSound_Core
local type, match, lower = type, string.match, string.lower

local group_volumes = {}  -- group -> 0 .. 1; 1 until set
local loops = setmetatable({}, {__mode = "k"})  -- the handles sound.loop gave out
local kExtensions = {caf = true, ogg = true, wav = true, flac = true}
local kVolume = "a volume from 0 to 1, or nil for 1"

-- The volume to play `name` at in `group`, for helper `helper` that the game called.
local function play_volume(helper, name, volume, group)
  if type(name) ~= "string" then
    fail(2, helper, 1, "the name of a sound under data/, without its extension", name)
  end
  local extension = match(name, "%.(%w+)$")
  if extension and kExtensions[lower(extension)] then
    fail(2, helper, 1, "a name without its extension (the host adds .caf, .ogg, .wav or .flac)",
         name)
  end
  volume = volume or 1
  if type(volume) ~= "number" or volume < 0 or volume > 1 then
    fail(2, helper, 2, kVolume, volume)
  end
  group = group or "effects"
  if type(group) ~= "string" then
    fail(2, helper, 3, "a group's name, or nil for \"effects\"", group)
  end
  return volume * (group_volumes[group] or 1)
end

-- Plays data/<name> once.
function sound.play(name, volume, group)
  PlaySound_Core(name, play_volume("tv.sound.play", name, volume, group))
end

-- Plays data/<name> over and over until sound.stop(handle); returns the handle. A handle the game
-- drops keeps playing: stop loops before a reload (in fuckshit).
function sound.loop(name, volume, group)
  local handle = ControlSound_Core(name, play_volume("tv.sound.loop", name, volume, group), true)
  loops[handle] = true
  return handle
end

function sound.stop(handle)
  if not loops[handle] then fail(1, "tv.sound.stop", 1, "a sound from tv.sound.loop()", handle) end
  handle:Stop()
end

-- Sets the group's volume (0 to 1) for the plays that start from now on; without `volume`,
-- gives it.
function sound.volume(group, volume)
  if type(group) ~= "string" then fail(1, "tv.sound.volume", 1, "a group's name", group) end
  if volume == nil then return group_volumes[group] or 1 end
  if type(volume) ~= "number" or volume < 0 or volume > 1 then
    fail(1, "tv.sound.volume", 2, "a volume from 0 to 1", volume)
  end
  group_volumes[group] = volume
end

return sound
