// A stretch of a picture's change held deflated: after minus before byte by byte, each word
// optionally less the one to its left (a rotation's or a scaling's change is smooth), deflated
// at zlib's fastest level. It is for changes that touch most words differently, which runs of
// repeated words hold poorly (a blur, a rotation, noise); every stretch is coded on its own, so
// stretches are made and applied on any thread and give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace scintara::studio {

struct DeflatedChange {
    std::vector<std::uint8_t> bytes;  // raw deflate
    bool fromLeft = false;            // each difference less the one before it

    // The change from `before` to `after` over `count` words, in whichever of the two forms
    // is smaller.
    static DeflatedChange Of(const std::uint32_t* before, const std::uint32_t* after, std::size_t count);

    // Turns `count` words equal to before into after (`forward`) or after into before; `scratch`
    // is reused between calls on one thread. False, and the words left as they are, when the
    // bytes do not inflate to `count` words.
    bool Apply(std::uint32_t* picture, std::size_t count, bool forward, std::vector<std::uint32_t>& scratch) const;
};

}  // namespace scintara::studio
