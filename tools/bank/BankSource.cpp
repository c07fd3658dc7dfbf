/*
 * Converts bank items between the JSON source files and BankItem values, and checks them. parse()
 * checks each item on its own as it reads it. At the first fault it throws an AppError naming the
 * file, the item's position and, once read, its Q_ID; read() gathers one file or all .json files
 * of a folder. problems() checks what parse leaves open, such as ranges, keys, exhibit files and
 * texts, and Q_IDs across items, and returns every fault as a message. write() emits a fixed
 * layout, and contentHash() hashes that layout after sorting by Q_ID, so equal items give equal
 * hashes whatever files they came from.
 */
#include "bank/BankSource.h"

#include "platform/os/AppError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>

// origin is left out, so the same items read from different files compare equal.
bool BankItem::operator==(const BankItem& o) const {
    return id == o.id && examNumber == o.examNumber && section == o.section &&
           multiple == o.multiple && text == o.text && choices == o.choices && key == o.key &&
           explanation == o.explanation && simulation == o.simulation && picture1 == o.picture1 &&
           picture2 == o.picture2 && picture1Text == o.picture1Text &&
           picture2Text == o.picture2Text && memo == o.memo;
}

namespace {

// Any other key is refused, so a misspelt optional field is reported instead of being dropped.
const QStringList knownKeys = {"Q_ID",       "Q_EXAM_N", "Q_SECT",     "Q_TYPE", "Q_TEXT",
                               "choices",    "key",      "Q_EXPL",     "Q_SIM",  "PICT1",
                               "PICT1_TEXT", "PICT2",    "PICT2_TEXT", "U_MEMO"};

// A refusal names the file and the item's position, and the item's Q_ID once it is read.
[[noreturn]] void refuse(const QString& where, const QString& what) {
    throw AppError(where + QStringLiteral(": ") + what);
}

// The tables keep texts as UTF-16 and hand them on as UTF-8: an escaped half of a surrogate
// pair ("\ud800") is no character and would not come back from the bank.
bool wholeCharacters(const QString& text) {
    // False when a high or low surrogate stands without its partner.
    return QStringView(text).isValidUtf16();
}

QString halfPair(const QString& name) {
    return QStringLiteral("\"%1\" holds half of a surrogate pair, which is no character").arg(name);
}

// The number fields of the tables are 32-bit integers.
qint64 integerOf(const QJsonObject& o, const char* name, const QString& where) {
    // Accepts only a JSON number in the qint32 range with no fraction: 3.0 reads as 3, and 2.5 is
    // refused with ", not 2.5". A missing key or the text "3" is refused without that tail.
    constexpr qint32 lowest = std::numeric_limits<qint32>::min();
    constexpr qint32 highest = std::numeric_limits<qint32>::max();
    const QJsonValue v = o.value(QLatin1String(name));
    // Checked as a double: converting a number beyond the integer's range is undefined.
    const double number = v.toDouble();
    if (v.isDouble() && number >= lowest && number <= highest && number == std::trunc(number))
        return qint64(number);
    QString what = QStringLiteral("\"%1\" must be a whole number from %2 to %3")
                       .arg(QLatin1String(name))
                       .arg(lowest)
                       .arg(highest);
    if (v.isDouble())
        what += QStringLiteral(", not %1")
                    .arg(QString::number(number, 'g', QLocale::FloatingPointShortest));
    refuse(where, what);
}

QString textOf(const QJsonObject& o, const char* name, const QString& where, bool required) {
    const QJsonValue v = o.value(QLatin1String(name));
    // An absent optional field reads as empty; a field that is present must still be a string, so
    // null is refused.
    if (v.isUndefined() && !required)
        return QString();
    if (!v.isString())
        refuse(where, QStringLiteral("\"%1\" must be a text").arg(QLatin1String(name)));
    if (!wholeCharacters(v.toString()))
        refuse(where, halfPair(QLatin1String(name)));
    return v.toString();
}

void writeString(QByteArray& out, const QString& text) {
    out += '"';
    // Runs of characters that need no escape are converted whole, so that a character outside
    // the Basic Multilingual Plane (a surrogate pair) reaches UTF-8 as one character.
    qsizetype plain = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const char* escaped = nullptr;
        char control[8];
        switch (u) {
        case u'"':
            escaped = "\\\"";
            break;
        case u'\\':
            escaped = "\\\\";
            break;
        case u'\n':
            escaped = "\\n";
            break;
        case u'\r':
            escaped = "\\r";
            break;
        case u'\t':
            escaped = "\\t";
            break;
        default:
            // Leaves the character in the pending plain run.
            if (u >= 0x20)
                continue;
            std::snprintf(control, sizeof control, "\\u%04x", unsigned(u));
            escaped = control;
        }
        // The plain run before the escaped character is flushed first, which keeps the order.
        out += QStringView(text).mid(plain, i - plain).toUtf8();
        out += escaped;
        plain = i + 1;
    }
    // The run after the last escape.
    out += QStringView(text).mid(plain).toUtf8();
    out += '"';
}

} // namespace

