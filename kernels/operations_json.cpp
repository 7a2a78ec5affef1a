/*
 * Builds JSON text by string concatenation from the operation registry, with no JSON library.
 * OperationsJson walks the registry and nests the helpers: OperationJson writes an operation, and
 * Parameter each of its parameters, with text going through Quoted and fractions through Number.
 * BufferOrdersJson is separate and gives bare indices, which only make sense against the parameter
 * order that OperationsJson writes. Nothing is kept between calls.
 */
#include "kernels/operations_json_p.h"

#include <cstdio>

#include "kernels/operations.h"

namespace scintara {

namespace {

// Bytes from 0x80 up pass through unchanged, so the output has the encoding of the input.
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') out += '\\', out += c;
        else if (c == '\n') out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", c);
            out += escape;
        } else out += c;
    }
    return out + "\"";
}

// A label without its & shortcut.
std::string Plain(std::string_view label) {
    std::string text;
    for (const char c : label)
        if (c != '&') text += c;
    return text;
}

// Seventeen significant digits let a reader recover the exact double; whole values stay short, so
// 255 prints as 255, while 0.1 prints as 0.10000000000000001.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// A mask of 0 gives an empty array, as for a parameter that no door requires.
std::string Doors(std::uint8_t doors) {
    std::string list = "[";
    if (doors & kEngineDoor) list += "\"engine\"";
    if (doors & kBufferDoor) list += std::string(list.size() > 1 ? ", " : "") + "\"buffer\"";
    return list + "]";
}

std::string Parameter(const OperationInfo& operation, const ParameterInfo& p) {
    std::string json = "{\"name\": " + Quoted(p.name);
    if (!p.nameY.empty()) json += ", \"name_y\": " + Quoted(p.nameY);
    json += ", \"key\": " + Quoted(p.key) + ", \"kind\": " + Quoted(KindName(p.kind)) +
            ", \"minimum\": " + Number(p.minimum) + ", \"maximum\": " + Number(p.maximum) +
            ", \"slider\": [" + Number(p.sliderMinimum) + ", " + Number(p.sliderMaximum) + "]" +
            ", \"default\": " + Number(p.fallback) + ", \"start\": " + (p.start ? Number(*p.start) : "null") + ", \"unit\": " + Quoted(p.unit) +
            ", \"description\": " + Quoted(p.description) + ", \"label\": " + Quoted(Plain(p.label)) +
            ", \"doors\": " + Doors(p.doors) + ", \"required\": " + Doors(p.required) + ", \"read_by\": ";
    // Null means the operation has no mode family; an empty array would mean that no mode reads
    // the parameter.
    if (!operation.family) return json + "null}";
    std::string readers = "[";
    for (const ModeInfo& mode : ModesOf(*operation.family))
        if (p.ReadBy(mode.number)) readers += (readers.size() > 1 ? ", " : "") + std::to_string(mode.number);
    return json + readers + "]}";
}

std::string OperationJson(const OperationInfo& operation) {
    std::string json = "    {\"method\": " + Quoted(operation.method) + ", \"name\": " + Quoted(operation.name) +
                       ", \"group\": " + Quoted(operation.group) + ", \"label\": " + Quoted(Plain(operation.label)) +
                       ", \"summary\": " + Quoted(operation.summary) + ", \"copies\": " + Quoted(operation.copies) +
                       ",\n     \"flag_of\": " +
                       (operation.flagOf ? Quoted(OperationOf(*operation.flagOf).name) : std::string("null")) +
                       ", \"family\": ";
    if (operation.family) {
        const ModeFamily family = *operation.family;
        json += Quoted(ModeFamilyName(family));
        json += ", \"modes\": [";
        bool first = true;
        for (const ModeInfo& mode : ModesOf(family)) {
            json += std::string(first ? "\n" : ",\n") + "       {\"number\": " + std::to_string(mode.number) +
                    ", \"name\": " + Quoted(mode.name) + ", \"summary\": " + Quoted(mode.summary) + "}";
            first = false;
        }
        json += "]";
    } else {
        json += "null, \"modes\": []";
    }
    json += ",\n     \"parameters\": [";
    bool first = true;
    for (const ParameterInfo& parameter : operation.parameters) {
        json += std::string(first ? "\n" : ",\n") + "       " + Parameter(operation, parameter);
        first = false;
    }
    return json + "]}";
}

}  // namespace

std::string OperationsJson(std::string_view group) {
    std::string json = "{\"operations\": [";
    bool first = true;
    for (const OperationInfo& operation : Operations()) {
        // A group that matches nothing still yields a valid document with an empty array.
        if (!group.empty() && !SameModeName(group, operation.group)) continue;
        json += std::string(first ? "\n" : ",\n") + OperationJson(operation);
        first = false;
    }
    return json + "\n]}\n";
}

std::string BufferOrdersJson() {
    std::string out = "[";
    for (const OperationInfo& operation : Operations()) {
        out += out.size() > 1 ? ",[" : "[";
        std::string indices;
        // The subtraction turns a pointer into an index, so ParametersAt must point into this
        // operation's own parameters; a door taking the third and then the first gives [2,0].
        for (const ParameterInfo* parameter : ParametersAt(operation, kBufferDoor))
            indices += (indices.empty() ? "" : ",") + std::to_string(parameter - operation.parameters.data());
        out += indices + "]";
    }
    return out + "]";
}

}  // namespace scintara
