-- A framebuffer effect: the scene is drawn into a texture, then onto the screen through a GLSL
-- fragment shader that bends it with a slow wave and darkens the corners. Used only when the
-- driver has both shaders and framebuffer objects.
local effect = {}
local fbo, target, program, shaders
local time_location

local vertex_source = [[
void main() {
  gl_TexCoord[0] = gl_MultiTexCoord0;
  gl_FrontColor = gl_Color;
  gl_Position = ftransform();
}
]]

local fragment_source = [[
uniform sampler2D scene;
uniform float time;
void main() {
  vec2 uv = gl_TexCoord[0].st;
  uv.x += 0.004 * sin(uv.y * 40.0 + time * 2.0);
  uv.y += 0.003 * sin(uv.x * 30.0 + time * 1.7);
  vec3 color = texture2D(scene, uv).rgb;
  float edge = distance(gl_TexCoord[0].st, vec2(0.5));
  color *= 1.0 - 0.9 * edge * edge;
  gl_FragColor = vec4(color, 1.0);
}
]]

function effect.available() return gl.ARB_fragment_shader() and gl.ARB_framebuffer_object() end

local function compile(kind, source)
  local shader = GlShader(kind)
  gl.ShaderSource(shader:get(), source)
  gl.CompileShader(shader:get())
  -- GL answers come back as enum names.
  assert(gl.GetShader(shader:get(), "COMPILE_STATUS") == "TRUE", gl.GetShaderInfoLog(shader:get()))
  return shader
end

-- GL objects are owned by their script objects: when those are collected, the names are deleted
-- at the end of the frame. Keeping them in locals of this module keeps them alive.
function effect.load(w, h)
  if not effect.available() then return false end
  target = GlTexture()
  gl.BindTexture("TEXTURE_2D", target:get())
  gl.TexParameter("TEXTURE_2D", "TEXTURE_MIN_FILTER", "LINEAR")
  gl.TexParameter("TEXTURE_2D", "TEXTURE_MAG_FILTER", "LINEAR")
  gl.TexImage2D("TEXTURE_2D", 0, "RGBA", w, h, 0, "RGBA", "UNSIGNED_BYTE")
  gl.BindTexture("TEXTURE_2D", 0)
  fbo = GlFramebuffer()
  gl.BindFramebuffer("FRAMEBUFFER", fbo:get())
  gl.FramebufferTexture2D("FRAMEBUFFER", "COLOR_ATTACHMENT0", "TEXTURE_2D", target:get(), 0)
  local complete = gl.CheckFramebufferStatus("FRAMEBUFFER") == "FRAMEBUFFER_COMPLETE"
  gl.BindFramebuffer("FRAMEBUFFER", 0)
  if not complete then return false end

  shaders = {compile("VERTEX_SHADER", vertex_source), compile("FRAGMENT_SHADER", fragment_source)}
  program = GlProgram()
  for _, s in ipairs(shaders) do gl.AttachShader(program:get(), s:get()) end
  gl.LinkProgram(program:get())
  assert(gl.GetProgram(program:get(), "LINK_STATUS") == "TRUE", gl.GetProgramInfoLog(program:get()))
  time_location = gl.GetUniformLocation(program:get(), "time")
  return true
end

-- Draws `scene_fn` through the effect.
function effect.draw(time, w, h, scene_fn)
  gl.BindFramebuffer("FRAMEBUFFER", fbo:get())
  gl.Clear("COLOR_BUFFER_BIT")
  scene_fn()
  gl.BindFramebuffer("FRAMEBUFFER", 0)

  gl.UseProgram(program:get())
  gl.UniformF(time_location, time)
  gl.Disable("BLEND")
  gl.Enable("TEXTURE_2D")
  gl.BindTexture("TEXTURE_2D", target:get())
  gl.Color(1, 1, 1, 1)
  -- The texture's rows run bottom up, the screen's top down.
  gl.Begin("QUADS")
  gl.TexCoord(0, 1) gl.Vertex(0, 0)
  gl.TexCoord(1, 1) gl.Vertex(w, 0)
  gl.TexCoord(1, 0) gl.Vertex(w, h)
  gl.TexCoord(0, 0) gl.Vertex(0, h)
  gl.End()
  gl.UseProgram(0)
  SetNoTexture()
end

return effect
