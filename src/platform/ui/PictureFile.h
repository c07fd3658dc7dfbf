#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>
#include <QStringList>

// Reads the picture files that items name. The kind of a picture follows its file name's
// extension, in any letter case. A file that cannot be shown raises AppError with the text
// the candidate reads, which names the file; nothing is half loaded.
namespace PictureFile {

// The extensions accepted (lower case, no dot): the kinds the platform's image library reads
// among bmp, ico, png, jpg, jpeg, gif and svg. Metafiles (wmf, emf) are not among them.
QStringList extensions();

// Pictures of more pixels than this are refused rather than allocated.
qint64 maxPixels();

QImage load(const QString& fileName);

// The program's logo, tarnwick-logo.bmp of the pictures folder; a null picture when it is
// missing or damaged, which leaves a blank strip and no error.
QPixmap logo();

} // namespace PictureFile
