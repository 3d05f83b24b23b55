-- tolvane.save: a Lua table as text and back, and saved under the player's configuration folder.
-- The text is a Lua table constructor ({score = 10, names = {"a", "b"}}), read back by a parser
-- of its own: loading a save file runs no code from it.
local save = {}

local format, concat, sort, type, tostring = string.format, table.concat, table.sort, type,
  tostring

-- Names that cannot stand as a key without brackets.
local keywords = {}
for word in ("and break do else elseif end false for function if in local nil not or repeat " ..
             "return then true until while"):gmatch("%a+") do
  keywords[word] = true
end

local function encode_number(n)
  if n ~= n then return "0/0" end
  if n == math.huge then return "1/0" end
  if n == -math.huge then return "-1/0" end
  if n == math.floor(n) and n > -2^53 and n < 2^53 then return format("%d", n) end
  return format("%.17g", n)
end

local function encode_value(v, out, open, path)
  local kind = type(v)
  if kind == "number" then
    out[#out + 1] = encode_number(v)
  elseif kind == "string" then
    out[#out + 1] = format("%q", v)
  elseif kind == "boolean" then
    out[#out + 1] = tostring(v)
  elseif kind == "table" then
    if open[v] then error("cannot save " .. path .. ": the table contains itself", 0) end
    open[v] = true
    -- The sequence 1 .. n first, without keys; the other keys sorted, so that the same table
    -- always gives the same text.
    local n = 0
    while rawget(v, n + 1) ~= nil do n = n + 1 end
    local keys = {}
    for k in pairs(v) do
      local key_kind = type(k)
      if key_kind ~= "string" and key_kind ~= "number" and key_kind ~= "boolean" then
        error("cannot save " .. path .. ": a key is a " .. key_kind, 0)
      end
      if not (key_kind == "number" and k >= 1 and k <= n and k % 1 == 0) then
        keys[#keys + 1] = k
      end
    end
    sort(keys, function(a, b)
      local ta, tb = type(a), type(b)
      if ta ~= tb then return ta < tb end
      if ta == "boolean" then return not a and b end
      return a < b
    end)
    out[#out + 1] = "{"
    for i = 1, n do
      if i > 1 then out[#out + 1] = ", " end
      encode_value(rawget(v, i), out, open, path .. "[" .. i .. "]")
    end
    for i, k in ipairs(keys) do
      if i > 1 or n > 0 then out[#out + 1] = ", " end
      if type(k) == "string" and k:match("^[%a_][%w_]*$") and not keywords[k] then
        out[#out + 1] = k
      else
        out[#out + 1] = "["
        encode_value(k, out, open, path)
        out[#out + 1] = "]"
      end
      out[#out + 1] = " = "
      encode_value(rawget(v, k), out, open, path .. "." .. tostring(k))
    end
    out[#out + 1] = "}"
    open[v] = nil
  else
    error("cannot save " .. path .. ": it is a " .. kind, 0)
  end
end

-- The text of a value: a table of tables, strings, numbers and booleans (or one of those).
-- Functions, userdata (pictures, text frames) and tables that contain themselves are errors.
function save.encode(value)
  local out = {}
  local ok, problem = pcall(encode_value, value, out, {}, "the value")
  if not ok then error(problem, 2) end
  return concat(out)
end

-- ---------------------------------------------------------------------------------------------
-- Reading

local escapes = {a = "\a", b = "\b", f = "\f", n = "\n", r = "\r", t = "\t", v = "\v",
                 ["\\"] = "\\", ['"'] = '"', ["'"] = "'", ["\n"] = "\n"}

-- A reader over `s`: each function returns the value and the position after it, or raises an
-- error naming the position.
local function parser(s)
  local parse_value

  local function fail(pos, what) error(format("byte %d: %s", pos, what), 0) end

  local function skip(pos) return s:find("[^ \t\r\n]", pos) or #s + 1 end

  local function parse_string(pos)
    local quote = s:sub(pos, pos)
    local parts, i = {}, pos + 1
    while true do
      local j = s:find("[\\\n" .. quote .. "]", i)
      if not j or s:sub(j, j) == "\n" then fail(pos, "unfinished string") end
      parts[#parts + 1] = s:sub(i, j - 1)
      local c = s:sub(j, j)
      if c == quote then return concat(parts), j + 1 end
      local e = s:sub(j + 1, j + 1)
      if escapes[e] then
        parts[#parts + 1] = escapes[e]
        i = j + 2
      else
        local digits = s:match("^%d%d?%d?", j + 1)
        if not digits or tonumber(digits) > 255 then fail(j, "bad escape in a string") end
        parts[#parts + 1] = string.char(tonumber(digits))
        i = j + 1 + #digits
      end
    end
  end

  local function parse_number(pos)
    local sign, rest = s:match("^(%-?)()", pos)
    if s:sub(rest, rest + 2) == "1/0" then return sign == "-" and -math.huge or math.huge, rest + 3 end
    if s:sub(rest, rest + 2) == "0/0" then return 0 / 0, rest + 3 end
    local text = s:match("^%-?%d+%.?%d*[eE]?[-+]?%d*", pos)
    local n = text and tonumber(text)
    if not n then fail(pos, "not a number") end
    return n, pos + #text
  end

  local function parse_table(pos, depth)
    if depth > 200 then fail(pos, "tables nested too deeply") end
    local t, n = {}, 0
    pos = skip(pos + 1)
    while s:sub(pos, pos) ~= "}" do
      local key
      local name, after = s:match("^([%a_][%w_]*)%s*=()", pos)
      if name and not keywords[name] then
        key, pos = name, after
      elseif s:sub(pos, pos) == "[" then
        local key_pos = skip(pos + 1)
        key, pos = parse_value(key_pos, depth)
        if key ~= key then fail(key_pos, "a key is not a number") end
        if type(key) == "table" then fail(key_pos, "a key is a table") end
        pos = skip(pos)
        if s:sub(pos, pos) ~= "]" then fail(pos, "']' expected") end
        pos = skip(pos + 1)
        if s:sub(pos, pos) ~= "=" then fail(pos, "'=' expected") end
        pos = pos + 1
      else
        n = n + 1
        key = n
      end
      local value
      value, pos = parse_value(skip(pos), depth)
      t[key] = value
      pos = skip(pos)
      local c = s:sub(pos, pos)
      if c == "," or c == ";" then
        pos = skip(pos + 1)
      elseif c ~= "}" then
        fail(pos, "',' or '}' expected")
      end
    end
    return t, pos + 1
  end

  function parse_value(pos, depth)
    local c = s:sub(pos, pos)
    if c == "{" then return parse_table(pos, depth + 1) end
    if c == '"' or c == "'" then return parse_string(pos) end
    if s:match("^true", pos) then return true, pos + 4 end
    if s:match("^false", pos) then return false, pos + 5 end
    if c == "" then fail(pos, "the text ends early") end
    return parse_number(pos)
  end

  return function()
    local value, pos = parse_value(skip(1), 0)
    pos = skip(pos)
    if pos <= #s then fail(pos, "unexpected text after the value") end
    return value
  end
end

-- The value of a text that save.encode wrote; nil and a message when the text is not such.
function save.decode(s)
  if type(s) ~= "string" then return nil, "not a text: a " .. type(s) end
  local ok, value = pcall(parser(s))
  if not ok then return nil, value end
  return value
end

-- ---------------------------------------------------------------------------------------------
-- Files

local function path_of(name)
  if type(name) ~= "string" or not name:match("^[%w_%-][%w_%-%.]*$") then
    error(format("%q is not a save name: letters, digits, '_', '-' and '.', no folders",
                 tostring(name)), 3)
  end
  return GetConfigDirectory() .. name .. ".save"
end

-- Writes the value's text to <configuration folder>/<name>.save; true, or nil and why not. A
-- file that cannot be written leaves the previous save as it was.
function save.save(name, value)
  local path = path_of(name)
  local text = save.encode(value)
  MakeConfigDirectory()
  local temporary = path .. ".new"
  local file, problem = io.open(temporary, "wb")
  if not file then return nil, problem end
  local written, write_problem = file:write(text, "\n")
  local closed, close_problem = file:close()
  if not (written and closed) then
    os.remove(temporary)
    return nil, write_problem or close_problem
  end
  local renamed, rename_problem = os.rename(temporary, path)
  if not renamed then
    os.remove(temporary)
    return nil, rename_problem
  end
  return true
end

-- The value saved under `name`; nil and why when there is none or it cannot be read.
function save.load(name)
  local path = path_of(name)
  local file, problem = io.open(path, "rb")
  if not file then return nil, problem end
  local text = file:read("*a")
  file:close()
  local value, decode_problem = save.decode(text or "")
  if decode_problem then return nil, path .. ": " .. decode_problem end
  return value
end

return save
