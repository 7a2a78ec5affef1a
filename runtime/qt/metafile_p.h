// Windows metafiles (WMF), which Qt cannot read, rendered through libwmf when the build has it.
#pragma once

#include <cstddef>
#include <cstdint>

#include <QImage>

namespace scintara::rt {

// True when the bytes start like a metafile: the placeable header's key, or a standard
// header (memory or disk metafile, 9-word header, version 1 or 3).
bool LooksLikeMetafile(const std::uint8_t* data, std::size_t size);

// Renders a metafile at the size its header gives at 96 pixels per inch (15 twips per
// pixel); what it draws is scaled to fill that size. Raises Invalid picture for a damaged
// metafile or a build without libwmf, and Out of memory (see CheckPictureSize) before
// rendering when the picture would have more than maxPixels.
QImage RenderMetafile(const std::uint8_t* data, std::size_t size, std::uint64_t maxPixels);

}  // namespace scintara::rt
