#include "runtime/atomic_file.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace scintara::rt {

namespace {

namespace fs = std::filesystem;

// Writes every byte and closes; false on any error, the close's included (a buffered write
// can fail only there).
bool WriteAndClose(std::FILE* file, std::span<const std::uint8_t> bytes) {
    const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    const bool flushed = std::fflush(file) == 0;
    return (std::fclose(file) == 0) && written && flushed;
}

bool WriteThrough(const fs::path& path, std::span<const std::uint8_t> bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    return file != nullptr && WriteAndClose(file, bytes);
}

// Creates a new file beside `target` ("x": never one that exists); null when none can be made.
std::FILE* CreateTemporary(const fs::path& target, fs::path& name) {
    std::random_device seed;
    std::mt19937_64 random(seed());
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = target;
        name += ".tmp" + std::to_string(random() % 1000000000);
        if (std::FILE* file = std::fopen(name.c_str(), "wbx")) return file;
    }
    return nullptr;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes) {
    std::error_code ec;
    fs::path target = path;
    if (fs::is_symlink(fs::symlink_status(target, ec))) target = fs::weakly_canonical(target, ec);
    if (ec && ec != std::errc::no_such_file_or_directory) return false;
    const fs::file_status status = fs::status(target, ec);
    const bool exists = fs::exists(status);
    if (exists && !fs::is_regular_file(status)) return WriteThrough(target, bytes);

    fs::path temporary;
    std::FILE* file = CreateTemporary(target, temporary);
    if (file == nullptr) return false;
    bool ok = WriteAndClose(file, bytes);
    std::error_code ignored;  // a file that keeps default permissions is still written
    if (ok && exists) fs::permissions(temporary, status.permissions(), ignored);
    if (ok) fs::rename(temporary, target, ec);
    if (!ok || ec) {
        fs::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace scintara::rt
