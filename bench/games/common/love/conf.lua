-- The window the host has (1024 x 768), vertical sync off, and LÖVE 11.4's own main loop
-- without its 1 ms sleep per frame, so that the frame times are the engine's work.
function love.conf(t)
  t.window.title = "Tol Vane"
  t.window.width = 1024
  t.window.height = 768
  t.window.vsync = 0
end

function love.run()
  if love.load then love.load(love.arg.parseGameArguments(arg), arg) end
  if love.timer then love.timer.step() end
  local dt = 0
  return function()
    if love.event then
      love.event.pump()
      for name, a, b, c, d, e, f in love.event.poll() do
        if name == "quit" then
          if not love.quit or not love.quit() then return a or 0 end
        end
        love.handlers[name](a, b, c, d, e, f)
      end
    end
    if love.timer then dt = love.timer.step() end
    if love.update then love.update(dt) end
    if love.graphics and love.graphics.isActive() then
      love.graphics.origin()
      love.graphics.clear(love.graphics.getBackgroundColor())
      if love.draw then love.draw() end
      love.graphics.present()
    end
  end
end
