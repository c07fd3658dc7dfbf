// Bad exhibit pictures through the exam window's Exhibit button: missing, empty, cut short,
// random bytes, and pictures that promise 20,000 x 20,000 pixels in every kind. Each press
// ends in the "Error" box naming the file or in a window no larger than the screen; the exam
// goes on; the process's peak memory stays bounded.
//
// TARNWICK_PICTURE_CASES damaged copies per kind (default 4) from TARNWICK_PICTURE_SEED.

#include "core/Fields.h"
#include "exam/TestUnit.h"
#include "items/ExhibitForm.h"
#include "items/ItemArea.h"
#include "items/PictUnit1.h"
#include "platform/ui/PictureFile.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>
#include <iostream>
#include <random>
#include <sys/resource.h>

namespace {

const QStringList Kinds = {QStringLiteral("bmp"), QStringLiteral("ico"), QStringLiteral("png"),
                           QStringLiteral("jpg"), QStringLiteral("gif"), QStringLiteral("svg")};

// Reads the process's peak resident set from getrusage. On Linux ru_maxrss is in kibibytes and
// never falls, so each reading covers everything since the process started, earlier rows included.
qint64 peakKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Builds a valid picture of the given size in memory. An SVG is text whose width and height
// attributes carry the size. Every other kind is an RGB32 image filled with one colour and written
// through a QBuffer into the returned bytes.
QByteArray encoded(const QString& kind, QSize size) {
    if (kind == u"svg")
        return QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg' width='%1' height='%2'>"
                              "<rect width='%1' height='%2' fill='teal'/></svg>")
            .arg(size.width())
            .arg(size.height())
            .toUtf8();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The image library writes no GIF: a PNG with another name stands in, which the GIF
    // reader must refuse.
    image.save(&buffer, kind == u"jpg" ? "jpeg" : kind == u"gif" ? "png" : qPrintable(kind));
    return bytes;
}

// A good small picture whose header says 20,000 x 20,000 pixels.
QByteArray huge(const QString& kind) {
    constexpr int Side = 20000;
    // Starts from a real 16 x 16 file, so only the size fields disagree with the pixel data that
    // follows.
    QByteArray bytes = encoded(kind, QSize(16, 16));
    if (kind == u"bmp") {
        // Offsets 18 and 22 are the width and height of the BMP info header, stored little-endian.
        qToLittleEndian<qint32>(Side, bytes.data() + 18);
        qToLittleEndian<qint32>(Side, bytes.data() + 22);
    } else if (kind == u"png") {
        // Offsets 16 and 20 are the width and height in the PNG IHDR chunk, which PNG stores
        // big-endian.
        qToBigEndian<quint32>(Side, bytes.data() + 16);
        qToBigEndian<quint32>(Side, bytes.data() + 20);
    } else if (kind == u"ico") {
        // An icon whose picture is a PNG of that size.
        QByteArray png = huge(QStringLiteral("png"));
        // Six header bytes plus one 16-byte directory entry. The header holds type 1 and count 1
        // at offsets 2 and 4. The entry holds 32 bits per pixel at 12, the PNG's length at 14 and
        // offset 22 at 18, so the PNG follows the entry directly.
        QByteArray icon(22, '\0');
        qToLittleEndian<quint16>(1, icon.data() + 2);
        qToLittleEndian<quint16>(1, icon.data() + 4);
        qToLittleEndian<quint16>(32, icon.data() + 12);
        qToLittleEndian<quint32>(quint32(png.size()), icon.data() + 14);
        qToLittleEndian<quint32>(22, icon.data() + 18);
        bytes = icon + png;
    } else if (kind == u"jpg") {
        // After the two bytes of the start-of-frame marker come a two-byte length and one
        // precision byte. So the height sits at sof + 5 and the width at sof + 7.
        const qsizetype sof = bytes.indexOf("\xff\xc0");
        qToBigEndian<quint16>(Side, bytes.data() + sof + 5);
        qToBigEndian<quint16>(Side, bytes.data() + sof + 7);
    } else if (kind == u"gif") {
        // "GIF89a" plus the 7-byte logical screen descriptor make a 13-byte header, and the screen
        // width and height are its bytes 6 and 8.
        bytes = QByteArray("GIF89a") + QByteArray(7, '\0');
        qToLittleEndian<quint16>(Side, bytes.data() + 6);
        qToLittleEndian<quint16>(Side, bytes.data() + 8);
        // One image of that size, with a tiny compressed body.
        bytes += QByteArray("\x2c\0\0\0\0", 5) + QByteArray(4, '\0') +
                 QByteArray("\0\x02\x02\x44\x01\0;", 7);
        // The image descriptor starts at byte 13 with its separator and four bytes of position.
        // Its width and height therefore land at 13 + 5 and 13 + 7.
        qToLittleEndian<quint16>(Side, bytes.data() + 13 + 5);
        qToLittleEndian<quint16>(Side, bytes.data() + 13 + 7);
    } else {
        // Only SVG reaches this branch: its size is written into the text itself, so no 20,000 x
        // 20,000 pixel buffer is made here.
        bytes = encoded(kind, QSize(Side, Side));
    }
    return bytes;
}

