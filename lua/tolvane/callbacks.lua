-- tolvane.callbacks: a default for every function the host calls, so that a game defines only
-- what it needs, and a generic_wrap that logs a Lua traceback with each error and keeps the
-- library's clock running.
local callbacks = {}

local G = _G
local traceback = debug.traceback

-- What the host calls when the game defines nothing: nothing happens, the state string is kept.
local defaults = {
  wrap_init = function() end,
  de_fuckshit = function() end,
  UI_Key = function() end,
  render = function() end,
  UI_Loop = function() end,
  gcstep = function() collectgarbage("step") end,
  fuckshit = function() return nil end,
}

local loop_hooks, frame_end_hooks = {}, {}

-- `hook(ms)` runs before each UI_Loop with its milliseconds; `hook()` after each gcstep, at the
-- end of the frame's calls. Both only through tolvane's generic_wrap.
function callbacks.on_loop(hook) loop_hooks[#loop_hooks + 1] = hook end
function callbacks.on_frame_end(hook) frame_end_hooks[#frame_end_hooks + 1] = hook end

-- The results of a call, or its error again, now carrying the traceback that debug.traceback
-- took where the error was raised: the host logs the error as it always does, and ends the game.
local function finish(ok, ...)
  if ok then return ... end
  error((...), 0)
end

-- The generic_wrap of games that use the library: f(...) as the host asked, through xpcall.
function callbacks.wrap(f, ...)
  if f == G.UI_Loop then
    local ms = ...
    for i = 1, #loop_hooks do loop_hooks[i](ms) end
  elseif f == G.gcstep then
    finish(xpcall(f, traceback, ...))
    for i = 1, #frame_end_hooks do frame_end_hooks[i]() end
    return
  end
  return finish(xpcall(f, traceback, ...))
end

-- Defines what the game has not defined (before or after this call: the game's own functions
-- replace the defaults whenever they are defined). A game's own generic_wrap is kept.
function callbacks.install()
  for name, default in pairs(defaults) do
    if rawget(G, name) == nil then G[name] = default end
  end
  if rawget(G, "generic_wrap") == nil then
    G.generic_wrap = callbacks.wrap
  else
    print("tolvane: the game's own generic_wrap stays; tolvane.time(), tolvane.fps() and the " ..
          "text cache advance only when it calls tolvane.wrap(f, ...)")
  end
end

return callbacks
