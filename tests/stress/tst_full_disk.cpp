// Saves on a full disk and on read-only storage: the "Error" box names the file and says what
// is wrong, what was saved before stays, and the window goes on working once there is room
// again. The disk is a small tmpfs and the read-only storage a read-only bind mount, both
// mounted by the test (root, as in CI); elsewhere the test is skipped.
//
// Every case runs twice: with the tables in the program's folder (portable), and installed,
// with the program in usr/bin, the shipped bank in usr/share/tarnwick and the candidate's
// tables in $XDG_DATA_HOME/Tarnwick on the small disk, made ready by the program's own start.

#include "app/Startup.h"
#include "bank/BankFile.h"
#include "core/Fields.h"
#include "core/Tables.h"
#include "exam/TestUnit.h"
#include "grading/NoteUnit.h"
#include "platform/os/DataFolders.h"
#include "platform/os/ProgramFolder.h"
#include "platform/store/Table.h"
#include "platform/ui/DataControls.h"
#include "platform/ui/OutlinedLabel.h"
#include "sampler/Rep1Unit.h"
#include "sampler/SamplerUnit.h"
#include "support/ActWhen.h"
#include "support/ErrorOf.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/OwnItemTyping.h"
#include "support/TestBank.h"

#include <QApplication>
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
    const DataFolders::Mode m_mode;
    QTemporaryDir m_root;
    // The folder of the three table files.
    QString m_folder;
    std::unique_ptr<Mount> m_mount;
    std::unique_ptr<ExamWindow> m_window;

public:
    explicit FullDiskTest(DataFolders::Mode mode) : m_mode(mode) {}

