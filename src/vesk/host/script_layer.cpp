// vesk/host/script_layer: the frame in the root tableau whose rendering is the scripts' `render`.
#include "vesk/host/script_layer.h"

#include <GL/gl.h>
#include <lua.hpp>

#include "vesk/api/perfbar.h"
#include "vesk/api/screen.h"
#include "vesk/api/screenshot.h"
#include "vesk/base/util.h"
#include "vesk/script/script.h"

namespace {

// Red and white squares across the middle of the screen: the scripts' render asked for a
// warning.
void DrawWarningPattern() {
  const int side = gScreenWidth / 20;
  const int center_x = gScreenWidth / 2;
  const int center_y = gScreenHeight / 2;
  glDisable(GL_TEXTURE_2D);
  glBegin(GL_QUADS);
  for (int i = -5; i <= 4; ++i) {
    for (int j = -2; j <= 1; ++j) {
      if ((i + j) % 2 == 0)
        glColor3f(1, 1, 1);
      else
        glColor3f(1, 0, 0);
      const int x1 = center_x + i * side, y1 = center_y + j * side;
      glVertex2i(x1, y1);
      glVertex2i(x1 + side, y1);
      glVertex2i(x1 + side, y1 + side);
      glVertex2i(x1, y1 + side);
    }
  }
  glEnd();
}

// The layer's measurement, and the screenshots' knowledge that the back buffer holds the
// frame being drawn, however the render call ends.
struct ScriptsRendering {
  explicit ScriptsRendering(const void* key) : key(key) {
    PushPerfBar(key, 0.5f, 0, 0, "render (host)");
    SetScriptsRendering(true);
  }
  ~ScriptsRendering() {
    SetScriptsRendering(false);
    PopPerfBar(key);
  }
  const void* key;
};

}  // namespace

Layer* gScriptLayer = nullptr;

void Layer::Render() const {
  if (!ScriptsRunning()) return;  // they failed earlier in this frame
  ScriptsRendering rendering(this);
  lua_State* L = gScriptState;
  BeginScriptCall("render");
  if (!EndScriptCall(0, 1)) {
    FailScriptCall(ScriptFailure::kSaveState);
    return;
  }
  if (lua_isboolean(L, -1) && lua_toboolean(L, -1)) DrawWarningPattern();
  lua_pop(L, 1);
}

void CreateScriptLayer() {
  auto* layer = new Layer;
  layer->SetTableauId(gRootTableau, gRootTableau->AddChild(layer, 0.5f, 0.5f, 0.5f, 0.5f, 0));
  gScriptLayer = layer;
}

void DestroyScriptLayer() {
  delete gScriptLayer;
  gScriptLayer = nullptr;
}
