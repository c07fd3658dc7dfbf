#include "grading/ItemPrintout.h"

#include "platform/ui/Colours.h"
#include "platform/ui/Fonts.h"

#include <QPageSize>
#include <QWidget>

namespace {

// The report's labels and memos whose texts are set for each item.
const QString ExamTitleLabel = QStringLiteral("ppLabel4");  // "Tarnwick, " and the exam title
const QString ItemNumberLabel = QStringLiteral("ppLabel1"); // "Item Number: " and the item's place
const QString FooterLabel = QStringLiteral("ppLabel5");     // "Tarnwick"
const QString TitleMemo = QStringLiteral("ppMemo1");
const QString ChoicesMemo = QStringLiteral("ppMemo2");

} // namespace

ItemPrintout::ItemPrintout(QWidget* dialogParent) : m_dialogParent(dialogParent) {
    buildReport();
}

void ItemPrintout::buildReport() {
    PageReport& r = ItemReport;
    using R = PageReport;
    r.documentName = QStringLiteral("Item");
    r.pageMm = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const qreal margin = r.marginMm;
    // Band positions are from the left margin; the title block comes first, the choices
    // block below it, and both move down as the item text grows.
    const qreal title = margin;
    const qreal choices = title + 35.719;
    const qreal footer = r.pageMm.height() - margin - 32.015;
    auto at = [margin](qreal band, qreal left, qreal top, qreal width, qreal height) {
        return QRectF(margin + left, band + top, width, height);
    };
    const QFont text = PointFont("Arial", 10);

    r.add(QStringLiteral("ppLine1"),
          R::Rule{QPointF(margin + 28.046, title + 19.315), 152.929, 0.75});
    // The brand box is filled, so the rule starts at its edge.
    r.add(QStringLiteral("ppShape1"),
          R::Frame{at(title, 10.054, 12.965, 30.692, 8.731), Colour::White});
    r.add(QStringLiteral("ppLabel3"),
          R::Label{at(title, 11.906, 14.023, 27.517, 6.35), QStringLiteral(" Mirelle "),
                   PointFont("Arial", 16, true, true), Qt::AlignLeft | Qt::AlignVCenter,
                   Colour::Navy});
    // The title ends at the right of its box and grows to the left as far as the brand box,
    // where a longer one is shortened in the middle.
    const qreal titleRight = 135.467 + 45.508;
    const qreal titleLeft = 10.054 + 30.692 + 2;
    r.add(ExamTitleLabel,
          R::Label{at(title, titleLeft, 14.023, titleRight - titleLeft, 5.027), QString(),
                   PointFont("Arial", 12, true), Qt::AlignRight | Qt::AlignVCenter, Colour::Black,
                   QColor(), Qt::ElideMiddle});
    r.add(ItemNumberLabel,
          R::Label{at(title, 150.548, 19.844, 30.427, 4.233), QString(),
                   PointFont("Arial", 10, true), Qt::AlignRight | Qt::AlignVCenter});
    // Its height reaches the bottom of the title block, which grows with it.
    r.add(TitleMemo, R::Memo{at(title, 12.7, 29.104, 168.275, 35.719 - 29.104), QString(), text});

    r.add(QStringLiteral("ppLine2"),
          R::Rule{QPointF(margin + 12.7, choices + 1.323), 168.275, 0.75});
    r.follow(QStringLiteral("ppLine2"), TitleMemo);
    r.add(ChoicesMemo, R::Memo{at(choices, 12.7, 4.233, 168.275, 32.015 - 4.233), QString(), text});
    r.follow(ChoicesMemo, TitleMemo);

    r.add(QStringLiteral("ppLine3"),
          R::Rule{QPointF(margin + 10.054, footer + 1.323), 169.863, 0.75});
    r.add(FooterLabel, R::Label{at(footer, 10.054, 1.852, 40, 4.233), QString(), text});
    r.add(QStringLiteral("ppLabel6"), R::Label{at(footer, 123.031, 1.852, 57.15, 4.233),
                                               QStringLiteral("Practice item for personal study"),
                                               text, Qt::AlignRight | Qt::AlignVCenter});

    // A text too long for the page ends above the footer with a line that says so.
    r.bottomMm = footer - 6;
    r.overflowNote = R::Label{at(footer - 5.5, 12.7, 0, 168.275, 4.233),
                              QStringLiteral("The text of this item continues beyond this page "
                                             "and is not printed."),
                              PointFont("Arial", 10, true, true)};
}

QString ItemPrintout::ChoiceLines(const ItemPage& page) {
    QStringList lines;
    const char* letters = "abcdef";
    for (int n = 0; n < 6; ++n) {
        const QString& choice = page.choices[std::size_t(n)];
        if (n < 2 || !choice.isEmpty())
            lines << QStringLiteral("%1.  ").arg(QLatin1Char(letters[n])) + choice;
        lines << QString();
    }
    lines << QString();
    QString explanation = page.explanation;
    explanation.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    lines << explanation;
    return lines.join(u'\n');
}

void ItemPrintout::fill(const ItemPage& page) {
    ItemReport.memo(TitleMemo).text = page.itemText;
    ItemReport.label(ExamTitleLabel).text = QStringLiteral("Tarnwick, ") + page.examTitle;
    ItemReport.label(ItemNumberLabel).text =
        QStringLiteral("Item Number: ") + QString::number(page.itemNumber);
    ItemReport.memo(ChoicesMemo).text = ChoiceLines(page);
    ItemReport.label(FooterLabel).text = QStringLiteral("Tarnwick");
}

void ItemPrintout::printItem(const ItemPage& page) {
    fill(page);
    ItemReport.printWithDialog(QPageSize(QPageSize::A4),
                               tr("The item could not be printed on %1.\rCheck the printer or "
                                  "the file name, and try again."),
                               m_dialogParent);
}
