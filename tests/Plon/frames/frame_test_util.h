// Test frames with observable layout behaviour, shared by the frame tests.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "Plon/foundation/Base.h"
#include "Plon/frames/PlonFrameBase.h"

// A leaf of a fixed size that counts its size computations and remembers the last offer.
class FixedFrame : public PlonFrame {
 public:
  FixedFrame(int width, int height, std::vector<std::string>* render_log = nullptr,
             std::string name = "")
      : fixed_width_(width), fixed_height_(height), render_log_(render_log), name_(name) {}
  void SetFixedSize(int width, int height) {
    fixed_width_ = width;
    fixed_height_ = height;
    DirtySize();
  }
  void Render() const override {
    if (render_log_ != nullptr) render_log_->push_back(name_);
  }
  int recomputes = 0;
  int last_rec_width = -1;
  int last_rec_height = -1;

 protected:
  void RecomputeSize(int rec_width, int rec_height) override {
    ++recomputes;
    last_rec_width = rec_width;
    last_rec_height = rec_height;
    width_ = fixed_width_;
    height_ = fixed_height_;
  }

 private:
  int fixed_width_, fixed_height_;
  std::vector<std::string>* render_log_;
  std::string name_;
};

// A leaf that takes whatever it is offered and counts size computations.
class CountingFrame : public PlonFrame {
 public:
  int recomputes = 0;
  int last_rec_width = -1;
  int last_rec_height = -1;
  // Marks only this frame's cached size stale, leaving its ancestors alone.
  void MarkOwnSizeDirtyOnly() { old_rec_width_ = old_rec_height_ = -1; }

 protected:
  void RecomputeSize(int rec_width, int rec_height) override {
    ++recomputes;
    last_rec_width = rec_width;
    last_rec_height = rec_height;
    PlonFrame::RecomputeSize(rec_width, rec_height);
  }
};

// Fatal errors print their text on standard error, so death tests can match it.
inline void PrintFatalErrorsToStderr() {
  SetFatalErrorHandler([](const std::string& m) { std::fprintf(stderr, "%s\n", m.c_str()); },
                       false);
}
