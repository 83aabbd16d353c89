// SPDX-License-Identifier: MIT
// Replaces the global allocation functions with counting ones on top of malloc.
#include "find/HeapCounter.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace k7q::bench {
namespace {

std::atomic<std::size_t> inUse{0};
std::atomic<std::size_t> peak{0};

void* Allocate(std::size_t size) {
  // malloc(0) may answer null, but operator new must give a real block for size 0.
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  // Counts what malloc really set aside, so Release can subtract the same figure from the pointer
  // alone.
  const std::size_t now = inUse += malloc_usable_size(block);
  std::size_t seen = peak.load();
  // A failed exchange reloads `seen`, so the loop ends once `peak` holds `now` or another thread's
  // higher total.
  while (now > seen && !peak.compare_exchange_weak(seen, now)) {
  }
  return block;
}

void Release(void* block) {
  if (block == nullptr) return;
  inUse -= malloc_usable_size(block);
  std::free(block);
}

}  // namespace

std::size_t HeapInUse() { return inUse.load(); }
std::size_t HeapPeak() { return peak.load(); }
void ResetHeapPeak() { peak = inUse.load(); }

}  // namespace k7q::bench

void* operator new(std::size_t size) { return k7q::bench::Allocate(size); }
void* operator new[](std::size_t size) { return k7q::bench::Allocate(size); }
void operator delete(void* block) noexcept { k7q::bench::Release(block); }
void operator delete[](void* block) noexcept { k7q::bench::Release(block); }
// The size passed in is not needed, as Release asks malloc for it.
void operator delete(void* block, std::size_t) noexcept { k7q::bench::Release(block); }
void operator delete[](void* block, std::size_t) noexcept { k7q::bench::Release(block); }
