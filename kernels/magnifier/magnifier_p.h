// The magnifier kernel's row-routine paths and working memory; its modes are ZoomMode
// (kernels/modes.h).
#pragma once

#include <cstdint>

#include "kernels/KernelArgs.h"
#include "kernels/canvas_place_p.h"
#include "kernels/cpu_p.h"
#include "kernels/footprints_p.h"
#include "kernels/modes.h"
#include "kernels/picture_view_p.h"

namespace scintara::magnifier {

// Where the kernel's working memory comes from: whole-width passes from the heap, or strips of
// a few hundred columns on the stack (what it falls back to when the heap has none to give).
enum class ZoomMemory { Heap, StackStrips };

// MagnifyKernel with the row routines of `path` (plain ones where the processor lacks it) and
// its memory from `memory`. MagnifyKernel itself takes the best path and the heap.
std::uint32_t MagnifyKernelOn(CpuPath path, const KernelArgs* args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra,
                              ZoomMemory memory = ZoomMemory::Heap);
// The same over views (MagnifyKernelOn with a chosen path and memory).
std::uint32_t MagnifyKernelOn(CpuPath path, const KernelViews& views, const KernelArgs& args, std::uint32_t PosX,
                              std::uint32_t PosY, std::uintptr_t Extra, ZoomMemory memory = ZoomMemory::Heap);

}  // namespace scintara::magnifier
