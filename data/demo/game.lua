-- The game: its state, what each key does, and the order of drawing. The other modules do the
-- work; this one ties them to the host's callbacks (see data/wrap.lua).
local audio = require("demo.audio")
local effect = require("demo.effect")
local hud = require("demo.hud")
local save = require("demo.save")
local scene = require("demo.scene")

local game = {}

-- Everything here survives F12: it is what fuckshit hands to the next script state.
local state = {x = 512, y = 560, time = 0, bursts = 0, effect = true, hum = false,
               perfbars = false, fps = 0}
local has_effect = false
local frames, frame_ms = 0, 0
local screenshot_request  -- {path = ..., frame = ...} from the command line

-- Command line: "screenshot PATH" saves a picture of the 90th frame to PATH and quits (the
-- README's picture is made so), with a burst of sparks to show.
function game.init(args)
  for i = 1, #args do
    if args[i] == "screenshot" and args[i + 1] then
      screenshot_request = {path = args[i + 1], frame = 90}
    end
  end
  scene.load()
  hud.load()
  has_effect = effect.load(GetScreenX(), GetScreenY())
  if not has_effect then print("demo: no shaders or framebuffer objects; the effect is off") end
  print("demo: started")
end

local function take_screenshot()
  MakeConfigDirectory()
  local path = GetConfigDirectory() .. os.date("screenshot-%Y%m%d-%H%M%S.png")
  if ScreenshotTo(path) then hud.say("Saved " .. path) else hud.say("Could not write " .. path) end
  print("demo: screenshot " .. path)
end

function game.update(ms)
  frames = frames + 1
  frame_ms = frame_ms + ms
  if frame_ms >= 500 then
    state.fps = math.floor(frames * 1000 / frame_ms + 0.5)
    frames, frame_ms = 0, 0
  end
  -- A measurement of our own on the performance bars (red), beside the host's.
  local measure = Perfbar_Init(0.8, 0.2, 0.2)
  scene.update(state, ms)
  hud.update(state, ms)
  measure:Destroy()

  if WasKeyPressed_Frame("mouse_left") then
    scene.burst(GetMouseX(), GetMouseY())
    state.bursts = state.bursts + 1
    audio.blip(1)
  end
  if screenshot_request then
    screenshot_request.frame = screenshot_request.frame - 1
    if screenshot_request.frame == 20 then scene.burst(330, 430) end
    if screenshot_request.frame == 0 then
      print("demo: screenshot", screenshot_request.path, ScreenshotTo(screenshot_request.path))
      TriggerExit()
    end
  end
end

-- Keys as they are pressed: name ("a", "arrow_left", "escape", ...), the character typed and
-- the kind ("press", "press_repeat", "press_double", "release").
function game.key(name, char, kind)
  if kind ~= "press" and kind ~= "press_double" then return end
  if char == " " then audio.blip(0.6)
  elseif name == "m" then state.hum = not state.hum audio.set_hum(state.hum)
  elseif name == "e" then state.effect = not state.effect
  elseif name == "p" then state.perfbars = not state.perfbars Perfbar_Set(state.perfbars)
  elseif name == "s" then take_screenshot()
  elseif name == "escape" then TriggerExit()
  end
end

function game.draw()
  local w, h = GetScreenX(), GetScreenY()
  if has_effect and state.effect then
    effect.draw(state.time, w, h, function() scene.draw(state, w, h) end)
  else
    scene.draw(state, w, h)
  end
  hud.draw(w, h)
  require("demo.draw").opaque(w, h)
end

-- Called before the script state closes (F12 or shutdown). A sound source that is collected
-- keeps playing, so the hum stops here; the new state starts it again from state.hum.
function game.save()
  audio.set_hum(false)
  return save.encode(state)
end

function game.restore(text)
  for k, v in pairs(save.decode(text)) do state[k] = v end
  audio.set_hum(state.hum)
  Perfbar_Set(state.perfbars)
  hud.say("Reloaded: the game kept its state")
  print("demo: restored " .. text)
end

return game
