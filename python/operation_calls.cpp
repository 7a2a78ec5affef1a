/*
 * Connects the table of operations to Python: it converts call arguments, runs the buffer effects
 * and creates the public functions and Engine methods. The generated functions call `_apply`,
 * which checks the image, converts the values through BufferArguments and hands the effect to Run
 * or RunRegion; EngineArguments does the matching conversion for the engine's side. Both
 * converters walk ParametersAt for their door, so the order of the values must follow that list.
 * Conversion finishes before an effect starts, and a warning about a call that changes nothing
 * comes last.
 */
#include "python/operation_calls.h"

#include <pybind11/eval.h>
#include <pybind11/stl.h>

#include <climits>
#include <string>

#include "image/operation_call.h"
#include "kernels/idle_calls_p.h"
#include "python/arguments.h"
#include "python/mode_enums.h"
#include "python/numpy_image.h"
#include "python/regions.h"
#include "python/signatures.h"

namespace scintara::python {

namespace {

// Returns a reference to the entry FindOperation found, and turns a name it does not know into
// ValueError, so callers need no null test.
const OperationInfo& Named(const std::string& name) {
    const OperationInfo* operation = FindOperation(name);
    if (operation == nullptr) throw py::value_error("no operation '" + name + "'");
    return *operation;
}

// A whole number: TypeError for what is none, OverflowError outside 64 bits.
long long Whole(const py::handle& value, std::string_view name) {
    // Anything with __index__ passes, numpy integers included, while 2.0 is refused and not
    // rounded. A bool is an int to Python and passes as 0 or 1.
    if (!py::isinstance<py::int_>(value) && !py::hasattr(value, "__index__"))
        throw py::type_error(std::string(name) + " must be a whole number");
    int overflow = 0;
    const long long number = PyLong_AsLongLongAndOverflow(value.attr("__index__")().ptr(), &overflow);
    // The sign of `overflow` tells the direction, but either way the number does not fit 64 bits;
    // `number` is meaningless then and must not be returned.
    if (overflow != 0) RaiseOverflow(std::string(name) + " " + py::repr(value).cast<std::string>() + " out of range");
    return number;
}

// A whole number of 32 bits, as the engine's OpCodes are.
std::int32_t Whole32(const py::handle& value, std::string_view name) {
    const long long number = Whole(value, name);
    // Narrowing comes only after this test, so 2**31 raises OverflowError and does not wrap to a
    // negative number.
    if (number < INT32_MIN || number > INT32_MAX)
        RaiseOverflow(std::string(name) + " " + py::repr(value).cast<std::string>() + " outside 32 bits");
    return static_cast<std::int32_t>(number);
}

double Real(const py::handle& value, std::string_view name) {
    // py::float_ would parse text, turning "3" into 3.0. A str has no __float__, so this test
    // keeps it out.
    if (!py::isinstance<py::float_>(value) && !py::isinstance<py::int_>(value) && !py::hasattr(value, "__float__"))
        throw py::type_error(std::string(name) + " must be a number");
    return py::float_(py::reinterpret_borrow<py::object>(value)).cast<double>();
}

bool Truth(const py::handle& value) { return PyObject_IsTrue(value.ptr()) == 1; }

std::optional<image::Point> PointOf(const py::handle& value, std::string_view name) {
    if (value.is_none()) return std::nullopt;
    // Text is a sequence too, and "12" has length 2, so it is excluded before the length is looked
    // at. A list or a numpy array of two numbers passes.
    if (py::isinstance<py::str>(value) || !PySequence_Check(value.ptr()) || py::len(value) != 2)
        throw py::type_error(std::string(name) + " must be (x, y)");
    const py::sequence xy = py::reinterpret_borrow<py::sequence>(value);
    return image::Point{static_cast<float>(Real(xy[0], name)), static_cast<float>(Real(xy[1], name))};
}

// Adds exactly one argument for each buffer parameter, in table order, and `_apply` relies on that
// when it walks the two side by side. `values` must hold an entry for each of these parameters; a
// point is a single (x, y) entry here, unlike in EngineArguments.
std::vector<image::OperationArgument> BufferArguments(const OperationInfo& operation, const py::tuple& values,
                                                      ChannelOrder order) {
    std::vector<image::OperationArgument> arguments;
    std::size_t i = 0;
    for (const ParameterInfo* p : ParametersAt(operation, kBufferDoor)) {
        const py::handle value = values[i++];
        const std::string key(p->key);
        switch (p->kind) {
            case ParameterKind::Mode: arguments.emplace_back(double(ModeNumber(*operation.family, value))); break;
            case ParameterKind::Whole: arguments.emplace_back(static_cast<double>(Whole(value, key))); break;
            case ParameterKind::Number: arguments.emplace_back(Real(value, key)); break;
            case ParameterKind::Flag: arguments.emplace_back(Truth(value) ? 1.0 : 0.0); break;
            case ParameterKind::Colour: arguments.emplace_back(ColourArgument(py::reinterpret_borrow<py::object>(value), order, key.c_str())); break;
            case ParameterKind::Point:
                // None still adds an empty argument, so that the ones after it keep their
                // positions.
                if (const std::optional<image::Point> point = PointOf(value, key)) arguments.emplace_back(*point);
                else arguments.emplace_back();
                break;
        }
    }
    return arguments;
}

// `doors` is a set of bits, so a parameter offered at both gives ["engine", "buffer"] and one
// offered at neither gives an empty list.
py::list Doors(std::uint8_t doors) {
    py::list list;
    if (doors & kEngineDoor) list.append("engine");
    if (doors & kBufferDoor) list.append("buffer");
    return list;
}

// Drops each '&' from a label, so "&Blur" reads "Blur"; a doubled "&&" vanishes as well.
std::string Plain(std::string_view label) {
    std::string text;
    for (const char c : label)
        if (c != '&') text += c;
    return text;
}

py::dict ParameterDict(const OperationInfo& operation, const ParameterInfo& p) {
    py::dict d;
    d["name"] = std::string(p.name);
    // The key is left out, not set to None, when there is no second name, so readers have to test
    // for it.
    if (!p.nameY.empty()) d["name_y"] = std::string(p.nameY);
    d["key"] = std::string(p.key);
    d["kind"] = std::string(KindName(p.kind));
    d["minimum"] = p.minimum;
    d["maximum"] = p.maximum;
    d["slider"] = py::list(py::make_tuple(p.sliderMinimum, p.sliderMaximum));
    d["default"] = p.fallback;
    // `start` is optional: None means that the table gives none, which differs from a start of
    // 0.0.
    d["start"] = p.start ? py::object(py::float_(*p.start)) : py::object(py::none());
    d["unit"] = std::string(p.unit);
    d["description"] = std::string(p.description);
    d["label"] = Plain(p.label);
    d["doors"] = Doors(p.doors);
    d["required"] = Doors(p.required);
    // A list holds the numbers of the modes that use the parameter and may be empty; None says
    // that the operation has no modes at all.
    if (operation.family) {
        py::list readers;
        for (const ModeInfo& mode : ModesOf(*operation.family))
            if (p.ReadBy(mode.number)) readers.append(mode.number);
        d["read_by"] = readers;
    } else {
        d["read_by"] = py::none();
    }
    return d;
}

py::list OperationDicts() {
    py::list list;
    for (const OperationInfo& operation : Operations()) {
        py::dict d;
        d["method"] = std::string(operation.method);
        d["name"] = std::string(operation.name);
        d["group"] = std::string(operation.group);
        d["label"] = Plain(operation.label);
        d["summary"] = std::string(operation.summary);
        d["copies"] = std::string(operation.copies);
        // Holds the name of the operation that this one is a flag of, or None for one that stands
        // alone.
        d["flag_of"] = operation.flagOf ? py::object(py::str(std::string(OperationOf(*operation.flagOf).name)))
                                        : py::object(py::none());
        py::list modes;
        if (operation.family) {
            d["family"] = std::string(ModeFamilyName(*operation.family));
            for (const ModeInfo& mode : ModesOf(*operation.family)) {
                py::dict m;
                m["number"] = mode.number;
                m["name"] = std::string(mode.name);
                m["summary"] = std::string(mode.summary);
                modes.append(m);
            }
        } else {
            d["family"] = py::none();
        }
        // Set for operations without a family too, as an empty list, so a reader can loop over it
        // without testing `family`.
        d["modes"] = modes;
        py::list parameters;
        for (const ParameterInfo& p : operation.parameters) parameters.append(ParameterDict(operation, p));
        d["parameters"] = parameters;
        list.append(d);
    }
    return list;
}

}  // namespace

void WarnIfItChangesNothing(const OperationInfo& operation, std::optional<std::int32_t> mode,
                            std::optional<std::int32_t> amount) {
    // Without a family or a known mode there is nothing to judge, so the call stays silent.
    if (!operation.family || !mode) return;
    const std::string why = WhyItChangesNothing(*operation.family, *mode, amount);
    // At the caller of the function or method, which is two frames up from here.
    if (!why.empty() && PyErr_WarnEx(PyExc_UserWarning, why.c_str(), 2) != 0) throw py::error_already_set();
}

// Picks the mode and the amount out of engine arguments laid out as EngineArguments returns them,
// then leaves the decision to the overload above. An amount the caller omitted counts as 1, and an
// omitted mode means no warning.
void WarnIfItChangesNothing(const OperationInfo& operation, std::span<const std::optional<rt::Value>> arguments) {
    std::optional<std::int32_t> mode, amount = 1;
    std::size_t position = 0;
    for (const ParameterInfo* p : ParametersAt(operation, kEngineDoor)) {
        // `at` is fixed before `position` moves, because a point takes two places. With a point
        // first and a mode second, the point starts at 0 and the mode is found at 2. Advancing
        // ahead of the `continue` keeps the count right for omitted arguments.
        const std::size_t at = position;
        position += p->kind == ParameterKind::Point ? 2 : 1;
        if (at >= arguments.size() || !arguments[at]) continue;
        if (p->kind == ParameterKind::Mode) mode = rt::CLng(arguments[at]->ToNumber());
        if (p->name == "Amount") amount = rt::CLng(arguments[at]->ToNumber());
    }
    WarnIfItChangesNothing(operation, mode, amount);
}

// Converts the values for the engine's side, one for one: an omitted value becomes an empty
// optional and is not dropped, since the position tells which parameter it belongs to. A point
// arrives as two separate values, x and then y, and leaves as two.
std::vector<std::optional<rt::Value>> EngineArguments(const OperationInfo& operation, const py::tuple& values,
                                                      ChannelOrder order) {
    std::vector<std::optional<rt::Value>> arguments;
    std::size_t i = 0;
    for (const ParameterInfo* p : ParametersAt(operation, kEngineDoor)) {
        const std::string name(p->name);
        if (p->kind == ParameterKind::Point) {
            // Each axis may be None on its own, and an error names the axis concerned, not the
            // point.
            for (const std::string_view axis : {p->name, p->nameY}) {
                const py::handle value = values[i++];
                if (value.is_none()) arguments.emplace_back();
                else arguments.emplace_back(rt::Value(Real(value, axis)));
            }
            continue;
        }
        const py::handle value = values[i++];
        // Only an optional parameter may be left out. None for a required one goes on to the
        // conversion, where Whole, Real and ModeNumber refuse it with TypeError.
        if (value.is_none() && !p->RequiredAt(kEngineDoor)) {
            arguments.emplace_back();
            continue;
        }
        double number = 0;
        switch (p->kind) {
            // Enum members are ints too, so they are steered to ModeNumber, which refuses a member
            // of another family. A bool is not an Enum and passes as 0 or 1 here, whereas
            // ModeNumber would refuse it.
            case ParameterKind::Mode:
                // Any 32-bit number is an OpCode: the kernels leave the picture alone for one that is no mode.
                if (py::isinstance<py::int_>(value) && !py::isinstance(value, py::module_::import("enum").attr("Enum")))
                    number = static_cast<double>(Whole32(value, name));
                else
                    number = ModeNumber(*operation.family, value);
                break;
            case ParameterKind::Whole:
                // The comparison runs on doubles because the table's limits are doubles; the
                // message turns them into ints so that it reads 0..255 and not 0.0..255.0.
                number = static_cast<double>(Whole(value, name));
                if (number < p->minimum || number > p->maximum)
                    RaiseOverflow(name + " " + py::repr(value).cast<std::string>() + " outside " +
                                  py::repr(py::int_(static_cast<long long>(p->minimum))).cast<std::string>() + ".." +
                                  py::repr(py::int_(static_cast<long long>(p->maximum))).cast<std::string>());
                break;
            case ParameterKind::Colour:
                number = ColourValueArgument(py::reinterpret_borrow<py::object>(value), order, name.c_str());
                break;
            case ParameterKind::Flag: number = Truth(value) ? rt::kTrue : rt::kFalse; break;
            case ParameterKind::Number: number = Real(value, name); break;
            // Points were dealt with above and never get here.
            case ParameterKind::Point: break;
        }
        arguments.emplace_back(rt::Value(number));
    }
    return arguments;
}

void AddOperations(py::module_& module, py::object engine) {
    module.def(
        "_apply",
        [](const std::string& name, const py::object& value, const py::tuple& values, const py::object& order,
           const py::object& alphaFlag, const py::object& out, const py::object& region, const py::object& canvas,
           const py::object& sourceOrigin) {
            // From here to the choice of `kind`, the inputs are checked and converted without
            // touching the pixels, so a bad argument raises while `out` is still as it was.
            const OperationInfo& operation = Named(name);
            const py::array image = CheckImage(value, "image");
            const ChannelOrder channels = ParseOrder(order);
            const bool alpha = FlagArgument(alphaFlag, "alpha");
            const std::vector<image::OperationArgument> arguments = BufferArguments(operation, values, channels);
            const image::PixelFormat format = FormatOf(image, channels, alpha);
            std::optional<std::int32_t> mode, amount;
            // `i` has to advance for each parameter, also for those skipped because their argument
            // holds no number; otherwise a later Mode or Amount would be read from the wrong
            // place.
            std::size_t i = 0;
            for (const ParameterInfo* p : ParametersAt(operation, kBufferDoor)) {
                const double* number = std::get_if<double>(&arguments[i++]);
                if (number == nullptr) continue;
                if (p->kind == ParameterKind::Mode) mode = static_cast<std::int32_t>(*number);
                if (p->name == "Amount") amount = static_cast<std::int32_t>(*number);
            }
            // Run uses this to decide whether the target must start as a copy of the image. A new
            // operation falls into OnTarget, so one that reads neighbouring pixels or covers the
            // whole target needs its own entry here.
            const EffectKind kind = operation.id == Operation::PixelEffects                                ? EffectKind::FromSource
                                    : operation.id == Operation::Rotate || operation.id == Operation::Magnify ? EffectKind::Covering
                                                                                                            : EffectKind::OnTarget;
            // A call for a region returns from inside this block: it goes through RunRegion with a
            // Placement and does not use `kind`.
            if (const std::optional<RegionRequest> request = RegionArguments(image, region, canvas, sourceOrigin)) {
                py::array part = RunRegion(image, *request, out, format,
                                           [&](image::ConstImageView s, image::ImageView t, const image::Placement& p) {
                                               image::Apply(s, t, p, operation.id, arguments);
                                           });
                // An operation without an Amount is judged as if it were 1, the same default the
                // engine overload uses.
                WarnIfItChangesNothing(operation, mode, amount.value_or(1));
                return part;
            }
            // Run calls the lambda twice, first on a single trial pixel and then on the picture
            // with the GIL released. It must therefore not touch Python objects, and `arguments`
            // holds values that are already converted.
            py::array result = Run(image, out, format, kind,
                                   [&](image::ConstImageView source, image::ImageView target, image::Untouched untouched) {
                                       image::Apply(source, target, operation.id, arguments, untouched);
                                   });
            // Warning after the run means that a refused call raises its own error and no warning.
            // If a filter makes the warning an error, `out` has been written by then.
            WarnIfItChangesNothing(operation, mode, amount.value_or(1));
            return result;
        },
        py::arg("name"), py::arg("image"), py::arg("values"), py::arg("order"), py::arg("alpha"), py::arg("out"),
        py::arg("region") = py::none(), py::arg("canvas") = py::none(), py::arg("source_origin") = py::none(),
        "Runs the operation called `name` on an image, or on one region of a larger picture; the\n"
        "module's functions call it.");
    module.def(
        "footprint",
        [module](const py::object& function, const py::object& region, const py::object& canvas, const py::kwargs& params) {
            // The function's parameters as a call would bind them, its defaults filled in.
            const std::string name = py::hasattr(function, "__name__") ? function.attr("__name__").cast<std::string>() : "";
            const OperationInfo* operation = FindOperation(name);
            // The name alone is not enough: the object must be the very function this module holds
            // under that name, so a user's own function called "blur" is refused.
            if (operation == nullptr || operation->flagOf || !py::hasattr(module, name.c_str()) ||
                !py::object(module.attr(name.c_str())).is(function))
                throw py::value_error("footprint takes one of scintara's effect functions, not " + py::repr(function).cast<std::string>());
            // bind_partial is used because no image is given here, which a full bind would report
            // as missing. A keyword the function does not have still raises TypeError.
            py::object bound = py::module_::import("inspect").attr("signature")(function).attr("bind_partial")(**params);
            bound.attr("apply_defaults")();
            const py::dict given = bound.attr("arguments");
            py::list values;
            for (const ParameterInfo* p : ParametersAt(*operation, kBufferDoor)) {
                const py::str key(std::string(p->key));
                // apply_defaults fills in only parameters that have a default, so one that is
                // absent now is required and was not given.
                if (!given.contains(key)) throw py::value_error(name + "'s footprint needs its " + std::string(p->key) + "= parameter");
                values.append(given[key]);
            }
            // Colours are read as RGB, whatever `order` the keywords contain.
            const std::vector<image::OperationArgument> arguments =
                BufferArguments(*operation, py::tuple(values), ChannelOrder::Rgb);
            const image::Rect r = image::Footprint(CanvasArgument(canvas), RectArgument(region), operation->id, arguments);
            return py::make_tuple(r.x, r.y, r.width, r.height);
        },
        py::arg("function"), py::arg("region"), py::arg("canvas"),
        "The source rectangle (x, y, w, h) that function(image, region=region, canvas=canvas, **params)\n"
        "reads, clipped to the canvas; w and h are 0 when it reads nothing.\n\n"
        "Arguments:\n"
        "    function: one of the effect functions; params: its parameters by name.\n"
        "    region: (x, y, w, h), the rectangle of the result wanted.\n"
        "    canvas: (W, H), the whole picture's size, up to 2**31 - 1 a side.\n");
    module.def("operations", &OperationDicts,
               "Every operation of the engine as a dict: its method, name, group, family, summary, the copies\n"
               "it reads and writes, its modes (number, name, summary) and its parameters (name, key, kind,\n"
               "minimum, maximum, slider, default, unit, description, label, doors, required, read_by), as\n"
               "scintara-fx --list --json prints them.");

    // The generated source runs in a dict of its own that holds `_apply`, so `_apply` must be
    // registered before this point. The functions keep this dict as their globals and find
    // `_apply` there when called.
    py::dict scope;
    scope["_apply"] = module.attr("_apply");
    py::exec(DefinitionsSource(), scope);
    // Only the operations listed by FunctionOperations become module functions, found in the scope
    // under their name. The methods below cover all operations and are found under `method`.
    for (const OperationInfo* operation : FunctionOperations()) {
        py::object function = scope[py::str(std::string(operation->name))];
        function.attr("__module__") = "scintara";  // the package's, as help names it
        function.attr("__doc__") = FunctionDoc(*operation);
        module.attr(py::str(std::string(operation->name))) = function;
    }
    for (const OperationInfo& operation : Operations()) {
        const std::string method(operation.method);
        py::object function = scope[py::str(method)];
        function.attr("__module__") = "scintara";
        // A function defined at the top level of the source has its bare name here; the prefix
        // makes help and tracebacks show it as a member of Engine.
        function.attr("__qualname__") = "Engine." + method;
        function.attr("__doc__") = MethodDoc(operation);
        // A Python function set on the class binds like any method, so calls through an instance
        // pass the engine as the first argument.
        py::setattr(engine, method.c_str(), function);
    }
}

}  // namespace scintara::python
