// The floor of the workloads that any windowed GL program pays: SDL2 opens a 1024 x 768 window
// with a compatibility context, as the host does, and each frame pumps the events, clears and
// swaps, nothing more (the idle-memory workload draws its four pictures too). It speaks the workload games' protocol on standard error ("mark first",
// "mark start", "mark end", "cpu <s>", "value <kB>"), so bench/workloads runs it as a third
// engine beside the host and LÖVE.
//   bare_window 1_startup | 2_empty_frame | 7_idle_memory
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

namespace {

void Say(const char* line) {
  std::fprintf(stderr, "%s\n", line);
  std::fflush(stderr);
}

// A mark and the process's CPU time at it, as bench.lua reports them.
void Mark(const char* what) {
  std::fprintf(stderr, "mark %s\ncpu %.6f\n", what, double(std::clock()) / CLOCKS_PER_SEC);
  std::fflush(stderr);
}

// With BENCH_SMAPS set (bench/memory.sh), the process's memory map goes to that file, as the
// games' Bench.SaveMemoryMap does.
void SaveMemoryMap() {
  if (const char* path = std::getenv("BENCH_SMAPS"))
    std::ofstream(path) << std::ifstream("/proc/self/smaps").rdbuf();
}

long ResidentKb() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return 0;
}

// The idle-memory workload's four 512 x 512 pictures, as the games load them (RGB, level 0),
// each drawn as a 256 x 256 quad; their pixels do not matter to the memory they take.
std::vector<GLuint> MakeTiles() {
  std::vector<unsigned char> rgb(512 * 512 * 3);
  for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<unsigned char>(i * 7 / 3);
  std::vector<GLuint> tiles(4);
  glGenTextures(4, tiles.data());
  for (GLuint tile : tiles) {
    glBindTexture(GL_TEXTURE_2D, tile);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 512, 512, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  }
  return tiles;
}

void DrawTiles(const std::vector<GLuint>& tiles) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(0, 1024, 768, 0, -1, 1);
  glEnable(GL_TEXTURE_2D);
  for (size_t i = 0; i < tiles.size(); ++i) {
    const float x = float(i) * 256, y = 100;
    glBindTexture(GL_TEXTURE_2D, tiles[i]);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(x, y);
    glTexCoord2f(1, 0), glVertex2f(x + 256, y);
    glTexCoord2f(1, 1), glVertex2f(x + 256, y + 256);
    glTexCoord2f(0, 1), glVertex2f(x, y + 256);
    glEnd();
  }
  glDisable(GL_TEXTURE_2D);
}

// One frame: the window's events, a clear, the pictures if any and the swap. False once the
// window is closed.
bool Frame(SDL_Window* window, const std::vector<GLuint>& tiles) {
  SDL_Event event;
  while (SDL_PollEvent(&event))
    if (event.type == SDL_QUIT) return false;
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!tiles.empty()) DrawTiles(tiles);
  SDL_GL_SwapWindow(window);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string workload = argc > 1 ? argv[1] : "";
  if (workload != "1_startup" && workload != "2_empty_frame" && workload != "7_idle_memory") {
    std::fprintf(stderr, "usage: %s 1_startup | 2_empty_frame | 7_idle_memory\n", argv[0]);
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "error %s\n", SDL_GetError());
    return 1;
  }
  // The host's framebuffer: 8 bits a channel with alpha, a 16-bit depth buffer, no stencil.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  for (SDL_GLattr channel : {SDL_GL_RED_SIZE, SDL_GL_GREEN_SIZE, SDL_GL_BLUE_SIZE, SDL_GL_ALPHA_SIZE})
    SDL_GL_SetAttribute(channel, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_Window* window = SDL_CreateWindow("Tol Vane", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        1024, 768, SDL_WINDOW_OPENGL);
  SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
  if (!context) {
    std::fprintf(stderr, "error %s\n", SDL_GetError());
    return 1;
  }
  SDL_GL_SetSwapInterval(0);
  const std::vector<GLuint> tiles = workload == "7_idle_memory" ? MakeTiles() : std::vector<GLuint>();
  int frame = 0;
  while (Frame(window, tiles)) {
    ++frame;
    if (workload == "1_startup") {
      Say("mark first");
      SaveMemoryMap();
      break;
    }
    if (workload == "2_empty_frame") {
      if (frame == 60) Mark("start");
      if (frame == 660) {
        Mark("end");
        break;
      }
    }
    if (workload == "7_idle_memory" && frame == 300) {
      SaveMemoryMap();
      std::fprintf(stderr, "value %ld\n", ResidentKb());
      break;
    }
  }
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
