/*
 * Reads INPUT and writes OUTPUT by sorting each path into stream or file. Files go to the
 * runtime's load and save functions. A stream is gathered or encoded whole in memory, so the
 * runtime's codecs work on complete bytes. The format from OutputFormat is chosen before
 * WriteOutput and handed to it. Read, write and size failures leave as runtime errors, with the
 * reason in the text.
 */
#include "cli/picture_io.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <unistd.h>

#include "runtime/errors.h"
#include "runtime/qt/picture_files_p.h"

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
            // A signal can interrupt the read before any byte arrives; without the retry that
            // would pass for a failed INPUT.
            if (errno == EINTR) continue;
            RaiseErrno(errno);
        }
        // Checked before the append, so `bytes` never grows past the limit; an input of exactly
        // the limit passes. `n` is positive here, so the cast keeps its value.
        if (bytes.size() + static_cast<std::size_t>(n) > rt::kMaxPictureFileBytes)
            rt::RaiseBecause(rt::ErrorNumber::OutOfMemory, "larger than " + std::to_string(rt::kMaxPictureFileBytes >> 20) + " MiB");
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

rt::SaveOptions SaveOptionsOf(const Options& o, const rt::PictureFormat& format, bool alpha) {
    rt::SaveOptions options;
    options.alpha = alpha;
    options.format = std::string(format.name);
    options.quality = o.quality;
    options.pngCompression = o.pngCompression;
    return options;
}

// "FORMAT:-" (png:-): the format's name before the colon, or empty for anything else.
std::string_view StreamFormatName(std::string_view path) {
    // The size test turns away a bare ":-", so a match has a name: "png:-" gives "png". The result
    // points into `path`, which must outlive it.
    if (path.size() < 3 || !path.ends_with(":-")) return {};
    return path.substr(0, path.size() - 2);
}

}  // namespace

std::vector<std::string> OutputWarnings(const Options& o, const rt::PictureFormat& format) {
    std::vector<std::string> warnings;
    if (o.quality >= 0 && !format.TakesQuality())
        warnings.push_back("--quality applies to JPEG and WebP; " + std::string(format.description) +
                           " is written without it");
    // The compression's default of 1 is also a value a user can give, so a separate flag tells the
    // two apart; quality can use -1 for that.
    if (o.pngCompressionGiven && format.name != "png")
        warnings.push_back("--png-compression applies to PNG; " + std::string(format.description) +
                           " is written without it");
    return warnings;
}

bool IsStandardStream(const std::string& path) { return path == "-" || !StreamFormatName(path).empty(); }

const rt::PictureFormat& OutputFormat(const Options& o, const std::string& output) {
    if (!o.format.empty()) return rt::WritablePictureFormat(o.format);
    if (const std::string_view name = StreamFormatName(output); !name.empty()) return rt::WritablePictureFormat(name);
    if (output == "-") return rt::WritablePictureFormat("ppm");
    if (const rt::PictureFormat* byPath = rt::PictureFormatOfPath(output)) return rt::WritablePictureFormat(byPath->name);
    const std::string extension = std::filesystem::path(output).extension().string();
    // extension() keeps its dot, so "out.xyz" asks for "xyz". An empty extension is passed as it
    // is, because substr(1) on it would throw.
    return rt::WritablePictureFormat(extension.empty() ? extension : extension.substr(1));
}

rt::Picture ReadInput(const std::string& input, const Options& o) {
    const rt::LoadOptions options{.autoOrient = o.autoOrient, .maxPixels = o.maxPixels, .forStore = true};
    if (!IsStandardStream(input)) return rt::LoadPictureFileWith(input, options);
    return rt::LoadPictureBytes(ReadStandardInput(), options);
}

void WriteOutput(const rt::Bitmap& image, const std::string& output, const rt::PictureFormat& format,
                 const Options& o, bool alpha) {
    const rt::SaveOptions options = SaveOptionsOf(o, format, alpha);
    if (!IsStandardStream(output)) return rt::SavePictureFileWith(image, output, options);
    const std::string bytes = rt::EncodePicture(image, format, options);
    // Cleared so that an old error cannot be reported as the reason; if the write fails without
    // setting errno, EIO stands in.
    errno = 0;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size();
    // fwrite may only fill stdio's buffer, so a full disk can show up as late as the flush. After
    // a short write the flush is skipped, which keeps errno.
    if (!written || std::fflush(stdout) != 0) RaiseErrno(errno != 0 ? errno : EIO);
}

}  // namespace scintara::fx
