// vesk/script/script: the one script state, its start and stop, and the convention by which the host
// calls into the scripts: every call is generic_wrap(target, arguments...), with both looked up
// by name at the moment of the call and run in protected mode.
#pragma once

#include <string>

struct lua_State;

// The script state; null while none exists.
extern lua_State* gScriptState;
// The string the scripts handed over before their state was last closed; empty at start.
extern std::string gSavedScriptState;

// What the host adds to every script state from outside the runtime; each may be null.
struct ScriptHooks {
  void (*open_api)(lua_State* L) = nullptr;  // the engine's functions, after Lua's libraries
  void (*started)() = nullptr;  // wrap_init has run and the saved state is handed over
  void (*closed)() = nullptr;   // the state is closed: release what its scripts held
  void (*stopped)() = nullptr;  // the scripts have stopped
};
// Set before the scripts first start.
void SetScriptHooks(const ScriptHooks& hooks);

// Creates the state, fills it with the engine API, runs "wrap.lua", calls wrap_init and hands
// the saved state over, then calls the `started` hook. With script errors kept, it stops at the
// first failure.
void StartScripting(int argc, char** argv);
// Runs the script file found under "data/", or else under "vesk/"; fatal when neither runs,
// or, with script errors kept, false.
bool LoadScriptFile(const char* name);
// Asks the scripts (`fuckshit`) for their state string.
void SaveScriptState();
// Writes the profiler's report, closes the state and calls the `closed` and `stopped` hooks.
void StopScripting();

// Pushes generic_wrap and the target; push the target's arguments after them.
void BeginScriptCall(const char* target);
// Calls what BeginScriptCall and the arguments set up. True on success, with `results` values
// on the stack; false with the error value on the stack.
bool EndScriptCall(int num_args, int results);
// The text of the error value on top of the stack.
const char* ScriptErrorText(lua_State* L);

// How a failed call into the scripts ends: "Crash" first for the frame loop's calls, then the
// error text; the scripts hand their state over where asked; then the failed check. With
// script errors kept, the error is recorded and popped instead of the check, and the caller
// goes on without the scripts.
enum class ScriptFailure { kPlain, kSaveState, kCrash };
void FailScriptCall(ScriptFailure how);

// ---------------------------------------------------------------------------------------------
// Script errors kept
//
// While a game is being developed (--watch), a script error does not end the program: it is
// logged as always and recorded with its Lua traceback, and the host calls into the failed
// state no more until the scripts start again.

// With `keep`, errors are kept; `noticed`, when given, runs as the first error since the
// scripts started is recorded, at the moment it happened.
void KeepScriptErrors(bool keep, void (*noticed)() = nullptr);

// Whether errors are kept rather than fatal.
bool ScriptErrorsKept();

struct ScriptError {
  std::string message;    // as logged
  std::string traceback;  // "stack traceback:" and the levels; empty for a script that did not
                          // compile
};
// The first error since the scripts last started; null while there is none.
const ScriptError* GetScriptError();

// A script state exists and has not failed: the host may call into it.
bool ScriptsRunning();
