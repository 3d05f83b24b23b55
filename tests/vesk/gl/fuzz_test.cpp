// Calls every function of the gl table many times with random mixes of arguments: numbers
// (including NaN, infinities and huge ones), enum names alone and joined, junk strings, mask
// strings, flat, nested, ragged and empty tables, booleans, nil and functions. Every call must
// return or raise a script error; the sanitizer build checks that none reads or writes out of
// bounds or leaks, and that no call hangs (the suite's time limit).
#include "vesk/api/core_glutil.h"
#include "vesk/gl/gl_script.h"

namespace {

constexpr const char* kFuzzer = R"(
local names = ...
local numbers = {0, 1, 2, 3, 4, 5, 7, 8, 16, 32, 63, 100, -1, -7, 0.5, 1e9, -1e9, 2^31, 2^32,
                 0/0, 1/0, -1/0, '12', '0x10'}
local junk = {'', ',', ',,', 'NOPE', 'rgba', ' RGBA', 'RGBA,', ',RGBA', '1111000011110000',
              '10x1', string.rep('1', 40), 'COLOR_BUFFER_BIT,,DEPTH_BUFFER_BIT', '\0'}
local seed = 0
local function random(n)  -- a small generator of our own, so runs repeat exactly
  seed = (seed * 1103515245 + 12345) % 2147483648
  return seed % n + 1
end
local function pick(list) return list[random(#list)] end
local value
local function flat(n)
  local t = {}
  for i = 1, n do t[i] = random(8) == 1 and pick({true, 'x', {}}) or pick(numbers) end
  return t
end
local function nested()
  local t = {}
  local columns = random(6) - 1
  for r = 1, random(36) - 1 do t[r] = random(10) == 1 and 5 or flat(columns + random(2) - 1) end
  return t
end
function value(depth)
  local kind = random(12)
  if kind <= 3 then return pick(numbers)
  elseif kind <= 6 then return pick(names)
  elseif kind == 7 then return pick(names) .. ',' .. pick(names)
  elseif kind == 8 then return pick(junk)
  elseif kind == 9 then return flat(pick({0, 1, 2, 3, 4, 16, 33, 128, 300}))
  elseif kind == 10 then return nested()
  elseif kind == 11 then return pick({true, false, nil})
  else return print end
end
local functions = {}
for name in pairs(gl) do functions[#functions + 1] = name end
table.sort(functions)
local calls, errors = 0, 0
for round = 1, ROUNDS do
  for _, name in ipairs(functions) do
    local args, n = {}, random(9) - 1
    for i = 1, n do args[i] = value() end
    local ok = pcall(gl[name], unpack(args, 1, n))
    calls = calls + 1
    if not ok then errors = errors + 1 end
  end
  -- Leave no mode behind that would turn the next round's calls into no-ops.
  pcall(gl.End) pcall(gl.EndList) pcall(gl.RenderMode, 'RENDER')
  while gl.GetError() ~= 'NO_ERROR' do end
end
return calls, errors
)";

TEST(GlFuzz, EveryFunctionWithRandomArguments) {
  GlWindow window;
  ASSERT_TRUE(window.ok());
  lua_State* L = luaL_newstate();
  luaL_openlibs(L);
  OpenGlBinding(L);
  OpenGlExtBinding(L);
  RegisterGlObjectClasses(L);
  lua_pushinteger(L, 200);
  lua_setglobal(L, "ROUNDS");
  ASSERT_EQ(luaL_loadstring(L, kFuzzer), 0) << lua_tostring(L, -1);
  lua_newtable(L);
  int i = 0;
  for (const GlEnumName* e = kGlEnumNames; e->name != nullptr; ++e) {
    lua_pushstring(L, e->name);
    lua_rawseti(L, -2, ++i);
  }
  ASSERT_EQ(lua_pcall(L, 1, 2, 0), 0) << lua_tostring(L, -1);
  int calls = static_cast<int>(lua_tointeger(L, -2));
  int errors = static_cast<int>(lua_tointeger(L, -1));
  EXPECT_EQ(calls, 200 * 159);
  // Both outcomes happen often: the mix reaches OpenGL as well as the argument checks.
  EXPECT_GT(errors, calls / 10);
  EXPECT_LT(errors, calls * 9 / 10);
  lua_close(L);
  FlushGlDeletions();
}

}  // namespace
