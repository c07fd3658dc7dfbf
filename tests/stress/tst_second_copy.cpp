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

QString inUseBox(const QString& folder) {
    return QStringLiteral("box The table file %1 is in use by another copy of the program. "
                          "Close the other copy and try again.")
        .arg(QDir::toNativeSeparators(QDir(folder).filePath(Tables::CurrentExamFile)));
}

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
        QProcess first;
        first.start(QStringLiteral(TARNWICK_SAVE_DRIVER),
                    {QStringLiteral("note"), m_folder.path(), QStringLiteral("7")});
        QVERIFY(first.waitForStarted(10000));
        QByteArray out;
        auto acks = [&] { return out.count("\nack note"); };
        auto readUntil = [&](const std::function<bool()>& done) { readOutput(first, out, done); };
        readUntil([&] { return out.contains("ready\n") && acks() >= 3; });
        QVERIFY2(acks() >= 3, out.constData());

        const QStringList second = secondCopy(m_folder.path());
        out += first.readAllStandardOutput();
        const int before = acks();
        QCOMPARE(second, (QStringList{inUseBox(m_folder.path()), QStringLiteral("done")}));

        // Not held up: the first copy saves on.
        readUntil([&] { return acks() >= before + 3; });
        QVERIFY2(acks() >= before + 3, out.constData());
        ::kill(pid_t(first.processId()), SIGTERM);
        first.waitForFinished(10000);
        out += first.readAllStandardOutput();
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
        QProcess first;
        first.start(QStringLiteral(TARNWICK_SAVE_DRIVER),
                    {QStringLiteral("held"), m_folder.path(), QStringLiteral("7")});
        QVERIFY(first.waitForStarted(10000));
        QByteArray out;
        auto tell = [&](const QByteArray& command) {
            const qsizetype idle = out.count("idle\n");
            first.write(command + '\n');
            readOutput(first, out, [&] { return out.count("idle\n") > idle; });
        };
        readOutput(first, out, [&] { return out.contains("ready\n"); });
        tell("save");
        QVERIFY2(out.contains("ack item own-item-1\n"), out.constData());

        QCOMPARE(secondCopy(m_folder.path(), QStringLiteral("sampleronce")),
                 (QStringList{QStringLiteral("try item second-item-1"),
                              QStringLiteral("ack item second-item-1"), QStringLiteral("done")}));
        const QString inUse =
            QStringLiteral("box The table file %1 is in use by another copy of "
                           "the program. Close the other copy and try again.")
                .arg(QDir::toNativeSeparators(m_folder.filePath(Tables::UserSetFile)));
        QCOMPARE(secondCopy(m_folder.path(), QStringLiteral("emptyonce")),
                 (QStringList{QStringLiteral("try empty"), inUse, QStringLiteral("done")}));

        tell("save");
        QVERIFY2(out.contains("ack item own-item-2\n") && !out.contains("box "), out.constData());
        first.closeWriteChannel();
        QVERIFY(first.waitForFinished(10000));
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
        QProcess first;
        first.start(QStringLiteral(TARNWICK_SAVE_DRIVER),
                    {QStringLiteral("sampler"), m_folder.path(), QStringLiteral("7")});
        QVERIFY(first.waitForStarted(10000));
        QByteArray out;
        auto acks = [&] { return out.count("\nack item"); };
        auto readUntil = [&](const std::function<bool()>& done) { readOutput(first, out, done); };
        readUntil([&] { return out.contains("ready\n") && acks() >= 3; });
        QVERIFY2(acks() >= 3, out.constData());

        const QStringList second = secondCopy(m_folder.path(), QStringLiteral("sampleronce"));
        out += first.readAllStandardOutput();
        const int before = acks();
        // Stored, or the set refused with the box that names it.
        const QStringList stored = {QStringLiteral("try item second-item-1"),
                                    QStringLiteral("ack item second-item-1"),
                                    QStringLiteral("done")};
        const QString refused =
            QStringLiteral("box The table file %1 is in use by another copy of "
                           "the program. Close the other copy and try again.")
                .arg(QDir::toNativeSeparators(m_folder.filePath(Tables::UserSetFile)));
        const QStringList refusedLines = {refused, QStringLiteral("done")};
        QVERIFY2(second == stored || second == refusedLines, qPrintable(second.join(u'|')));

        readUntil([&] { return acks() >= before + 3; });
        QVERIFY2(acks() >= before + 3, out.constData());
        ::kill(pid_t(first.processId()), SIGTERM);
        first.waitForFinished(10000);
        out += first.readAllStandardOutput();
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
