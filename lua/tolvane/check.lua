-- tolvane.check: what the library's helpers say when an argument is wrong. The error is raised
-- at the game's line and names the helper, the argument and what it got:
--   data/wrap.lua:12: tv.draw.picture: argument 1 should be a picture from tv.picture(), got nil
-- Helpers test their arguments' types inline (cheap in compiled code) and call these only to
-- fail.
local check = {}

local type, format, error, tostring = type, string.format, error, tostring

local function describe(value)
  local kind = type(value)
  if kind == "string" then return format("%q", value) end
  if kind == "nil" or kind == "number" or kind == "boolean" then return tostring(value) end
  return "a " .. kind
end

-- `depth` counts the library's functions between the game and the caller of fail: 1 when a
-- helper the game called fails itself, 2 from a function of the helper's.
function check.fail(depth, helper, n, expected, value)
  error(format("%s: argument %d should be %s, got %s", helper, n, expected, describe(value)),
        depth + 2)
end

-- The first of the arguments `first` .. that is not a number fails as argument n.
function check.numbers(depth, helper, first, ...)
  local values = {...}
  for i = 1, select("#", ...) do
    if type(values[i]) ~= "number" then
      check.fail(depth + 1, helper, first + i - 1, "a number", values[i])
    end
  end
end

local kColour = "a colour {r, g, b} or {r, g, b, a} of numbers from 0 to 1"

-- r, g, b, a of a colour argument (white for nil), or its error.
function check.colour(depth, helper, n, c)
  if c == nil then return 1, 1, 1, 1 end
  if type(c) ~= "table" then check.fail(depth + 1, helper, n, kColour, c) end
  local r, g, b, a = c[1], c[2], c[3], c[4] or 1
  if type(r) ~= "number" or type(g) ~= "number" or type(b) ~= "number" or
     type(a) ~= "number" then
    error(format("%s: argument %d should be %s, got {%s, %s, %s, %s}", helper, n, kColour,
                 describe(r), describe(g), describe(b), describe(c[4])), depth + 2)
  end
  return r, g, b, a
end

-- Text to draw: a string, or a number written as tostring does.
function check.text(depth, helper, n, s)
  if type(s) == "number" then return tostring(s) end
  if type(s) ~= "string" then check.fail(depth + 1, helper, n, "a string or a number", s) end
  return s
end

return check
