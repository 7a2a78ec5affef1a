// The desktop entry of Scintara Studio: it offers the studio for every picture format the
// program reads, by the MIME types of the format table, and names the icon it installs.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/studio_window.h"
#include "runtime/qt/picture_formats_p.h"

namespace scintara::studio {
namespace {

std::string Entry(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
    return {};
}

TEST(StudioDesktopEntry, ListsTheMimeTypeOfEveryReadableFormatAndAnIcon) {
    std::ifstream file(std::string(SCINTARA_SOURCE_DIR) + "/app/scintara-studio.desktop");
    ASSERT_TRUE(file) << "no desktop entry";
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());

    std::set<std::string> listed;
    std::istringstream types(Entry(text, "MimeType"));
    for (std::string type; std::getline(types, type, ';');) listed.insert(type);
    std::set<std::string> readable;
    for (const rt::PictureFormat& format : rt::PictureFormats())
        if (format.decode != nullptr) readable.insert(std::string(format.mimeType));
    EXPECT_EQ(listed, readable);

    EXPECT_EQ(Entry(text, "Icon"), "scintara-studio");
    EXPECT_EQ(Entry(text, "Exec"), "scintara --studio %f");
}

}  // namespace
}  // namespace scintara::studio
