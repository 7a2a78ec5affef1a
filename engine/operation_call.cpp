/*
 * Turns a list of optional values into a typed call of one engine method. Invoke uses the
 * operation's number to pick a function from kInvokers and hands it a Positions, which answers
 * each numeric read with the caller's value or the registry's default, converted to the type asked
 * for. The function then calls the method, so errors in the numbers converted here surface before
 * the method starts.
 */
#include "engine/operation_call.h"

#include <array>

#include "engine/clsASMpic.h"

namespace scintara {

namespace {

// An operation's arguments by engine position, with the registry's defaults for those left out.
class Positions {
public:
    Positions(Operation operation, std::span<const std::optional<rt::Value>> arguments)
        : arguments_(arguments) {
        std::size_t position = 0;
        for (const ParameterInfo* parameter : ParametersAt(OperationOf(operation), kEngineDoor)) {
            fallbacks_[position++] = parameter->fallback;
            // A point fills two slots with the same default, which keeps later parameters aligned:
            // for ASM_Magnify the centre takes 1 and 2, so AntiAlias is read at 3.
            if (parameter->kind == ParameterKind::Point) fallbacks_[position++] = parameter->fallback;
        }
    }

    bool Has(std::size_t i) const { return i < arguments_.size() && arguments_[i].has_value(); }
    double Number(std::size_t i) const { return Has(i) ? arguments_[i]->ToNumber() : fallbacks_[i]; }
    std::int16_t Int16(std::size_t i) const { return rt::CInt(Number(i)); }
    std::int32_t Int32(std::size_t i) const { return rt::CLng(Number(i)); }
    float Float(std::size_t i) const { return rt::CSng(Number(i)); }
    // Leaves a missing value empty instead of using fallbacks_, so the method applies its own
    // default, such as 1 for Amount in ASM_ColorXEffects.
    std::optional<std::int16_t> OptionalInt16(std::size_t i) const {
        return Has(i) ? std::optional<std::int16_t>(Int16(i)) : std::nullopt;
    }
    std::optional<rt::Value> Value(std::size_t i) const { return Has(i) ? arguments_[i] : std::nullopt; }

private:
    std::span<const std::optional<rt::Value>> arguments_;
    std::array<double, kMaxParameters> fallbacks_{};
};

using Invoker = void (*)(clsASMpic&, const Positions&);

// One invoker per operation, in the order of Operation. Each converts its arguments from the
// first to the last, so the first that does not fit is the one reported.
constexpr Invoker kInvokers[] = {
    [](clsASMpic& e, const Positions& a) {
        // Locals fix the conversion order, since C++ leaves open the order in which call arguments
        // are evaluated; at most one converting read stays inside the call itself.
        const std::int32_t opCode = a.Int32(0), colorX = a.Int32(1);
        e.ASM_ColorXEffects(opCode, colorX, a.OptionalInt16(2), a.Value(3), a.Value(4));
    },
    [](clsASMpic& e, const Positions& a) {
        const std::int32_t opCode = a.Int32(0);
        const std::int16_t amount = a.Int16(1);
        e.ASM_PalEffects(opCode, amount, a.Int32(2));
    },
    [](clsASMpic& e, const Positions& a) {
        const std::int32_t opCode = a.Int32(0);
        e.ASM_IncrementalPalEffects(opCode, a.Int16(1));
    },
    [](clsASMpic& e, const Positions& a) {
        const std::int32_t opCode = a.Int32(0);
        const std::int16_t amount = a.Int16(1);
        e.ASM_PixelEffects(opCode, amount, a.Int32(2));
    },
    [](clsASMpic& e, const Positions& a) {
        const std::int16_t angle = a.Int16(0), antiAlias = a.Int16(1), sourcePic = a.Int16(2);
        const std::int32_t colorX = a.Int32(3);
        e.ASM_Rotate(angle, antiAlias, sourcePic, colorX, a.Value(4), a.Value(5));
    },
    [](clsASMpic& e, const Positions& a) {
        const float factor = a.Float(0);
        const std::int16_t antiAlias = a.Int16(3);
        const std::int32_t colorX = a.Int32(4);
        e.ASM_Magnify(factor, a.Value(1), a.Value(2), antiAlias, colorX);
    },
};
static_assert(std::size(kInvokers) == kOperationCount, "one invoker per operation");

}  // namespace

void Invoke(clsASMpic& engine, Operation operation, std::span<const std::optional<rt::Value>> arguments) {
    // operation must number an entry of kInvokers, as its value is the index.
    kInvokers[static_cast<std::size_t>(operation)](engine, Positions(operation, arguments));
}

}  // namespace scintara
