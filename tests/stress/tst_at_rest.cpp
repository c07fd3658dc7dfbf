// Nothing the candidate must not read without the password is readable in any file the
// program writes: every run of 12 bytes of every text of the delivered bank (questions,
// choices, explanations, notes), of a saved note and of the user's own items is looked for
// in the raw bytes of the table files and of their logs, while an exam runs and after it.

#include "bank/BankFile.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"

#include <sqlcipher/sqlite3.h>

#include <QAction>
#include <QDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <unordered_map>

namespace {

constexpr int Window = 12;

quint64 hashOf(const char* bytes) {
    quint64 h = 1469598103934665603ull; // FNV-1a
    for (int i = 0; i < Window; ++i)
        h = (h ^ quint8(bytes[i])) * 1099511628211ull;
    return h;
}

// Every run of 12 bytes of the texts, found by hash and confirmed byte for byte.
class TextRuns {
public:
    void add(const QString& text) {
        const QByteArray bytes = text.toUtf8();
        if (bytes.size() < Window)
            return;
        const int index = int(m_texts.size());
        m_texts.append(bytes);
        for (qsizetype at = 0; at + Window <= bytes.size(); ++at)
            m_runs.emplace(hashOf(bytes.constData() + at), std::make_pair(index, int(at)));
    }
    qsizetype textCount() const { return m_texts.size(); }
    std::size_t runCount() const { return m_runs.size(); }
    // The first run of a text found in the bytes, or an empty string.
    QByteArray firstFoundIn(const QByteArray& bytes) const {
        for (qsizetype at = 0; at + Window <= bytes.size(); ++at) {
            const auto range = m_runs.equal_range(hashOf(bytes.constData() + at));
            for (auto it = range.first; it != range.second; ++it) {
                const QByteArray run = m_texts[it->second.first].mid(it->second.second, Window);
                if (run == bytes.mid(at, Window))
                    return run;
            }
        }
        return QByteArray();
    }

private:
    QList<QByteArray> m_texts;
    std::unordered_multimap<quint64, std::pair<int, int>> m_runs;
};

const QString Note = QStringLiteral("My own reminder: the relay agent forwards DHCP broadcasts");
const QString OwnItem = QStringLiteral("Which of my own questions is kept in the user set?");

} // namespace

class AtRestTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    TextRuns m_texts;

    // Every file of the folder the tables leave: the files, their logs and journals.
    void verifyNothingReadable(const char* when) {
        int scanned = 0;
        for (const QFileInfo& file : QDir(m_folder.path()).entryInfoList(QDir::Files)) {
            if (!file.fileName().contains(QStringLiteral(".DAT")))
                continue;
            QFile in(file.filePath());
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            const QByteArray found = m_texts.firstFoundIn(bytes);
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1, %2: \"%3\"")
                                                     .arg(QLatin1String(when), file.fileName(),
                                                          QString::fromUtf8(found))));
            for (const char* name : {"SQLite format 3", "Q_TEXT", "U_MEMO", "records"})
                QVERIFY2(!bytes.contains(name), qPrintable(file.fileName() + QLatin1String(name)));
            ++scanned;
            std::cout << "at rest, " << when << ": " << file.fileName().toStdString() << ' '
                      << bytes.size() << " bytes, nothing readable\n";
        }
        QVERIFY(scanned >= 3);
    }

