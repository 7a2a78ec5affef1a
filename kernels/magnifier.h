// The magnifier kernel's modes and its row-routine paths.
#pragma once

#include <cstdint>

#include "kernels/KernelArgs.h"

namespace scintara {

// The kernel's Mode word: the nearest source pixel, or bilinear interpolation between four.
enum class ZoomMode : std::int32_t { NearestZoom = 0, SmoothZoom = 1 };

// The row routines the kernel can run on: plain C++, or AVX2 where the processor has it.
// Every path gives the same bytes.
enum class ZoomPath { Plain, Avx2 };

// True when `path` can run on this processor.
bool ZoomPathAvailable(ZoomPath path);

// Where the kernel's working memory comes from: whole-width passes from the heap, or strips of
// a few hundred columns on the stack (what it falls back to when the heap has none to give).
enum class ZoomMemory { Heap, StackStrips };

// MagnifyKernel with its row routines forced to `path` (which must be available) and its
// memory to `memory`. MagnifyKernel itself takes the fastest available path and the heap.
std::uint32_t MagnifyKernelOn(ZoomPath path, const KernelArgs* args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra,
                              ZoomMemory memory = ZoomMemory::Heap);

}  // namespace scintara