struct Case {
    QString kind;
    QByteArray bytes; // null: no file
    QString what;
};

} // namespace

class ExhibitPicturesTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    std::unique_ptr<ExamWindow> m_window;
    qint64 m_worstPeakKiB = 0;
    int m_errors = 0, m_shown = 0;

    // Every row of one kind writes this same path, which is the name the bank item for that kind
    // points to.
    QString fileOf(const QString& kind) const {
        return m_folder.filePath(QStringLiteral("exhibit.") + kind);
    }

private slots:
    // Writes a bank with one item per kind, item i + 1 showing exhibit.<kind i>, so a row reaches
    // its picture with goToItem(index + 1). The exam must be in Testing before any row runs.
    void initTestCase() {
        QVector<BankItem> items = TestBank::items(Kinds.size(), {1});
        for (int i = 0; i < Kinds.size(); ++i)
            items[i].picture1 = QStringLiteral("exhibit.") + Kinds[i];
        TestBank::writeTables(m_folder.path(), items);
        m_window = std::make_unique<ExamWindow>(m_folder.path());
        m_window->startExam(&TTestForm::Action1Execute);
        QCOMPARE(m_window->form()->ExamMode, TTestForm::Testing);
    }
    void cleanupTestCase() {
        m_window.reset();
        std::cout << "exhibit pictures: " << m_errors << " error boxes, " << m_shown
                  << " windows, peak memory " << peakKiB() / 1024 << " MiB" << std::endl;
    }

    // Each kind gets a missing, an empty and a huge row, then three damaged rows per case. With
    // the default of 4 that is 15 rows per kind and 90 in all, and the same seed yields the same
    // rows. A count that is not a number reads as 0 and leaves only the fixed rows.
    void badPicture_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("bytes");
        const int cases = qEnvironmentVariableIsSet("TARNWICK_PICTURE_CASES")
                              ? qEnvironmentVariableIntValue("TARNWICK_PICTURE_CASES")
                              : 4;
        const quint64 seed = qEnvironmentVariableIsSet("TARNWICK_PICTURE_SEED")
                                 ? qgetenv("TARNWICK_PICTURE_SEED").toULongLong()
                                 : 1;
        std::mt19937_64 random(seed);
        for (const QString& kind : Kinds) {
            const QByteArray good = encoded(kind, QSize(40, 30));
            QTest::addRow("%s missing", qPrintable(kind)) << kind << QByteArray();
            // A non-null empty array, so an empty file is written, unlike the null array of the
            // missing row.
            QTest::addRow("%s zero size", qPrintable(kind)) << kind << QByteArray("");
            QTest::addRow("%s 20000 x 20000", qPrintable(kind)) << kind << huge(kind);
            for (int i = 0; i < cases; ++i) {
                // Inclusive at both ends: pick(7) gives 0 to 7.
                auto pick = [&](qint64 to) {
                    return std::uniform_int_distribution<qint64>(0, to)(random);
                };
                // Keeps 0 to size - 1 bytes, so the file is always shorter than the good one.
                QByteArray cut = good.left(pick(good.size() - 1));
                QTest::addRow("%s cut to %d bytes", qPrintable(kind), int(cut.size()))
                    << kind << cut;
                QByteArray changed = good;
                // One to eight random writes at random places; two may hit the same byte, and a
                // write may leave a byte as it was.
                for (int n = int(pick(7)); n >= 0; --n)
                    changed[pick(good.size() - 1)] = char(pick(255));
                QTest::addRow("%s bytes changed %d", qPrintable(kind), i) << kind << changed;
                // Between 1 and 4097 random bytes before the signature is added.
                QByteArray noise(pick(4096) + 1, '\0');
                for (char& c : noise)
                    c = char(pick(255));
                // Random bytes behind the kind's own signature reach the decoder.
                noise.prepend(good.left(8));
                QTest::addRow("%s random bytes %d", qPrintable(kind), i) << kind << noise;
            }
        }
    }
    // Writes the row's bytes, or none for a missing file, and goes to the item whose exhibit is
    // that file. It then presses the Exhibit button while a watcher records the size of any
    // picture window that appears and closes it.
    void badPicture() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, bytes);
        const QString file = fileOf(kind);
        // Removes the previous row's file so the missing row really finds none.
        QFile::remove(file);
        if (!bytes.isNull()) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        }
        TTestForm* form = m_window->form();
        QVERIFY(m_window->goToItem(Kinds.indexOf(kind) + 1));
        TPict1Form* window = m_window->forms().Pict1Form.get();
        MessageBoxRecorder boxes;
        QSize shown;
        // Parent of the watcher and context of the timer: when it is destroyed at the end of the
        // row, Qt drops both, so neither fires into a later row.
        QObject watch;
        ActWhen(
            &watch, [window] { return window->isVisible(); },
            [&] {
                shown = window->size();
                window->close();
            });
        // Never hangs the run: a window still open is closed.
        QTimer::singleShot(10000, &watch, [window] { window->close(); });
        form->Item->ExhBtnA->click();
        m_worstPeakKiB = std::max(m_worstPeakKiB, peakKiB());

        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // With no box, a window must have been seen, and it must fit the available screen area.
        // With a box, it must be the only one, an Error naming the file in native separators, and
        // no window may have shown.
        if (boxes.records.isEmpty()) {
            QVERIFY2(shown.isValid(), "neither a window nor an error box");
            QVERIFY2(shown.width() <= screen.width() && shown.height() <= screen.height(),
                     qPrintable(QStringLiteral("%1 x %2").arg(shown.width()).arg(shown.height())));
            ++m_shown;
        } else {
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
            QVERIFY2(boxes.records[0].text.contains(QDir::toNativeSeparators(file)),
                     qPrintable(boxes.records[0].text));
            QVERIFY(!shown.isValid());
            ++m_errors;
        }
        // The exam goes on.
        QCOMPARE(form->ExamMode, TTestForm::Testing);
        // Moving to the first record shows the exam table still answers after the press.
        form->dtCurrentSet->first();
        QCOMPARE(form->dtCurrentSet->recNo(), 1);
        // Memory stays within the largest picture the program accepts, twice (the picture
        // and its copy on the screen), over what a test process takes anyway.
        const qint64 bound = 2 * PictureFile::maxPixels() * 4 / 1024 + 512 * 1024;
        QVERIFY2(peakKiB() < bound, qPrintable(QString::number(peakKiB())));
    }
};

QTEST_MAIN(ExhibitPicturesTest)
#include "tst_exhibit_pictures.moc"
