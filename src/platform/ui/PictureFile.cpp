#include "platform/ui/PictureFile.h"

#include "platform/os/AppError.h"
#include "platform/os/DataFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

struct Kind {
    const char* extension;
    const char* format; // the image library's name of the kind
    const char* invalid;
};

// Ordered as the kinds are listed to the candidate.
constexpr Kind Kinds[] = {
    {"bmp", "bmp", QT_TRANSLATE_NOOP("PictureFile", "Bitmap image is not valid")},
    {"ico", "ico", QT_TRANSLATE_NOOP("PictureFile", "Icon image is not valid")},
    {"png", "png", QT_TRANSLATE_NOOP("PictureFile", "PNG image is not valid")},
    {"jpg", "jpeg", QT_TRANSLATE_NOOP("PictureFile", "JPEG image is not valid")},
    {"jpeg", "jpeg", QT_TRANSLATE_NOOP("PictureFile", "JPEG image is not valid")},
    {"gif", "gif", QT_TRANSLATE_NOOP("PictureFile", "GIF image is not valid")},
    {"svg", "svg", QT_TRANSLATE_NOOP("PictureFile", "SVG image is not valid")},
};

QString tr(const char* text) {
    return QCoreApplication::translate("PictureFile", text);
}

bool readable(const Kind& kind) {
    return QImageReader::supportedImageFormats().contains(QByteArray(kind.format));
}

const Kind* kindOf(const QString& extension) {
    const QString lower = extension.toLower();
    for (const Kind& kind : Kinds)
        if (lower == QLatin1String(kind.extension))
            return readable(kind) ? &kind : nullptr;
    return nullptr;
}

} // namespace

namespace PictureFile {

QStringList extensions() {
    QStringList result;
    for (const Kind& kind : Kinds)
        if (readable(kind))
            result << QString::fromLatin1(kind.extension);
    return result;
}

qint64 maxPixels() {
    // Four bytes a pixel within the image library's own allocation limit (in megabytes).
    const qint64 limit =
        QImageReader::allocationLimit() > 0 ? QImageReader::allocationLimit() : 256;
    return limit * 1024 * 1024 / 4;
}

QImage load(const QString& fileName) {
    const QFileInfo info(fileName);
    // The candidate reads where the program looked, not only the name the item gives.
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    const Kind* kind = kindOf(info.suffix());
    if (!kind)
        throw AppError(tr("Unknown picture file extension (.%1)").arg(info.suffix()) +
                       QLatin1Char('\r') + shown);

    QFile file(info.absoluteFilePath());
    if (info.isDir() || !file.open(QIODevice::ReadOnly))
        throw AppError(tr("Cannot open file %1").arg(shown));

    // The extension decides the kind, whatever the content looks like.
    QImageReader reader(&file, kind->format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > maxPixels())
        throw AppError(tr("The picture is too large to be shown (%1 x %2 pixels).")
                           .arg(size.width())
                           .arg(size.height()) +
                       QLatin1Char('\r') + shown);
    const QImage image = reader.read();
    if (image.isNull())
        throw AppError(tr(kind->invalid) + QLatin1Char('\r') + shown);
    return image;
}

QPixmap logo() {
    QFile file(QDir(DataFolders::picturesFolder()).filePath(QStringLiteral("tarnwick-logo.bmp")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Named as a bitmap, so the image library reads it itself: guessing the kind would load
    // and ask every image plugin first, which costs the first window its time.
    QImageReader reader(&file, "bmp");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

} // namespace PictureFile
