// The two places where outside bytes enter, as the fuzz targets and the regression test call
// them: a picture file's bytes, and a script's text.
#pragma once

#include <cstddef>
#include <cstdint>

namespace scintara::fuzz {

// Loads the bytes as a picture file of at most 1 Mpx, once turned upright and once as stored.
// The loader's own
// errors are the expected way to fail; anything else (a crash, a sanitizer report, another
// exception) is a fault.
void LoadAnyPicture(const std::uint8_t* data, std::size_t size);

// Reads the bytes as a script, one statement per line as scintara-fx reads one: parses each,
// checks it against the statement table, and quotes it as error messages do.
void ParseAnyScript(const std::uint8_t* data, std::size_t size);

}  // namespace scintara::fuzz
