// INPUT and OUTPUT of scintara-fx: files, or standard input and output for "-".
#pragma once

#include <string>
#include <vector>

#include "cli/options.h"
#include "runtime/bitmap.h"
#include "runtime/picture.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::fx {

// True for "-" and "FORMAT:-" (png:-): standard input or output rather than a file.
bool IsStandardStream(const std::string& path);

// The format OUTPUT is written in: --format, else FORMAT of "FORMAT:-", else OUTPUT's extension,
// else PPM for "-".
// Raises the runtime's error naming the writable formats when there is none.
const rt::PictureFormat& OutputFormat(const Options& o, const std::string& output);

// Warnings for options that `format` does not take (--quality for PNG, --png-compression for
// JPEG), without the "scintara-fx: warning: " prefix.
std::vector<std::string> OutputWarnings(const Options& o, const rt::PictureFormat& format);

// Reads INPUT ("-" or "FORMAT:-": all of standard input, its format sniffed from the bytes), for
// the engine's store (rt::LoadOptions::forStore). Raises the runtime's load errors.
rt::Picture ReadInput(const std::string& input, const Options& o);

// Writes `image` to OUTPUT ("-" or "FORMAT:-": standard output) in `format`, with `alpha` its
// fourth bytes as alpha. Raises Path/File access error when it cannot be written whole.
void WriteOutput(const rt::Bitmap& image, const std::string& output, const rt::PictureFormat& format,
                 const Options& o, bool alpha = false);

}  // namespace scintara::fx
