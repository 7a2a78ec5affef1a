// INPUT and OUTPUT of scintara-fx: files, or standard input and output for "-".
#pragma once

#include <string>

#include "cli/options.h"
#include "runtime/bitmap.h"
#include "runtime/picture.h"
#include "runtime/qt/picture_formats.h"

namespace scintara::fx {

// The format OUTPUT is written in: --format, else OUTPUT's extension, else PPM for "-".
// Raises the runtime's error naming the writable formats when there is none.
const rt::PictureFormat& OutputFormat(const Options& o, const std::string& output);

// Reads INPUT ("-": all of standard input, its format sniffed from the bytes). Raises the
// runtime's load errors.
rt::Picture ReadInput(const std::string& input, const Options& o);

// Writes `image` to OUTPUT ("-": standard output) in `format`. Raises Path/File access error
// when it cannot be written whole.
void WriteOutput(const rt::Bitmap& image, const std::string& output, const rt::PictureFormat& format,
                 const Options& o);

}  // namespace scintara::fx
