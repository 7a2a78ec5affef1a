// Every input kept in fuzz/regressions/ (each once found a fault) goes through the same entry
// point as its fuzz target; under the sanitizer build a fault there fails this test.
#include <gtest/gtest.h>

#include <filesystem>

#include "fuzz/fuzz_entries.h"
#include "tests/picture_file_fixtures.h"

namespace scintara::testing {
namespace {

void RunEvery(const char* target, void (*entry)(const std::uint8_t*, std::size_t)) {
    const std::filesystem::path folder = std::filesystem::path(SCINTARA_SOURCE_DIR) / "fuzz" / "regressions" / target;
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    for (const auto& file : std::filesystem::directory_iterator(folder)) {
        if (file.path().filename() == "README.md") continue;
        SCOPED_TRACE(file.path().string());
        const std::string bytes = ReadBytes(file.path().string());
        EXPECT_NO_THROW(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
    }
}

TEST(FuzzRegressions, PictureLoaderInputs) { RunEvery("picture_loader", fuzz::LoadAnyPicture); }
TEST(FuzzRegressions, StatementInputs) { RunEvery("statements", fuzz::ParseAnyScript); }
TEST(FuzzRegressions, BufferEffectInputs) { RunEvery("buffer_effects", fuzz::ApplyAnyEffect); }

}  // namespace
}  // namespace scintara::testing
