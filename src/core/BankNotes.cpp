#include "core/BankNotes.h"

#include "core/Fields.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/os/FileReplace.h"
#include "platform/store/Table.h"

#include <QDir>
#include <QFile>
#include <QHash>

namespace BankNotes {

namespace {

std::unique_ptr<Table> openBank(Session& session, const QString& path) {
    session.addPassword(Tables::Password);
    auto bank = std::make_unique<Table>(session, Tables::questionBank());
    bank->setFilePath(path);
    bank->open();
    return bank;
}

} // namespace

int version(const QString& path) {
    Session session(Tables::SessionName);
    return openBank(session, path)->metaValue(VersionName).toInt();
}

int carryOver(const QString& fromBank, const QString& intoBank) {
    Session session(Tables::SessionName);
    QHash<qint64, QString> notes;
    {
        const auto from = openBank(session, fromBank);
        const int id = from->fieldIndex(Field::QId);
        const int memo = from->fieldIndex(Field::UMemo);
        from->beginReading();
        for (from->first(); !from->eof(); from->next())
            notes.insert(from->valueAt(id).toLongLong(), from->valueAt(memo).toString());
        from->endReading();
    }
    const auto into = openBank(session, intoBank);
    int kept = 0;
    into->beginTransaction();
    for (into->first(); !into->eof(); into->next()) {
        const auto note = notes.constFind(into->integer(Field::QId));
        if (note == notes.cend())
            continue;
        kept += !note->isEmpty();
        if (into->text(Field::UMemo) == *note)
            continue;
        into->edit();
        into->setText(Field::UMemo, *note);
        into->post();
    }
    into->commit();
    into->close();
    return kept;
}

void replace(const QString& replacement, const QString& path) {
    QString error;
    if (!FileReplace::sync(replacement, &error) ||
        !FileReplace::replace(replacement, path, &error)) {
        QFile::remove(replacement);
        throw AppError(QStringLiteral("%1: cannot be replaced: %2")
                           .arg(QDir::toNativeSeparators(path), error));
    }
}

} // namespace BankNotes