private slots:
    void initTestCase() {
        const QString bank = QStringLiteral(TARNWICK_APP_DIR "/halvard.DAT");
        QVERIFY(QFile::copy(bank, m_folder.filePath(Tables::QuestionBankFile)));
        QFile::setPermissions(m_folder.filePath(Tables::QuestionBankFile),
                              QFile::ReadOwner | QFile::WriteOwner);
        BankFile::createEmptyTables(m_folder.path());
        for (const BankItem& item : BankFile::read(bank)) {
            m_texts.add(item.text);
            m_texts.add(item.explanation);
            m_texts.add(item.memo);
            for (const QString& choice : item.choices)
                m_texts.add(choice);
        }
        QVERIFY(m_texts.textCount() > 100);
        std::cout << "at rest: " << m_texts.textCount() << " texts, " << m_texts.runCount()
                  << " runs of 12 bytes\n";
        m_texts.add(Note);
        m_texts.add(OwnItem);
        // Seen at all: the scan finds a text where one is readable.
        QCOMPARE(m_texts.firstFoundIn("xx" + OwnItem.toUtf8()), OwnItem.toUtf8().left(Window));
    }

    void tablesHoldNothingReadable() {
        {
            Session session(Tables::SessionName);
            session.addPassword(Tables::Password);
            Table users(session, Tables::userSet());
            users.setFilePath(m_folder.filePath(Tables::UserSetFile));
            users.open();
            users.insert();
            users.setText(Field::QText, OwnItem);
            users.post();
        }
        MessageBoxRecorder boxes;
        ExamWindow window(m_folder.path());
        window.startExam(&TTestForm::AllQActExecute);
        QCOMPARE(window.form()->ExamMode, TTestForm::Testing);
        TNoteForm& note = *window.forms().NoteForm;
        bool saved = false;
        ActWhen(
            &note, [&note] { return note.isVisible(); },
            [&] {
                note.DBMemo1->setPlainText(Note);
                note.SaveButton->click();
                saved = !note.SaveButton->isEnabled();
                note.close();
            });
        window.form()->NoteButton->click();
        QVERIFY(saved);
        QVERIFY(boxes.records.isEmpty());
        QVERIFY(QFileInfo::exists(m_folder.filePath(QStringLiteral("ces.DAT-wal"))));
        verifyNothingReadable("while the exam runs");
        window.form()->CloseCurrentExam();
        verifyNothingReadable("after the exam");
    }

    // The bank's rollback journal exists only inside a note save's commit. Kept on a copy of
    // the bank (notes saved as the note window saves them, the journal persisted), it holds
    // the pages as they stood before, encrypted like the file.
    void bankJournalHoldsNothingReadable() {
        const QString folder = m_folder.filePath(QStringLiteral("journal"));
        QVERIFY(QDir().mkpath(folder));
        const QString bank = QDir(folder).filePath(Tables::QuestionBankFile);
        QVERIFY(QFile::copy(m_folder.filePath(Tables::QuestionBankFile), bank));
        {
            SqliteConnection db;
            QCOMPARE(db.open(bank, false), SQLITE_OK);
            QCOMPARE(db.keyTable(Tables::Password), SQLITE_OK);
            SqliteStatement persist(db, "PRAGMA journal_mode=PERSIST", {});
            QCOMPARE(persist.step(), SQLITE_ROW);
            for (qint64 id : {1, 2, 3}) {
                SqliteStatement save(db, "UPDATE records SET U_MEMO=?1 WHERE Q_ID=?2", {});
                save.bind(1, QVariant(Note + QString::number(id)));
                save.bind(2, QVariant(id));
                QCOMPARE(save.step(), SQLITE_DONE);
            }
        }
        QFile journal(bank + QStringLiteral("-journal"));
        QVERIFY(journal.open(QIODevice::ReadOnly));
        const QByteArray bytes = journal.readAll();
        QVERIFY(bytes.size() > 16384);
        const QByteArray found = m_texts.firstFoundIn(bytes);
        QVERIFY2(found.isEmpty(), found.constData());
        for (const char* name : {"SQLite format 3", "Q_TEXT", "U_MEMO", "records"})
            QVERIFY2(!bytes.contains(name), name);
        std::cout << "at rest, the bank's journal of a note save: " << bytes.size()
                  << " bytes, nothing readable\n";
    }
};

QTEST_MAIN(AtRestTest)
#include "tst_at_rest.moc"
