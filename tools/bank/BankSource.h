#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

// One item of the question bank as its source file gives it.
struct BankItem {
    qint64 id = 0;
    qint64 examNumber = 0;
    qint64 section = 0;
    bool multiple = false;
    QString text;
    QStringList choices; // always six, empty where the item has no such choice
    QString key;         // keyed letters A..F in order
    QString explanation;
    QString simulation;
    QString picture1;
    QString picture2;
    // The pictures' text alternatives: what a screen reader reads and "Describe" shows. Kept
    // in the bank's side list of exhibit texts, by picture name, not among the record's fields.
    QString picture1Text;
    QString picture2Text;
    QString memo;
    QString origin; // source file name, for messages

    bool keyed(int choice) const { return key.contains(QChar(u'A' + choice)); }
    bool operator==(const BankItem& other) const;
};

// The version of the bank in a source folder (its version.json), and the content it was
// raised for.
struct BankVersion {
    int version = 0;
    QString content; // contentHash() of the items when the version was set
};

// Reading, writing and checking the human-editable bank source.
namespace BankSource {

// The version file of a source folder; not a file of items.
inline const QString VersionFile = QStringLiteral("version.json");

// Reads a .json file, or every .json file of a folder in name order. Throws AppError
// naming the file and the item on a malformed source.
QVector<BankItem> read(const QString& path);
QVector<BankItem> parse(const QByteArray& json, const QString& origin);
// The version of the source at `path`: its version.json if it is a folder that has one, else 0.
// Throws AppError on a malformed version file.
BankVersion readVersion(const QString& path);
// A fingerprint of the items' canonical text (SHA-256, hex): what the version is compared with.
QString contentHash(const QVector<BankItem>& items);
// The canonical source text: the round trip read -> write gives the same bytes.
QByteArray write(const QVector<BankItem>& items);
// The broken invariants, one message each, naming the file and the item. Pictures are
// looked for in pictureFolder unless it is empty.
QStringList problems(const QVector<BankItem>& items, const QString& pictureFolder);

} // namespace BankSource
