-- An empty game: 600 frames timed after 60 of warm-up.
require("bench")

love.update = Bench.FrameTimer(60, 600)
