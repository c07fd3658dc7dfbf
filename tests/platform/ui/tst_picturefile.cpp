// Reading exhibit pictures: the kinds accepted and the errors the candidate reads.

#include "platform/ui/PictureFile.h"
#include "support/ErrorOf.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

// Fills a plain image of the given size and encodes it in memory in the named format; the default
// 12 x 7 is the size loads_data expects for these rows.
QByteArray encoded(const char* format, QSize size = QSize(12, 7)) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A 1 x 1 GIF: the image library reads the kind but cannot write it.
QByteArray tinyGif() {
    static const unsigned char gif[] = {
        'G',  'I',  'F',  '8',  '9',  'a',  0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xff, 0xff,
        0xff, 0x00, 0x00, 0x00, 0x21, 0xf9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2c, 0x00, 0x00,
        0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3b};
    // sizeof gives the full array length; the bytes are not a terminated string.
    return QByteArray(reinterpret_cast<const char*>(gif), sizeof gif);
}

// A bitmap header that promises far more pixels than any screen holds, and no pixels.
QByteArray hugeBitmapHeader() {
    // Keeps the first 54 bytes of a real bitmap, which are its headers, so no pixel rows follow.
    QByteArray bytes = encoded("bmp").left(54);
    // Offsets 18 and 22 hold the width and height; refuses_data expects the message to report them
    // back as 12000 x 9000.
    qToLittleEndian<qint32>(12000, bytes.data() + 18);
    qToLittleEndian<qint32>(9000, bytes.data() + 22);
    return bytes;
}

} // namespace

class PictureFileTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the full path. qFatal aborts the run, because this helper cannot fail a test the way
    // a QVERIFY in a slot does.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture");
        return file.fileName();
    }
    // Error messages show the path with native separators, so expected texts are built the same
    // way.
    QString shown(const QString& name) { return QDir::toNativeSeparators(m_dir.filePath(name)); }
    QString error(const QString& name) {
        // Returns the error text errorOf takes from the failing load.
        return errorOf([&] { PictureFile::load(name); });
    }

private slots:
    void loads_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QSize>("size");
        QTest::newRow("bmp") << "a.bmp" << encoded("bmp") << QSize(12, 7);
        // Upper and mixed case names still load, because the suffix is matched without regard to
        // case.
        QTest::newRow("BMP in capitals") << "B.BMP" << encoded("bmp") << QSize(12, 7);
        QTest::newRow("ico, mixed case") << "c.Ico" << encoded("ico", {32, 32}) << QSize(32, 32);
        QTest::newRow("png") << "d.png" << encoded("png") << QSize(12, 7);
        QTest::newRow("jpg") << "e.jpg" << encoded("jpeg") << QSize(12, 7);
        QTest::newRow("jpeg") << "f.JPEG" << encoded("jpeg") << QSize(12, 7);
        QTest::newRow("gif") << "g.gif" << tinyGif() << QSize(1, 1);
        QTest::newRow("svg") << "h.svg"
                             << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='40' "
                                           "height='30'><rect width='40' height='30' "
                                           "fill='red'/></svg>")
                             << QSize(40, 30);
    }
    void loads() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QSize, size);
        const QString file = write(name, bytes);
        // The lowercased suffix is what extensions() is checked against, so "c.Ico" looks up
        // "ico".
        const QString extension = QFileInfo(name).suffix().toLower();
        // An svg, for example, is refused here if the platform's image library has no reader for
        // it.
        if (!PictureFile::extensions().contains(extension)) {
            // A kind the platform's image library lacks is refused like any unknown kind.
            QVERIFY(error(file).startsWith(u"Unknown picture file extension"));
            return;
        }
        QCOMPARE(PictureFile::load(file).size(), size);
    }

    void everyCommonKindIsRead() {
        for (const char* kind : {"bmp", "ico", "png", "jpg", "jpeg", "gif"})
            QVERIFY2(PictureFile::extensions().contains(QLatin1String(kind)), kind);
        QVERIFY(!PictureFile::extensions().contains(QStringLiteral("wmf")));
        QVERIFY(!PictureFile::extensions().contains(QStringLiteral("emf")));
    }

    void refuses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes"); // null: no file at all
        QTest::addColumn<QString>("text");     // %1: the file, as shown

        // A null array means no file is written. QByteArray("") in the "empty jpeg" row is not
        // null, so that row writes an empty file.
        const QByteArray none;
        QTest::newRow("missing") << "missing.bmp" << none << "Cannot open file %1";
        QTest::newRow("metafile") << "chart.wmf" << QByteArray("\xd7\xcd\xc6\x9a", 4)
                                  << "Unknown picture file extension (.wmf)\r%1";
        QTest::newRow("enhanced metafile in capitals")
            << "chart.EMF" << QByteArray(64, '\1') << "Unknown picture file extension (.EMF)\r%1";
        QTest::newRow("missing metafile")
            << "gone.wmf" << none << "Unknown picture file extension (.wmf)\r%1";
        QTest::newRow("text") << "notes.txt" << QByteArray("hello")
                              << "Unknown picture file extension (.txt)\r%1";
        QTest::newRow("no extension")
            << "picture" << encoded("bmp") << "Unknown picture file extension (.)\r%1";
        QTest::newRow("damaged bitmap")
            << "damaged.bmp" << QByteArray(300, 'x') << "Bitmap image is not valid\r%1";
        QTest::newRow("bitmap cut short")
            << "short.bmp" << encoded("bmp").left(20) << "Bitmap image is not valid\r%1";
        QTest::newRow("a png named bmp")
            << "other.bmp" << encoded("png") << "Bitmap image is not valid\r%1";
        QTest::newRow("damaged icon")
            << "damaged.ico" << QByteArray(100, '\0') << "Icon image is not valid\r%1";
        QTest::newRow("damaged png")
            << "damaged.png" << encoded("png").left(30) << "PNG image is not valid\r%1";
        QTest::newRow("empty jpeg")
            << "empty.jpg" << QByteArray("") << "JPEG image is not valid\r%1";
        QTest::newRow("huge") << "huge.bmp" << hugeBitmapHeader()
                              << "The picture is too large to be shown (12000 x 9000 pixels).\r%1";
    }
    void refuses() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        if (!bytes.isNull())
            write(name, bytes);
        // The expected message is the reason, then "\r", then the path as shown.
        QCOMPARE(error(m_dir.filePath(name)), text.arg(shown(name)));
    }

    void aFolderIsNoPicture() {
        // A folder with a picture name is refused at opening, not by its kind or contents.
        QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp")));
        QCOMPARE(error(m_dir.filePath(QStringLiteral("folder.bmp"))),
                 QStringLiteral("Cannot open file %1").arg(shown(QStringLiteral("folder.bmp"))));
    }

    // The name as the item gives it, relative to the current folder, is shown in full.
    void relativeNamesAreShownInFull() {
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        const QString text = error(QStringLiteral("absent.ico"));
        // The folder is restored before the comparison, so a failing QCOMPARE cannot leave later
        // tests in the wrong current folder.
        QDir::setCurrent(before);
        QCOMPARE(text,
                 QStringLiteral("Cannot open file %1").arg(shown(QStringLiteral("absent.ico"))));
    }
};

QTEST_MAIN(PictureFileTest)
#include "tst_picturefile.moc"
