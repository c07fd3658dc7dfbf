// Saves on a full disk and on read-only storage: the "Error" box names the file and says what
// is wrong, what was saved before stays, and the window goes on working once there is room
// again. The disk is a small tmpfs and the read-only storage a read-only bind mount, both
// mounted by the test (root, as in CI); elsewhere the test is skipped.

#include "core/Fields.h"
#include "core/Tables.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "platform/store/Table.h"
#include "platform/ui/DataControls.h"
#include "sampler/Rep1Unit.h"
#include "sampler/SamplerUnit.h"
#include "support/ActWhen.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// A mount for as long as it lives: a small tmpfs, or a read-only view of a file or folder.
class Mount {
public:
    static std::unique_ptr<Mount> tmpfs(const QString& target, const QString& size) {
        QDir().mkpath(target);
        return made(target,
                    run(QStringLiteral("mount"),
                        {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                         QStringLiteral("size=") + size, QStringLiteral("tmpfs"), target}));
    }
    // The file or folder shown read-only in its own place.
    static std::unique_ptr<Mount> readOnly(const QString& target) {
        if (!run(QStringLiteral("mount"), {QStringLiteral("--bind"), target, target}))
            return nullptr;
        auto mount = made(target, true);
        if (!run(QStringLiteral("mount"),
                 {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), target}))
            return nullptr; // unmounted by the destructor
        return mount;
    }
    ~Mount() { run(QStringLiteral("umount"), {QStringLiteral("-l"), m_target}); }
    Mount(const Mount&) = delete;
    Mount& operator=(const Mount&) = delete;

private:
    static std::unique_ptr<Mount> made(const QString& target, bool mounted) {
        if (!mounted)
            return nullptr;
        auto mount = std::unique_ptr<Mount>(new Mount);
        mount->m_target = target;
        return mount;
    }
    Mount() = default;
    QString m_target;
};

// Takes every free byte of the file system the folder lies on, until removed.
class Filler {
public:
    explicit Filler(const QString& folder)
        : m_file(QDir(folder).filePath(QStringLiteral("filler"))) {
        QFile out(m_file);
        out.open(QIODevice::WriteOnly);
        const QByteArray block(4096, 'f');
        while (out.write(block) == block.size() && out.flush()) {
        }
    }
    ~Filler() { QFile::remove(m_file); }
    Filler(const Filler&) = delete;
    Filler& operator=(const Filler&) = delete;

private:
    QString m_file;
};

} // namespace

class FullDiskTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_folder;
    std::unique_ptr<Mount> m_mount;
    std::unique_ptr<ExamWindow> m_window;

    QString shown(const QString& file) const {
        return QDir::toNativeSeparators(QDir(m_folder).filePath(file));
    }
    TTestForm* form() { return m_window->form(); }
    TNoteForm& note() { return *m_window->forms().NoteForm; }

    // Opens the note window on the current item, types the text and presses Save Note;
    // true when the window shows the note as saved.
    bool saveNote(const QString& text) {
        bool saved = false;
        TNoteForm& window = note();
        ActWhen(
            &window, [&window] { return window.isVisible(); },
            [&] {
                window.DBMemo1->setPlainText(text);
                window.SaveButton->click();
                saved = !window.SaveButton->isEnabled();
                window.close();
            });
        form()->NoteButton->click();
        return saved;
    }
    // The note as the files hold it: in the current exam record and in the bank.
    QStringList storedNote() {
        Table& exam = *form()->dtCurrentSet;
        Table& bank = *form()->dtQSet;
        bank.setRecNo(int(exam.integer(Field::QOrNumber)));
        return {exam.text(Field::UMemo), bank.text(Field::UMemo)};
    }

    // Add, the typed text, Save in the sampler; true when the window shows the item stored.
    bool addOwnItem(TSamplerForm* sampler, const QString& text) {
        sampler->AddBtn->click();
        QTest::keyClicks(sampler->DBMemo1, text);
        sampler->SaveBtn->click();
        return sampler->StatusPanel[3]->text() == QStringLiteral(" Saved") &&
               !sampler->SaveBtn->isEnabled();
    }
    // The texts of the user set, read once the sampler has let go of it.
    QStringList ownItems() {
        Session session(Tables::SessionName);
        session.addPassword(Tables::Password);
        Table set(session, Tables::userSet());
        set.setFilePath(QDir(m_folder).filePath(Tables::UserSetFile));
        set.open();
        QStringList texts;
        for (; !set.eof(); set.next())
            texts.append(set.text(Field::QText));
        return texts;
    }

