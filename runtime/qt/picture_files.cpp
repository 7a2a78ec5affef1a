#include "runtime/qt/picture_files.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QSaveFile>

#include "runtime/errors.h"
#include "runtime/qt/metafile.h"
#include "runtime/qt/picture_completeness.h"

namespace scintara::rt {

namespace {

// Larger than any picture the engine can hold could be stored (32-bit pixels plus headers).
constexpr qint64 kMaxFileBytes = 1LL << 30;

bool TooLarge(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 &&
           static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > kMaxPicturePixels;
}

Picture PictureFromImage(QImage image) {
    if (TooLarge(image.width(), image.height())) Raise(ErrorNumber::OutOfMemory);
    image = image.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull()) Raise(ErrorNumber::OutOfMemory);
    Picture picture;
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image.constScanLine(y));
        std::copy(row, row + picture.width,
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width);
    }
    return picture;
}

Picture DecodeWithQt(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();  // from the header, before any pixels are decoded
    if (TooLarge(size.width(), size.height())) Raise(ErrorNumber::OutOfMemory);
    const QImage image = reader.read();
    if (image.isNull()) Raise(ErrorNumber::InvalidPicture);
    return PictureFromImage(image);
}

}  // namespace

Picture LoadPictureFile(const std::string& path) {
    QFile file(QString::fromStdString(path));
    if (!QFileInfo(file).isFile()) Raise(ErrorNumber::FileNotFound);
    if (!file.open(QIODevice::ReadOnly)) Raise(ErrorNumber::PathFileAccessError);
    if (file.size() > kMaxFileBytes) Raise(ErrorNumber::OutOfMemory);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) Raise(ErrorNumber::PathFileAccessError);
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
    const auto size = static_cast<std::size_t>(bytes.size());
    if (size == 0 || !PictureDataComplete(data, size)) Raise(ErrorNumber::InvalidPicture);
    if (LooksLikeMetafile(data, size))
        return PictureFromImage(RenderMetafile(data, size, kMaxPicturePixels));
    return DecodeWithQt(bytes);
}

void SavePictureFile(const Bitmap& image, const std::string& path) {
    const QImage view(reinterpret_cast<const uchar*>(image.Data()), image.Width(), image.Height(),
                      image.Width() * 4, QImage::Format_RGB32);
    if (view.isNull()) Raise(ErrorNumber::PathFileAccessError);
    const QString target = QString::fromStdString(path);
    QByteArray format = QFileInfo(target).suffix().toLower().toLatin1();
    if (!QImageWriter::supportedImageFormats().contains(format)) format = "bmp";
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly)) Raise(ErrorNumber::PathFileAccessError);
    QImageWriter writer(&file, format);
    // Check the flush too: a buffered write that fails while closing is not reported
    // by commit() and would leave a truncated file in place of the old one.
    if (!writer.write(view) || !file.flush()) {
        file.cancelWriting();
        Raise(ErrorNumber::PathFileAccessError);
    }
    if (!file.commit()) Raise(ErrorNumber::PathFileAccessError);
}

}  // namespace scintara::rt
