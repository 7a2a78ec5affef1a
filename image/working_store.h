// The store a kernel addresses: copies of W x H pixels one after another, rows bottom-up,
// bytes blue, green, red, spare. It is filled from and emptied into a caller's views.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/image_view.h"
#include "kernels/KernelArgs.h"

namespace scintara::image {

// The kernel's copies: 1 pristine, 2 working, 3 backup.
enum class StoreCopy { Pristine = 1, Working = 2, Backup = 3 };

class WorkingStore {
public:
    // Room for copies 1..lastCopy of a width x height picture, not filled: a kernel reads only
    // the copies loaded into it, so copy 1 of a store for copy 2 or 3 is never touched. The
    // memory comes from, and goes back to, blocks that earlier calls left for later ones.
    WorkingStore(std::int32_t width, std::int32_t height, StoreCopy lastCopy);
    ~WorkingStore();
    WorkingStore(const WorkingStore&) = delete;
    WorkingStore& operator=(const WorkingStore&) = delete;

    // Fills a copy from a view of the same size, converting its rows and bytes.
    void Load(StoreCopy copy, const ConstImageView& view);
    // Writes a copy into a view of the same size, converting its rows and bytes back.
    void Save(StoreCopy copy, const ImageView& view) const;

    // The record for the kernels: Width, Height and Pixels set, everything else zero.
    KernelArgs Args() const;

private:
    std::uint8_t* Copy(StoreCopy copy) const;

    std::int32_t width_;
    std::int32_t height_;
    std::size_t copyBytes_;
    std::size_t blockSize_ = 0;
    std::unique_ptr<std::uint8_t[]> block_;
};

}  // namespace scintara::image
