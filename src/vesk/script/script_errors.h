// vesk/script/script_errors: what the log says, besides the lines the host has always written, to point
// a script error at its cause: the script's traceback, the callbacks that are not defined or are
// misspelt, and the script line that called a host function whose check fails.
#pragma once

#include <string>

struct lua_State;

// The callbacks the host calls (generic_wrap first), by their exact names.
extern const char* const kHostCallbackNames[8];

// Pushes the message handler of the host's calls, to be given to lua_pcall: where an error is
// raised, before the stack unwinds, it keeps the script's traceback, unless the error text
// carries one already (a generic_wrap that uses xpcall and debug.traceback), and hands the
// error value on unchanged.
void PushScriptErrorHandler(lua_State* L);
// The traceback kept for the error being handled, or "" when none was kept; forgets it.
std::string TakeScriptTraceback(lua_State* L);

// Logs "<name> is not defined" with what the host needs it for, once per name and state.
void LogUndefinedCallback(const char* name);
// Forgets the keys of FirstTimeThisState (and the callbacks logged undefined), for a new state.
void ForgetScriptWarnings();
// For each callback the scripts leave undefined, logs the global functions whose names look like
// its own: the same but for case or underscores ("UI_loop", "fuckShit"), or one letter off
// ("UI_Lopo"); the host never calls them.
void WarnMisspeltCallbacks(lua_State* L);

// "<file>:<line>: " of the innermost level of L's stack that runs script code with line
// information, or "" when there is none.
std::string ScriptWhere(lua_State* L);
// The script line of the bound host function running now ("data/wrap.lua:12: ", see
// ScriptWhere) and that function's script name; both "" when no script call is running.
struct ScriptCallSite {
  std::string where;
  std::string function;
};
ScriptCallSite RunningScriptCallSite();
// For host checks reached from a script: logs "<where>in a call to <function>", before the
// host's own lines about the failure; nothing for a site without function.
void LogScriptCallSite(const ScriptCallSite& site);
// The same for the bound host function running now.
void LogRunningScriptCallSite();

// For a host check that a script's arguments can fail (a sound that is not there, an empty key
// name): while script errors are kept (watch mode) and a bound function is running, makes
// "<where><function>: <what>" the script error it raises once it returns, and returns true; the
// caller then skips its work and returns a harmless value. Otherwise false, and the caller goes
// on to its fatal check as always.
bool FailRunningScriptCall(const std::string& what);
// True between FailRunningScriptCall and the error it raises: for callers further up the host's
// own stack.
bool RunningScriptCallFailed();

// Notes the line that explains an error a bound function is about to raise with `message`
// (which the scripts see unchanged): if that error ends the call into the scripts, the line is
// logged after the error's own (see TakeErrorExplanation).
void NoteErrorExplanation(const char* message, std::string line);
// The line noted for the error whose text is `message`, or starts with it (a generic_wrap may
// add a traceback), or "" when there is none; forgets the note.
std::string TakeErrorExplanation(const std::string& message);

// ---------------------------------------------------------------------------------------------
// Warnings for a game's developer
//
// Lines that only someone editing the scripts needs (a key name that is not one, a picture
// named with its extension): on in watch mode, off for players.

extern bool gDeveloperWarnings;

// True the first time it is asked about `key` in this script state: for lines logged once.
bool FirstTimeThisState(const std::string& key);
