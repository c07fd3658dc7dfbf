// What the note window and the sampler ask of the tables, without a window: the note kept in
// two places, and the emptying of the user set.

#include "core/Fields.h"
#include "core/ItemNotes.h"
#include "core/PrepareUnit.h"
#include "core/Tables.h"
#include "core/UserSetEmptying.h"
#include "platform/os/AppError.h"
#include "platform/store/Table.h"
#include "support/ErrorOf.h"
#include "support/TestBank.h"

#include <QTemporaryDir>
#include <QTest>

class SaveDecisionsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    Session m_session{Tables::SessionName};

    std::unique_ptr<Table> table(const TableDefinition& definition) {
        auto t = std::make_unique<Table>(m_session, definition);
        t->setFilePath(m_dir->filePath(definition.fileName));
        t->setLockRetry(LockRetry{2, 10});
        return t;
    }
    // The note the bank keeps for an item, read through a handle of its own.
    QString bankNote(qint64 id) {
        auto bank = table(Tables::questionBank());
        bank->open();
        bank->setRecNo(int(id));
        return bank->text(Field::UMemo);
    }

private slots:
    void initTestCase() { m_session.addPassword(Tables::Password); }
    // Fresh tables for every test.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        TestBank::writeTables(m_dir->path(), TestBank::items(8, {1}));
    }

    // Saved in the exam record, then in the bank record of its Q_OR_NUMBER; when the bank step
    // fails, the exam keeps the note and the bank record is left as it was, not half edited.
    void itemNote_data() {
        QTest::addColumn<QString>("note");
        QTest::addColumn<bool>("bankOpen");
        QTest::newRow("stored twice") << "check the DNS" << true;
        QTest::newRow("an empty note empties both") << "" << true;
        QTest::newRow("the bank step fails") << "kept in the exam" << false;
    }
    void itemNote() {
        QFETCH(QString, note);
        QFETCH(bool, bankOpen);
        auto bank = table(Tables::questionBank());
        auto exam = table(Tables::currentExam());
        bank->open();
        PrepareExamSet(*bank, *exam, nullptr);
        exam->setRecNo(3);
        const qint64 id = exam->integer(Field::QOrNumber);
        SaveItemNote(*exam, *bank, QStringLiteral("earlier"));
        QCOMPARE(bankNote(id), QStringLiteral("earlier"));
        if (!bankOpen)
            bank->close();

        const QString error = errorOf([&] { SaveItemNote(*exam, *bank, note); });
        QCOMPARE(error.isEmpty(), bankOpen);
        QCOMPARE(exam->state(), Table::State::Browse);
        QCOMPARE(exam->text(Field::UMemo), note);
        QCOMPARE(bankNote(id), bankOpen ? note : QStringLiteral("earlier"));
        if (bankOpen) {
            QCOMPARE(bank->state(), Table::State::Browse);
            QCOMPARE(bank->recNo(), int(id));
        }
    }

    // Every item goes, an edit in progress with them, and the handle holds the file alone.
    // A file another handle has open stays as it was, open shared, and the error is raised.
    void emptying() {
        auto set = table(Tables::userSet());
        set->open();
        for (const char* text : {"one", "two"}) {
            set->append();
            set->setText(Field::QText, QString::fromLatin1(text));
            set->post();
        }
        set->append();
        set->setText(Field::QText, QStringLiteral("being added"));

        auto other = table(Tables::userSet());
        other->open();
        const QString error = errorOf([&] { EmptyUserSet(*set); });
        QVERIFY2(error.contains(u"in use by another copy"), qPrintable(error));
        QVERIFY(set->isOpen() && !set->exclusive());
        QCOMPARE(set->recordCount(), 2);
        QCOMPARE(set->state(), Table::State::Browse);

        other->close();
        EmptyUserSet(*set);
        QVERIFY(set->isOpen() && set->exclusive());
        QVERIFY(set->isEmpty());
        QCOMPARE(set->state(), Table::State::Browse);
        set->close();
        other->open();
        QVERIFY(other->isEmpty());
    }
};

QTEST_MAIN(SaveDecisionsTest)
#include "tst_savedecisions.moc"
