#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A page of a PDF file read back with poppler's tools, as the printed page tests check it.
struct PdfWord {
    QString text;
    QRectF mm; // from the page's top-left corner
};

struct PdfPage {
    QSizeF mm;
    QList<PdfWord> words; // words off the page are not read
    QString text() const;
};

// The first page of the file (pdftotext -bbox).
PdfPage readPdfPage(const QString& pdf);
// The number of pages (pdfinfo); 0 if the file cannot be read.
int pdfPageCount(const QString& pdf);
