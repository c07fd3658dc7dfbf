/*
 * Tests Table, the SQLCipher-backed record store, covering filtering, navigation, edit states,
 * numbering, record copies, locking between connections and processes, conversion of old files and
 * errors on damaged or unwritable files. All tests share one temporary folder that initTestCase
 * fills with the three tables, and one Session holding their password. Later tests rely on earlier
 * ones having emptied the shared current-exam and user-set files. Several tests open a second raw
 * SqliteConnection on the same file to hold a read lock or to write. main also acts as a helper
 * process that holds the current-exam file exclusively.
 */
#include "bank/BankFile.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "platform/os/AppError.h"
#include "platform/store/PresenceLock.h"
#include "platform/store/RecordCopy.h"
#include "platform/store/Sqlite.h"
#include "platform/store/Table.h"
#include "platform/store/TableKey.h"
#include "support/ErrorOf.h"
#include "support/ReadOnlyMount.h"
#include "support/TestBank.h"

#include <sqlcipher/sqlite3.h>

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <limits>

namespace {

// Exam numbers of the fixture bank, by Q_ID 1..8.
const QList<qint64> fixtureExams = {1, 2, 0, 2, 3, 2, 1, 0};

QByteArray contentsOf(const QString& file) {
    QFile in(file);
    // An unreadable or missing file gives an empty array, so it still compares.
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

// Opens the file as the stock shell does: the password, from which SQLCipher derives the key
// with the salt it reads from the file, and the page size given by a pragma (0: left out).
// Returns the number of records, or -1 when the file cannot be read so.
int countWithPassword(const QString& file, const QString& password, int pageSize) {
    SqliteConnection db;
    if (db.open(file, false) != SQLITE_OK || db.keyWithPassword(password) != SQLITE_OK)
        return -1;
    // SQLCipher takes the page size only after the key and before the first read, which here is
    // the count below.
    if (pageSize > 0)
        SqliteStatement(db, "PRAGMA cipher_page_size=" + QByteArray::number(pageSize), {}).step();
    SqliteStatement count(db, "SELECT count(*) FROM records", {});
    // A wrong key or page size makes the query fail instead of returning a row, so the result is
    // -1 rather than a count.
    return count.step() == SQLITE_ROW ? int(count.columnInt(0)) : -1;
}

// The page size the shell is told in docs/architecture.md ("Data files").
constexpr int documentedPageSize = 16384;

// What a file of the current format shows: the salt in front, the raw key and the documented
// page size, format 2.
void verifyCurrentFormat(const QString& file) {
    QVERIFY2(TableKey::hasCurrentSalt(file), qPrintable(file));
    SqliteConnection db;
    QCOMPARE(db.open(file, false), SQLITE_OK);
    // The current format is keyed through keyTable, unlike the password path that
    // countWithPassword takes.
    QCOMPARE(db.keyTable(Tables::Password), SQLITE_OK);
    SqliteStatement pageSize(db, "PRAGMA page_size", {});
    QCOMPARE(pageSize.step(), SQLITE_ROW);
    QCOMPARE(pageSize.columnInt(0), documentedPageSize);
    SqliteStatement format(db, "SELECT value FROM tarnwick_meta WHERE name='format'", {});
    QCOMPARE(format.step(), SQLITE_ROW);
    QCOMPARE(format.columnText(0), QStringLiteral("2"));
    // A converted file leaves no .new file behind.
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".new")));
}

} // namespace

class TableTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Every Table in these tests shares this one session, which holds the password added in
    // initTestCase.
    Session m_session{Tables::SessionName};

    QString path(const QString& name) const { return m_dir.filePath(name); }
    std::unique_ptr<Table> table(const TableDefinition& definition, const QString& file = {}) {
        auto t = std::make_unique<Table>(m_session, definition);
        // A relative name is placed in the shared temporary folder, and an empty one falls back to
        // the definition's own file name.
        t->setFilePath(path(file.isEmpty() ? definition.fileName : file));
        t->setLockRetry(LockRetry{2, 10});
        return t;
    }
    std::unique_ptr<Table> bank() { return table(Tables::questionBank()); }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_session.addPassword(Tables::Password);
        // The bank gets eight items with the fixture exam numbers, and the current exam and user
        // set start empty, as later counts of 0 show.
        TestBank::writeTables(m_dir.path(), TestBank::items(8, fixtureExams));
    }

    void filterExpressions_data() {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<int>("count"); // -1: refused
        QTest::newRow("equal") << "Q_EXAM_N=2" << 3;
        QTest::newRow("not equal") << "Q_EXAM_N<>0" << 6;
        QTest::newRow("case and blanks") << "  q_exam_n >= 2 " << 4;
        QTest::newRow("less") << "Q_EXAM_N<1" << 2;
        QTest::newRow("greater") << "Q_EXAM_N>2" << 1;
        QTest::newRow("less or equal") << "Q_EXAM_N<=1" << 4;
        QTest::newRow("empty is no filter") << "" << 8;
        QTest::newRow("no operator") << "Q_EXAM_N" << -1;
        // Only one field, one comparison and one bare integer pass, so OR, quotes, a second
        // statement and == are all refused.
        QTest::newRow("injection") << "Q_EXAM_N=1 OR 1=1" << -1;
        QTest::newRow("quoted value") << "Q_EXAM_N='1'" << -1;
        QTest::newRow("statement") << "Q_EXAM_N=1; DELETE FROM records" << -1;
        QTest::newRow("double equals") << "Q_EXAM_N==1" << -1;
        QTest::newRow("no field") << "=1" << -1;
        QTest::newRow("unknown field") << "NOPE=1" << -1;
    }
    void filterExpressions() {
        QFETCH(QString, expression);
        QFETCH(int, count);
        // Each expression is tried both before the first open and on a table that is already open,
        // which is why the first pass opens beforehand.
        for (bool setWhileOpen : {false, true}) {
            auto t = bank();
            t->setFiltered(true);
            // errorOf returns the text of the error the call raised, or an empty string when it
            // raised none.
            const QString error = errorOf([&] {
                if (setWhileOpen)
                    t->open();
                t->setFilter(expression);
                t->open();
            });
            if (count < 0) {
                // A refused expression must appear in quotes in the message, along with the name
                // of the file.
                QVERIFY2(error.contains(u'"' + expression + u'"'), qPrintable(error));
                QVERIFY(error.contains(QStringLiteral("halvard.DAT")));
            } else {
                QVERIFY2(error.isEmpty(), qPrintable(error));
                QCOMPARE(t->recordCount(), count);
                QCOMPARE(t->isEmpty(), count == 0);
            }
        }
    }

    void recordNumbersIgnoreTheFilter() {
        auto t = bank();
        t->setFilter(QStringLiteral("Q_EXAM_N=2"));
        t->setFiltered(true);
        t->open();
        QList<int> numbers;
        for (t->first(); !t->eof(); t->next()) {
            // recNo counts in the whole table, not among the visible records, so the filtered
            // records show as 2, 4 and 6, the same as their Q_ID.
            numbers << t->recNo();
            QCOMPARE(t->integer(QStringLiteral("Q_ID")), qint64(t->recNo()));
        }
        QCOMPARE(numbers, (QList<int>{2, 4, 6}));
        t->setRecNo(4);
        QCOMPARE(t->integer(QStringLiteral("q_id")), 4);
        // Record 5 has exam 3, so it is not visible and cannot be made current.
        QVERIFY(!errorOf([&] { t->setRecNo(5); }).isEmpty()); // filtered out
        QVERIFY(t->findKey(6));
        QCOMPARE(t->recNo(), 6);
        QVERIFY(!t->findKey(7));
        // Turning filtering off shows the whole table at once.
        t->setFiltered(false);
        // The count follows the filter flag at once, without reopening.
        QCOMPARE(t->recordCount(), 8);
    }

    void endAndStartOfTable() {
        auto t = bank();
        t->open();
        t->open(); // opening twice changes nothing
        QVERIFY(t->bof() && !t->eof());
        // The spy counts moves that change the current record. prior at the first record emits
        // nothing, last emits one, and next past the end stays on record 8 without emitting, so
        // the count stays at 1.
        QSignalSpy moves(t.get(), &Table::dataChanged);
        t->prior();
        QVERIFY(t->bof());
        QCOMPARE(t->recNo(), 1);
        QCOMPARE(moves.count(), 0);
        t->last();
        QCOMPARE(t->recNo(), 8);
        t->next();
        t->next();
        QVERIFY(t->eof());
        QCOMPARE(t->recNo(), 8);
        QCOMPARE(moves.count(), 1);
        t->prior();
        QCOMPARE(t->recNo(), 7);
        QVERIFY(!t->eof());
        t->close();
        t->close();
        QVERIFY(!t->isOpen());
    }

    void emptyingRenumbers() {
        auto exam = table(Tables::currentExam());
        enum class Emptied { WhileOpen, WhileClosed, OnOpening };
        // All three ways of emptying must restart the numbering, so that the next appended record
        // is number 1.
        for (Emptied emptied : {Emptied::WhileOpen, Emptied::WhileClosed, Emptied::OnOpening}) {
            exam->open();
            for (int i = 0; i < 3; ++i) {
                exam->append();
                exam->setInteger(QStringLiteral("Q_OR_NUMBER"), 10 + i);
                exam->post();
                // Appended records go at the end, so the new record's number equals the count.
                QCOMPARE(exam->recNo(), exam->recordCount());
            }
            // The file may hold records from earlier, so at least three are expected.
            QVERIFY(exam->recordCount() >= 3);
            if (emptied != Emptied::WhileOpen)
                exam->close();
            if (emptied == Emptied::OnOpening) {
                // openEmptied opens and empties in one step, which leaves the table at both ends.
                exam->openEmptied();
                QVERIFY(exam->eof() && exam->bof());
                exam->close();
            } else {
                exam->emptyTable();
            }
            exam->open();
            QCOMPARE(exam->recordCount(), 0);
            exam->append();
            exam->setInteger(QStringLiteral("Q_OR_NUMBER"), 99);
            exam->post();
            exam->first();
            QCOMPARE(exam->recNo(), 1);
            QCOMPARE(exam->integer(QStringLiteral("Q_OR_NUMBER")), 99);
            // Emptying at the end of each pass lets the next pass, and later tests that share this
            // file, start with no records.
            exam->emptyTable();
            exam->close();
        }
    }

    void userSetNumbersItsItems() {
        auto users = table(Tables::userSet());
        users->open();
        QSignalSpy states(users.get(), &Table::stateChanged);
        for (int i = 0; i < 3; ++i) {
            users->insert();
            users->setText(QStringLiteral("Q_TEXT"), QStringLiteral("mine %1").arg(i));
            users->post();
            QCOMPARE(users->integer(QStringLiteral("Q_ID")), i + 1);
        }
        // Each insert and post pair changes the state twice, so three of them give 6.
        QCOMPARE(states.count(), 6); // browse -> insert -> browse, three times
        users->setRecNo(2);
        users->deleteRecord();
        QCOMPARE(users->recordCount(), 2);
        users->insert();
        users->post();
        QCOMPARE(users->integer(QStringLiteral("Q_ID")), 4); // ids are never reused
        // After deleting id 2, the new id 4 is placed last because the user set is ordered by key,
        // so its number is 3 of 3.
        QCOMPARE(users->recNo(), 3);
        // Edit and cancel keeps the stored value; edit and post changes it for good.
        users->first();
        users->edit();
        users->setText(QStringLiteral("Q_TEXT"), QStringLiteral("changed"));
        users->cancel();
        QCOMPARE(users->text(QStringLiteral("Q_TEXT")), QStringLiteral("mine 0"));
        users->edit();
        users->setText(QStringLiteral("Q_TEXT"), QStringLiteral("changed"));
        users->post();
        users->close();
        users->open();
        QCOMPARE(users->text(QStringLiteral("Q_TEXT")), QStringLiteral("changed"));
        // A field never written reads as empty, zero or false.
        users->last();
        QCOMPARE(users->text(QStringLiteral("Q_EXPL")), QString());
        QCOMPARE(users->integer(QStringLiteral("Q_SECT")), 0);
        QCOMPARE(users->boolean(QStringLiteral("A1")), false);
        // After emptying, ids start again at 1. The last emptyTable leaves the shared user set
        // empty, as the later format test expects 0 records.
        users->emptyTable();
        QVERIFY(users->isEmpty());
        users->insert();
        users->post();
        QCOMPARE(users->integer(QStringLiteral("Q_ID")), 1);
        users->emptyTable();
    }

    // Copies land in the order asked for, behind what the target held, whether the target is
    // in storage order or ordered by its own key; a copy that fails part way, or is never
    // committed, takes every append back.
    void recordCopy_data() {
        QTest::addColumn<bool>("intoUserSet");
        QTest::newRow("storage order") << false;
        QTest::newRow("ordered by key") << true;
    }
    void recordCopy() {
        QFETCH(bool, intoUserSet);
        auto source = bank();
        source->setFilter(QStringLiteral("Q_EXAM_N<>0"));
        source->setFiltered(true);
        source->open();
        auto target = table(intoUserSet ? Tables::userSet() : Tables::currentExam());
        target->open();
        target->append();
        target->setText(Field::QText, QStringLiteral("held before"));
        target->post();
        // Only text and section are copied. The target's own key and numbering are its own.
        const RecordCopy::FieldPairs fields = {{Field::QText, Field::QText},
                                               {Field::QSect, Field::QSect}};
        {
            RecordCopy copy(*source, *target, fields);
            // Leaving this scope without commit takes back the append of 5 that had already
            // succeeded, so the target is back to 1 record.
            copy.append(5);
            QVERIFY_THROWS_EXCEPTION(AppError, copy.append(3)); // retired: filtered out
        }
        QCOMPARE(target->recordCount(), 1);
        {
            RecordCopy copy(*source, *target, fields);
            copy.append(5);
            copy.append(2);
            // Records 5 and 2 are added in that order, behind the one held before. The expected
            // texts are looked up through the source's own findKey.
            copy.commit();
        }
        // The target stays on its first record after the commit.
        QCOMPARE(target->recNo(), 1);
        QCOMPARE(target->recordCount(), 3);
        target->close();
        target->open();
        QStringList texts;
        for (target->first(); !target->eof(); target->next())
            texts << target->text(Field::QText);
        QStringList expected = {QStringLiteral("held before")};
        for (qint64 id : {5, 2}) {
            QVERIFY(source->findKey(id));
            expected << source->text(Field::QText);
        }
        QCOMPARE(texts, expected);
        target->emptyTable();
    }

    // A move ends an edit in progress: a record with a written field is stored, one without
    // is dropped unwritten. Another connection's read lock tells the two apart: storing fails
    // while it is held, dropping does not.
    void aMoveStoresAChangedRecordAndDropsAnUnchangedOne_data() {
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<QString>("move");
        for (const bool inserting : {false, true})
            for (const bool changed : {false, true})
                for (const char* move : {"next", "append", "index"})
                    QTest::addRow("%s, %s, %s", inserting ? "insert" : "edit",
                                  changed ? "changed" : "unchanged", move)
                        << inserting << changed << QString::fromLatin1(move);
    }
    void aMoveStoresAChangedRecordAndDropsAnUnchangedOne() {
        QFETCH(bool, inserting);
        QFETCH(bool, changed);
        QFETCH(QString, move);
        const QString file = QStringLiteral("moves.DAT");
        // A fresh file for each row keeps rows from seeing each other's records.
        QFile::remove(path(file));
        Table::createFile(path(file), Tables::userSet(), Tables::Password);
        auto users = table(Tables::userSet(), file);
        users->open();
        for (const char* text : {"one", "two"}) {
            users->insert();
            users->setText(Field::QText, QString::fromLatin1(text));
            users->post();
        }
        users->first();
        QSignalSpy fields(users.get(), &Table::dataChanged);
        inserting ? users->insert() : users->edit();
        // Entering edit or insert does not by itself mark the record as modified.
        QVERIFY(!users->modified());
        if (changed) {
            users->setText(Field::QText, QStringLiteral("changed"));
            // The first argument of dataChanged is the name of the field that was written.
            QCOMPARE(fields.last().at(0).toString(), Field::QText);
            QVERIFY(users->modified());
        }
        const Table::State editing = users->state();
        auto doMove = [&] {
            if (move == u"next")
                users->next();
            else if (move == u"append")
                users->append();
            else
                users->moveToIndex(1);
        };

        SqliteConnection reader;
        QCOMPARE(reader.open(path(file), false), SQLITE_OK);
        QCOMPARE(reader.keyTable(Tables::Password), SQLITE_OK);
        // BEGIN followed by a SELECT leaves the reader holding a read lock until the COMMIT below,
        // so any attempt to store a record meets a busy file.
        QCOMPARE(sqlite3_exec(reader.handle(), "BEGIN; SELECT count(*) FROM records;", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        const QString error = errorOf(doMove);
        // COMMIT releases the reader's lock before the retry, so the second move can store the
        // record.
        sqlite3_exec(reader.handle(), "COMMIT", nullptr, nullptr, nullptr);
        reader.close();
        if (changed) {
            // Not stored yet: the edit is still there to be tried again.
            QVERIFY(error.contains(QStringLiteral("is in use by another copy")));
            QCOMPARE(users->state(), editing);
            QVERIFY(users->modified());
            QCOMPARE(users->text(Field::QText), QStringLiteral("changed"));
            doMove();
        } else {
            QCOMPARE(error, QString());
        }
        // append leaves a new record in insert mode, while the other moves return to browsing.
        // cancel then drops that unwritten record.
        QCOMPARE(users->state(), move == u"append" ? Table::State::Insert : Table::State::Browse);
        QVERIFY(!users->modified());
        users->cancel();
        users->close();
        users->open();
        QStringList texts;
        for (users->first(); !users->eof(); users->next())
            texts.append(users->text(Field::QText));
        QStringList expected = {QStringLiteral("one"), QStringLiteral("two")};
        // An inserted and changed record is stored behind the two existing ones because the user
        // set is ordered by key. An edited one replaces "one", the first record, where the edit
        // began.
        if (changed && inserting)
            expected.append(QStringLiteral("changed"));
        else if (changed)
            expected[0] = QStringLiteral("changed");
        QCOMPARE(texts, expected);
    }

    // What a list of the records shows: their keys in table order, past the filter, and the
    // place of the current one.
    void listsTheVisibleRecords() {
        auto t = bank();
        t->setFilter(QStringLiteral("Q_EXAM_N=2"));
        t->setFiltered(true);
        t->open();
        QCOMPARE(t->visibleKeys(), (QList<qint64>{2, 4, 6}));
        // currentIndex counts from 0 among the visible records only, unlike recNo.
        QCOMPARE(t->currentIndex(), 0);
        t->moveToIndex(2);
        QCOMPARE(t->integer(Field::QId), 6);
        QCOMPARE(t->currentIndex(), 2);
        // An index past the last visible record is refused, and the table stays where it was.
        QVERIFY(errorOf([&] { t->moveToIndex(3); }).contains(QStringLiteral("no record")));
        QCOMPARE(t->currentIndex(), 2);
        t->append(); // a new record has no place yet
        QCOMPARE(t->currentIndex(), -1);
        t->cancel();
        QCOMPARE(t->currentIndex(), 2);
        t->close();
        QCOMPARE(t->visibleKeys(), QList<qint64>());
        QCOMPARE(t->currentIndex(), -1);
    }

    // The user set is held exclusively only to be emptied; it keeps its rollback journal, as
    // the file is otherwise opened shared.
    void userSetHeldExclusivelyKeepsItsJournal() {
        const QString file = QStringLiteral("held.DAT");
        Table::createFile(path(file), Tables::userSet(), Tables::Password);
        auto users = table(Tables::userSet(), file);
        users->open();
        users->insert();
        users->post();
        users->close();
        users->setExclusive(true);
        users->open();
        SqliteConnection other;
        QCOMPARE(other.open(path(file), false), SQLITE_OK);
        QCOMPARE(other.keyTable(Tables::Password), SQLITE_OK);
        {
            SqliteStatement count(other, "SELECT count(*) FROM records", {});
            // Masking with 0xff turns an extended result code into its primary code, so every
            // variant of SQLITE_BUSY matches.
            QCOMPARE(count.step() & 0xff, SQLITE_BUSY);
        }
        users->emptyTable();
        QVERIFY(users->isEmpty());
        users->close();
        // After close there is no -wal file, and another connection still reports the delete
        // journal mode.
        QVERIFY(!QFileInfo::exists(path(file) + QStringLiteral("-wal")));
        SqliteStatement journal(other, "PRAGMA journal_mode", {});
        QCOMPARE(journal.step(), SQLITE_ROW);
        QCOMPARE(journal.columnText(0), QStringLiteral("delete"));
    }

    // With no record visible, a table is at both ends, however it came to be empty.
    void noVisibleRecordIsBothEnds_data() {
        QTest::addColumn<bool>("byRollback");
        QTest::newRow("appends rolled back") << true;
        QTest::newRow("only record edited out of the filter") << false;
    }
    void noVisibleRecordIsBothEnds() {
        QFETCH(bool, byRollback);
        std::unique_ptr<Table> t;
        if (byRollback) {
            t = table(Tables::currentExam());
            t->open();
            t->emptyTable();
            t->beginTransaction();
            for (int i = 0; i < 2; ++i) {
                t->append();
                t->post();
            }
            QVERIFY(!t->eof());
            t->rollback();
        } else {
            // The edit goes to a copy written for this test, so the shared bank keeps its exam
            // numbers.
            BankFile::write(TestBank::items(8, fixtureExams), path(QStringLiteral("edited.DAT")));
            t = table(Tables::questionBank(), QStringLiteral("edited.DAT"));
            t->setFilter(QStringLiteral("Q_EXAM_N=3"));
            t->setFiltered(true);
            t->open();
            QCOMPARE(t->recordCount(), 1);
            t->edit();
            // The only record with exam 3 is id 5. Moving it to exam 4 takes it out of the filter.
            t->setInteger(QStringLiteral("Q_EXAM_N"), 4);
            t->post();
        }
        QCOMPARE(t->recordCount(), 0);
        QVERIFY(t->eof());
        QVERIFY(t->bof());
        // With nothing visible, recNo is 0.
        QCOMPARE(t->recNo(), 0);
        t->close();
    }

    // A COMMIT that fails (here: another reader keeps the file) must still let the rollback
    // undo the appends, in the file and in the table's own list of records.
    void failedCommitRollsBack() {
        auto users = table(Tables::userSet());
        users->open();
        const int before = users->recordCount();
        users->beginTransaction();
        for (int i = 0; i < 3; ++i) {
            users->insert();
            users->post();
        }
        SqliteConnection reader;
        QCOMPARE(reader.open(path(Tables::UserSetFile), false), SQLITE_OK);
        QCOMPARE(reader.keyTable(Tables::Password), SQLITE_OK);
        // A read held by another connection keeps the commit from getting the file to itself.
        QCOMPARE(sqlite3_exec(reader.handle(), "BEGIN; SELECT count(*) FROM records;", nullptr,
                              nullptr, nullptr),
                 SQLITE_OK);
        QVERIFY(!errorOf([&] { users->commit(); }).isEmpty());
        // rollback must clear the failed transaction both in the file and in the table's record
        // list.
        users->rollback();
        QCOMPARE(users->recordCount(), before);
        sqlite3_exec(reader.handle(), "COMMIT", nullptr, nullptr, nullptr);
        reader.close();
        // And the next transaction is a real one again.
        users->beginTransaction();
        users->insert();
        users->post();
        // A rollback of this later transaction must also remove its insert, which shows the failed
        // one left no transaction half-open.
        users->rollback();
        QCOMPARE(users->recordCount(), before);
        users->close();
        users->open();
        // Reopening reads the count back from the file, not from memory.
        QCOMPARE(users->recordCount(), before);
        users->close();
    }

    // A reading scope keeps one read lock for all its reads, so another program cannot
    // commit meanwhile; its end, or a transaction begun inside it, lets go of the lock.
    void readingScopeHoldsOneReadLock() {
        const QString file = QStringLiteral("reading.DAT");
        // A separate three-record file keeps the writes here away from the shared bank.
        BankFile::write(TestBank::items(3, {1}), path(file));
        auto t = table(Tables::questionBank(), file);
        t->open();
        SqliteConnection writer;
        QCOMPARE(writer.open(path(file), false), SQLITE_OK);
        QCOMPARE(writer.keyTable(Tables::Password), SQLITE_OK);
        auto tryToWrite = [&] {
            return sqlite3_exec(writer.handle(), "UPDATE records SET Q_SECT=Q_SECT", nullptr,
                                nullptr, nullptr);
        };

        t->beginReading();
        t->last();
        QCOMPARE(t->integer(QStringLiteral("Q_ID")), 3);
        // While the table's read lock is held, the writer cannot commit its UPDATE and gets
        // SQLITE_BUSY.
        QCOMPARE(tryToWrite(), SQLITE_BUSY);
        t->endReading();
        QCOMPARE(tryToWrite(), SQLITE_OK);

        t->beginReading();
        t->first();
        QCOMPARE(t->integer(QStringLiteral("Q_ID")), 1);
        // Beginning a transaction inside the reading scope gives up the read lock. After the
        // commit the writer gets through even though endReading was never called.
        t->beginTransaction();
        t->append();
        t->setInteger(QStringLiteral("Q_ID"), 4);
        t->post();
        t->commit();
        QCOMPARE(tryToWrite(), SQLITE_OK);
        t->close();
        t->open();
        QCOMPARE(t->recordCount(), 4);
    }

    void exclusiveOpenIsHeldAgainstAnotherProcess() {
        QProcess holder;
        holder.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--hold"), path(Tables::CurrentExamFile)});
        // The helper's "holding" line comes only after its exclusive open, so the checks below run
        // while the file is held.
        QVERIFY(holder.waitForReadyRead(10000));
        QCOMPARE(holder.readLine().trimmed(), QByteArray("holding"));

        auto exam = table(Tables::currentExam());
        exam->setExclusive(true);
        const QString expected = QStringLiteral("is in use by another copy of the program");
        QVERIFY(errorOf([&] { exam->emptyTable(); }).contains(expected));
        const QString error = errorOf([&] { exam->open(); });
        // The error must name the file as well as the reason. The name is checked only by its
        // tail.
        QVERIFY2(error.contains(expected) && error.contains(QStringLiteral("ces.DAT")),
                 qPrintable(error));
        QVERIFY(!exam->isOpen());
        exam->setExclusive(false);
        // Even a shared open is refused while another process holds the file exclusively.
        QVERIFY(errorOf([&] { exam->open(); }).contains(expected));

        // Closing the helper's input ends its read loop, and the helper exits, which frees the
        // file.
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(10000));
        exam->setExclusive(true);
        exam->open(); // free again once the other program has closed it
        QVERIFY(exam->isOpen());
    }

    // An idle open table holds no SQLite lock, yet another copy must not empty it under the
    // one that shows it: the open itself keeps others from holding the file alone.
    void openTablesKeepOthersFromHoldingThemAlone() {
        const QString file = QStringLiteral("presence.DAT");
        // A copy of the user set keeps the shared file out of the presence lock.
        QVERIFY(QFile::copy(path(Tables::UserSetFile), path(file)));
        const QString lockFile = PresenceLock::lockPathOf(path(file));
        auto shown = table(Tables::userSet(), file);
        auto sharing = table(Tables::userSet(), file);
        auto alone = table(Tables::userSet(), file);
        alone->setExclusive(true);
        shown->open();
        sharing->open(); // sharing is allowed
        QVERIFY(QFileInfo::exists(lockFile));
        const QString expected = QStringLiteral("is in use by another copy of the program");
        // Both ways of emptying need the file to itself, so both are refused while any shared open
        // remains.
        QVERIFY(errorOf([&] { alone->emptyTable(); }).contains(expected));
        QVERIFY(errorOf([&] { alone->openEmptied(); }).contains(expected));
        QVERIFY(!alone->isOpen());
        shown->close();
        // One shared open is enough to keep the exclusive one out.
        QVERIFY(errorOf([&] { alone->open(); }).contains(expected));
        sharing->close();
        QVERIFY(!QFileInfo::exists(lockFile)); // the last to close removes it
        alone->open();
        // It works the other way too: while the file is held alone, a shared open is refused.
        QVERIFY(errorOf([&] { shown->open(); }).contains(expected));
        alone->close();
        shown->open();
        shown->close();
        QVERIFY(!QFileInfo::exists(lockFile));
    }

    // A change to a record that another copy has deleted meanwhile is no save.
    void editOfARecordDeletedElsewhereFails() {
        const QString file = QStringLiteral("deleted.DAT");
        QVERIFY(QFile::copy(path(Tables::UserSetFile), path(file)));
        auto mine = table(Tables::userSet(), file);
        auto other = table(Tables::userSet(), file);
        mine->open();
        mine->insert();
        mine->setText(QStringLiteral("Q_TEXT"), QStringLiteral("kept"));
        mine->post();
        other->open();
        other->first();
        // The copied user set is empty by now, so the other table's first record is the one mine
        // has just inserted.
        other->deleteRecord();
        mine->edit();
        mine->setText(QStringLiteral("Q_TEXT"), QStringLiteral("changed"));
        const QString error = errorOf([&] { mine->post(); });
        QVERIFY2(error.contains(QStringLiteral("no longer holds this record")) &&
                     error.contains(file),
                 qPrintable(error));
        // The failed post leaves the edit and its changed text in place, so the user can cancel it
        // or try again.
        QCOMPARE(mine->state(), Table::State::Edit);
        QCOMPARE(mine->text(QStringLiteral("Q_TEXT")), QStringLiteral("changed"));
        mine->cancel();
    }

    // SQLite answers a write to a file that is gone as "read-only"; the candidate reads what
    // happened instead.
    void fileDeletedWhileOpen() {
        const QString file = QStringLiteral("gone.DAT");
        QVERIFY(QFile::copy(path(Tables::UserSetFile), path(file)));
        auto users = table(Tables::userSet(), file);
        users->open();
        // Renaming keeps the open file alive under its new name, while the path the table was
        // given no longer exists.
        QVERIFY(QFile::rename(path(file), path(QStringLiteral("moved.DAT"))));
        users->insert();
        const QString error = errorOf([&] { users->post(); });
        QVERIFY2(error.contains(QStringLiteral("was deleted or moved while the program was "
                                               "running")) &&
                     error.contains(file),
                 qPrintable(error));
        users->close();
    }

    // The stock shell opens every file with the password and the page-size pragma; without
    // the pragma or with another password nothing is readable.
    void filesOpenWithThePasswordAndPageSize_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("records");
        QTest::newRow("bank") << Tables::QuestionBankFile << 8;
        QTest::newRow("current exam") << Tables::CurrentExamFile << 0;
        QTest::newRow("user set") << Tables::UserSetFile << 0;
    }
    void filesOpenWithThePasswordAndPageSize() {
        QFETCH(QString, file);
        QFETCH(int, records);
        verifyCurrentFormat(path(file));
        QCOMPARE(countWithPassword(path(file), Tables::Password, documentedPageSize), records);
        QCOMPARE(countWithPassword(path(file), Tables::Password, 0), -1);
        QCOMPARE(countWithPassword(path(file), QStringLiteral("kelvoran8826"), documentedPageSize),
                 -1);

        // The check against the stock shell runs only when a sqlcipher executable is on the PATH.
        const QString shell = QStandardPaths::findExecutable(QStringLiteral("sqlcipher"));
        if (shell.isEmpty())
            QSKIP("the sqlcipher shell is not installed");
        QProcess process;
        process.start(shell, {path(file)});
        // The same statements are sent on standard input, and the shell is expected to print the
        // bare count.
        process.write("PRAGMA key='" + Tables::Password.toUtf8() +
                      "';\nPRAGMA cipher_page_size=" + QByteArray::number(documentedPageSize) +
                      ";\nSELECT count(*) FROM records;\n");
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.readAllStandardOutput().trimmed(), QByteArray::number(records));
    }

    // The key comes from the password once per process, not once per open.
    void openingDerivesNoKey() {
        auto exam = table(Tables::currentExam());
        // This first open makes sure the key has been derived before the count is taken, whatever
        // earlier tests did.
        exam->open(); // the key of this password is derived by now
        exam->close();
        const int derived = TableKey::derivationCount();
        for (int i = 0; i < 3; ++i) {
            auto t = bank();
            t->open();
            exam->open();
            exam->close();
        }
        // No further open, of either file, adds a derivation.
        QCOMPARE(TableKey::derivationCount(), derived);
    }

    // Files of the old format (their own salt, the key derived on every open, 1 KiB pages)
    // are rewritten in the current format on their first open, with every record.
    void oldFormatIsConvertedOnFirstOpen() {
        QTemporaryDir folder;
        for (const QString& name :
             {Tables::QuestionBankFile, Tables::CurrentExamFile, Tables::UserSetFile}) {
            const QString file = folder.filePath(name);
            // A fresh folder keeps the shared tables untouched. Each copy is made writable because
            // the conversion rewrites it.
            QVERIFY(QFile::copy(QStringLiteral(TARNWICK_FIXTURES "/old-format/") + name, file));
            QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
            QVERIFY(!TableKey::hasCurrentSalt(file));
        }
        auto open = [&](const TableDefinition& definition) {
            auto t = std::make_unique<Table>(m_session, definition);
            t->setFilePath(folder.filePath(definition.fileName));
            t->open();
            // Each file is checked right after its own open, so the check shows that the
            // conversion happened on that open.
            verifyCurrentFormat(t->filePath());
            return t;
        };

        auto bank = open(Tables::questionBank());
        QList<qint64> ids;
        for (bank->first(); !bank->eof(); bank->next()) {
            ids << bank->integer(QStringLiteral("Q_ID"));
            QCOMPARE(bank->recNo(), int(ids.last()));
            QCOMPARE(bank->text(QStringLiteral("Q_TEXT")),
                     QStringLiteral("Old question %1").arg(ids.last()));
        }
        QCOMPARE(ids, (QList<qint64>{1, 2, 3, 4, 5}));
        bank->setRecNo(3);
        QCOMPARE(bank->text(QStringLiteral("U_MEMO")),
                 QStringLiteral("My note on item 3: \u00fcber 10\u00b0 \u2013 check again"));
        bank->setRecNo(2);
        QCOMPARE(bank->text(QStringLiteral("Q_SIM")), QStringLiteral("SIM1"));
        QCOMPARE(bank->text(QStringLiteral("PICT1")), QStringLiteral("exhibit2.png"));
        bank->setRecNo(4);
        QVERIFY(bank->boolean(QStringLiteral("Q_TYPE")));
        QVERIFY(bank->boolean(QStringLiteral("A1")) && !bank->boolean(QStringLiteral("A2")) &&
                bank->boolean(QStringLiteral("A3")));
        bank->setFilter(QStringLiteral("Q_EXAM_N=1"));
        bank->setFiltered(true);
        // The new filter takes effect without reopening, and two of the converted records have
        // exam 1.
        QCOMPARE(bank->recordCount(), 2);

        // Storage order and the notes of the current exam survive.
        auto exam = open(Tables::currentExam());
        QList<qint64> order;
        for (exam->first(); !exam->eof(); exam->next())
            order << exam->integer(QStringLiteral("Q_OR_NUMBER"));
        // The current exam keeps its stored order 5, 1, 4 instead of being sorted.
        QCOMPARE(order, (QList<qint64>{5, 1, 4}));
        exam->setRecNo(2);
        QCOMPARE(exam->text(QStringLiteral("U_MEMO")), QStringLiteral("exam note"));

        // So does the user set's numbering: item 2 was deleted, and its id stays used.
        auto users = open(Tables::userSet());
        QCOMPARE(users->recordCount(), 2);
        users->last();
        QCOMPARE(users->integer(QStringLiteral("Q_ID")), 3);
        QCOMPARE(users->text(QStringLiteral("U_MEMO")), QStringLiteral("Own note"));
        users->insert();
        users->post();
        // Ids 1 and 3 remain, and the next id is 4, not 3 or 2, so the numbering survives the
        // conversion.
        QCOMPARE(users->integer(QStringLiteral("Q_ID")), 4);
    }

    // A conversion that cannot be finished leaves the old file as it was and names it.
    void failedConversionKeepsTheOldFile() {
        QTemporaryDir folder;
        const QString file = folder.filePath(Tables::QuestionBankFile);
        QVERIFY(QFile::copy(QStringLiteral(TARNWICK_FIXTURES "/old-format/halvard.DAT"), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray before = contentsOf(file);
        // A folder where the converted file would be written.
        QVERIFY(QDir().mkpath(file + QStringLiteral(".new/inside")));

        Table bank(m_session, Tables::questionBank());
        bank.setFilePath(file);
        const QString error = errorOf([&] { bank.open(); });
        QVERIFY2(error.contains(QStringLiteral("is in an older format and could not be converted")),
                 qPrintable(error));
        // The message names the file with native separators.
        QVERIFY2(error.contains(QDir::toNativeSeparators(file)), qPrintable(error));
        QVERIFY(!bank.isOpen());
        // The bytes of the old file are compared, not just its format.
        QCOMPARE(contentsOf(file), before);

        // Once the way is free, the next open converts it.
        QVERIFY(QDir(file + QStringLiteral(".new")).removeRecursively());
        bank.open();
        QCOMPARE(bank.recordCount(), 5);
        verifyCurrentFormat(file);
    }

    void damagedFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("expected");
        const QString damaged = QStringLiteral("is damaged or is not a table of this program");
        QTest::newRow("missing") << "missing"
                                 << "does not exist";
        QTest::newRow("truncated") << "truncated" << damaged;
        QTest::newRow("random bytes") << "garbage" << damaged;
        QTest::newRow("empty file") << "empty" << damaged;
        QTest::newRow("plain SQLite") << "plain" << damaged;
        QTest::newRow("wrong password") << "wrongkey" << damaged;
        QTest::newRow("old format, wrong password") << "oldwrongkey" << damaged;
        QTest::newRow("missing field") << "nofield"
                                       << "lacks the field Q_SIM";
        QTest::newRow("folder") << "folder"
                                << "is a folder";
    }
    void damagedFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, expected);
        const QString file = path(kind + QStringLiteral(".DAT"));
        // The shared bank's bytes are the starting point for the truncated file.
        const QByteArray good = [&] {
            QFile in(path(Tables::QuestionBankFile));
            in.open(QIODevice::ReadOnly);
            return in.readAll();
        }();
        auto writeBytes = [&](const QByteArray& bytes) {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
        };
        // Each kind builds its damage in a different way: half a good file, a fixed pattern of
        // bytes, an empty file, an unencrypted SQLite file, a current-format file under another
        // password, an old-format file under another password, a file lacking Q_SIM, or a folder.
        // For "missing", nothing is written.
        if (kind == u"truncated") {
            writeBytes(good.left(good.size() / 2));
        } else if (kind == u"garbage") {
            QByteArray bytes(8192, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919 + 13) % 251);
            writeBytes(bytes);
        } else if (kind == u"empty") {
            writeBytes(QByteArray());
        } else if (kind == u"plain") {
            SqliteConnection plain;
            // The second argument is true for the files that are created here. 0 is SQLITE_OK.
            QCOMPARE(plain.open(file, true), 0);
            SqliteStatement(plain, "CREATE TABLE records(Q_ID INTEGER)", {}).step();
        } else if (kind == u"wrongkey") {
            Table::createFile(file, Tables::questionBank(), QStringLiteral("not the password"));
        } else if (kind == u"oldwrongkey") {
            SqliteConnection old;
            QCOMPARE(old.open(file, true), SQLITE_OK);
            QCOMPARE(old.keyWithPassword(QStringLiteral("not the password")), SQLITE_OK);
            SqliteStatement(old, "CREATE TABLE tarnwick_meta(name TEXT PRIMARY KEY, value TEXT)",
                            {})
                .step();
            SqliteStatement(old, "INSERT INTO tarnwick_meta VALUES('format', '1')", {}).step();
        } else if (kind == u"nofield") {
            TableDefinition lacking = Tables::questionBank();
            lacking.fields.removeIf([](const FieldDefinition& f) { return f.name == u"Q_SIM"; });
            Table::createFile(file, lacking, Tables::Password);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(file));
        }
        auto t = table(Tables::questionBank(), kind + QStringLiteral(".DAT"));
        // Every Q_TEXT is read as well as the file opened, so damage that shows only when reading
        // is also reported, and the table must then be closed.
        const QString error = errorOf([&] {
            t->open();
            for (t->first(); !t->eof(); t->next())
                t->text(QStringLiteral("Q_TEXT"));
        });
        QVERIFY2(error.contains(expected), qPrintable(error));
        QVERIFY2(error.contains(kind + QStringLiteral(".DAT")), qPrintable(error));
        QVERIFY(!t->isOpen());
        // Damage found during an open leaves no partly converted .new file.
        QVERIFY(!QFileInfo::exists(file + QStringLiteral(".new")));
    }

    // SQLCipher reads a page of zeros, as it reads past the end of a file, as an empty page:
    // without a check of their own, these files would be read with a long text cut to zeros.
    void pagesZeroedOrCutOff_data() {
        QTest::addColumn<QString>("damage");
        QTest::newRow("last page zeroed") << "zero";
        QTest::newRow("cut to whole pages") << "whole";
        QTest::newRow("cut inside the last page") << "inside";
    }
    void pagesZeroedOrCutOff() {
        QFETCH(QString, damage);
        const QString file = path(QStringLiteral("cut.DAT"));
        QFile::remove(file);
        QVector<BankItem> items = TestBank::items(3, {1});
        // A 40000-character explanation takes up several pages, so the damaged last page holds
        // part of it.
        items.last().explanation = QString(40000, u'z');
        BankFile::write(items, file);
        QByteArray bytes = contentsOf(file);
        const qsizetype page = TableKey::PageSize;
        // The file must consist of whole pages, and at least three, for the zeroing and cutting
        // below to be meaningful.
        QVERIFY(bytes.size() % page == 0 && bytes.size() >= 3 * page);
        if (damage == u"zero")
            std::fill(bytes.end() - page, bytes.end(), '\0');
        else
            bytes.chop(damage == u"whole" ? page : page / 3);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        auto t = table(Tables::questionBank(), QStringLiteral("cut.DAT"));
        const QString error = errorOf([&] {
            t->open();
            for (t->first(); !t->eof(); t->next())
                t->text(Field::QExpl);
        });
        QVERIFY2(
            error.contains(QStringLiteral("cut.DAT is damaged or is not a table of this program")),
            qPrintable(error));
    }

    // A damaged or foreign file may hold fractions or huge numbers where integers belong: they
    // are read as integers, never through an undefined conversion.
    void numbersOutOfRangeAreHeld() {
        const QString file = path(QStringLiteral("numbers.DAT"));
        QVERIFY(QFile::copy(path(Tables::QuestionBankFile), file));
        {
            SqliteConnection db;
            QCOMPARE(db.open(file, false), SQLITE_OK);
            QCOMPARE(db.keyTable(Tables::Password), SQLITE_OK);
            // Reals go into integer fields of the first record, written through a raw connection.
            // The scope closes that connection before the table opens the file.
            QCOMPARE(SqliteStatement(db,
                                     "UPDATE records SET Q_SECT=1e300, Q_EXAM_N=-1e300, "
                                     "Q_TYPE=2.75 WHERE Q_ID=(SELECT min(Q_ID) FROM records)",
                                     {})
                         .step(),
                     SQLITE_DONE);
        }
        auto t = table(Tables::questionBank(), QStringLiteral("numbers.DAT"));
        t->open();
        t->first();
        // Out-of-range values are clamped, 1e300 to the largest qint64 and -1e300 to the smallest,
        // and 2.75 is cut to 2.
        QCOMPARE(t->integer(Field::QSect), std::numeric_limits<qint64>::max());
        QCOMPARE(t->integer(Field::QExamN), std::numeric_limits<qint64>::min());
        QCOMPARE(t->integer(Field::QType), 2);
    }

    // A file the program may not write, also where permissions do not stop the user (root, as
    // in CI): there the file lies on a read-only bind mount.
    void readOnlyFile() {
        const QString folder = path(QStringLiteral("readonly"));
        QVERIFY(QDir().mkpath(folder));
        const QString file = QDir(folder).filePath(QStringLiteral("readonly.DAT"));
        QVERIFY(QFile::copy(path(Tables::UserSetFile), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QString opened = file;
        std::unique_ptr<ReadOnlyMount> mount;
        // If the file still opens for writing, as it does for root, it is reached through a
        // read-only mount of its folder instead. The check that follows makes sure the mount truly
        // refuses writing.
        if (QFile(file).open(QIODevice::ReadWrite)) {
            mount = std::make_unique<ReadOnlyMount>(folder, path(QStringLiteral("mounted")));
            if (!mount->active())
                QSKIP("the file is writable and no read-only mount can be made here");
            opened = QDir(mount->target()).filePath(QStringLiteral("readonly.DAT"));
            QVERIFY(!QFile(opened).open(QIODevice::ReadWrite));
        }
        auto users = table(Tables::userSet());
        users->setFilePath(opened);
        // Opening a read-only file works. Only the post that writes to it must fail, naming the
        // file.
        users->open();
        users->insert();
        const QString error = errorOf([&] { users->post(); });
        QVERIFY2(error.contains(QStringLiteral("is read-only")), qPrintable(error));
        QVERIFY2(error.contains(QStringLiteral("readonly.DAT")), qPrintable(error));
        users->close();
    }

    void filesHoldNoReadableText() {
        auto exam = table(Tables::currentExam());
        exam->open();
        exam->append();
        // A known text is stored so the scan below can look for it in the file.
        exam->setText(QStringLiteral("Q_TEXT"), QStringLiteral("Question number 5 of exam 3"));
        exam->post();
        exam->close();
        for (const QString& name :
             {Tables::QuestionBankFile, Tables::CurrentExamFile, Tables::UserSetFile}) {
            QFile in(path(name));
            QVERIFY(in.open(QIODevice::ReadOnly));
            const QByteArray bytes = in.readAll();
            QVERIFY(!bytes.isEmpty());
            // Besides that text, the scan looks for a text from the bank, a field name, and the
            // header that unencrypted SQLite files start with.
            for (const char* needle :
                 {"Question number", "Because bravo", "Q_TEXT", "SQLite format"})
                QVERIFY2(!bytes.contains(needle), qPrintable(name + QLatin1String(needle)));
        }
        // Emptying the current exam leaves it as the tests found it.
        table(Tables::currentExam())->emptyTable();
    }
};

int main(int argc, char* argv[]) {
    // As a second program holding the current-exam file exclusively until its input closes.
    if (argc == 3 && qstrcmp(argv[1], "--hold") == 0) {
        QCoreApplication app(argc, argv);
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        Table exam(session, Tables::currentExam());
        exam.setFilePath(QString::fromLocal8Bit(argv[2]));
        exam.setExclusive(true);
        exam.open();
        // std::endl flushes the line, so the parent's waitForReadyRead sees it while the file is
        // held.
        std::cout << "holding" << std::endl;
        std::string line;
        // The loop ends only when the parent closes the channel. Returning then destroys the table
        // and ends the process.
        while (std::getline(std::cin, line)) {
        }
        return 0;
    }
    // Without --hold, the program runs the tests.
    QCoreApplication app(argc, argv);
    TableTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_table.moc"
