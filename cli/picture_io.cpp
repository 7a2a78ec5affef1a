#include "cli/picture_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/qt/picture_files.h"

namespace scintara::fx {

namespace {

[[noreturn]] void RaiseErrno(int error) {
    rt::RaiseBecause(rt::ErrorNumber::PathFileAccessError, std::strerror(error));
}

// All of standard input; raises its read error (a folder, a closed descriptor) with the reason.
std::string ReadStandardInput() {
    std::string bytes;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n == 0) return bytes;
        if (n < 0) {
            if (errno == EINTR) continue;
            RaiseErrno(errno);
        }
        if (bytes.size() + static_cast<std::size_t>(n) > rt::kMaxPictureFileBytes)
            rt::RaiseBecause(rt::ErrorNumber::OutOfMemory, "larger than " + std::to_string(rt::kMaxPictureFileBytes >> 20) + " MiB");
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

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
    if (const rt::PictureFormat* byPath = rt::PictureFormatOfPath(output)) return rt::WritablePictureFormat(byPath->name);
    const std::string extension = std::filesystem::path(output).extension().string();
    return rt::WritablePictureFormat(extension.empty() ? extension : extension.substr(1));
}

rt::Picture ReadInput(const std::string& input, const Options& o) {
    const rt::LoadOptions options{.autoOrient = o.autoOrient, .maxPixels = o.maxPixels};
    if (input != "-") return rt::LoadPictureFileWith(input, options);
    return rt::LoadPictureBytes(ReadStandardInput(), options);
}

void WriteOutput(const rt::Bitmap& image, const std::string& output, const rt::PictureFormat& format,
                 const Options& o) {
    const rt::SaveOptions options = SaveOptionsOf(o, format);
    if (output != "-") return rt::SavePictureFileWith(image, output, options);
    const std::string bytes = rt::EncodePicture(image, format, options);
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    if (!written || std::fflush(stdout) != 0) RaiseErrno(errno != 0 ? errno : EIO);
}

}  // namespace scintara::fx