namespace BankSource {

QVector<BankItem> parse(const QByteArray& json, const QString& origin) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        throw AppError(QStringLiteral("%1: not valid JSON at offset %2: %3")
                           .arg(origin)
                           .arg(error.offset)
                           .arg(error.errorString()));
    if (!document.isObject() || !document.object().value(QStringLiteral("items")).isArray())
        throw AppError(
            QStringLiteral("%1: the file must hold an object with an \"items\" list").arg(origin));
    const QJsonArray list = document.object().value(QStringLiteral("items")).toArray();
    QVector<BankItem> items;
    for (int i = 0; i < list.size(); ++i) {
        // Items are counted from 1 in messages.
        const QString position = QStringLiteral("%1: item %2").arg(origin).arg(i + 1);
        if (!list[i].isObject())
            refuse(position, QStringLiteral("an item must be an object"));
        const QJsonObject o = list[i].toObject();
        // Checked before any field is read, so an unknown key is reported even when other fields
        // are also wrong.
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!knownKeys.contains(it.key()))
                refuse(position, QStringLiteral("unknown key \"%1\"").arg(it.key()));
        BankItem item;
        item.origin = origin;
        item.id = integerOf(o, "Q_ID", position);
        // From here on, messages carry the Q_ID as well.
        const QString where = position + QStringLiteral(": Q_ID %1").arg(item.id);
        item.examNumber = integerOf(o, "Q_EXAM_N", where);
        item.section = integerOf(o, "Q_SECT", where);
        const QString type = textOf(o, "Q_TYPE", where, true);
        if (type != u"single" && type != u"multiple")
            refuse(where, QStringLiteral("Q_TYPE must be \"single\" or \"multiple\""));
        item.multiple = type == u"multiple";
        item.text = textOf(o, "Q_TEXT", where, true);
        const QJsonValue choices = o.value(QStringLiteral("choices"));
        // A missing "choices" also fails here, as it is not an array.
        if (!choices.isArray() || choices.toArray().size() > 6)
            refuse(where, QStringLiteral("\"choices\" must be a list of at most six texts"));
        for (const QJsonValue& c : choices.toArray()) {
            if (!c.isString())
                refuse(where, QStringLiteral("every choice must be a text"));
            if (!wholeCharacters(c.toString()))
                refuse(where, halfPair(QStringLiteral("choices")));
            item.choices.append(c.toString());
        }
        // Padded to exactly six, so later code can index choices 0..5; write() drops the padding
        // again.
        while (item.choices.size() < 6)
            item.choices.append(QString());
        item.key = textOf(o, "key", where, true);
        // "AC" passes; "CA", "AA" and "G" are refused. An empty key passes here and is judged by
        // problems().
        for (int k = 0; k < item.key.size(); ++k) {
            const QChar letter = item.key[k];
            if (letter < u'A' || letter > u'F' || (k > 0 && item.key[k - 1] >= letter))
                refuse(where, QStringLiteral("\"key\" must list letters A..F once each, in order"));
        }
        item.explanation = textOf(o, "Q_EXPL", where, true);
        // Q_SIM and the fields after it are optional; Q_TYPE, Q_TEXT, key and Q_EXPL are required.
        item.simulation = textOf(o, "Q_SIM", where, false);
        item.picture1 = textOf(o, "PICT1", where, false);
        item.picture2 = textOf(o, "PICT2", where, false);
        item.picture1Text = textOf(o, "PICT1_TEXT", where, false);
        item.picture2Text = textOf(o, "PICT2_TEXT", where, false);
        item.memo = textOf(o, "U_MEMO", where, false);
        items.append(item);
    }
    return items;
}

