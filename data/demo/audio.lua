-- Sounds: PlaySound_Core plays an effect and forgets it; ControlSound_Core returns a source the
-- script keeps, here a looping hum that M starts and stops. Sounds are found under data/ by name
-- (.caf, .ogg, .wav or .flac); without a sound device they play silently.
local audio = {}
local hum_source

function audio.blip(pitch_volume) PlaySound_Core("demo/blip", pitch_volume or 0.8) end

function audio.set_hum(on)
  if on and not hum_source then
    hum_source = ControlSound_Core("demo/hum", 0.5, true)
  elseif not on and hum_source then
    hum_source:Stop()
    hum_source = nil
  end
end

return audio
