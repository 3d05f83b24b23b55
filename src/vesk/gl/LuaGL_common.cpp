/*
 * Keeps two lookups over the constant table (name to value and value to name), parses comma-joined
 * constant names and binary mask strings, and registers lists of Lua C functions into the global
 * `gl` table. GlEnums builds its maps once, on first call. Registration pushes each function as a
 * named closure, so that function's error messages can report its name.
 */
#include "vesk/gl/LuaGL_common.h"

#include <lua.hpp>

#include "Plon/foundation/Base.h"
#include "vesk/bind/bind.h"
#include "vesk/gl/LuaGL_functions.h"

// Walks the table up to its null-named entry. A name seen twice makes emplace report no insertion,
// which logs the name and asserts.
GlEnumMaps::GlEnumMaps(const GlEnumName* table) {
  for (const GlEnumName* entry = table; entry->name != nullptr; ++entry) {
    if (!by_name_.emplace(entry->name, entry->value).second) {
      LOG("what what %s\n", entry->name);
      ASSERT(!"duplicate name in the gl enum table");
    }
    // Here emplace never overwrites an existing key, so a value with several names keeps the one
    // met first.
    by_value_.emplace(entry->value, entry->name);  // keeps the first name of a value
  }
}

// Each comma-separated piece is looked up whole, and the values of the known pieces are OR-ed
// together. Unknown pieces are skipped silently, so "BLEND,NOPE" gives the value of BLEND. If the
// last piece is found, its value is always OR-ed in. Otherwise a zero total becomes kGlEnumError.
uint32_t GlEnumMaps::Parse(std::string_view text) const {
  uint32_t result = 0;
  size_t cut = 0;
  // The character right after a comma starts the next name, even if it is a comma itself.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != ',') continue;
    auto found = by_name_.find(text.substr(cut, i - cut));
    if (found != by_name_.end()) result |= found->second;
    cut = i + 1;
    ++i;
  }
  auto last = by_name_.find(text.substr(cut));
  if (last != by_name_.end()) return result | last->second;
  return result != 0 ? result : kGlEnumError;
}

const char* GlEnumMaps::Name(uint32_t value) const {
  auto found = by_value_.find(value);
  return found != by_value_.end() ? found->second : kGlEnumErrorName;
}

const GlEnumMaps& GlEnums() {
  static const GlEnumMaps maps(kGlEnumNames);
  return maps;
}

// Character k from the left sets bit n-1-k. For example, "101" is bits 2 and 0, which is 5. In a
// string longer than 32 characters, only the rightmost 32 can set bits.
uint32_t ParseGlMask(std::string_view text) {
  uint32_t mask = 0;
  size_t n = text.size();
  for (size_t k = 0; k < n; ++k) {
    size_t bit = n - 1 - k;
    if (text[k] == '1' && bit < 32) mask |= 1u << bit;
  }
  return mask;
}

// The result is always 16 characters. For example, 5 gives "0000000000000101", and bits 16 to 31
// never appear.
std::string GlMaskToString(uint32_t mask) {
  std::string text(16, '0');
  for (int i = 0; i < 16; ++i)
    if (mask & (1u << (15 - i))) text[i] = '1';
  return text;
}

// An empty function list makes luaL_register only find or create the global `gl` table and push
// it. Each entry is then stored in that table at -2, and the final pop leaves the stack as it was.
void RegisterGlFunctions(lua_State* L, const GlFunction* list) {
  static const luaL_Reg kNoFunctions[] = {{nullptr, nullptr}};
  luaL_register(L, "gl", kNoFunctions);  // pushes the table, made and recorded if new
  for (const GlFunction* entry = list; entry->name != nullptr; ++entry) {
    const char* message_name = entry->message_name ? entry->message_name : entry->name;
    bind::PushNamedFunction(L, entry->function, message_name);
    lua_setfield(L, -2, entry->name);
  }
  lua_pop(L, 1);
}

void OpenGlBinding(lua_State* L) {
  // Calling GlEnums here builds the maps, and runs their duplicate check, at binding time instead
  // of at a script's first constant.
  GlEnums();
  for (const GlFunction* list : {kGlStateFunctions, kGlDrawFunctions, kGlArrayFunctions,
                                 kGlQueryFunctions, kGlPixelFunctions})
    RegisterGlFunctions(L, list);
}
