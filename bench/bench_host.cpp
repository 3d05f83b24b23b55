// The host exactly as the tolvane executable runs it, but with vertical sync off, so that the
// workloads measure the frame's cost rather than the pacing: on a display whose refresh rate is
// unknown, the host's pacing waits one presentation time per frame.
#include "Plon/System.h"
#include "Plon/frames/PlonWindow.h"
#include "vesk/host/core.h"

int main(int argc, char** argv) {
  if (!HostStartUp("Tol Vane", "Chunkfive.otf", 1024, 768, argc, argv)) return 0;
  PlonWindow* window = System::GetInstance()->window();
  window->SetVSync(false);
  while (window->IsCreated()) HostFrame();
  HostShutDown();
  return 0;
}
