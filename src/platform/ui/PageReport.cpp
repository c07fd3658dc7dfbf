/*
 * Lays out a one-page report of named elements in millimetres and draws it through a QPainter, for
 * PDF files and for printers. render() walks the elements in the order they were added. An element
 * set to follow a memo moves down by how far that memo moved and grew. Whatever moves or grows is
 * cut at the page limit, and an overflow note is drawn if anything was cut. writePdf draws at the
 * layout's own page size, while print and printToFile first place the page on the chosen paper
 * through fitOnPaper.
 */
#include "platform/ui/PageReport.h"

#include "platform/os/FileReplace.h"
#include "platform/os/PrintSystem.h"
#include "platform/ui/AppMessageBox.h"
#include "platform/ui/Colours.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDate>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTextLayout>
#include <limits>
#include <memory>

namespace {

// A memo's text broken into lines at its width, in device units from the memo's top.
struct MemoLines {
    // QTextLine handles refer into their QTextLayout, so the layouts are kept alive here. Holding
    // them by pointer keeps them at fixed addresses as the vector grows.
    std::vector<std::unique_ptr<QTextLayout>> paragraphs;
    std::vector<std::pair<QTextLine, qreal>> lines; // each line and its top
    qreal height = 0;
};

MemoLines layOutMemo(const QString& text, const QFont& font, QPaintDevice* device, qreal width) {
    MemoLines memo;
    QString plain = text;
    // Every CR LF pair and every lone CR becomes a line feed, so each kind of line break starts a
    // paragraph.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    const qreal spacing = QFontMetricsF(font, device).lineSpacing();
    for (const QString& paragraph : plain.split(u'\n')) {
        auto layout = std::make_unique<QTextLayout>(paragraph, font, device);
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout->setTextOption(option);
        layout->beginLayout();
        bool any = false;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(width);
            // Each line sits at its layout's origin; its top within the memo is kept beside it and
            // added when the line is drawn.
            line.setPosition(QPointF(0, 0));
            memo.lines.emplace_back(line, memo.height);
            // A line shorter than the font's line spacing still advances by the full spacing.
            memo.height += std::max(line.height(), spacing);
            any = true;
        }
        layout->endLayout();
        if (!any)
            memo.height += spacing; // an empty line still takes its place
        memo.paragraphs.push_back(std::move(layout));
    }
    return memo;
}

// Combines several lambdas into one visitor for std::visit; the deduction guide lets
// Overloaded{...} take their types.
template <class... Ts> struct Overloaded : Ts... { using Ts::operator()...; };
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;
} // namespace

void PageReport::add(const QString& name, Element element) {
    m_elements.append({name, std::move(element)});
}

void PageReport::follow(const QString& element, const QString& memo) {
    m_follows.insert(element, memo);
}

template <class T> T& PageReport::element(const QString& name) {
    // Returns the first element with that name and kind; an element of another kind with the same
    // name is passed over.
    for (auto& [elementName, element] : m_elements)
        if (elementName == name && std::holds_alternative<T>(element))
            return std::get<T>(element);
    // The layouts are fixed in code: a wrong name is a programming error.
    qFatal("PageReport: no element %s of that kind", qPrintable(name));
}

PageReport::Label& PageReport::label(const QString& name) {
    return element<Label>(name);
}

PageReport::Memo& PageReport::memo(const QString& name) {
    return element<Memo>(name);
}

