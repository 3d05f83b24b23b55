// vesk/bind/bind: the host's binding layer over the Lua C API. It registers C++ free functions
// and classes into a script state:
//
//   bind::Function<&IsKeyDownFrame>(L, "IsKeyDownFrame");
//   bind::Class<TextFrame>(L, "TextFrame_Make")
//       .Constructor<&MakeTextFrame>()        // the global "TextFrame_Make" constructs
//       .Method<&TextFrame::GetX>("GetX")     // member functions, also of base classes
//       .Method<&FrameText>("GetText")        // or free functions taking the object first
//       .ToString<&Describe>();
//
// Calls convert strictly (see convert.h). A call whose arguments do not match in number or types
// raises a script error naming the function, its expected parameters and what it got, and
// runs nothing; so does a method called on anything but a live object of its class (including
// a call with '.' instead of ':'). A call allocates nothing on the heap, and script errors are
// raised only from frames that hold no C++ objects with destructors.
// Depends on the Lua C API only.
#pragma once

#include <lua.hpp>

#include <array>
#include <tuple>
#include <type_traits>
#include <utility>

#include "vesk/bind/convert.h"
#include "vesk/bind/object.h"

namespace bind {

template <typename... P>
struct TypeList {};

// Callable<FnType, F, Self>: the parameter list of F as the script sees it, and the call.
// Self is the registered class when F is a member function (it may be declared in a base).
template <typename FnType, FnType F, typename Self>
struct Callable;

template <typename R, typename... A, R (*F)(A...), typename Self>
struct Callable<R (*)(A...), F, Self> {
  using Result = R;
  using Params = TypeList<A...>;
  template <typename... X>
  static R Call(X&&... x) {
    return F(std::forward<X>(x)...);
  }
};

template <typename R, typename C, typename... A, R (C::*F)(A...), typename Self>
struct Callable<R (C::*)(A...), F, Self> {
  static_assert(std::is_base_of_v<C, Self>, "method of another class");
  using Result = R;
  using Params = TypeList<Self*, A...>;
  template <typename... X>
  static R Call(Self* self, X&&... x) {
    return (self->*F)(std::forward<X>(x)...);
  }
};

template <typename R, typename C, typename... A, R (C::*F)(A...) const, typename Self>
struct Callable<R (C::*)(A...) const, F, Self> {
  static_assert(std::is_base_of_v<C, Self>, "method of another class");
  using Result = R;
  using Params = TypeList<Self*, A...>;
  template <typename... X>
  static R Call(Self* self, X&&... x) {
    return (self->*F)(std::forward<X>(x)...);
  }
};

// The stack index of each parameter (0 for those that take no script argument), and the count.
template <typename... P>
constexpr std::array<int, sizeof...(P) + 1> StackIndices() {
  constexpr int slots[] = {ArgFor<P>::kSlots..., 0};
  std::array<int, sizeof...(P) + 1> indices{};
  int next = 1;
  for (size_t i = 0; i < sizeof...(P); ++i) {
    indices[i] = slots[i] ? next : 0;
    next += slots[i];
  }
  indices[sizeof...(P)] = next - 1;
  return indices;
}

// Reads the arguments, calls, pushes the results; -1 when the arguments do not match.
template <typename C, typename... P, size_t... I>
int Invoke(lua_State* L, TypeList<P...>, std::index_sequence<I...>) {
  constexpr auto kIndex = StackIndices<P...>();
  if (lua_gettop(L) != kIndex[sizeof...(P)]) return -1;
  std::tuple<typename ArgFor<P>::Stored...> values;
  if (!(ArgFor<P>::Read(L, kIndex[I], std::get<I>(values)) && ...)) return -1;
  if constexpr (std::is_void_v<typename C::Result>) {
    C::Call(ArgFor<P>::Pass(std::get<I>(values))...);
    return 0;
  } else {
    return PushResult(L, C::Call(ArgFor<P>::Pass(std::get<I>(values))...));
  }
}

template <typename C, typename... P>
int InvokeList(lua_State* L, TypeList<P...> params) {
  return Invoke<C>(L, params, std::index_sequence_for<P...>{});
}

// Pushes the argument-mismatch message for the running function's name (FunctionName):
// "<where>bad call to <name>(<expected>); got (<actual>)".
void PushMismatch(lua_State* L, const char* const* expected, int expected_count, bool method);

template <typename C, typename... P>
void PushMismatchFor(lua_State* L, TypeList<P...>, bool method) {
  const char* names[] = {ArgFor<P>::Name()..., nullptr};
  PushMismatch(L, names, static_cast<int>(sizeof...(P)), method);
}

// The state whose bound function is running, innermost, or null: a host check that fails
// inside one names the script line that called it (see RunningCallState).
extern lua_State* gRunningCallState;

// Marks the bound function running on `L` for as long as it lives.
class RunningCall {
 public:
  explicit RunningCall(lua_State* L) : outer_(gRunningCallState) { gRunningCallState = L; }
  ~RunningCall() { gRunningCallState = outer_; }
  RunningCall(const RunningCall&) = delete;
  RunningCall& operator=(const RunningCall&) = delete;

