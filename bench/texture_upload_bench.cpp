// Making a 2048 x 2048 RGBA texture with its mipmap chain from a decoded image (Texture::Upload)
// against GLU's mipmaps on the CPU and against the bare upload of the picture alone (glTexImage2D
// of level 0, what an engine without mipmaps pays), on one context; glFinish so that the software
// renderer's work counts.
//   xvfb-run -a build/bench/texture_upload_bench
#include <GL/glew.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include "Plon/image/Image.h"
#include "Plon/platform/Os.h"
#include "Plon/render/OpenGl.h"
#include "bench_pictures.h"

namespace {

constexpr int kSize = 2048;

const Image& Picture() {
  static const Image image = [] {
    const image_files::Picture photo = bench_pictures::Photo(kSize, kSize);
    return Image(photo.rgba.data(), kSize, kSize, 32);
  }();
  return image;
}

// The context, warmed up by one upload: the driver's first texture of a format costs it a
// one-off that would otherwise land in whichever benchmark runs first.
void OpenContext() {
  static OsWindowData* window = [] {
    Os::Init();
    OsWindowData* data = Os::CreateWindow("texture bench", 0, 0, 64, 64, false, 8, nullptr, false);
    Texture warm_up(const_cast<Image*>(&Picture()));
    warm_up.Upload();
    glFinish();
    return data;
  }();
  benchmark::DoNotOptimize(window);
}

void BM_TextureUpload(benchmark::State& state) {
  OpenContext();
  Texture texture(const_cast<Image*>(&Picture()));
  for (auto _ : state) {
    texture.ReleaseGl();
    texture.Upload();
    glFinish();
  }
}
BENCHMARK(BM_TextureUpload)->Unit(benchmark::kMillisecond);

// What Upload did before: GLU's mipmap loops on the CPU.
void BM_GluBuild2DMipmaps(benchmark::State& state) {
  OpenContext();
  const Image& image = Picture();
  for (auto _ : state) {
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE,
                      image.GetData());
    glFinish();
    glDeleteTextures(1, &id);
  }
}
BENCHMARK(BM_GluBuild2DMipmaps)->Unit(benchmark::kMillisecond);

void BM_BareTexImage(benchmark::State& state) {
  OpenContext();
  const Image& image = Picture();
  for (auto _ : state) {
    GLuint id;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 image.GetData());
    glFinish();
    glDeleteTextures(1, &id);
  }
}
BENCHMARK(BM_BareTexImage)->Unit(benchmark::kMillisecond);

}  // namespace
