#include "fuzz/fuzz_entries.h"

#include <string>
#include <string_view>

#include "cli/statement.h"
#include "cli/statements.h"
#include "runtime/errors.h"
#include "runtime/qt/picture_files.h"

namespace scintara::fuzz {

// Tiny files can legally describe pictures of a gigabyte, and the metafile renderer takes
// about a second and a half per million pixels; below this size each input stays quick, and
// the size checks are the same code.
constexpr std::uint64_t kFuzzMaxPixels = 1 << 20;

void LoadAnyPicture(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const bool upright : {true, false}) {
        rt::LoadOptions options;
        options.autoOrient = upright;
        options.maxPixels = kFuzzMaxPixels;
        try {
            rt::LoadPictureBytes(bytes, options);
        } catch (const rt::RuntimeError&) {
            return;  // refused: the same bytes fail the same way either way
        }
    }
}

void ParseAnyScript(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        std::string error;
        if (std::optional<fx::Statement> statement = fx::ParseStatement(line, error)) {
            error = fx::CheckStatement(*statement);
        }
        fx::Literal literal;
        fx::ParseLiteral(line, literal);
        (void)fx::Excerpt(line);
    }
}

}  // namespace scintara::fuzz