private slots:
    void init() {
        m_folder = m_root.filePath(QStringLiteral("disk"));
        m_mount = Mount::tmpfs(m_folder, QStringLiteral("512k"));
        if (!m_mount)
            QSKIP("no tmpfs can be mounted here (the test needs root)");
        TestBank::writeTables(m_folder, TestBank::items(6, {1}));
        m_window = std::make_unique<ExamWindow>(m_folder);
        m_window->startExam(&TTestForm::Action1Execute);
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
    }
    void cleanup() {
        m_window.reset();
        m_mount.reset();
    }

    void noteSaveOnAFullDisk() {
        QVERIFY(saveNote(QStringLiteral("saved before")));
        MessageBoxRecorder boxes;
        {
            Filler filler(m_folder);
            QVERIFY(!saveNote(QStringLiteral("saved on a full disk")));
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
            QVERIFY2(boxes.records[0].text.contains(u"the disk is full") &&
                         boxes.records[0].text.contains(shown(Tables::CurrentExamFile)),
                     qPrintable(boxes.records[0].text));
            QCOMPARE(storedNote(), QStringList(2, QStringLiteral("saved before")));
        }
        // Room again: the same window saves.
        QVERIFY(saveNote(QStringLiteral("saved later")));
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(storedNote(), QStringList(2, QStringLiteral("saved later")));
    }

    void examStartOnAFullDisk() {
        QVERIFY(saveNote(QStringLiteral("kept in the bank")));
        const qint64 item = form()->dtCurrentSet->integer(Field::QOrNumber);
        form()->CloseCurrentExam();
        MessageBoxRecorder boxes;
        {
            Filler filler(m_folder);
            m_window->answerNameDialog(true);
            form()->Action[0]->trigger();
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
            QVERIFY2(boxes.records[0].text.contains(shown(Tables::CurrentExamFile)),
                     qPrintable(boxes.records[0].text));
            QCOMPARE(form()->ExamMode, TTestForm::NoExam);
        }
        m_window->answerNameDialog(true);
        form()->Action[0]->trigger();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
        QCOMPARE(form()->LastRecNo, 6);
        QVERIFY(m_window->goToItem(item));
        QCOMPARE(storedNote(), QStringList(2, QStringLiteral("kept in the bank")));
    }

    // The sampler's save on a full disk: the box names the user set, the item stays in the
    // editor, and Save stores it once there is room.
    void samplerSaveOnAFullDisk() {
        form()->CloseCurrentExam();
        form()->hide();
        TSamplerForm* sampler = m_window->forms().SamplerForm.get();
        sampler->OpenSet();
        sampler->show();
        QVERIFY(addOwnItem(sampler, QStringLiteral("saved before")));
        MessageBoxRecorder boxes;
        {
            Filler filler(m_folder);
            QVERIFY(!addOwnItem(sampler, QStringLiteral("saved on a full disk")));
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
            QVERIFY2(boxes.records[0].text.contains(u"the disk is full") &&
                         boxes.records[0].text.contains(shown(Tables::UserSetFile)),
                     qPrintable(boxes.records[0].text));
            QVERIFY(sampler->SaveBtn->isEnabled());
        }
        sampler->SaveBtn->click();
        QCOMPARE(sampler->StatusPanel[3]->text(), QStringLiteral(" Saved"));
        QCOMPARE(boxes.records.size(), 1);
        sampler->close(); // "Are you sure to exit?" answered OK
        QVERIFY(!sampler->isVisible());
        QCOMPARE(ownItems(), (QStringList{QStringLiteral("saved before"),
                                          QStringLiteral("saved on a full disk")}));
    }

    // The bank on read-only storage: the note reaches the exam record, the bank step fails
    // with a box that says so, and the note can be saved again.
    void noteSaveToAReadOnlyBank() {
        QVERIFY(saveNote(QStringLiteral("saved before")));
        form()->CloseCurrentExam();
        auto readOnly = Mount::readOnly(QDir(m_folder).filePath(Tables::QuestionBankFile));
        QVERIFY(readOnly);
        m_window->startExam(&TTestForm::Action1Execute);
        MessageBoxRecorder boxes;
        QVERIFY(m_window->goToItem(form()->dtCurrentSet->integer(Field::QOrNumber)));
        QVERIFY(!saveNote(QStringLiteral("saved on read-only storage")));
        QCOMPARE(boxes.records.size(), 1);
        QVERIFY2(boxes.records[0].text.contains(u"is read-only") &&
                     boxes.records[0].text.contains(shown(Tables::QuestionBankFile)),
                 qPrintable(boxes.records[0].text));
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
        form()->CloseCurrentExam();
    }

    // A program folder on read-only storage: no exam can be prepared, and the box says why.
    void examStartInAReadOnlyFolder() {
        form()->CloseCurrentExam();
        auto readOnly = Mount::readOnly(m_folder);
        QVERIFY(readOnly);
        MessageBoxRecorder boxes;
        m_window->answerNameDialog(true);
        form()->Action[0]->trigger();
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].type, AppMessageBox::Type::Error);
        QVERIFY2(boxes.records[0].text.contains(u"is read-only") &&
                     boxes.records[0].text.contains(shown(Tables::CurrentExamFile)),
                 qPrintable(boxes.records[0].text));
        QCOMPARE(form()->ExamMode, TTestForm::NoExam);
        readOnly.reset();
        m_window->answerNameDialog(true);
        form()->Action[0]->trigger();
        QVERIFY2(boxes.records.size() == 1, qPrintable(boxes.records.last().text));
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
    }
};

QTEST_MAIN(FullDiskTest)
#include "tst_full_disk.moc"
