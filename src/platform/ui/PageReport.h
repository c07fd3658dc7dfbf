#pragma once

#include "platform/ui/BarChart.h"
#include "platform/ui/Colours.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QPageLayout>
#include <QRectF>
#include <QString>
#include <QTransform>
#include <functional>
#include <variant>

class QPagedPaintDevice;
class QPainter;
class QPageSize;
class QPrinter;
class QWidget;

// One printed page laid out in millimetres: labels, rules, rectangles, a date field and
// charts. The same drawing serves the printer and PDF.
class PageReport {
public:
    struct Label {
        QRectF mm;
        QString text;
        QFont font;
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        QColor color = Colour::Black;
        // An opaque label hides what was drawn under it; invalid means transparent.
        QColor background = QColor();
        // How a text wider than the label is shortened to fit; ElideNone draws it past the box.
        Qt::TextElideMode elide = Qt::ElideNone;
    };
    // Text wrapped at its width; it grows downward from its height to fit the text.
    struct Memo {
        QRectF mm;
        QString text;
        QFont font;
        QColor color = Colour::Black;
    };
    struct Rule {
        QPointF mm;
        qreal widthMm;
        qreal points;
    };
    struct Frame {
        QRectF mm;
        // Filled frames hide what was drawn under them; invalid means transparent.
        QColor fill = QColor();
    };
    struct DateField {
        QRectF mm;
        QFont font;
        Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter;
    };
    struct Chart {
        QRectF mm;
        const BarChartData* data;
    };
    using Element = std::variant<Label, Memo, Rule, Frame, DateField, Chart>;

    QString documentName;
    // The date the date field prints.
    std::function<QDate()> today = [] { return QDate::currentDate(); };
    QSizeF pageMm{210, 296};
    qreal marginMm = 6.35;

    // Nothing is drawn below this line (0: the whole page). A memo reaching past it ends with
    // its last whole line, and `overflowNote` is printed instead of what was left out.
    qreal bottomMm = 0;
    Label overflowNote;

    void add(const QString& name, Element element);
    // The element moves down by as much as the memo grows past its height (and by as much
    // as that memo itself was moved).
    void follow(const QString& element, const QString& memo);
    // The label or memo of that name; its text is set at run time.
    Label& label(const QString& name);
    Memo& memo(const QString& name);

    void render(QPainter& painter, qreal dotsPerMm) const;
    // Writes the page to a PDF file; false if it cannot be written.
    bool writePdf(const QString& path) const;
    // Prints on a printer already set up (its dialog answered), fitted on the paper chosen
    // there; false, with the reason where one is known, if the printer or its output file
    // cannot be opened or written, or the print system refuses the job. A file is written
    // whole or not at all: a failure part way leaves the file that was there before.
    bool print(QPrinter& printer, QString* reason = nullptr) const;
    // Asks for a printer in the print dialog, then prints on it. Cancel prints nothing; a
    // printer or file that cannot take the page gives the "Error" box with `failure`, whose
    // %1 names that printer or file.
    void printWithDialog(const QPageSize& pageSize, const QString& failure, QWidget* parent) const;

private:
    template <class T> T& element(const QString& name);
    // The page as a PDF file for the printer's output file, through a writer of our own:
    // Qt's PDF output drops write errors.
    bool printToFile(QPrinter& printer, QString* reason) const;
    QTransform fitOnPaper(QPageLayout paper, qreal dotsPerMm) const;

    QList<std::pair<QString, Element>> m_elements;
    QHash<QString, QString> m_follows;
};
