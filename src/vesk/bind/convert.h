// vesk/bind/convert: strict conversions between script values and C++ parameters and results.
// A bool parameter takes only a boolean, a number parameter only a number (an integer one only
// a number that fits), a string parameter only a string, an object parameter only a live
// object of exactly that class. A `lua_State*` parameter receives the calling state and takes
// no script argument. Reading never raises a script error and never allocates, except for a
// `std::string` parameter longer than the small-string buffer.
#pragma once

#include <lua.hpp>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "vesk/bind/object.h"

namespace bind {

template <typename T>
constexpr bool kIsBoundClass = std::is_class_v<T> && !std::is_same_v<T, std::string> &&
                               !std::is_same_v<T, std::string_view>;

// Arg<P>: for a decayed parameter type P, the storage read from the stack (`Stored`), how many
// script arguments it takes (`kSlots`), `Read`, `Pass` (storage to parameter) and `Name`.
template <typename P, typename = void>
struct Arg;

template <>
struct Arg<bool> {
  using Stored = bool;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, bool& out) {
    if (lua_type(L, i) != LUA_TBOOLEAN) return false;
    out = lua_toboolean(L, i) != 0;
    return true;
  }
  static bool Pass(bool v) { return v; }
  static const char* Name() { return "boolean"; }
};

template <typename P>
struct Arg<P, std::enable_if_t<std::is_integral_v<P> && !std::is_same_v<P, bool>>> {
  using Stored = P;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, P& out) {
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    // Truncate towards zero; a number the type cannot hold (or NaN) matches nothing.
    const double d = std::trunc(lua_tonumber(L, i));
    const double limit = std::ldexp(1.0, std::numeric_limits<P>::digits);  // exclusive
    const double lowest = std::is_signed_v<P> ? -limit : 0.0;
    if (!(d >= lowest && d < limit)) return false;
    out = static_cast<P>(d);
    return true;
  }
  static P Pass(P v) { return v; }
  static const char* Name() { return "number"; }
};

template <typename P>
struct Arg<P, std::enable_if_t<std::is_floating_point_v<P>>> {
  using Stored = P;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, P& out) {
    if (lua_type(L, i) != LUA_TNUMBER) return false;
    out = static_cast<P>(lua_tonumber(L, i));
    return true;
  }
  static P Pass(P v) { return v; }
  static const char* Name() { return "number"; }
};

template <>
struct Arg<const char*> {
  using Stored = const char*;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, const char*& out) {
    if (lua_type(L, i) != LUA_TSTRING) return false;
    out = lua_tostring(L, i);
    return true;
  }
  static const char* Pass(const char* v) { return v; }
  static const char* Name() { return "string"; }
};

template <>
struct Arg<std::string_view> {
  using Stored = std::string_view;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, std::string_view& out) {
    if (lua_type(L, i) != LUA_TSTRING) return false;
    size_t length = 0;
    const char* text = lua_tolstring(L, i, &length);
    out = std::string_view(text, length);
    return true;
  }
  static std::string_view Pass(std::string_view v) { return v; }
  static const char* Name() { return "string"; }
};

template <>
struct Arg<std::string> {
  using Stored = std::string;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, std::string& out) {
    if (lua_type(L, i) != LUA_TSTRING) return false;
    size_t length = 0;
    const char* text = lua_tolstring(L, i, &length);
    out.assign(text, length);
    return true;
  }
  static std::string& Pass(std::string& v) { return v; }
  static const char* Name() { return "string"; }
};

template <>
struct Arg<lua_State*> {
  using Stored = lua_State*;
  static constexpr int kSlots = 0;
  static bool Read(lua_State* L, int, lua_State*& out) {
    out = L;
    return true;
  }
  static lua_State* Pass(lua_State* v) { return v; }
  static const char* Name() { return nullptr; }
};

// An object by pointer.
template <typename T>
struct Arg<T*, std::enable_if_t<kIsBoundClass<T>>> {
  using Stored = T*;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, T*& out) {
    out = static_cast<T*>(ObjectAt(L, i, &ClassId<std::remove_cv_t<T>>::tag));
    return out != nullptr;
  }
  static T* Pass(T* v) { return v; }
  static const char* Name() {
    const char* name = ClassId<std::remove_cv_t<T>>::name;
    return name ? name : "(unregistered class)";
  }
};

// An object by reference.
template <typename T>
struct Arg<T, std::enable_if_t<kIsBoundClass<T>>> {
  using Stored = T*;
  static constexpr int kSlots = 1;
  static bool Read(lua_State* L, int i, T*& out) { return Arg<T*>::Read(L, i, out); }
  static T& Pass(T* v) { return *v; }
  static const char* Name() { return Arg<T*>::Name(); }
};

template <typename P>
using ArgFor = Arg<std::remove_cv_t<std::remove_reference_t<P>>>;

// Result pushing: one value per result, nil for a null string or object.
inline int PushResult(lua_State* L, bool v) {
  lua_pushboolean(L, v);
  return 1;
}
template <typename R>
std::enable_if_t<std::is_arithmetic_v<R> && !std::is_same_v<R, bool>, int> PushResult(lua_State* L,
                                                                                     R v) {
  lua_pushnumber(L, static_cast<lua_Number>(v));
  return 1;
}
inline int PushResult(lua_State* L, const char* v) {
  if (v)
    lua_pushstring(L, v);
  else
    lua_pushnil(L);
  return 1;
}
inline int PushResult(lua_State* L, std::string_view v) {
  lua_pushlstring(L, v.data(), v.size());
  return 1;
}
inline int PushResult(lua_State* L, const std::string& v) {
  lua_pushlstring(L, v.data(), v.size());
  return 1;
}
// Objects: a plain pointer is handed over without ownership; owning holders move in.
template <typename H>
std::enable_if_t<IsHolder<std::decay_t<H>>::value, int> PushResult(lua_State* L, H&& holder) {
  return PushHolder(L, std::forward<H>(holder));
}

}  // namespace bind