private:
    bool installed() const { return m_mode == DataFolders::Mode::Installed; }
    QString programFolder() const {
        return installed() ? m_root.filePath(QStringLiteral("usr/bin")) : m_folder;
    }
    // The program's start up to its first window: in the installed layout it makes the
    // candidate's folder ready.
    bool startProgram() {
        ProgramFolder::setPathForTesting(programFolder());
        return Startup::prepareData().has_value();
    }
    void openWindows() {
        m_window = std::make_unique<ExamWindow>(programFolder());
        m_window->startExam(&TTestForm::Action1Execute);
    }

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

    // The sampler opened as the launcher opens it, the exam closed.
    TSamplerForm* openSampler() {
        form()->CloseCurrentExam();
        form()->hide();
        TSamplerForm* sampler = m_window->forms().SamplerForm.get();
        sampler->OpenSet();
        sampler->show();
        return sampler;
    }
    // "Empty question set", confirmed.
    void emptySet(TSamplerForm* sampler, MessageBoxRecorder& boxes) {
        boxes.answer(AppMessageBox::Ok);
        sampler->EmptyAct->trigger();
    }
    // Add, the typed text, Save in the sampler; true when the window shows the item stored.
    bool addOwnItem(TSamplerForm* sampler, const QString& text) {
        sampler->AddBtn->click();
        typeAnswerableItem(sampler, text);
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
    void initTestCase() {
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_root.filePath(QStringLiteral("data"))));
    }
    void init() {
        const QString disk =
            m_root.filePath(installed() ? QStringLiteral("data") : QStringLiteral("disk"));
        m_mount = Mount::tmpfs(disk, QStringLiteral("512k"));
        if (!m_mount)
            QSKIP("no tmpfs can be mounted here (the test needs root)");
        if (installed()) {
            m_folder = DataFolders::userDataFolder();
            const QString shipped = m_root.filePath(QStringLiteral("usr/share/tarnwick"));
            QVERIFY(QDir().mkpath(shipped) && QDir().mkpath(programFolder()));
            BankFile::write(TestBank::items(6, {1}),
                            QDir(shipped).filePath(Tables::QuestionBankFile), 1);
        } else {
            m_folder = disk;
            TestBank::writeTables(m_folder, TestBank::items(6, {1}));
        }
        QVERIFY(startProgram());
        QCOMPARE(DataFolders::current().mode, m_mode);
        openWindows();
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
    }
    void cleanup() {
        m_window.reset();
        m_mount.reset();
        DataFolders::setCurrent(DataFolders::Layout());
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
        TSamplerForm* sampler = openSampler();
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

    // "Empty question set" on a full disk: the box names the set, its items stay and are
    // shown, and the same command empties it once there is room.
    void emptyingTheUserSetOnAFullDisk() {
        TSamplerForm* sampler = openSampler();
        QVERIFY(addOwnItem(sampler, QStringLiteral("first")));
        QVERIFY(addOwnItem(sampler, QStringLiteral("second")));
        const Table& set = *m_window->forms().DM->dtUserSet;
        MessageBoxRecorder boxes;
        {
            Filler filler(m_folder);
            emptySet(sampler, boxes);
            QCOMPARE(boxes.records.size(), 2); // the confirmation, then the error
            QCOMPARE(boxes.records[1].type, AppMessageBox::Type::Error);
            QVERIFY2(boxes.records[1].text.contains(u"the disk is full") &&
                         boxes.records[1].text.contains(shown(Tables::UserSetFile)),
                     qPrintable(boxes.records[1].text));
            QVERIFY(set.isOpen());
            QCOMPARE(set.recordCount(), 2);
            QCOMPARE(sampler->DBMemo1->toPlainText(), QStringLiteral("first")); // reopened
            QVERIFY(sampler->EditAct->isEnabled() && sampler->DelAct->isEnabled());
        }
        emptySet(sampler, boxes);
        QCOMPARE(boxes.records.size(), 3);
        QVERIFY(set.isOpen() && set.isEmpty());
        QCOMPARE(sampler->HeadLabel->text(), QStringLiteral("The question set is empty"));
        sampler->close();
        QCOMPARE(ownItems(), QStringList());
    }

    // The user set on read-only storage: the sampler shows it; a save and an emptying each
    // say why they cannot be done, and the typed item stays in the editor.
    void samplerOnReadOnlyStorage() {
        TSamplerForm* sampler = openSampler();
        QVERIFY(addOwnItem(sampler, QStringLiteral("kept")));
        MessageBoxRecorder boxes;
        sampler->close();
        auto readOnly = Mount::readOnly(QDir(m_folder).filePath(Tables::UserSetFile));
        QVERIFY(readOnly);
        sampler->OpenSet();
        sampler->show();
        QCOMPARE(sampler->DBMemo1->toPlainText(), QStringLiteral("kept"));
        const QString expected = QStringLiteral("The table file %1 is read-only, so it cannot be "
                                                "changed.")
                                     .arg(shown(Tables::UserSetFile));
        const qsizetype before = boxes.records.size();
        QVERIFY(!addOwnItem(sampler, QStringLiteral("not stored")));
        QCOMPARE(boxes.records.size(), before + 1);
        QCOMPARE(boxes.records.last().text, expected);
        QVERIFY(sampler->SaveBtn->isEnabled());
        QCOMPARE(sampler->DBMemo1->toPlainText(), QStringLiteral("not stored"));
        sampler->CancelBtn->click();
        emptySet(sampler, boxes);
        QCOMPARE(boxes.records.size(), before + 3);
        QCOMPARE(boxes.records.last().text, expected);
        QCOMPARE(m_window->forms().DM->dtUserSet->recordCount(), 1);
        sampler->close();
        QCOMPARE(ownItems(), QStringList{QStringLiteral("kept")});
    }

    // Installed: the first start on a full disk stops with a box naming the candidate's folder
    // and leaves nothing there; the next start with room copies the bank and an exam starts.
    void firstStartOnAFullDisk() {
        if (!installed())
            QSKIP("the candidate's folder of an installed program");
        m_window.reset();
        QVERIFY(QDir(m_folder).removeRecursively());
        MessageBoxRecorder boxes;
        {
            Filler filler(m_root.filePath(QStringLiteral("data")));
            QVERIFY(!startProgram());
            QCOMPARE(boxes.records.size(), 1);
            QCOMPARE(boxes.records[0].text,
                     QStringLiteral("The folder %1 for your tables cannot be written: No space "
                                    "left on device.")
                         .arg(QDir::toNativeSeparators(m_folder)));
            QVERIFY(QDir(m_folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        }
        QVERIFY(startProgram());
        openWindows();
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
        QCOMPARE(boxes.records.size(), 1);
    }

    // Installed: a candidate's folder that cannot be written stops the start with a box.
    void readOnlyDataFolder() {
        if (!installed())
            QSKIP("the candidate's folder of an installed program");
        m_window.reset();
        auto readOnly = Mount::readOnly(m_folder);
        QVERIFY(readOnly);
        MessageBoxRecorder boxes;
        QVERIFY(!startProgram());
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("The folder %1 for your tables cannot be written: Read-only file "
                                "system.")
                     .arg(QDir::toNativeSeparators(m_folder)));
    }

    // Installed: the candidate's folder deleted while an exam runs. A note save says what
    // happened (the exam, held open, takes the note into its deleted file; the bank says it is
    // gone) and the exam goes on; an exam start and the sampler name the missing file;
    // the next start of the program makes the folder anew.
    void dataFolderDeletedWhileRunning() {
        if (!installed())
            QSKIP("the candidate's folder of an installed program");
        QVERIFY(QDir(m_folder).removeRecursively());
        MessageBoxRecorder boxes;
        QVERIFY(!saveNote(QStringLiteral("saved into a deleted folder")));
        QCOMPARE(boxes.records.size(), 1);
        QCOMPARE(boxes.records[0].text,
                 QStringLiteral("The table file %1 was deleted or moved while the program was "
                                "running.")
                     .arg(shown(Tables::QuestionBankFile)));
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
        form()->NextButton->click();
        QCOMPARE(form()->dtCurrentSet->recNo(), 2);

        form()->CloseCurrentExam();
        m_window->answerNameDialog(true);
        form()->Action[0]->trigger();
        QCOMPARE(boxes.records.size(), 2);
        QVERIFY2(boxes.records[1].text.contains(shown(Tables::QuestionBankFile)) ||
                     boxes.records[1].text.contains(shown(Tables::CurrentExamFile)),
                 qPrintable(boxes.records[1].text));
        QCOMPARE(form()->ExamMode, TTestForm::NoExam);

        TSamplerForm* sampler = m_window->forms().SamplerForm.get();
        QCOMPARE(
            errorOf([&] { sampler->OpenSet(); }),
            QStringLiteral("The table file %1 does not exist.").arg(shown(Tables::UserSetFile)));

        m_window.reset();
        QVERIFY(startProgram());
        QVERIFY(QFileInfo::exists(QDir(m_folder).filePath(Tables::UserSetFile)));
        openWindows();
        QCOMPARE(form()->ExamMode, TTestForm::Testing);
    }
};

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    int failed = 0;
    for (const DataFolders::Mode mode :
         {DataFolders::Mode::Portable, DataFolders::Mode::Installed}) {
        FullDiskTest test(mode);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}
#include "tst_full_disk.moc"
