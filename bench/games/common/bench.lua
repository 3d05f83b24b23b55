-- What every workload game shares, on either engine: the report lines that bench/workloads
-- reads on standard error, and a frame counter for the timed workloads.
Bench = {}

function Bench.Say(...)
  io.stderr:write(...)
  io.stderr:write("\n")
  io.stderr:flush()
end
-- A mark; "start" and "end" also say the process's CPU time (os.clock) at them.
function Bench.Mark(what)
  Bench.Say("mark ", what)
  if what == "start" or what == "end" then Bench.Say("cpu ", string.format("%.6f", os.clock())) end
end
function Bench.Error(text) Bench.Say("error ", text) end
function Bench.Value(number) Bench.Say("value ", tostring(number)) end

-- With BENCH_SMAPS set (bench/memory.sh), the process's memory map at the first call goes to
-- that file: where its resident memory is at the moment the workload measures it.
local memory_map_saved = false
function Bench.SaveMemoryMap()
  local path = os.getenv("BENCH_SMAPS")
  if memory_map_saved or not path then return end
  memory_map_saved = true
  local from, to = io.open("/proc/self/smaps"), io.open(path, "w")
  to:write(from:read("*a"))
  from:close()
  to:close()
end

-- Ends the game after the current frame.
function Bench.Quit()
  if TriggerExit then TriggerExit() else love.event.quit() end
end

-- The process's resident memory in kB.
function Bench.ResidentKb()
  for line in io.lines("/proc/self/status") do
    local kb = line:match("^VmRSS:%s*(%d+)")
    if kb then return tonumber(kb) end
  end
end

-- A function to call once per frame: after `warmup` frames it marks the start, `timed` frames
-- later the end, and quits. `check`, if given, is asked at the end for an error text.
function Bench.FrameTimer(warmup, timed, check)
  local frame = 0
  return function()
    frame = frame + 1
    if frame == warmup then
      Bench.Mark("start")
    elseif frame == warmup + timed then
      Bench.Mark("end")
      local problem = check and check()
      if problem then Bench.Error(problem) end
      Bench.Quit()
    end
  end
end

-- Where the i-th of `count` small things goes on a 1024 x 768 screen: a grid 125 wide.
function Bench.GridPosition(i)
  return (i % 125) * 8 + 2, math.floor(i / 125) * 9 + 2
end
