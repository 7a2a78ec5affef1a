// The CSS colour names against Qt's own table of them (SVG's list: CSS's names but
// rebeccapurple, and "transparent"), an independent list of the same colours.
#include <gtest/gtest.h>

#include <QColor>
#include <QString>

#include "runtime/colour_text_p.h"

namespace scintara::rt {
namespace {

TEST(ColourNames, AgreeWithQtsNamedColours) {
    for (const NamedColour& named : ColourNames()) {
        if (named.name == "rebeccapurple") continue;
        const QColor qt = QColor::fromString(QString::fromLatin1(named.name.data(), static_cast<qsizetype>(named.name.size())));
        ASSERT_TRUE(qt.isValid()) << named.name;
        const std::uint32_t expected = static_cast<std::uint32_t>(qt.red()) | static_cast<std::uint32_t>(qt.green()) << 8 |
                                       static_cast<std::uint32_t>(qt.blue()) << 16;
        EXPECT_EQ(ColourFromText(named.name), expected) << named.name;
    }
    for (const QString& name : QColor::colorNames())
        EXPECT_TRUE(name == "transparent" || ColourFromText(name.toStdString())) << name.toStdString();
}

}  // namespace
}  // namespace scintara::rt
