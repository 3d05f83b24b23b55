-- An empty game: 600 frames timed after 60 of warm-up.
dofile("data/host.lua")

UI_Loop = Bench.FrameTimer(60, 600)
