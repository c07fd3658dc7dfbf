// A second copy of the program started over the same folder while the first runs an exam, or
// saves notes: the second copy's exam start ends in a box that says the file is in use by
// another copy, and the first copy goes on, losing and waiting for nothing.

#include "core/Fields.h"
#include "core/Tables.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "platform/store/Table.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

namespace {

// Gathers what the running copy prints until `done` holds, it ends, or a minute passes.
void readOutput(QProcess& copy, QByteArray& out, const std::function<bool()>& done) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < 60000 && copy.state() == QProcess::Running) {
        copy.waitForReadyRead(100);
        out += copy.readAllStandardOutput();
    }
}

// Runs a second copy that tries one exam start (or one save in the sampler), and returns what
// it printed.
QStringList secondCopy(const QString& folder, const QString& kind = QStringLiteral("once")) {
    QProcess copy;
    copy.start(QStringLiteral(TARNWICK_SAVE_DRIVER), {kind, folder, QStringLiteral("1")});
    if (!copy.waitForFinished(60000))
        copy.kill();
    return QString::fromUtf8(copy.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QString inUseBox(const QString& folder, const QString& file = Tables::CurrentExamFile) {
    return QStringLiteral("box The table file %1 is in use by another copy of the program. "
                          "Close the other copy and try again.")
        .arg(QDir::toNativeSeparators(QDir(folder).filePath(file)));
}

// The first copy: a save driver of the given kind over the folder, and what it has printed.
class FirstCopy {
public:
    FirstCopy(const QString& kind, const QString& folder) {
        m_process.start(QStringLiteral(TARNWICK_SAVE_DRIVER), {kind, folder, QStringLiteral("7")});
    }
    bool started() { return m_process.waitForStarted(10000); }
    void readUntil(const std::function<bool()>& done) { readOutput(m_process, out, done); }
    // Takes in what it printed meanwhile.
    void catchUp() { out += m_process.readAllStandardOutput(); }
    // A command to the held sampler; returns once it is idle again.
    void tell(const QByteArray& command) {
        const qsizetype idle = out.count("idle\n");
        m_process.write(command + '\n');
        readUntil([&] { return out.count("idle\n") > idle; });
    }
    // Ends a held sampler through the end of its input; true once it has ended.
    bool endInput() {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(10000);
    }
    // Stops a driver that saves without end, and takes in the rest of what it printed.
    void stop() {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        m_process.waitForFinished(10000);
        catchUp();
    }

    QByteArray out;

private:
    QProcess m_process;
};

} // namespace

class SecondCopyTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;

    // The texts of the user set, in its order.
    QStringList heldItems() const {
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        Table set(session, Tables::userSet());
        set.setFilePath(m_folder.filePath(Tables::UserSetFile));
        set.open();
        QStringList held;
        for (; !set.eof(); set.next())
            held << set.text(Field::QText);
        return held;
    }

private slots:
    void init() {
        for (const QString& file :
             {Tables::QuestionBankFile, Tables::CurrentExamFile, Tables::UserSetFile})
            QFile::remove(m_folder.filePath(file));
        TestBank::writeTables(m_folder.path(), TestBank::items(60, {1, 2, 0}));
    }

    void whileAnExamRuns() {
        ExamWindow first(m_folder.path());
        first.startExam(&TTestForm::Action1Execute);
        TTestForm* form = first.form();
        QCOMPARE(form->ExamMode, TTestForm::Testing);

        const QStringList second = secondCopy(m_folder.path());
        QCOMPARE(second, (QStringList{inUseBox(m_folder.path()), QStringLiteral("done")}));

        // The first copy goes on: it moves, and it saves a note into both files.
        MessageBoxRecorder boxes;
        form->NextButton->click();
        QCOMPARE(form->dtCurrentSet->recNo(), 2);
        TNoteForm& note = *first.forms().NoteForm;
        bool saved = false;
        ActWhen(
            &note, [&note] { return note.isVisible(); },
            [&] {
                note.DBMemo1->setPlainText(QStringLiteral("after the second copy"));
                note.SaveButton->click();
                saved = !note.SaveButton->isEnabled();
                note.close();
            });
        form->NoteButton->click();
        QVERIFY(saved);
        QVERIFY(boxes.records.isEmpty());
        QCOMPARE(form->dtCurrentSet->recordCount(), form->LastRecNo);
        QCOMPARE(int(first.forms().ItemState.size()), form->LastRecNo);
    }

    void whileNotesAreSaved() {
        FirstCopy first(QStringLiteral("note"), m_folder.path());
        QVERIFY(first.started());
        const QByteArray& out = first.out;
        auto acks = [&] { return out.count("\nack note"); };
        first.readUntil([&] { return out.contains("ready\n") && acks() >= 3; });
        QVERIFY2(acks() >= 3, out.constData());

        const QStringList second = secondCopy(m_folder.path());
        first.catchUp();
        const int before = acks();
        QCOMPARE(second, (QStringList{inUseBox(m_folder.path()), QStringLiteral("done")}));

        // Not held up: the first copy saves on.
        first.readUntil([&] { return acks() >= before + 3; });
        QVERIFY2(acks() >= before + 3, out.constData());
        first.stop();
        QVERIFY2(!out.contains("\nbox "), out.constData());

        // The last note acknowledged is in the bank.
        const QList<QByteArray> lines = out.split('\n');
        QByteArray last;
        for (const QByteArray& line : lines)
            if (line.startsWith("ack note"))
                last = line;
        const QList<QByteArray> words = last.split(' ');
        QCOMPARE(words.size(), 4);
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        Table bank(session, Tables::questionBank());
        bank.setFilePath(m_folder.filePath(Tables::QuestionBankFile));
        bank.open();
        QVERIFY(bank.findKey(words[2].toLongLong()));
        const QString held = bank.text(Field::UMemo);
        // A save in flight when the copy was stopped may have replaced it with a later note.
        QVERIFY2(held == QString::fromUtf8(words[3]) ||
                     out.contains(QByteArray("try note " + words[2] + ' ' + held.toUtf8())),
                 qPrintable(held));
    }

    // The first copy's sampler merely open, at a candidate's pace: the second copy may add an
    // item beside it but not empty the set under it; the first copy saves on, and once it has
    // ended the emptying goes through.
    void whileTheSamplerIsOpen() {
        FirstCopy first(QStringLiteral("held"), m_folder.path());
        QVERIFY(first.started());
        const QByteArray& out = first.out;
        first.readUntil([&] { return out.contains("ready\n"); });
        first.tell("save");
        QVERIFY2(out.contains("ack item own-item-1\n"), out.constData());

        QCOMPARE(secondCopy(m_folder.path(), QStringLiteral("sampleronce")),
                 (QStringList{QStringLiteral("try item second-item-1"),
                              QStringLiteral("ack item second-item-1"), QStringLiteral("done")}));
        QCOMPARE(
            secondCopy(m_folder.path(), QStringLiteral("emptyonce")),
            (QStringList{QStringLiteral("try empty"),
                         inUseBox(m_folder.path(), Tables::UserSetFile), QStringLiteral("done")}));

        first.tell("save");
        QVERIFY2(out.contains("ack item own-item-2\n") && !out.contains("box "), out.constData());
        QVERIFY(first.endInput());
        QCOMPARE(heldItems(),
                 (QStringList{QStringLiteral("own-item-1"), QStringLiteral("second-item-1"),
                              QStringLiteral("own-item-2")}));

        QCOMPARE(secondCopy(m_folder.path(), QStringLiteral("emptyonce")),
                 (QStringList{QStringLiteral("try empty"), QStringLiteral("ack empty"),
                              QStringLiteral("done")}));
        QCOMPARE(heldItems(), QStringList());
    }

    // Both copies in the sampler: the second copy's item is stored or refused with a box,
    // the first copy saves on, and every item either copy was shown as saved is in the set.
    void whileTheSamplerSaves() {
        FirstCopy first(QStringLiteral("sampler"), m_folder.path());
        QVERIFY(first.started());
        const QByteArray& out = first.out;
        auto acks = [&] { return out.count("\nack item"); };
        first.readUntil([&] { return out.contains("ready\n") && acks() >= 3; });
        QVERIFY2(acks() >= 3, out.constData());

        const QStringList second = secondCopy(m_folder.path(), QStringLiteral("sampleronce"));
        first.catchUp();
        const int before = acks();
        // Stored, or the set refused with the box that names it.
        const QStringList stored = {QStringLiteral("try item second-item-1"),
                                    QStringLiteral("ack item second-item-1"),
                                    QStringLiteral("done")};
        const QStringList refusedLines = {inUseBox(m_folder.path(), Tables::UserSetFile),
                                          QStringLiteral("done")};
        QVERIFY2(second == stored || second == refusedLines, qPrintable(second.join(u'|')));

        first.readUntil([&] { return acks() >= before + 3; });
        QVERIFY2(acks() >= before + 3, out.constData());
        first.stop();
        QVERIFY2(!out.contains("\nbox "), out.constData());

        QStringList acked;
        for (const QByteArray& line : out.split('\n'))
            if (line.startsWith("ack item "))
                acked << QString::fromUtf8(line.mid(9));
        if (second == stored)
            acked << QStringLiteral("second-item-1");
        const QStringList held = heldItems();
        for (const QString& text : acked)
            QVERIFY2(held.contains(text), qPrintable(text));
    }
};

QTEST_MAIN(SecondCopyTest)
#include "tst_second_copy.moc"