void PageReport::render(QPainter& painter, qreal dotsPerMm) const {
    auto rect = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm,
                      mm.height() * dotsPerMm);
    };
    // Pixel sizes are screen pixels at 96 per inch.
    const qreal pixelScale = dotsPerMm * 25.4 / 96.0;
    const qreal noLimit = std::numeric_limits<qreal>::max();
    // A zero or negative bottomMm means there is no page limit.
    const qreal pageLimit = bottomMm > 0 ? bottomMm * dotsPerMm : noLimit;
    bool cut = false;
    // How far each element moved down, and how far each memo grew past its height, in mm.
    QHash<QString, qreal> shiftOf;
    QHash<QString, qreal> growthOf;
    // Labels are drawn through this lambda so that the overflow note can use it as well.
    auto drawLabel = [&](const Label& label, qreal shift) {
        const QRectF box = rect(label.mm.translated(0, shift));
        if (label.background.isValid())
            painter.fillRect(box, label.background);
        painter.setFont(label.font);
        painter.setPen(label.color);
        // Eliding measures text with the painter's device, so the cut matches the drawn width;
        // TextDontClip lets the text pass beyond the box.
        const QString text = label.elide == Qt::ElideNone
                                 ? label.text
                                 : QFontMetricsF(label.font, painter.device())
                                       .elidedText(label.text, label.elide, box.width());
        painter.drawText(box, int(label.alignment) | Qt::TextDontClip, text);
    };
    for (const auto& entry : m_elements) {
        // Named, not bound: the drawing lambdas below take it.
        const QString& name = entry.first;
        const Element& element = entry.second;
        const auto followed = m_follows.constFind(name);
        // The followed memo's shift and growth come from entries drawn earlier, so a memo added
        // after its follower counts as 0 for both. For example, a memo shifted 4 mm that grew 6 mm
        // moves its follower down 10 mm.
        const qreal shift =
            followed == m_follows.cend() ? 0 : shiftOf.value(*followed) + growthOf.value(*followed);
        shiftOf.insert(name, shift);
        // Only what grows or moves can reach past the limit; the rest stands where placed.
        const bool moves = followed != m_follows.cend() || std::holds_alternative<Memo>(element);
        const qreal limit = moves ? pageLimit : noLimit;
        std::visit(
            Overloaded{
                [&](const Label& label) {
                    // A label is drawn whole or not at all.
                    if (rect(label.mm.translated(0, shift)).bottom() > limit) {
                        cut = true;
                        return;
                    }
                    drawLabel(label, shift);
                },
                [&](const Memo& memo) {
                    // Wrapped at its width; it grows downward to hold the whole text.
                    const QRectF box = rect(memo.mm.translated(0, shift));
                    const MemoLines lines =
                        layOutMemo(memo.text, memo.font, painter.device(), box.width());
                    // Growth is the text's height in mm beyond the designed height, never
                    // negative: 26 mm of text in a 20 mm memo gives 6.
                    growthOf.insert(name,
                                    std::max(0.0, lines.height / dotsPerMm - memo.mm.height()));
                    painter.setPen(memo.color);
                    for (const auto& [line, top] : lines.lines) {
                        // Lines are drawn up to the first one that would end below the limit; that
                        // line and the rest are dropped.
                        if (box.top() + top + line.height() > limit) {
                            cut = true;
                            break;
                        }
                        line.draw(&painter, QPointF(box.left(), box.top() + top));
                    }
                },
                [&](const Rule& rule) {
                    const qreal y = (rule.mm.y() + shift) * dotsPerMm;
                    if (y > limit) {
                        cut = true;
                        return;
                    }
                    // Points become device units at 72 points per 25.4 mm: a 0.5 pt rule at 300
                    // dpi is about 2.08 dots wide.
                    painter.setPen(QPen(Colour::Black, rule.points / 72.0 * 25.4 * dotsPerMm));
                    painter.drawLine(QPointF(rule.mm.x() * dotsPerMm, y),
                                     QPointF((rule.mm.x() + rule.widthMm) * dotsPerMm, y));
                },
                [&](const Frame& frame) {
                    const QRectF box = rect(frame.mm.translated(0, shift));
                    if (box.bottom() > limit) {
                        cut = true;
                        return;
                    }
                    painter.setPen(QPen(Colour::Black, 0.25 * dotsPerMm));
                    painter.setBrush(frame.fill.isValid() ? QBrush(frame.fill) : QBrush());
                    painter.drawRect(box);
                    // The brush is cleared so that later drawing is not filled.
                    painter.setBrush(Qt::NoBrush);
                },
                [&](const DateField& date) {
                    painter.setFont(date.font);
                    painter.setPen(Colour::Black);
                    // Dates are never checked against the page limit; they show today() in the
                    // current locale's short format.
                    painter.drawText(rect(date.mm.translated(0, shift)),
                                     int(date.alignment) | Qt::TextDontClip,
                                     QLocale().toString(today(), QLocale::ShortFormat));
                },
                [&](const Chart& chart) {
                    // A chart without data leaves its area blank.
                    if (chart.data)
                        PaintBarChart(painter, rect(chart.mm.translated(0, shift)), *chart.data,
                                      pixelScale);
                },
            },
            element);
    }
    // The note is drawn unshifted, at its own place, and only when something was cut.
    if (cut && !overflowNote.text.isEmpty())
        drawLabel(overflowNote, 0);
}