QVector<BankItem> read(const QString& path) {
    QStringList files;
    const QFileInfo info(path);
    if (info.isDir()) {
        const QDir folder(path);
        // Files are taken in name order and the version file is skipped. Each file is parsed with
        // its own name as origin, and the items are joined in that order.
        for (const QString& name :
             folder.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            if (name != VersionFile)
                files.append(folder.filePath(name));
        // A folder with no source file is refused, but a file whose list is empty gives no items
        // and no error.
        if (files.isEmpty())
            throw AppError(QStringLiteral("%1: the folder holds no .json file").arg(path));
    } else {
        files.append(path);
    }
    QVector<BankItem> items;
    for (const QString& file : files) {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            throw AppError(QStringLiteral("%1: cannot be read: %2").arg(file, in.errorString()));
        items += parse(in.readAll(), QFileInfo(file).fileName());
    }
    return items;
}

// Without a folder, or without its version file, the default BankVersion comes back. Otherwise the
// version must be a whole number of at least 1: 2.0 reads as 2, while 2.5, 0 or a missing version
// is refused. A missing "content" reads as empty text.
BankVersion readVersion(const QString& path) {
    BankVersion result;
    const QString file = QDir(path).filePath(VersionFile);
    if (!QFileInfo(path).isDir() || !QFileInfo::exists(file))
        return result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("%1: cannot be read: %2").arg(file, in.errorString()));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(in.readAll(), &error);
    const QJsonValue version = document.object().value(QStringLiteral("version"));
    // A file that is not valid JSON gives an empty object, so its version is missing and it is
    // refused here too.
    if (error.error != QJsonParseError::NoError || !version.isDouble() ||
        version.toDouble() != double(version.toInt()) || version.toInt() < 1)
        throw AppError(
            QStringLiteral("%1: must hold {\"version\": a whole number from 1, \"content\": "
                           "the content hash}")
                .arg(file));
    result.version = version.toInt();
    result.content = document.object().value(QStringLiteral("content")).toString();
    return result;
}

QString contentHash(const QVector<BankItem>& items) {
    // In Q_ID order, so that moving items between files changes nothing.
    QVector<BankItem> ordered = items;
    // stable_sort keeps items that share a Q_ID in their input order, so the same input always
    // gives the same hash.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const BankItem& a, const BankItem& b) { return a.id < b.id; });
    // Lower-case hex of SHA-256, 64 characters.
    return QString::fromLatin1(
        QCryptographicHash::hash(write(ordered), QCryptographicHash::Sha256).toHex());
}

QByteArray write(const QVector<BankItem>& items) {
    // Uses two-space indents and a fixed order of fields, and writes optional fields only when
    // they are non-empty.
    QByteArray out = "{\n  \"items\": [";
    for (int i = 0; i < items.size(); ++i) {
        const BankItem& item = items[i];
        out += i ? ",\n    {\n" : "\n    {\n";
        auto field = [&out](const char* name, const QByteArray& value, bool last = false) {
            out += "      \"" + QByteArray(name) + "\": " + value + (last ? "\n" : ",\n");
        };
        auto string = [](const QString& text) {
            QByteArray s;
            writeString(s, text);
            return s;
        };
        field("Q_ID", QByteArray::number(item.id));
        field("Q_EXAM_N", QByteArray::number(item.examNumber));
        field("Q_SECT", QByteArray::number(item.section));
        field("Q_TYPE", item.multiple ? "\"multiple\"" : "\"single\"");
        field("Q_TEXT", string(item.text));
        // Trailing empty choices are dropped and inner ones kept to hold the positions: "a", "",
        // "c", "", "", "" gives ["a", "", "c"].
        int used = 6;
        while (used > 0 && item.choices.value(used - 1).isEmpty())
            --used;
        QByteArray choices = "[";
        for (int c = 0; c < used; ++c)
            choices += (c ? ", " : "") + string(item.choices[c]);
        field("choices", choices + ']');
        field("key", string(item.key));
        QList<std::pair<const char*, QString>> optional = {
            {"Q_SIM", item.simulation},        {"PICT1", item.picture1},
            {"PICT1_TEXT", item.picture1Text}, {"PICT2", item.picture2},
            {"PICT2_TEXT", item.picture2Text}, {"U_MEMO", item.memo}};
        // Q_EXPL comes before the optional fields and carries the last flag only when none of them
        // are left, so no comma trails the last field.
        optional.removeIf([](const auto& entry) { return entry.second.isEmpty(); });
        field("Q_EXPL", string(item.explanation), optional.isEmpty());
        for (int k = 0; k < optional.size(); ++k)
            field(optional[k].first, string(optional[k].second), k == optional.size() - 1);
        out += "    }";
    }
    // An empty list is written as [] on one line.
    out += items.isEmpty() ? "]\n}\n" : "\n  ]\n}\n";
    return out;
}

