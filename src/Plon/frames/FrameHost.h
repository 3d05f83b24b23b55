// Plon/frames/FrameHost: what the frame library asks of the program that runs it: the window
// object that sizes frames outside any window's tree, the frame rate, and one whole frame for the
// modal dialogs. The program registers itself (the System does); the frames never reach up to it.
#pragma once

class PlonWindow;

class FrameHost {
 public:
  virtual ~FrameHost() = default;
  virtual PlonWindow* GetWindow() = 0;
  // Frames per second over about the last second.
  virtual float GetFrameRate() = 0;
  // One whole frame: pacing, messages, sound and the window's frame.
  virtual void RunFrame() = 0;
};

// The registered host, or null while none runs.
FrameHost* GetFrameHost();
void SetFrameHost(FrameHost* host);
