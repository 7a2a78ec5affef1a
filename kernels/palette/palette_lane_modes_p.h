// The lane modes (0-9) and Invert for one instruction set: one byte operation with a fixed
// operand on every byte of the pixels. Included by each vector file after <immintrin.h>, over a
// type `Isa` of that file that supplies the vector type V, Set1 (a 32-bit pattern in every
// lane), the five byte operations, and Map (the file's pixel loop with a map of V to V).
#pragma once

#include "kernels/palette/palette_p.h"

namespace scintara::palette {
// Internal to each including file: every copy is built for that file's instruction set.
namespace {

enum class LaneOp { SaturatingAdd, SaturatingSub, WrappingAdd, WrappingSub, Xor };

template <class Isa, LaneOp Op>
struct LaneMap {
    typename Isa::V operand;
    typename Isa::V operator()(typename Isa::V v) const {
        if constexpr (Op == LaneOp::SaturatingAdd) return Isa::AddSaturating(v, operand);
        if constexpr (Op == LaneOp::SaturatingSub) return Isa::SubSaturating(v, operand);
        if constexpr (Op == LaneOp::WrappingAdd) return Isa::AddWrapping(v, operand);
        if constexpr (Op == LaneOp::WrappingSub) return Isa::SubWrapping(v, operand);
        if constexpr (Op == LaneOp::Xor) return Isa::Xor(v, operand);
    }
};

template <class Isa, PalMode Mode, LaneOp Op>
void LaneMode(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    const LaneMap<Isa, Op> op{Isa::Set1(static_cast<int>(LaneOperand(Mode, params.level)))};
    Isa::Map(Mode, pixels, count, params, op);
}

template <class Isa>
void Invert(std::uint8_t* pixels, std::size_t count, const PalParams& params) {
    Isa::Map(PalMode::Invert, pixels, count, params, LaneMap<Isa, LaneOp::Xor>{Isa::Set1(-1)});  // 255 - b
}

// Sets the entries of modes 0-9 and Invert in `modes` (a table's entries, by mode number).
template <class Isa>
void OverrideLaneModes(PalModeFn* modes) {
    const auto set = [modes](PalMode mode, PalModeFn run) { modes[static_cast<std::size_t>(mode)] = run; };
    set(PalMode::AddRed, &LaneMode<Isa, PalMode::AddRed, LaneOp::SaturatingAdd>);
    set(PalMode::SubRed, &LaneMode<Isa, PalMode::SubRed, LaneOp::SaturatingSub>);
    set(PalMode::AddGreen, &LaneMode<Isa, PalMode::AddGreen, LaneOp::SaturatingAdd>);
    set(PalMode::SubGreen, &LaneMode<Isa, PalMode::SubGreen, LaneOp::SaturatingSub>);
    set(PalMode::AddBlue, &LaneMode<Isa, PalMode::AddBlue, LaneOp::SaturatingAdd>);
    set(PalMode::SubBlue, &LaneMode<Isa, PalMode::SubBlue, LaneOp::SaturatingSub>);
    set(PalMode::Brighten, &LaneMode<Isa, PalMode::Brighten, LaneOp::SaturatingAdd>);
    set(PalMode::Darken, &LaneMode<Isa, PalMode::Darken, LaneOp::SaturatingSub>);
    set(PalMode::WrapBrighten, &LaneMode<Isa, PalMode::WrapBrighten, LaneOp::WrappingAdd>);
    set(PalMode::WrapDarken, &LaneMode<Isa, PalMode::WrapDarken, LaneOp::WrappingSub>);
    set(PalMode::Invert, &Invert<Isa>);
}

}  // namespace
}  // namespace scintara::palette
