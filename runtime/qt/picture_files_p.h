// Picture files: loading any format of the format table (picture_formats_p.h) from a file or
// from bytes, and saving or encoding in a format chosen by name or by the file's extension.
// Through Qt's image codecs (QtGui; no display or application object needed), with Windows
// metafiles through libwmf.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "runtime/bitmap.h"
#include "runtime/picture.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::rt {

// Loads a picture from a file's bytes, its format sniffed from them (the name plays no part).
// A picture with an EXIF orientation is turned upright unless options say otherwise. Raises
// - Invalid picture for empty bytes, bytes of no known format, and a file that is cut short,
//   damaged (JPEG corrupt-data warnings included) or claims more than it holds;
// - Invalid picture "unsupported picture format: NAME" for a format recognised but not read
//   (or whose codec is not installed);
// - Out of memory "picture too large (W x H = P pixels, at most N)" for more than
//   options.maxPixels (kMaxPicturePixels), before any pixels are decoded.
Picture LoadPictureBytes(std::string_view bytes, const LoadOptions& options = {});

// Loads a picture file (see LoadPictureBytes). Raises also File not found for a missing file
// or a folder, Path/File access error for an unreadable one, and Out of memory for a file
// above 1 GiB.
Picture LoadPictureFileWith(const std::string& path, const LoadOptions& options);
// LoadPictureFileWith with the default options (turned upright): what the dialogs load.
Picture LoadPictureFile(const std::string& path);

// The writable format of a name or extension. Raises Invalid procedure call naming the
// writable formats for an unknown or unwritable one.
const PictureFormat& WritablePictureFormat(std::string_view nameOrExtension);

// Encodes an image in a writable format: 24-bit, the spare byte ignored, or with options.alpha
// and a format that keeps alpha, its fourth bytes as alpha. Raises Invalid
// procedure call for a quality outside 0..100 or a PNG level outside 0..9, Path/File access
// error when the codec fails.
std::string EncodePicture(const Bitmap& image, const PictureFormat& format, const SaveOptions& options = {});
// The same through the Qt codec's writer of the format (format.qtName), whatever its encoder.
std::string EncodeWithQtWriter(const Bitmap& image, const PictureFormat& format, const SaveOptions& options);

// Writes an image in options.format, else the format of the path's extension; a path without
// a writable format's extension is an error naming the writable formats. The file is written
// by WriteFileAtomically: a failure leaves any earlier file untouched, a device or FIFO is
// written through, never replaced. Raises Path/File access error when it cannot be written.
void SavePictureFileWith(const Bitmap& image, const std::string& path, const SaveOptions& options);
// SavePictureFileWith with the default options: the format of the path's extension.
void SavePictureFile(const Bitmap& image, const std::string& path);

}  // namespace scintara::rt
