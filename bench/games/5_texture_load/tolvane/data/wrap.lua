-- Loading a 2048 x 2048 PNG into a texture, three times in the third frame.
dofile("data/host.lua")

local frame, kept = 0, {}
function UI_Loop(ms)
  frame = frame + 1
  if frame < 3 then return end
  for i = 1, 3 do
    Bench.Mark("start")
    kept[i] = Texture("big")
    Bench.Mark("end")
    if not kept[i] then Bench.Error("big.png did not load") end
  end
  Bench.Quit()
end
