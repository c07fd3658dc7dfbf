/*
 * Reads PDFs back by running poppler's pdftotext and pdfinfo and parsing their text output with
 * regular expressions, converting point coordinates to millimetres.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

namespace {

QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    // Waits up to 30 seconds. Whatever output was read is returned even after a timeout or a
    // failed start, so callers then see an empty page or a page count of 0.
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// 72 points to the inch and 25.4 mm to the inch: an A4 width of 595 points becomes about 209.9 mm.
constexpr qreal MmPerPoint = 25.4 / 72;

} // namespace

QString PdfPage::text() const {
    QStringList all;
    for (const PdfWord& word : words)
        all.append(word.text);
    return all.join(u' ');
}

PdfPage readPdfPage(const QString& pdf) {
    const QString html =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), QStringLiteral("-l"),
                                          QStringLiteral("1"), pdf, QStringLiteral("-")});
    PdfPage page;
    static const QRegularExpression size(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\""));
    if (const QRegularExpressionMatch m = size.match(html); m.hasMatch())
        page.mm = QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) * MmPerPoint;
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.-]+)\" yMin=\"([\\d.-]+)\" xMax=\"([\\d.-]+)\" "
                       "yMax=\"([\\d.-]+)\">([^<]*)</word>"));
    for (const QRegularExpressionMatch& m : word.globalMatch(html)) {
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        QString text = m.captured(5);
        // &amp; is replaced last so that "&amp;lt;" ends up as the literal text "&lt;" and not as
        // "<".
        text.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
            .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
            .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
            .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        page.words.append({text, QRectF(topLeft * MmPerPoint, bottomRight * MmPerPoint)});
    }
    return page;
}

int pdfPageCount(const QString& pdf) {
    // Without a Pages line (unreadable file, or no tool), the match fails and 0 is returned.
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)\\n"));
    const QRegularExpressionMatch m = pages.match(run(QStringLiteral("pdfinfo"), {pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}
