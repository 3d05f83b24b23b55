-- Tol Vane's demo game. The host calls into the scripts only through generic_wrap, with the
-- function to call as its first argument; everything else lives in the modules of data/demo/.
package.path = "data/?.lua;" .. package.path
local game = require("demo.game")

-- One door for every call from the host: a game could add error reporting or timing here.
function generic_wrap(f, ...) return f(...) end

-- "cygwin", then the command line: the program's path and the arguments the host did not use.
function wrap_init(platform, program, ...) game.init({...}) end

function UI_Loop(ms) game.update(ms) end          -- once a frame, with the milliseconds since the last
function gcstep() collectgarbage("step", 4) end   -- a little garbage collection every frame
function UI_Key(name, char, kind) game.key(name, char, kind) end
function render() game.draw() return false end    -- true would draw the host's warning pattern

-- F12 reloads every script: the old state hands a string to the new one.
function fuckshit() return game.save() end
function de_fuckshit(text) game.restore(text) end
