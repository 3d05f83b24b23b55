// vesk/script: the one script state, its start and stop, and the convention by which the host
// calls into the scripts: every call is generic_wrap(target, arguments...), with both looked up
// by name at the moment of the call and run in protected mode.
#pragma once

#include <string>

struct lua_State;

// The script state; null while none exists.
extern lua_State* gScriptState;
// The string the scripts handed over before their state was last closed; empty at start.
extern std::string gSavedScriptState;

// Creates the state, fills it with the engine API, runs "wrap.lua", calls wrap_init and hands
// the saved state over, then adds the script layer.
void StartScripting(int argc, char** argv);
// Runs the script file found under "data/", or else under "vesk/"; fatal when neither runs.
void LoadScriptFile(const char* name);
// Asks the scripts (`fuckshit`) for their state string.
void SaveScriptState();
// Writes the profiler's report, closes the state and destroys the script layer.
void StopScripting();

// Pushes generic_wrap and the target; push the target's arguments after them.
void BeginScriptCall(const char* target);
// Calls what BeginScriptCall and the arguments set up. True on success, with `results` values
// on the stack; false with the error value on the stack.
bool EndScriptCall(int num_args, int results);
// The text of the error value on top of the stack.
const char* ScriptErrorText(lua_State* L);

// How a failed call into the scripts ends: "Crash" first for the frame loop's calls, then the
// error text; the scripts hand their state over where asked; then the failed check.
enum class ScriptFailure { kPlain, kSaveState, kCrash };
[[noreturn]] void FailScriptCall(ScriptFailure how);
