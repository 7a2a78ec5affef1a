/*
 * Renders the operation registry as Python text: parameter lists, defaults, annotations,
 * docstrings and the source of the wrappers. FunctionParameters and MethodParameters turn an
 * operation's registry entries into PythonParameter lists, with Default, Annotation and Doc each
 * choosing their text by the parameter's kind and by the door, buffer for module functions and
 * engine for methods. ParameterList, the docstring builders and DefinitionsSource work from those
 * lists or the same entries, so a change in the registry reaches signature, help and call
 * together. Nothing is cached: each call builds its result anew.
 */
#include "python/signatures.h"

#include <cstdio>
#include <sstream>

namespace scintara::python {

namespace {

// The longest line Wrapped builds by joining words; a single word longer than the room left after
// the indent still goes out whole.
constexpr std::size_t kDocWidth = 92;

// `text` as docstring lines: the first after `lead`, the rest indented by `indent`.
std::string Wrapped(const std::string& lead, const std::string& text, const std::string& indent) {
    // Text is split at any whitespace, so line breaks and double spaces in it vanish. With no
    // words the result is just `lead` and a newline.
    std::string out, line = lead;
    std::istringstream words(text);
    for (std::string word; words >> word;) {
        // The 1 counts the space before the word. The first test keeps a line that holds only the
        // indent from being broken off, which would put a blank line before an overlong word.
        if (line.size() > indent.size() && line.size() + 1 + word.size() > kDocWidth) {
            out += line + "\n";
            line = indent;
        } else if (!line.empty() && line.back() != ' ') {
            // A lead or indent already ends in a space, so one is added only between words.
            line += ' ';
        }
        line += word;
    }
    return out + line + "\n";
}

// Ten significant digits without trailing zeros: 255 gives "255", 0.5 gives "0.5" and 2147483647
// still prints in full, while 10000000000 turns into "1e+10". Default relies on this form to tell
// whole values from fractions.
std::string Number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

// Both ends are part of the range, as in "0..255".
std::string Range(const ParameterInfo& p) { return Number(p.minimum) + ".." + Number(p.maximum); }

// The three forms a mode may be given in: enum member, name or number. The operation must have a
// family, since it is dereferenced unchecked; the Mode case of Form has the same precondition.
std::string ModeAnnotation(const OperationInfo& operation) {
    return "Union[" + std::string(EnumName(*operation.family)) + ", str, int]";
}

// What a parameter's docstring says after its description: its form and default at `door`.
std::string Form(const OperationInfo& operation, const ParameterInfo& p, Door door) {
    const bool required = p.RequiredAt(door);
    switch (p.kind) {
        case ParameterKind::Mode:
            // This text brings its own full stop, which is why Doc adds none for a Mode.
            return "a " + std::string(EnumName(*operation.family)) + ", its name or its number (help(scintara." +
                   EnumName(*operation.family) + ") lists them).";
        case ParameterKind::Whole:
            return "a whole number " + Range(p) + (required ? "" : ", default " + Number(p.fallback));
        case ParameterKind::Number:
            return "a number" + (p.unit.empty() ? "" : " of " + std::string(p.unit)) +
                   (required ? "" : ", default " + Number(p.fallback));
        case ParameterKind::Flag: return std::string("True or False, default ") + (p.fallback != 0 ? "True" : "False");
        case ParameterKind::Colour:
            // The colour forms are explained once, in the module's help.
            if (door == kBufferDoor) return "a colour, default black";
            // A negative fallback is no colour value but stands for the control's background, so
            // it is spelled out instead of printed as a bare number.
            return std::string("a colour") +
                   (required ? "" : p.fallback < 0 ? ", default -1: the control's background" : ", default " + Number(p.fallback));
        case ParameterKind::Point:
            if (door == kBufferDoor) return "(x, y) in pixels from the top-left corner, default the middle";
            return "in pixels from the left and from the top, default the middle";
    }
    return {};
}

// Joins description, form and reading modes into one entry, for example "name: description; a
// whole number 0..255, default 0 (read by ...)." The name is passed in because the buffer door
// uses the key, the engine door the engine's name, and a point there two names at once.
std::string Doc(const OperationInfo& operation, const ParameterInfo& p, Door door, const std::string& name) {
    std::string text = std::string(p.description) + "; " + Form(operation, p, door);
    if (const std::string readers = ModesReading(operation, p); !readers.empty())
        text.append(" (read by ").append(readers).append(")");
    if (p.kind != ParameterKind::Mode) text += ".";
    return Wrapped("    " + name + ": ", text, "        ");
}

// The default as Python source. An empty string means required, and ParameterList then writes no
// "=", so an optional parameter must never come out empty here.
std::string Default(const ParameterInfo& p, Door door) {
    if (p.RequiredAt(door)) return {};
    switch (p.kind) {
        case ParameterKind::Flag: return p.fallback != 0 ? "True" : "False";
        // None lets a function tell an omitted colour from one given, while the engine door shows
        // the registry's own number.
        case ParameterKind::Colour: return door == kBufferDoor ? "None" : Number(p.fallback);
        case ParameterKind::Point: return "None";
        // A float parameter gets a float literal: 1 becomes "1.0", whereas "0.5" and "1e+10"
        // already read as floats and stay as they are.
        case ParameterKind::Number: return Number(p.fallback).find_first_of(".e") == std::string::npos
                                               ? Number(p.fallback) + ".0"
                                               : Number(p.fallback);
        // Mode and Whole defaults are plain integers.
        default: return Number(p.fallback);
    }
}

// Has to agree with Default: wherever that yields None, the type here must be Optional, or the
// stubs would contradict their own defaults.
std::string Annotation(const OperationInfo& operation, const ParameterInfo& p, Door door) {
    const bool optional = !p.RequiredAt(door);
    switch (p.kind) {
        case ParameterKind::Mode: return ModeAnnotation(operation);
        case ParameterKind::Whole: return "int";
        case ParameterKind::Number: return "float";
        case ParameterKind::Flag: return "bool";
        case ParameterKind::Colour: return door == kBufferDoor ? "Optional[Colour]" : "Colour";
        case ParameterKind::Point: return optional ? "Optional[Centre]" : "Centre";
    }
    return {};
}

// The operations that run as `operation` with a flag on.
std::vector<const OperationInfo*> FlagsOf(const OperationInfo& operation) {
    // The pointers refer to the registry's entries, not to copies, so Operations() must range over
    // storage that outlives this call. An operation that is no flag has an empty flagOf, which
    // equals no id.
    std::vector<const OperationInfo*> flags;
    for (const OperationInfo& other : Operations())
        if (other.flagOf == operation.id) flags.push_back(&other);
    return flags;
}

// Changes only a leading ASCII letter, whatever the locale; empty text and text starting with a
// digit or a capital come back as they were.
std::string Capitalised(std::string_view text) {
    std::string out(text);
    if (!out.empty() && out[0] >= 'a' && out[0] <= 'z') out[0] = static_cast<char>(out[0] - 'a' + 'A');
    return out;
}

}  // namespace

const char* EnumName(ModeFamily family) {
    switch (family) {
        case ModeFamily::Colour: return "ColourMode";
        case ModeFamily::Palette: return "PaletteMode";
        case ModeFamily::Pixel: return "PixelMode";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// Every line ends in a newline, the last included, so the list can be followed directly by more
// text.
std::string ModeList(ModeFamily family, const std::string& indent) {
    std::string list;
    for (const ModeInfo& mode : ModesOf(family))
        list += indent + std::string(mode.name) + " (" + std::to_string(mode.number) + "): " +
                std::string(mode.summary) + "\n";
    return list;
}

// An operation that is another's flag gets no function here; it is reached through the keyword
// FunctionParameters adds to that other one. It still has an Engine method of its own.
std::vector<const OperationInfo*> FunctionOperations() {
    std::vector<const OperationInfo*> operations;
    for (const OperationInfo& operation : Operations())
        if (!operation.flagOf) operations.push_back(&operation);
    return operations;
}

// The order of this list is the order of the Python signature. Positional parameters come first
// and keyword-only ones last, because ParameterList writes a single "*" before the first
// keyword-only one. Among the positional ones the registry must put required before defaulted, or
// Python rejects the generated def.
std::vector<PythonParameter> FunctionParameters(const OperationInfo& operation) {
    std::vector<PythonParameter> parameters = {
        {.name = "image", .annotation = "Image",
         .doc = "    image: a uint8 array of shape (H, W, 3) or (H, W, 4), in any strides.\n"}};
    for (const ParameterInfo* p : ParametersAt(operation, kBufferDoor))
        parameters.push_back({.name = std::string(p->key), .annotation = Annotation(operation, *p, kBufferDoor),
                              .fallback = Default(*p, kBufferDoor),
                              .doc = Doc(operation, *p, kBufferDoor, std::string(p->key))});
    // Each flag is named after the operation it switches to. DefinitionsSource tests that same
    // name to pick what runs.
    for (const OperationInfo* flag : FlagsOf(operation))
        parameters.push_back(
            {.name = std::string(flag->name), .annotation = "bool", .fallback = "False", .keywordOnly = true,
             .doc = Wrapped("    " + std::string(flag->name) + ": ",
                            "run " + std::string(flag->method) + " instead: " + std::string(flag->summary) + ".",
                            "        ")});
    // The keywords every function takes: one line names them, the module's help explains them.
    parameters.push_back({.name = "order", .annotation = "Order", .fallback = "\"rgb\"", .keywordOnly = true,
                          .doc = "    order, alpha, out, region, canvas, source_origin: see KEYWORDS in help(scintara).\n"});
    // No doc from here on: the line given with `order` already covers these names.
    // DefinitionsSource writes the same names out in its _apply call, so a keyword renamed or
    // added here has to change there too.
    parameters.push_back({.name = "alpha", .annotation = "bool", .fallback = "True", .keywordOnly = true});
    parameters.push_back({.name = "out", .annotation = "Optional[Image]", .fallback = "None", .keywordOnly = true});
    parameters.push_back({.name = "region", .annotation = "Optional[Tuple[int, int, int, int]]", .fallback = "None",
                          .keywordOnly = true});
    parameters.push_back({.name = "canvas", .annotation = "Optional[Tuple[int, int]]", .fallback = "None", .keywordOnly = true});
    parameters.push_back({.name = "source_origin", .annotation = "Optional[Tuple[int, int]]", .fallback = "None",
                          .keywordOnly = true});
    return parameters;
}

std::vector<PythonParameter> MethodParameters(const OperationInfo& operation) {
    std::vector<PythonParameter> parameters;
    // Names come from `name` here and from `key` in FunctionParameters, so the same parameter may
    // be spelled differently in a method and in a function.
    for (const ParameterInfo* p : ParametersAt(operation, kEngineDoor)) {
        if (p->kind != ParameterKind::Point) {
            parameters.push_back({.name = std::string(p->name), .annotation = Annotation(operation, *p, kEngineDoor),
                                  .fallback = Default(*p, kEngineDoor),
                                  .doc = Doc(operation, *p, kEngineDoor, std::string(p->name))});
            continue;
        }
        // A point becomes two parameters, x then y, where the function takes one pair. The first
        // one's doc names both, so the second carries none and the docstring has one entry for the
        // two.
        const std::string names = std::string(p->name) + ", " + std::string(p->nameY);
        parameters.push_back({.name = std::string(p->name), .annotation = "Optional[float]", .fallback = "None",
                              .doc = Doc(operation, *p, kEngineDoor, names)});
        parameters.push_back({.name = std::string(p->nameY), .annotation = "Optional[float]", .fallback = "None"});
    }
    return parameters;
}

// Spacing follows Python style: "a=1" bare, "a: int = 1" annotated.
std::string ParameterList(const std::vector<PythonParameter>& parameters, bool annotated) {
    std::string list;
    bool starred = false;
    for (const PythonParameter& p : parameters) {
        if (!list.empty()) list += ", ";
        // After "*" Python treats every later parameter as keyword-only, so a positional one
        // placed behind a keyword-only one would silently change its meaning.
        if (p.keywordOnly && !starred) {
            list += "*, ";
            starred = true;
        }
        list += p.name;
        if (annotated) list += ": " + p.annotation;
        if (!p.fallback.empty()) list += (annotated ? " = " : "=") + p.fallback;
    }
    return list;
}

std::string FunctionDoc(const OperationInfo& operation) {
    std::string doc = Capitalised(operation.summary) + ", as " + std::string(operation.method) + ".\n\nArguments:\n";
    // Parameters with an empty doc add nothing here, which is how one line can speak for several
    // keywords.
    for (const PythonParameter& p : FunctionParameters(operation)) doc += p.doc;
    return doc;
}

// Refers the reader to the module function where possible instead of repeating its text. For a
// flag operation that is the function of the operation it belongs to, as it has none itself.
std::string MethodDoc(const OperationInfo& operation) {
    // The parameters the module function shares are named once, beside that function's names,
    // whose docstring explains them; a parameter of the engine alone is explained here.
    const OperationInfo& function = operation.flagOf ? OperationOf(*operation.flagOf) : operation;
    std::string names, keys, own;
    for (const ParameterInfo* p : ParametersAt(operation, kEngineDoor)) {
        // A parameter the buffer door lacks has no counterpart to point to. Its full entry is
        // collected in `own` and goes after the shared line.
        if (!p->At(kBufferDoor)) {
            own += Doc(operation, *p, kEngineDoor, std::string(p->name));
            continue;
        }
        // The two lists run in step but may differ in length: a point adds two engine names and a
        // single key.
        names.append(names.empty() ? "" : ", ").append(p->name);
        if (!p->nameY.empty()) names.append(", ").append(p->nameY);
        keys.append(keys.empty() ? "" : ", ").append(p->key);
    }
    std::string doc = Capitalised(operation.summary) + "; " + std::string(operation.copies) + ".\n\nArguments:\n";
    if (!names.empty())
        doc += Wrapped("    " + names + ": ", "as " + std::string(function.name) + "()'s " + keys + ".", "        ");
    return doc + own;
}

std::string ModuleDoc() {
    std::string doc =
        "The Scintara picture effects on numpy arrays.\n\n"
        "Functions, each on a uint8 array of shape (H, W, 3) or (H, W, 4), RGB (or order=\"bgr\"), giving\n"
        "a new array (or writing into out=) with the same bytes as the engine's effect methods:\n";
    for (const OperationInfo* operation : FunctionOperations()) {
        std::vector<PythonParameter> positional;
        // Keyword-only parameters, flags included, would swamp the listing, so each function is
        // shown with its positional ones alone.
        for (const PythonParameter& p : FunctionParameters(*operation))
            if (!p.keywordOnly) positional.push_back(p);
        doc.append("    ").append(operation->name).append("(").append(ParameterList(positional, false)).append(")\n");
        doc.append("        ").append(operation->summary).append("\n");
    }
    // This part is fixed text, not drawn from the registry, so a change to the shared keywords or
    // the accepted colour forms must be made here by hand. The KEYWORDS heading has to stay,
    // because every function's docstring sends the reader to it.
    return doc + "    set_threads(n), get_threads()\n        the threads one call may split over\n"
                 "    set_max_pixels(n), get_max_pixels()\n        the largest image taken, in pixels\n"
                 "    footprint(function, region, canvas, **params)\n        the source rectangle a region reads\n"
                 "    operations()\n        every operation with its parameters and modes\n"
                 "Engine(image) is the engine itself, with its three copies and one-level undo. Every call\n"
                 "releases the GIL while its kernel runs.\n\n"
                 "KEYWORDS every function takes:\n"
                 "    order: \"rgb\" (the default) or \"bgr\", the order of the channels in the array and in colours.\n"
                 "    alpha: True (the default): a 4th channel is alpha, kept, moved with the pixels or mixed as\n"
                 "        the colours are; False: it is the engine's spare byte.\n"
                 "    out: an array of the image's shape and dtype to write the result into (it may be the\n"
                 "        image itself), instead of a new one.\n"
                 "    region: (x, y, w, h) of the canvas's result to give; the image holds its footprint.\n"
                 "    canvas: (W, H), the whole picture's size (default: the image's).\n"
                 "    source_origin: (x, y), where the image lies in the canvas (default (0, 0)).\n"
                 "Each returns the result, a new array or out, and raises ValueError for a bad shape, dtype,\n"
                 "mode or colour, OverflowError for a number outside the range the engine accepts.\n\n"
                 "A mode is a name (\"invert\"), a member of ColourMode, PaletteMode or PixelMode, or its number;\n"
                 "a colour is (r, g, b) 0..255 in the array's order, a name (\"red\"), \"#ff0000\", \"#f00\",\n"
                 "\"rgb(255, 0, 0)\" or the engine's number 0x00BBGGRR (0x0000FF is red).\n";
}

std::string DefinitionsSource() {
    std::string source;
    for (const OperationInfo* operation : FunctionOperations()) {
        // The name of the operation to run: this one's, or that of a flag given.
        std::string name;
        // Builds a chained Python conditional. With flags a and b on operation c it reads "a" if a
        // else "b" if b else "c", so when several flags are true the first in registry order wins.
        for (const OperationInfo* flag : FlagsOf(*operation))
            name.append("\"").append(flag->name).append("\" if ").append(flag->name).append(" else ");
        name.append("\"").append(operation->name).append("\"");
        std::string arguments;
        // Values travel by position, without their names, so the tuple must keep the order of
        // ParametersAt. The comma after each one makes a single argument "(x, )" a real tuple, and
        // no arguments give the valid "()". The same tuple is passed whichever flag is chosen.
        for (const ParameterInfo* p : ParametersAt(*operation, kBufferDoor)) arguments.append(p->key).append(", ");
        source.append("def ").append(operation->name).append("(");
        source.append(ParameterList(FunctionParameters(*operation), false)).append("):\n");
        source.append("    return _apply(").append(name).append(", image, (").append(arguments)
            .append("), order, alpha, out, region, canvas, source_origin)\n\n");
    }
    // Unlike the functions above, methods are written for every operation, flags included.
    for (const OperationInfo& operation : Operations()) {
        const std::vector<PythonParameter> parameters = MethodParameters(operation);
        std::string arguments;
        for (const PythonParameter& p : parameters) arguments.append(p.name).append(", ");
        source.append("def ").append(operation.method).append("(self");
        // Without parameters the comma is left out as well, giving "(self)".
        if (!parameters.empty()) source.append(", ").append(ParameterList(parameters, false));
        // There is no return in the generated body, so an Engine method gives None, whereas a
        // function returns what _apply gives.
        source.append("):\n    self._invoke(\"").append(operation.method).append("\", (").append(arguments).append("))\n\n");
    }
    return source;
}

}  // namespace scintara::python
