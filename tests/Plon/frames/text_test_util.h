// A System with a 1024 by 768 window and the host's font, for text and drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <GL/glew.h>

#include <memory>

#include "Plon/System.h"
#include "Plon/foundation/Stream.h"
#include "Plon/frames/PlonWindow.h"
#include "Plon/render/Font.h"
#include "Plon/widgets/FrameStyle.h"

struct WindowWithFont : ::testing::Test {
  PlonWindow* window = nullptr;
  std::unique_ptr<Font> font;
  void SetUp() override {
    System::Init();
    window = System::GetInstance()->window();
    PlonWindowSettings settings;
    settings.is_resizable = false;
    ASSERT_TRUE(window->Create(1024, 768, false, settings));
    font = Font::Load(InputStream("Chunkfive.otf"));
    ASSERT_TRUE(font != nullptr) << "the host's font, put in place by tools/setup.sh";
    InitDefaultFrameStyle(font.get());
  }
  void TearDown() override {
    window->ClearFrames();
    ClearFrameStyle();
    font.reset();
    System::ShutDown();
  }
  TextStyle Style(float size = 0.05f) { return TextStyle(Color(0, 0, 0, 1), size, font.get(), 0); }
  // The pixel at window coordinates (y down) of what RenderFrames drew.
  void Pixel(int x, int y, unsigned char rgba[4]) {
    glReadPixels(x, window->GetHeight() - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  }
  void Draw() {
    window->LayOut();
    window->RenderFrames();
    glFinish();
  }
};
