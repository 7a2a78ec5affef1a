#include "runtime/qt/picture_files.h"

#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>

#include "runtime/errors.h"

namespace scintara::rt {

Picture LoadPictureFile(const std::string& path) {
    const QString file = QString::fromStdString(path);
    if (!QFileInfo(file).isFile()) Raise(ErrorNumber::FileNotFound);
    QImageReader reader(file);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) Raise(ErrorNumber::InvalidPicture);
    image = image.convertToFormat(QImage::Format_ARGB32);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + picture.width, picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
    }
    return picture;
}

void SavePictureFile(const Bitmap& image, const std::string& path) {
    const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                      image.Width() * 4, QImage::Format_RGB32);
    QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
    if (!QImageWriter::supportedImageFormats().contains(suffix.toLatin1())) suffix = "bmp";
    if (view.isNull() || !view.save(QString::fromStdString(path), suffix.toLatin1().constData()))
        Raise(ErrorNumber::PathFileAccessError);
}

}  // namespace scintara::rt
