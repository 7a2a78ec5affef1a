/*
 * Moves pictures between the command line and the runtime, with "-" standing for standard input or
 * output and anything else for a path. OutputFormat is separate from WriteOutput so that a caller
 * can learn of a bad format before reading any picture; WriteOutput takes the chosen format and
 * does not look at the extension. Failures leave as raised runtime errors, not as return values.
 */
#include "cli/picture_io.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>

#include "runtime/errors.h"
#include "runtime/qt/picture_files.h"

namespace scintara::fx {

namespace {

rt::SaveOptions SaveOptionsOf(const Options& o, const rt::PictureFormat& format) {
    rt::SaveOptions options;
    options.format = std::string(format.name);
    options.quality = o.quality;
    options.pngCompression = o.pngCompression;
    return options;
}

}  // namespace

const rt::PictureFormat& OutputFormat(const Options& o, const std::string& output) {
    if (!o.format.empty()) return rt::WritablePictureFormat(o.format);
    if (output == "-") return rt::WritablePictureFormat("ppm");
    // Looked up again by name, so a format that is known but not writable is refused.
    if (const rt::PictureFormat* byPath = rt::PictureFormatOfPath(output)) return rt::WritablePictureFormat(byPath->name);
    const std::string extension = std::filesystem::path(output).extension().string();
    // extension() keeps its dot: "a.xyz" gives ".xyz", looked up as "xyz".
    return rt::WritablePictureFormat(extension.empty() ? extension : extension.substr(1));
}

rt::Picture ReadInput(const std::string& input, const Options& o) {
    const rt::LoadOptions options{.autoOrient = o.autoOrient};
    if (input != "-") return rt::LoadPictureFileWith(input, options);
    std::cin.sync_with_stdio(false);
    const std::string bytes{std::istreambuf_iterator<char>(std::cin), {}};
    if (std::cin.bad()) rt::Raise(rt::ErrorNumber::PathFileAccessError);
    return rt::LoadPictureBytes(bytes, options);
}

void WriteOutput(const rt::Bitmap& image, const std::string& output, const rt::PictureFormat& format,
                 const Options& o) {
    const rt::SaveOptions options = SaveOptionsOf(o, format);
    if (output != "-") return rt::SavePictureFileWith(image, output, options);
    const std::string bytes = rt::EncodePicture(image, format, options);
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    // fwrite may only fill the buffer, so a full disk can first show at the flush.
    if (!written || std::fflush(stdout) != 0) rt::Raise(rt::ErrorNumber::PathFileAccessError);
}

}  // namespace scintara::fx
