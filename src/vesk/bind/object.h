// vesk/bind/object: how a C++ object lives inside a script value. Every bound object is a
// full userdata holding a `Box`: a header the binding reads without knowing the holder, then
// the holder itself. The holder decides what the collector does to the object:
//   T*                  non-owning; the collector leaves the object alone
//   std::unique_ptr<T>  single owner; the collector destroys the object at once
//   DontKillMeBro<T>    shared; the last release queues the object for the end of the frame
// Depends on the Lua C API only.
#pragma once

#include <lua.hpp>

#include <memory>
#include <new>
#include <type_traits>
#include <utility>

namespace bind {

// What the binding knows of any box; the holder follows it.
struct BoxHeader {
  void* object;                       // null once the holder is gone
  void (*destroy)(BoxHeader* header); // destroys the holder; null when there is nothing to do
};

template <typename Holder>
struct Box {
  BoxHeader header;
  Holder holder;
};

// The per-class identity: its address keys the class's metatable in the registry, its name is
// the script class name (set when the class is registered).
template <typename T>
struct ClassId {
  static inline char tag = 0;
  static inline const char* name = nullptr;
};

// What a holder type holds; specialised for each holder kind.
template <typename Holder, typename = void>
struct HolderTraits;

template <typename T>
struct HolderTraits<T*, std::enable_if_t<std::is_class_v<T>>> {
  using Class = T;
  static T* Get(T* holder) { return holder; }
};

template <typename T>
struct HolderTraits<std::unique_ptr<T>> {
  using Class = T;
  static T* Get(const std::unique_ptr<T>& holder) { return holder.get(); }
};

template <typename Holder, typename = void>
struct IsHolder : std::false_type {};
template <typename Holder>
struct IsHolder<Holder, std::void_t<typename HolderTraits<Holder>::Class>> : std::true_type {};

// Pushes the metatable of the class with this tag; fails a check when the class was not
// registered in this state (a programming error, not a script error).
void PushClassMetatable(lua_State* L, const void* tag, const char* class_name);

// The object of class `tag` at stack index `index`, or null when the value is anything else
// (another class, a destroyed object, not one of our objects at all).
void* ObjectAt(lua_State* L, int index, const void* tag);

// True when the value at `index` is one of our boxes; `name` then receives its class name.
bool DescribeBox(lua_State* L, int index, const char** name);

template <typename Holder>
void DestroyHolder(BoxHeader* header) {
  reinterpret_cast<Box<Holder>*>(header)->holder.~Holder();
}

// Moves the holder into a new script object of its class; pushes nil for an empty holder.
template <typename Holder>
int PushHolder(lua_State* L, Holder&& holder) {
  using H = std::decay_t<Holder>;
  using T = typename HolderTraits<H>::Class;
  T* object = HolderTraits<H>::Get(holder);
  if (!object) {
    lua_pushnil(L);
    return 1;
  }
  void* memory = lua_newuserdata(L, sizeof(Box<H>));
  auto* box = new (memory) Box<H>{{object, nullptr}, std::move(holder)};
  if constexpr (!std::is_trivially_destructible_v<H>) box->header.destroy = &DestroyHolder<H>;
  PushClassMetatable(L, &ClassId<T>::tag, ClassId<T>::name);
  lua_setmetatable(L, -2);
  return 1;
}

}  // namespace bind
