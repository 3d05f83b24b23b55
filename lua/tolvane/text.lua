-- tolvane.text: lines of text drawn at (x, y) through text frames kept in a cache, one per text
-- and size: text that does not change from frame to frame costs no new frame and no
-- allocation. Frames not drawn for a while are dropped at the end of a frame.
local text = {}

local check = require("tolvane.check")
local fail, numbers, colour, text_of = check.fail, check.numbers, check.colour, check.text
local TextFrame_Make, Text_SetColor = TextFrame_Make, Text_SetColor
local floor, type = math.floor, type

-- Frames unused for this many frames are dropped, at most this often.
local kKeepFrames = 60
local kSweepEvery = 30
-- Without tolvane's generic_wrap no frame ends: the cache is emptied beyond this many frames.
local kMostFrames = 4096

local cache = {}        -- size -> text -> entry
local count = 0         -- entries in the cache
local frame = 0         -- frames ended so far, for the entries' last use
local screen_w, screen_h = GetScreenX(), GetScreenY()

-- An entry: the frame, its size in pixels, its colour and the frame it was last drawn in.
local function make_entry(s, size)
  local f = TextFrame_Make(s)
  f:SetTextSize(size / screen_h)
  f:UpdateSize(screen_w, screen_h)
  Text_SetColor(f, 1, 1, 1, 1)
  return {frame = f, width = f:GetWidth(), height = f:GetHeight(), r = 1, g = 1, b = 1, a = 1,
          used = frame}
end

local function entry_of(s, size)
  local by_size = cache[size]
  if not by_size then
    by_size = {}
    cache[size] = by_size
  end
  local e = by_size[s]
  if not e then
    if count >= kMostFrames then
      cache, count = {[size] = {}}, 0
      by_size = cache[size]
    end
    e = make_entry(s, size)
    by_size[s] = e
    count = count + 1
  end
  e.used = frame
  return e
end

local align_shift = {left = 0, center = 0.5, centre = 0.5, right = 1}
local kSize = "a height in pixels, or nil for 24"

-- Draws `s` (a string, or a number) with its top at y: its left edge at x, or its centre or
-- right edge for `align` "center" or "right". `size` is the text's height in pixels (24 when
-- left out); `color` a colour as in tolvane.draw (white when left out).
function text.draw(s, x, y, size, color, align)
  if type(s) ~= "string" then s = text_of(1, "tv.draw.text", 1, s) end
  if type(x) ~= "number" or type(y) ~= "number" then numbers(1, "tv.draw.text", 2, x, y) end
  size = size or 24
  if type(size) ~= "number" then fail(1, "tv.draw.text", 4, kSize, size) end
  local e = entry_of(s, size)
  local r, g, b, a = colour(1, "tv.draw.text", 5, color)
  if r ~= e.r or g ~= e.g or b ~= e.b or a ~= e.a then
    Text_SetColor(e.frame, r, g, b, a)
    e.r, e.g, e.b, e.a = r, g, b, a
  end
  local shift = align and align_shift[align]
  if align and not shift then
    error(string.format("%q is not an alignment: \"left\", \"center\" or \"right\"", align), 2)
  end
  local f = e.frame
  f:SetPosition(floor(x - (shift or 0) * e.width + 0.5), floor(y + 0.5), 0, 0, screen_w - 1,
                screen_h - 1)
  f:Render()
end

-- The width and height in pixels that text.draw gives `s` at `size`.
function text.size(s, size)
  if type(s) ~= "string" then s = text_of(1, "tv.text_size", 1, s) end
  size = size or 24
  if type(size) ~= "number" then fail(1, "tv.text_size", 2, kSize, size) end
  local e = entry_of(s, size)
  return e.width, e.height
end

-- At the end of a frame: every so often, drops the frames not drawn lately.
function text.end_frame()
  frame = frame + 1
  if frame % kSweepEvery ~= 0 then return end
  for size, by_size in pairs(cache) do
    for s, e in pairs(by_size) do
      if e.used < frame - kKeepFrames then
        by_size[s] = nil
        count = count - 1
      end
    end
    if next(by_size) == nil then cache[size] = nil end
  end
end

-- How many text frames the cache holds.
function text.cached() return count end

return text