QStringList problems(const QVector<BankItem>& items, const QString& pictureFolder) {
    // Nothing is thrown: each fault becomes one message. The per-item messages come in item order,
    // and the Q_ID gaps follow them in Q_ID order.
    QStringList found;
    std::map<qint64, const BankItem*> byId;
    std::map<QString, QString> textOfPicture;
    for (const BankItem& item : items) {
        const QString where = QStringLiteral("%1: Q_ID %2: ").arg(item.origin).arg(item.id);
        // The first item with a given Q_ID keeps its place in byId; each later one is reported,
        // naming the first one's origin.
        const auto [it, inserted] = byId.emplace(item.id, &item);
        if (!inserted)
            found << where + QStringLiteral("the Q_ID is used twice (also in %1)")
                                 .arg(it->second->origin);
        if (item.section < 1 || item.section > 6)
            found << where + QStringLiteral("section %1 is outside 1..6").arg(item.section);
        if (item.examNumber < 0 || item.examNumber > 6)
            found << where +
                         QStringLiteral("practice exam %1 is outside 0..6").arg(item.examNumber);
        // A simulation item needs the key "F" alone, and its choices are not checked.
        if (!item.simulation.isEmpty()) {
            if (item.key != u"F")
                found << where + QStringLiteral("a simulation item must have the key F alone");
        } else {
            if (!item.multiple && item.key.size() != 1)
                found << where + QStringLiteral(
                                     "a single-response item must have exactly one keyed choice");
            // choices[c] relies on each item holding six choices, as parse and the table reader
            // make them.
            for (int c = 0; c < 6; ++c)
                if (item.keyed(c) && item.choices[c].isEmpty())
                    found << where + QStringLiteral("choice %1 is keyed but empty")
                                         .arg(QChar(u'A' + c));
        }
        // Existence is checked only when a picture folder is given.
        for (const QString& picture : {item.picture1, item.picture2})
            if (!picture.isEmpty() && !pictureFolder.isEmpty() &&
                !QFileInfo(QDir(pictureFolder).filePath(picture)).isFile())
                found << where + QStringLiteral("the exhibit file %1 does not exist in %2")
                                     .arg(picture, QDir::toNativeSeparators(pictureFolder));
        // A screen reader reads an exhibit only through its text alternative.
        const std::pair<const QString&, const QString&> exhibits[] = {
            {item.picture1, item.picture1Text}, {item.picture2, item.picture2Text}};
        for (int e = 0; e < 2; ++e) {
            const auto& [picture, alternative] = exhibits[e];
            // A text of only whitespace counts as missing here, while the next test uses the
            // untrimmed text.
            if (!picture.isEmpty() && alternative.trimmed().isEmpty())
                found << where + QStringLiteral("the exhibit %1 (PICT%2) has no text alternative "
                                                "(PICT%2_TEXT)")
                                     .arg(picture)
                                     .arg(e + 1);
            else if (picture.isEmpty() && !alternative.isEmpty())
                found << where +
                             QStringLiteral("PICT%1_TEXT is given but PICT%1 is empty").arg(e + 1);
            if (picture.isEmpty() || alternative.isEmpty())
                continue;
            // The bank keeps one text per picture.
            const auto [known, added] = textOfPicture.emplace(picture, alternative);
            if (!added && known->second != alternative)
                found << where + QStringLiteral("the exhibit %1 has another text alternative "
                                                "in an earlier item")
                                     .arg(picture);
        }
    }
    // byId is ordered by Q_ID and holds each one only once, so the walk sees them ascending. Ids
    // 1, 2, 5 report 3..4 missing at Q_ID 5. Ids 0, 1, 2 report only 0 as below the start, since
    // `expected` then moves to 1.
    qint64 expected = 1;
    for (const auto& [id, item] : byId) {
        if (id < expected || id > expected) {
            if (id > expected)
                found << QStringLiteral("%1: Q_ID %2: the Q_IDs %3..%4 are missing; they must run "
                                        "1..N without gaps")
                             .arg(item->origin)
                             .arg(id)
                             .arg(expected)
                             .arg(id - 1);
            else
                found << QStringLiteral("%1: Q_ID %2: Q_IDs start at 1").arg(item->origin).arg(id);
        }
        expected = id + 1;
    }
    return found;
}

} // namespace BankSource
