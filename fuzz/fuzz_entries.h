// The places where outside bytes or numbers enter, as the fuzz targets and the regression test
// call them: a picture file's bytes, a script's text, and the views and parameters of the
// buffer effects.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scintara::fuzz {

// Loads the bytes as a picture file of at most 1 Mpx, once turned upright and once as stored,
// each plainly and for the store, which must give the same picture or the same error. The
// loader's own errors are the expected way to fail; anything else (a crash, a sanitizer report,
// another exception, a store load that differs) is a fault.
void LoadAnyPicture(const std::uint8_t* data, std::size_t size);

// Reads the bytes as a script, one statement per line as scintara-fx reads one: parses each,
// checks it against the statement table, and quotes it as error messages do.
void ParseAnyScript(const std::uint8_t* data, std::size_t size);

// Reads the bytes as one call of the buffer effects: a view (size, pixel format, row order,
// stride, any of them out of range) over a buffer of exactly the bytes it spans, or over a
// small one when the view spans more than memory can hold, and an effect with its
// parameters. A refused call (ImageError) is the expected way to fail; a call that goes on
// with a view beyond memory, that writes a byte between the view's rows, or anything else
// (a crash, a sanitizer report, another exception) is a fault.
void ApplyAnyEffect(const std::uint8_t* data, std::size_t size);

}  // namespace scintara::fuzz