bool PageReport::writePdf(const QString& path) const {
    QPdfWriter writer(path);
    writer.setTitle(documentName);
    // 300 dots per inch gives render about 11.81 dots per millimetre. The page is the layout's own
    // size with no margins, so no fitting is needed.
    writer.setResolution(300);
    writer.setPageLayout(QPageLayout(QPageSize(pageMm, QPageSize::Millimeter),
                                     QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    QPainter painter;
    if (!painter.begin(&writer))
        return false;
    render(painter, writer.resolution() / 25.4);
    return painter.end();
}

bool PageReport::printToFile(QPrinter& printer, QString* reason) const {
    // The PDF is rendered into memory first, then written to the file in one piece through
    // FileReplace::writeWhole.
    QBuffer content;
    content.open(QIODevice::WriteOnly);
    {
        // The writer lives only inside this block, so its output is finished before the buffer's
        // bytes are taken.
        QPdfWriter writer(&content);
        writer.setTitle(documentName);
        writer.setCreator(QCoreApplication::applicationName());
        // Uses the printer's resolution and paper, with no margins, so that fitOnPaper places the
        // page just as it would on a printer.
        writer.setResolution(printer.resolution());
        const QPageLayout paper = printer.pageLayout();
        writer.setPageLayout(QPageLayout(paper.pageSize(), paper.orientation(),
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter));
        QPainter painter;
        // A painter failure returns false and leaves reason unset.
        if (!painter.begin(&writer))
            return false;
        const qreal dotsPerMm = writer.resolution() / 25.4;
        painter.setTransform(fitOnPaper(paper, dotsPerMm));
        render(painter, dotsPerMm);
        if (!painter.end())
            return false;
    }
    QString error;
    if (!FileReplace::writeWhole(printer.outputFileName(), content.data(), &error)) {
        if (reason)
            *reason = error;
        return false;
    }
    return true;
}

bool PageReport::print(QPrinter& printer, QString* reason) const {
    printer.setDocName(documentName);
    // Full page makes the painter's origin the paper's corner, the frame that fitOnPaper computes
    // in.
    printer.setFullPage(true);
    // PDF output to a named file goes through printToFile.
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return printToFile(printer, reason);
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    const qreal dotsPerMm = printer.resolution() / 25.4;
    painter.setTransform(fitOnPaper(printer.pageLayout(), dotsPerMm));
    render(painter, dotsPerMm);
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        return false;
    // A job for a printer goes to the print system as the painter ends; whether it was taken
    // is asked there, since the print engine may not say.
    const bool spooled =
        printer.outputFormat() == QPrinter::NativeFormat && printer.outputFileName().isEmpty();
    // Only a job sent to a printer is checked with the print system; output to a file counts as
    // done once the painter has ended.
    return !(spooled && PrintSystem::LastJobRefused());
}

QTransform PageReport::fitOnPaper(QPageLayout paper, qreal dotsPerMm) const {
    // The page is laid out for `pageMm`. The paper chosen in the print dialog may be another
    // or turned: the page goes on it whole, centred across, inside the same margins (or the
    // printer's own where wider), shrunk where it does not fit and never enlarged.
    paper.setUnits(QPageLayout::Millimeter);
    const QMarginsF least = paper.minimumMargins();
    const QRectF room = paper.fullRect().marginsRemoved(
        QMarginsF(std::max(marginMm, least.left()), std::max(marginMm, least.top()),
                  std::max(marginMm, least.right()), std::max(marginMm, least.bottom())));
    const QSizeF content = pageMm - QSizeF(2 * marginMm, 2 * marginMm);
    const qreal scale =
        std::min({1.0, room.width() / content.width(), room.height() / content.height()});
    // For example, a 210 x 297 page with 10 mm margins on turned A4 with 5 mm minimum margins
    // gives a room of 277 x 190 at 10, 10 and a scale of 190 / 277, about 0.686. The origin comes
    // to about 76.5, 3.14, which puts the content's top left corner at about 83.4, 10.
    const QPointF origin(room.center().x() - scale * (content.width() / 2 + marginMm),
                         room.top() - scale * marginMm);
    // The translation is in device dots and applies after the scale, so render's coordinates are
    // scaled about the page's corner and then moved.
    return QTransform::fromTranslate(origin.x() * dotsPerMm, origin.y() * dotsPerMm)
        .scale(scale, scale);
}

void PageReport::printWithDialog(const QPageSize& pageSize, const QString& failure,
                                 QWidget* parent) const {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(pageSize);
    printer.setDocName(documentName);
    QPrintDialog dialog(&printer, parent);
    // The report has a single page, so the dialog offers page 1 only.
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QString reason;
    if (print(printer, &reason))
        return;
    // The failure message names where the job went, followed by the reason from printToFile when
    // there is one, and is inserted as %1 of `failure`.
    QString target = printer.outputFileName().isEmpty()
                         ? QCoreApplication::translate("PageReport", "the printer \"%1\"")
                               .arg(printer.printerName())
                         : QCoreApplication::translate("PageReport", "the file \"%1\"")
                               .arg(printer.outputFileName());
    if (!reason.isEmpty())
        target += QStringLiteral(" (") + reason + u')';
    AppMessageBox::show(AppMessageBox::Type::Error, failure.arg(target), AppMessageBox::Ok, parent);
}
