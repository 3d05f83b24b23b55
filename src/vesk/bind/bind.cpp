// vesk/bind/bind: the non-template half of the binding layer: class metatables, object lookup,
// the collector hook and the argument-mismatch message.
#include "vesk/bind/bind.h"

#include <string>

#include "vesk/base/util.h"

namespace bind {

lua_State* gRunningCallState = nullptr;
bool gRunningCallFailed = false;

namespace {

// Marks the metatables of our boxes, so that nothing else is ever read as a box.
char box_marker = 0;

bool HasBoxMetatable(lua_State* L, int index) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return false;
  lua_pushlightuserdata(L, &box_marker);
  lua_rawget(L, -2);
  const bool ours = lua_toboolean(L, -1) != 0;
  lua_pop(L, 2);
  return ours;
}

// __gc of every class: destroys the holder once, whatever called it.
int CollectBox(lua_State* L) {
  if (!HasBoxMetatable(L, 1)) return 0;
  auto* header = static_cast<BoxHeader*>(lua_touserdata(L, 1));
  void (*destroy)(BoxHeader*) = header->destroy;
  header->object = nullptr;
  header->destroy = nullptr;
  if (destroy) destroy(header);
  return 0;
}

// The default __tostring: "<class name>: <address>".
int DefaultToString(lua_State* L) {
  const char* name = nullptr;
  if (!DescribeBox(L, 1, &name)) return luaL_argerror(L, 1, "not an object");
  lua_pushfstring(L, "%s: %p", name, static_cast<BoxHeader*>(lua_touserdata(L, 1))->object);
  return 1;
}

int NoConstructor(lua_State* L) {
  luaL_where(L, 1);
  lua_pushfstring(L, "%s has no constructor", FunctionName(L));
  lua_concat(L, 2);
  return lua_error(L);
}

// The class's metatable onto the stack, or nil.
void PushRegistered(lua_State* L, const void* tag) {
  lua_pushlightuserdata(L, const_cast<void*>(tag));
  lua_rawget(L, LUA_REGISTRYINDEX);
}

}  // namespace

void PushClassMetatable(lua_State* L, const void* tag, const char* class_name) {
  PushRegistered(L, tag);
  CHECK(lua_istable(L, -1), "class %s is not registered in this script state",
        class_name ? class_name : "(unnamed)");
}

void* ObjectAt(lua_State* L, int index, const void* tag) {
  if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
  PushRegistered(L, tag);
  const bool same = lua_rawequal(L, -1, -2) != 0;
  lua_pop(L, 2);
  return same ? static_cast<BoxHeader*>(lua_touserdata(L, index))->object : nullptr;
}

bool DescribeBox(lua_State* L, int index, const char** name) {
  if (!HasBoxMetatable(L, index)) return false;
  lua_getmetatable(L, index);
  lua_getfield(L, -1, "__name");
  *name = lua_tostring(L, -1);  // the metatable keeps the string alive
  lua_pop(L, 2);
  if (!*name) *name = "object";
  return true;
}

void PushMismatch(lua_State* L, const char* const* expected, int expected_count, bool method) {
  std::string text = "bad call to ";
  text += FunctionName(L);
  text += '(';
  bool first = true;
  for (int i = method ? 1 : 0; i < expected_count; ++i) {
    if (!expected[i]) continue;  // the calling state, not a script argument
    if (!first) text += ", ";
    text += expected[i];
    first = false;
  }
  text += "); got (";
  const int top = lua_gettop(L);
  for (int i = 1; i <= top; ++i) {
    if (i > 1) text += ", ";
    const char* name = nullptr;
    if (DescribeBox(L, i, &name)) {
      text += name;
      if (!static_cast<BoxHeader*>(lua_touserdata(L, i))->object) text += " (destroyed)";
    } else {
      text += luaL_typename(L, i);
    }
  }
  text += ')';
  luaL_where(L, 1);
  lua_pushlstring(L, text.data(), text.size());
  lua_concat(L, 2);
}

namespace {

// The message of the failure being raised; never destroyed, as a fatal exit may come later.
std::string& RunningCallFailure() {
  static auto* message = new std::string;
  return *message;
}

}  // namespace

void FailRunningCall(const char* message) {
  RunningCallFailure() = message;
  gRunningCallFailed = true;
}

void PushRunningCallFailure(lua_State* L) {
  std::string& message = RunningCallFailure();
  lua_pushlstring(L, message.data(), message.size());
  message.clear();
  gRunningCallFailed = false;
}

void PushNamedFunction(lua_State* L, lua_CFunction fn, const char* name) {
  lua_pushstring(L, name);
  lua_pushcclosure(L, fn, 1);
}

void CreateClassMetatable(lua_State* L, const void* tag, const char* name) {
  lua_newtable(L);
  lua_pushvalue(L, -1);
  lua_setfield(L, -2, "__index");
  lua_pushstring(L, name);
  lua_setfield(L, -2, "__name");
  lua_pushcfunction(L, &CollectBox);
  lua_setfield(L, -2, "__gc");
  lua_pushcfunction(L, &DefaultToString);
  lua_setfield(L, -2, "__tostring");
  lua_pushlightuserdata(L, &box_marker);
  lua_pushboolean(L, 1);
  lua_rawset(L, -3);
  lua_pushlightuserdata(L, const_cast<void*>(tag));
  lua_insert(L, -2);
  lua_rawset(L, LUA_REGISTRYINDEX);
}

void SetClassField(lua_State* L, const void* tag, const char* name, lua_CFunction fn,
                   const char* full_name) {
  PushRegistered(L, tag);
  PushNamedFunction(L, fn, full_name);
  lua_setfield(L, -2, name);
  lua_pop(L, 1);
}

void RegisterNoConstructor(lua_State* L, const char* name) {
  PushNamedFunction(L, &NoConstructor, name);
  lua_setglobal(L, name);
}

}  // namespace bind
