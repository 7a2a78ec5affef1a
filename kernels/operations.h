// The effect operations: one entry per effect method of the engine, with each parameter it takes
// described once. The command line (its statements, --list, --help, the manual page and the
// completion), the studio's menus and parameter panel, the Python functions and Engine methods
// and the reference page are all made from these entries.
//
// Two doors run an entry: the engine method on a clsASMpic (engine/operation_call.h) and the
// buffer API's function on a caller's pixels (image/operation_call.h). A parameter says which
// doors take it: the engine's colours are colour values with -1 for the control's background,
// the buffer API's are three channels with black as the default, and only the engine has a
// pristine copy to turn (SourcePic) while only the buffer API seeds its speckles.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kernels/modes.h"

namespace scintara {

// One entry per engine effect method, in menu and help order.
enum class Operation : std::uint8_t {
    ColourEffects,             // ASM_ColorXEffects
    PaletteEffects,            // ASM_PalEffects
    IncrementalPaletteEffects, // ASM_IncrementalPalEffects
    PixelEffects,              // ASM_PixelEffects
    Rotate,                    // ASM_Rotate
    Magnify,                   // ASM_Magnify
};
// The number of operations: one more than the last of them.
inline constexpr std::size_t kOperationCount = static_cast<std::size_t>(Operation::Magnify) + 1;

// What a parameter's value is.
enum class ParameterKind : std::uint8_t {
    Whole,   // a whole number
    Number,  // a number with a fraction
    Flag,    // on or off; the engine's booleans are -1 (true) and 0
    Colour,  // the engine: a colour value 0x00BBGGRR; the buffer API: red, green and blue
    Mode,    // the OpCode: a mode of the operation's family, by number or name
    Point,   // x from the left and y from the top, in pixels; two engine arguments
};

// The doors that take a parameter, as bits.
enum Door : std::uint8_t { kEngineDoor = 1, kBufferDoor = 2, kBothDoors = 3 };

// The modes of a family that read a parameter: bit n stands for mode n.
using ModeSet = std::uint32_t;
inline constexpr ModeSet kEveryMode = ~ModeSet{0};

struct ParameterInfo {
    std::string_view name;   // the engine's name: "Amount"; for a point its x: "centerX"
    std::string_view nameY = {};  // a point's y at the engine: "centerY"; else empty
    std::string_view key;    // the buffer API's and Python's name: "amount", "center"
    ParameterKind kind;
    double minimum, maximum;  // the values the engine takes (for a point, each coordinate)
    double sliderMinimum = 0, sliderMaximum = 0;  // the useful part, which a slider covers
    // The value an omitted argument takes. For a required parameter, the value a front end
    // starts with. A point's default is the picture's middle, a colour's at the buffer door
    // black (and at the engine `fallback`, where -1 is the control's background).
    double fallback = 0;
    // Where a front end that offers the parameter starts it, when not at `fallback`: the
    // studio turns the picture being edited, not the one loaded.
    std::optional<double> start = std::nullopt;
    std::string_view unit = {};         // "degrees", "pixels", ... or empty
    std::string_view description = {};  // one line: what it does
    std::string_view label = {};        // the studio's label, with its & shortcut
    std::string_view whenOn = {};       // what the studio says while a flag is on
    std::uint8_t doors = kBothDoors;
    std::uint8_t required = 0;     // the doors at which it must be given
    ModeSet modes = kEveryMode;    // the modes that read it, in an operation with a family

    constexpr bool At(Door door) const { return (doors & door) != 0; }
    constexpr bool RequiredAt(Door door) const { return (required & door) != 0; }
    constexpr bool ReadBy(std::int32_t mode) const {
        return mode < 0 || mode >= 32 ? modes == kEveryMode : (modes >> mode & 1u) != 0;
    }
};

struct OperationInfo {
    Operation id;
    std::string_view method;  // the engine method: "ASM_PalEffects"
    std::string_view name;    // the short user name, also the Python function's: "palette"
    std::string_view group;   // what --list groups it under, and the studio's menu: "palette"
    std::string_view menu;    // the studio's menu of the group, with its & shortcut: "&Palette"
    // The studio's entry: the submenu of its modes, or the item of an operation without modes.
    std::string_view label;
    std::optional<ModeFamily> family;  // the family whose modes its Mode parameter takes
    std::string_view summary;  // one line
    std::string_view copies;   // which copies of the store it reads and writes
    std::span<const ParameterInfo> parameters;  // in the engine's order
    // The parameters' order at the buffer door, as indices into `parameters` (empty: the same).
    std::span<const std::uint8_t> bufferOrder = {};
    // At the buffer door, an operation that is another's with a flag on: palette(...,
    // incremental=True) runs ASM_IncrementalPalEffects' effect.
    std::optional<Operation> flagOf = std::nullopt;
};

// Every operation, in the order of Operation.
std::span<const OperationInfo> Operations();
const OperationInfo& OperationOf(Operation id);
// The operation whose method or short name is `name` (ignoring case), or null.
const OperationInfo* FindOperation(std::string_view name);

// The most parameters, and engine positions, an operation has (checked with the entries).
inline constexpr std::size_t kMaxParameters = 8;

// The parameters that `door` takes, in that door's order.
struct DoorParameters {
    std::uint8_t count = 0;
    std::array<const ParameterInfo*, kMaxParameters> items{};
    const ParameterInfo* const* begin() const { return items.data(); }
    const ParameterInfo* const* end() const { return items.data() + count; }
};
DoorParameters ParametersAt(const OperationInfo& operation, Door door);

// The engine arguments an operation takes by position: a point takes two.
std::size_t EnginePositions(const OperationInfo& operation);
// The engine position of the argument called `name` (a point's x or y name), or nothing.
std::optional<std::size_t> EnginePosition(const OperationInfo& operation, std::string_view name);
// The arguments that must be given at the engine.
std::size_t RequiredEnginePositions(const OperationInfo& operation);

// The modes of `operation` that read `parameter`, as a short text: "modes 0-10", "mode 9",
// "modes 1, 2, 4, 5", "no mode"; empty when every mode does, or the operation has none.
std::string ModesReading(const OperationInfo& operation, const ParameterInfo& parameter);

// "colour", "palette", "pixel".
std::string_view ModeFamilyName(ModeFamily family);

// "whole number", "number", "flag", "colour", "mode", "point".
std::string_view KindName(ParameterKind kind);

}  // namespace scintara
