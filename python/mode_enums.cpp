/*
 * Builds one Python IntEnum for each mode family from the engine's mode tables, and turns whatever
 * a caller passes as a mode back into its number. AddModeEnums fills the module at import;
 * ModeNumber later resolves names, enum members and plain numbers against the same tables, so both
 * sides agree on the numbers. Names and Elsewhere only word the error messages.
 */
#include "python/mode_enums.h"

#include <cctype>
#include <string_view>

#include "kernels/operations.h"
#include "python/signatures.h"

namespace scintara::python {

namespace {

std::string Upper(std::string_view name) {
    std::string upper(name);
    // The inner cast matters: toupper is undefined for a negative char other than EOF.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

std::string Names(ModeFamily family) {
    std::string names;
    for (const ModeInfo& mode : ModesOf(family)) names += (names.empty() ? "" : ", ") + std::string(mode.name);
    return names;
}

// Looks in the package scintara, not in the module that AddModeEnums filled, so the package has to
// expose the enums under the same names.
py::object EnumOf(ModeFamily family) {
    return py::module_::import("scintara").attr(EnumName(family));
}

// For a mode of another family than `family`, where it lives: "; blur is a pixel mode:
// scintara.pixel(image, "blur") or Engine.ASM_PixelEffects("blur")"; else empty.
std::string Elsewhere(std::string_view name, ModeFamily family) {
    for (const OperationInfo& operation : Operations()) {
        // Operations with flagOf set are passed over, and the first remaining one whose family
        // knows the name is the one suggested.
        if (!operation.family || *operation.family == family || operation.flagOf) continue;
        const std::optional<ModeInfo> mode = FindMode(*operation.family, name);
        if (!mode) continue;
        const std::string word(mode->name);
        return "; " + word + " is a " + std::string(ModeFamilyName(*operation.family)) + " mode: scintara." +
               std::string(operation.name) + "(image, \"" + word + "\") or Engine." + std::string(operation.method) +
               "(\"" + word + "\")";
    }
    return {};
}

}  // namespace

void AddModeEnums(py::module_& module) {
    py::object intEnum = py::module_::import("enum").attr("IntEnum");
    for (ModeFamily family : {ModeFamily::Colour, ModeFamily::Palette, ModeFamily::Pixel}) {
        py::list members;
        for (const ModeInfo& mode : ModesOf(family))
            members.append(py::make_tuple(Upper(mode.name), mode.number));
        // Calling IntEnum with (name, number) pairs creates the class; `module` sets its
        // __module__, which pickle uses to find it again.
        py::object type = intEnum(EnumName(family), members, py::arg("module") = module.attr("__name__"));
        type.attr("__doc__") = "The modes of the family, numbered as the engine's OpCode:\n\n" + ModeList(family, "    ");
        module.attr(EnumName(family)) = type;
    }
}

std::int32_t ModeNumber(ModeFamily family, const py::handle& mode) {
    if (py::isinstance<py::str>(mode)) {
        const auto name = mode.cast<std::string>();
        if (auto found = FindMode(family, name)) return found->number;
        if (const std::string elsewhere = Elsewhere(name, family); !elsewhere.empty())
            throw py::value_error("unknown " + std::string(ModeFamilyName(family)) + " mode '" + name + "'" + elsewhere);
        throw py::value_error("unknown mode '" + name + "'; the modes are " + Names(family));
    }
    py::object enumType = py::module_::import("enum").attr("Enum");
    // Tested before plain numbers, because an IntEnum member is also an int: a pixel mode passed
    // for a palette would otherwise be taken by its number.
    if (py::isinstance(mode, enumType) && !py::isinstance(mode, EnumOf(family))) {
        const std::string member = py::str(mode.get_type().attr("__name__")).cast<std::string>() + "." +
                                   mode.attr("name").cast<std::string>();
        throw py::value_error(member + " is not a " + EnumName(family) +
                              Elsewhere(mode.attr("name").cast<std::string>(), family));
    }
    // bool is a subclass of int in Python, so without the second test True would pass as mode 1.
    if (!py::isinstance<py::int_>(mode) || py::isinstance<py::bool_>(mode))
        throw py::type_error("mode must be a name, a " + std::string(EnumName(family)) + " or a number");
    int overflow = 0;
    // A number beyond 64 bits sets `overflow` and raises nothing, so 2**70 ends in the same
    // ValueError as a small number that is no mode.
    const long long number = PyLong_AsLongLongAndOverflow(mode.ptr(), &overflow);
    if (overflow == 0 && number >= INT32_MIN && number <= INT32_MAX)
        if (auto found = ModeByNumber(family, static_cast<std::int32_t>(number))) return found->number;
    throw py::value_error("mode " + py::str(mode).cast<std::string>() + " out of range; the modes are " +
                          Names(family));
}

}  // namespace scintara::python
