-- Turns a flat table of numbers, booleans and simple strings into one line of text and back:
-- what the game carries across an F12 reload.
local save = {}

function save.encode(t)
  local parts = {}
  for k, v in pairs(t) do
    local kind = type(v)
    if kind == "number" or kind == "boolean" or (kind == "string" and not v:find("[;=]")) then
      parts[#parts + 1] = k .. "=" .. kind:sub(1, 1) .. tostring(v)
    end
  end
  table.sort(parts)  -- the same state always gives the same text
  return table.concat(parts, ";")
end

function save.decode(text)
  local t = {}
  for k, kind, v in text:gmatch("([%w_]+)=(%a)([^;]*)") do
    if kind == "n" then t[k] = tonumber(v)
    elseif kind == "b" then t[k] = (v == "true")
    else t[k] = v end
  end
  return t
end

return save
