-- tolvane: the host's standard library for games. `local tv = require("tolvane")` gives every
-- callback the host calls a default (a game defines only what it needs), installs a
-- generic_wrap that logs a Lua traceback with each error, and returns the helpers:
--   drawing   tv.draw.background, rectangle, rectangle_outline, line, circle, circle_outline,
--             picture, text; tv.picture(name); tv.text_size(text, size)
--   input     tv.key.down/pressed/released(name), tv.mouse.position(), tv.mouse.down/pressed/
--             released(button)
--   time      tv.time(), tv.delta(), tv.fps()
--   saving    tv.save(name, table), tv.load(name), tv.encode(value), tv.decode(text)
--   sound     tv.sound.play(name, volume, group), tv.sound.loop(...), tv.sound.stop(handle),
--             tv.sound.volume(group, volume)
--   reloads   tv.on_save_state(function), tv.on_restore_state(function)
-- docs/scripting.md describes each of them.
local callbacks = require("tolvane.callbacks")
local check = require("tolvane.check")
local clock = require("tolvane.clock")
local draw = require("tolvane.draw")
local input = require("tolvane.input")
local save = require("tolvane.save")
local sound = require("tolvane.sound")
local text = require("tolvane.text")

local tv = {}

tv.draw = {
  background = draw.background,
  rectangle = draw.rectangle,
  rectangle_outline = draw.rectangle_outline,
  line = draw.line,
  circle = draw.circle,
  circle_outline = draw.circle_outline,
  picture = draw.picture,
  text = text.draw,
}
tv.text_size = text.size

-- Loads data/<name>.png (or .jpg, as Texture does) once; later calls give the same picture, a
-- table {texture = <Texture handle>, width = w, height = h, name = name, u0, v0, u1, v1}: the
-- texture coordinates of its edges once SetTexture has shifted them by half a texel (the
-- storage's sides are powers of two, so the picture may fill only part of it). A name that
-- finds no picture is an error at the caller's line, after the host's lines saying what it
-- tried.
local pictures = {}
function tv.picture(name)
  local picture = pictures[name]
  if picture then return picture end
  if type(name) ~= "string" then
    check.fail(1, "tv.picture", 1, "the name of a file under data/ without its extension", name)
  end
  local texture = Texture(name)
  if not texture then
    error(string.format("no picture %q (the lines above say which files were tried)", name), 2)
  end
  local width, height = texture:GetWidth(), texture:GetHeight()
  local iw, ih = texture:GetInternalWidth(), texture:GetInternalHeight()
  picture = {texture = texture, width = width, height = height, name = name, u0 = 0.5 / iw,
             v0 = 0.5 / ih, u1 = (width + 0.5) / iw, v1 = (height + 0.5) / ih}
  pictures[name] = picture
  return picture
end

tv.key = input.key
tv.mouse = input.mouse

tv.time = clock.time
tv.delta = clock.delta
tv.fps = clock.fps

tv.sound = sound

tv.save = save.save
tv.load = save.load
tv.encode = save.encode
tv.decode = save.decode

-- The generic_wrap of the library, for a game that writes its own and calls this from it.
tv.wrap = callbacks.wrap

-- The state hand-over under names that say what it does: `save()` returns the string to keep
-- when the scripts reload (or the game ends); `restore(text)` gets it in the new scripts. The
-- host goes on calling them by the protocol's names, fuckshit and de_fuckshit.
function tv.on_save_state(save)
  if type(save) ~= "function" then check.fail(1, "tv.on_save_state", 1, "a function", save) end
  fuckshit = save
end
function tv.on_restore_state(restore)
  if type(restore) ~= "function" then
    check.fail(1, "tv.on_restore_state", 1, "a function", restore)
  end
  de_fuckshit = restore
end

callbacks.on_loop(clock.advance)
callbacks.on_frame_end(text.end_frame)
callbacks.install()

return tv
