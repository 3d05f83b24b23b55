-- Every function the host calls, doing nothing; a workload's wrap.lua replaces what it uses.
dofile("data/bench.lua")

function generic_wrap(f, ...) return f(...) end
function wrap_init() end
function UI_Loop(ms) end
function gcstep() end
function UI_Key() end
function render() return false end
function fuckshit() return nil end
function de_fuckshit(state) end

-- How many times the host called render: a drawing workload that was never drawn is an error.
Bench.renders = 0
function Bench.CheckRendered()
  if Bench.renders == 0 then return "render was never called" end
end
