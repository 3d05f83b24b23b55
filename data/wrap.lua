-- The smallest game the host runs: every function the host calls, and nothing more. It runs
-- until the window is closed. generic_wrap is the one door through which the host calls in.
function generic_wrap(f, ...) return f(...) end

function wrap_init(...)
  print("Tol Vane: the host runs; the game arrives with a later change")
end

function UI_Loop(ms) end
function gcstep() end
function UI_Key(name, char, kind)
  if name == "escape" and kind == "press" then TriggerExit() end
end
function render() return false end
function fuckshit() return nil end
function de_fuckshit(state) end
