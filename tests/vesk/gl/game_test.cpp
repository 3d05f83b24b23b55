// The gl table and the GL object classes in a game run by the real host: drawing from the
// frame loop, names that survive the frame they were dropped in, and a bad gl call ending the
// game through the script-failure path.
#include <gtest/gtest.h>

#include "support/game_runner.h"

namespace {

TEST(GlGame, DrawsAndReadsBackInTheFrameLoop) {
  GameRun run = RunGame(R"lua(
local frame = 0
function UI_Loop(ms)
  frame = frame + 1
  if frame == 1 then
    gl.Viewport(0, 0, GetScreenX(), GetScreenY())
    gl.MatrixMode("PROJECTION") gl.LoadIdentity()
    gl.MatrixMode("MODELVIEW") gl.LoadIdentity()
    gl.Disable("CULL_FACE") gl.Disable("TEXTURE_2D")
    gl.ClearColor(0, 0, 1, 1)
    gl.Clear("COLOR_BUFFER_BIT,DEPTH_BUFFER_BIT")
    gl.Color(1, 0.5, 0, 1)
    gl.Begin("QUADS")
    gl.Vertex(-1, -1) gl.Vertex(0, -1) gl.Vertex(0, 1) gl.Vertex(-1, 1)
    gl.End()
    local left, right = {}, {}
    gl.ReadPixels(100, 384, 1, 1, "RGB", left)
    gl.ReadPixels(900, 384, 1, 1, "RGB", right)
    print(string.format("left %.1f %.1f %.1f right %.1f %.1f %.1f",
                        left[1], left[2], left[3], right[1], right[2], right[3]))
    print("viewport", gl.Get("VIEWPORT"))
    print("error", gl.GetError())
    local texture = GlTexture()
    dropped = texture:get()
    gl.BindTexture("TEXTURE_2D", dropped)
    gl.BindTexture("TEXTURE_2D", 0)
    texture = nil
    collectgarbage("collect")
    print("same frame", gl.IsTexture(dropped))
  elseif frame == 2 then
    print("next frame", gl.IsTexture(dropped))
    TriggerExit()
  end
end
)lua");
  EXPECT_EQ(run.process.exit_code, 0) << run.process.err;
  EXPECT_TRUE(Logged(run, "left 1.0 0.5 0.0 right 0.0 0.0 1.0")) << run.process.err;
  EXPECT_TRUE(Logged(run, "viewport\t0\t0\t1024\t768")) << run.process.err;
  EXPECT_TRUE(Logged(run, "error\tNO_ERROR")) << run.process.err;
  EXPECT_TRUE(Logged(run, "same frame\ttrue")) << run.process.err;
  EXPECT_TRUE(Logged(run, "next frame\tfalse")) << run.process.err;
}

TEST(GlGame, ABadCallEndsTheGameWithItsMessage) {
  GameRun run = RunGame(R"lua(
function UI_Loop(ms)
  gl.Begin("TRIANGLES")
  gl.Vertex(1)
end
)lua");
  EXPECT_EQ(run.process.exit_code, 1) << run.process.err;
  EXPECT_TRUE(Logged(run, "incorrect argument to function 'gl.Vertex'")) << run.process.err;
}

}  // namespace
