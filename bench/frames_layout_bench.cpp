// The frame tree's layout pass over 10,000 frames: once with everything clean (positions only,
// every size cached) and once with one leaf dirtied before each pass. Counts heap allocations
// per pass, which must be zero.
// This file replaces the global allocator to count allocations; GCC cannot see that.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "Plon/frames/LayoutFrames.h"
#include "Plon/frames/PlonFrameBase.h"

namespace {

long gAllocations = 0;

// A leaf of a fixed size.
class Leaf : public PlonFrame {
 protected:
  void RecomputeSize(int rec_width, int rec_height) override {
    width_ = 20;
    height_ = 10;
  }
};

// 100 groups of (padding, a stacking container, 49 padded leaves): 10,001 frames.
struct Tree {
  MultiParentFrame root;
  PlonFrame* some_leaf = nullptr;
  Tree() {
    for (int g = 0; g < 100; ++g) {
      auto* group = new MultiParentFrame;
      for (int i = 0; i < 49; ++i) {
        auto* leaf = new Leaf;
        group->AddChild(new PaddedFrame(leaf, 1, 2, 3, 4));
        if (g == 50 && i == 25) some_leaf = leaf;
      }
      root.AddChild(new PaddedFrame(group, 2, 2, 2, 2));
    }
  }
  void Pass() {
    root.UpdateSize(1024, 768);
    root.SetPosition(0, 0, 0, 0, 1023, 767);
  }
};

void BM_LayoutCleanTree(benchmark::State& state) {
  Tree tree;
  tree.Pass();
  long before = gAllocations;
  for (auto _ : state) tree.Pass();
  state.counters["allocs_per_pass"] =
      static_cast<double>(gAllocations - before) / state.iterations();
  state.counters["frames"] = 10001;
}
BENCHMARK(BM_LayoutCleanTree);

void BM_LayoutOneDirtyLeaf(benchmark::State& state) {
  Tree tree;
  tree.Pass();
  long before = gAllocations;
  for (auto _ : state) {
    tree.some_leaf->DirtySize();
    tree.Pass();
  }
  state.counters["allocs_per_pass"] =
      static_cast<double>(gAllocations - before) / state.iterations();
}
BENCHMARK(BM_LayoutOneDirtyLeaf);

}  // namespace

void* operator new(size_t size) {
  ++gAllocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