 private:
  lua_State* outer_;
};

// The state of the innermost bound function now running, or null. Its running function is
// that bound function, whose script name is upvalue 1.
inline lua_State* RunningCallState() { return gRunningCallState; }

// Set while a bound function that failed on its arguments returns (FailRunningCall).
extern bool gRunningCallFailed;
// Makes `message` the script error that the running bound function raises once it has
// returned: for a host check that a script can fail, where the function cannot raise it itself
// (C++ objects are alive in its frames). The function returns a harmless value at once.
void FailRunningCall(const char* message);
// Pushes the message FailRunningCall was given, and clears the failure.
void PushRunningCallFailure(lua_State* L);

// The C function of every bound function and method. Its errors (a mismatch, a failure the
// function reported) are raised here, where no C++ object is alive.
template <typename FnType, FnType F, typename Self, bool kMethod>
int Thunk(lua_State* L) {
  using C = Callable<FnType, F, Self>;
  using Params = typename C::Params;
  int results;
  {
    const RunningCall running(L);
    results = InvokeList<C>(L, Params{});
  }
  if (results >= 0 && !gRunningCallFailed) return results;
  if (gRunningCallFailed) {
    PushRunningCallFailure(L);
  } else {
    PushMismatchFor<C>(L, Params{}, kMethod);
  }
  return lua_error(L);
}

// Pushes a C closure of `fn` with `name` as its upvalue (used in error messages).
void PushNamedFunction(lua_State* L, lua_CFunction fn, const char* name);
// The name the running function was pushed with.
inline const char* FunctionName(lua_State* L) { return lua_tostring(L, lua_upvalueindex(1)); }

// Registers F as the global function `name`.
template <auto F>
void Function(lua_State* L, const char* name) {
  PushNamedFunction(L, &Thunk<decltype(F), F, void, false>, name);
  lua_setglobal(L, name);
}

// Creates the metatable of a class (methods are looked up in it; the collector destroys the
// holder through it) and records it in the registry. Leaves the stack as it was.
void CreateClassMetatable(lua_State* L, const void* tag, const char* name);
// Sets field `name` of the class's metatable to the closure of `fn` named `full_name`.
void SetClassField(lua_State* L, const void* tag, const char* name, lua_CFunction fn,
                   const char* full_name);
// Sets the global `name` to a function that only raises "<name> has no constructor".
void RegisterNoConstructor(lua_State* L, const char* name);

// Registers class T under its script name; the builder adds the constructor and methods.
template <typename T>
class Class {
 public:
  Class(lua_State* L, const char* name) : L_(L), name_(name) {
    ClassId<T>::name = name;
    CreateClassMetatable(L, &ClassId<T>::tag, name);
    RegisterNoConstructor(L, name);
  }

  // The script name becomes a global function that calls F and hands its result (a holder of
  // T) to the script.
  template <auto F>
  Class& Constructor() {
    PushNamedFunction(L_, &Thunk<decltype(F), F, T, false>, name_);
    lua_setglobal(L_, name_);
    return *this;
  }

  // A member function of T (or of a base of T), or a free function taking T first.
  template <auto F>
  Class& Method(const char* method_name) {
    lua_pushfstring(L_, "%s:%s", name_, method_name);
    SetClassField(L_, &ClassId<T>::tag, method_name, &Thunk<decltype(F), F, T, true>,
                  lua_tostring(L_, -1));
    lua_pop(L_, 1);
    return *this;
  }

  // `__tostring`: F takes the object and returns a string.
  template <auto F>
  Class& ToString() {
    return Method<F>("__tostring");
  }

 private:
  lua_State* L_;
  const char* name_;
};

}  // namespace bind
