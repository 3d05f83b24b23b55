// The scripts' sound effects over OpenAL Soft's null output: the cost of opening and closing the
// sound system as start-up and exit do (and the resident memory it holds while open), of one
// PlaySound_Core call from Lua on a cached sample, and of a frame's sound update with 128 channels
// playing.
// Run from anywhere: build/bench/sound_bench (it works in a temporary game directory).
#include <AL/al.h>
#include <benchmark/benchmark.h>
#include <lua.hpp>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Plon/foundation/Base.h"
#include "Plon/sound/Sound.h"
#include "vesk/api/sound_api.h"
#include "vesk/api/sound_api_bind.h"

namespace {

// A 16-bit mono WAV of a 50 ms tone.
std::string ToneWav() {
  const int rate = 22050, frames = rate / 20;
  std::vector<short> pcm(frames);
  for (int i = 0; i < frames; ++i) pcm[i] = short((i % 50 < 25) ? 8000 : -8000);
  auto u32 = [](uint32_t v) { return std::string(reinterpret_cast<char*>(&v), 4); };
  auto u16 = [](uint16_t v) { return std::string(reinterpret_cast<char*>(&v), 2); };
  std::string data(reinterpret_cast<char*>(pcm.data()), pcm.size() * 2);
  return "RIFF" + u32(36 + data.size()) + "WAVEfmt " + u32(16) + u16(1) + u16(1) + u32(rate) +
         u32(rate * 2) + u16(2) + u16(16) + "data" + u32(data.size()) + data;
}

// OpenAL Soft's null output and no log, once per process.
void UseNullOutputQuietly() {
  static const bool done = [] {
    setenv("ALSOFT_DRIVERS", "null", 1);
    SetLogCallback([](std::string_view) {}, false);
    return true;
  }();
  (void)done;
}

// A game directory with data/blip.wav, the sound system and a script state with the API.
struct SoundGame {
  SoundGame() {
    UseNullOutputQuietly();
    char dir[] = "/tmp/sound_bench_XXXXXX";
    if (!mkdtemp(dir) || chdir(dir) != 0) std::abort();
    mkdir("data", 0755);
    std::ofstream("data/blip.wav", std::ios::binary) << ToneWav();
    manager.reset(new SoundManager);
    if (!manager->system()) std::abort();
    L = luaL_newstate();
    luaL_openlibs(L);
    RegisterSoundApi(L);
    luaL_dostring(L, "function play(n) for i = 1, n do PlaySound_Core('blip', 0.5) end end");
    Play(1);  // loads and caches the sample
  }
  ~SoundGame() {
    lua_close(L);
    StopAllSounds();
  }
  void Play(int n) {
    lua_getglobal(L, "play");
    lua_pushinteger(L, n);
    if (lua_pcall(L, 1, 0, 0) != 0) std::abort();
  }
  int Channels() {
    int count = 0;
    manager->system()->GetMasterChannelCount(&count);
    return count;
  }
  std::unique_ptr<SoundManager> manager;
  lua_State* L = nullptr;
};

SoundGame& Game() {
  static SoundGame game;
  return game;
}

// The process's resident memory in kB.
long ResidentKb() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

// The sound system opened and closed again; runs before any other benchmark opens it. Its
// resident memory is what the process's first open added (later ones reuse what the allocator
// kept).
void BM_OpenAndCloseSoundSystem(benchmark::State& state) {
  UseNullOutputQuietly();
  static long first_open_kb = -1;
  for (auto _ : state) {
    const long before_kb = ResidentKb();
    SoundManager manager;
    if (!manager.system()) std::abort();
    if (first_open_kb < 0) first_open_kb = ResidentKb() - before_kb;
  }
  state.counters["resident_kB_while_open"] = double(first_open_kb);
}
BENCHMARK(BM_OpenAndCloseSoundSystem)->Unit(benchmark::kMillisecond);

constexpr int kCallsPerBatch = 16;

// Channels all busy and the played list full: every call tidies 128 entries and steals the
// oldest channel. This is the steady state of a game that starts sounds faster than they end.
void BM_PlaySoundCore_AllChannelsBusy(benchmark::State& state) {
  SoundGame& game = Game();
  game.Play(200);
  for (auto _ : state) game.Play(kCallsPerBatch);
  state.counters["ns_per_call"] = benchmark::Counter(
      double(state.iterations()) * kCallsPerBatch * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["channels"] = game.Channels();
  state.counters["played_list"] = PlayedSoundCount();
}
BENCHMARK(BM_PlaySoundCore_AllChannelsBusy);

// Few sounds in flight: each batch starts from silence.
void BM_PlaySoundCore_FewPlaying(benchmark::State& state) {
  SoundGame& game = Game();
  for (auto _ : state) {
    state.PauseTiming();
    game.manager->StopAll();
    state.ResumeTiming();
    game.Play(kCallsPerBatch);
  }
  state.counters["ns_per_call"] = benchmark::Counter(
      double(state.iterations()) * kCallsPerBatch * 1e-9,
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlaySoundCore_FewPlaying);

// A frame's SoundManager::Think with 128 looping channels; counts OpenAL errors seen.
void BM_Think_128Channels(benchmark::State& state) {
  SoundGame& game = Game();
  game.manager->StopAll();
  std::vector<std::unique_ptr<SoundSource>> sources;
  for (int i = 0; i < 128; ++i) sources.push_back(ControlSound_Core("blip", 0.1f, true));
  alGetError();
  for (auto _ : state) game.manager->Think();
  int stopped = 0;
  for (const auto& source : sources) stopped += source->IsStopped();
  state.counters["channels"] = game.Channels();
  state.counters["stopped"] = stopped;
  state.counters["al_errors"] = alGetError() != AL_NO_ERROR;
  game.manager->StopAll();
}
BENCHMARK(BM_Think_128Channels);

}  // namespace
