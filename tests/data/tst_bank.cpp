// Checks the question bank delivered with the program, as built into the program's folder.

#include "bank/BankCues.h"
#include "bank/BankFile.h"
#include "bank/BankSource.h"
#include "core/BankNotes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTest>
#include <map>

// Every test works on the same items, read once in initTestCase from the built bank in the program
// folder.
class BankTest : public QObject {
    Q_OBJECT
    QVector<BankItem> m_items;
    // The program folder is given by a build-time macro.
    const QDir m_app{QStringLiteral(TARNWICK_APP_DIR)};

private slots:
    void initTestCase() {
        // Reading also checks that every Q_ID equals its record number.
        m_items = BankFile::read(m_app.filePath(QStringLiteral("halvard.DAT")));
        QVERIFY(!m_items.isEmpty());
        // Every problem the source checks find goes into one failure message, one per line.
        const QStringList problems = BankSource::problems(m_items, m_app.path());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // An installed program replaces a candidate's bank only for a higher version, so a change
    // of the source without a new version would never reach them: the version file records
    // the content its version was raised for.
    void versionRaisedForEveryChange() {
        // A change to the source shows up as a hash that differs from the content recorded in the
        // version file. The failure message gives the exact version and hash to enter.
        const QString source = QStringLiteral(TARNWICK_BANK_SOURCE);
        const BankVersion version = BankSource::readVersion(source);
        QVERIFY(version.version >= 1);
        const QString content = BankSource::contentHash(BankSource::read(source));
        QVERIFY2(version.content == content,
                 qPrintable(QStringLiteral("data/bank changed since version %1 was set: in "
                                           "data/bank/version.json, raise \"version\" to %2 and "
                                           "set \"content\" to \"%3\"")
                                .arg(version.version)
                                .arg(version.version + 1)
                                .arg(content)));
        // The built bank also carries the version recorded in the version file.
        QCOMPARE(BankNotes::version(m_app.filePath(QStringLiteral("halvard.DAT"))),
                 version.version);
    }

    void sixExamsOfFiftyCoveringEverySection() {
        std::map<qint64, std::map<qint64, int>> perExamAndSection;
        int retired = 0;
        for (const BankItem& item : m_items) {
            // Items with exam number 0 are counted as retired and not counted in any exam.
            if (item.examNumber == 0)
                ++retired;
            else
                ++perExamAndSection[item.examNumber][item.section];
        }
        QVERIFY(retired >= 10);
        QCOMPARE(perExamAndSection.size(), std::size_t(6));
        for (const auto& [exam, sections] : perExamAndSection) {
            int total = 0;
            for (qint64 section = 1; section <= 6; ++section) {
                // count guards at(), which would throw for a missing section; a missing section
                // counts as 0 and fails the minimum of 5.
                const int count = sections.count(section) ? sections.at(section) : 0;
                QVERIFY2(count >= 5, qPrintable(QStringLiteral("exam %1 section %2: %3 items")
                                                    .arg(exam)
                                                    .arg(section)
                                                    .arg(count)));
                total += count;
            }
            // Six sections of at least 5 give 30, and each exam must total exactly 50.
            QCOMPARE(total, 50);
        }
    }

    void enoughMultipleResponse() {
        int multiple = 0, threeOrMore = 0;
        for (const BankItem& item : m_items) {
            multiple += item.multiple;
            threeOrMore += item.multiple && item.key.size() >= 3;
        }
        // Integer form of at least 15 percent multiple-response items: with 400 items, 60 are
        // needed.
        QVERIFY2(multiple * 100 >= m_items.size() * 15, qPrintable(QString::number(multiple)));
        QVERIFY(threeOrMore > 0);
    }

    // Answers are not to be found without the subject: no key that stands out by its length
    // or its position, no filler distractor to eliminate by habit.
    void noTestTakingCues() {
        // On failure, the full report of the figures is appended after the breaches.
        const BankCues::Figures figures = BankCues::figures(m_items);
        const QStringList breaches = BankCues::breaches(figures);
        QVERIFY2(breaches.isEmpty(),
                 qPrintable((breaches + BankCues::report(figures)).join(u'\n')));
    }

    void everyExhibitLoads() {
        int withPictures = 0;
        bool only1 = false, only2 = false, both = false, icon = false;
        for (const BankItem& item : m_items) {
            // Each non-empty picture name must load as an image from the program folder; at least
            // one must be an .ico.
            for (const QString& name : {item.picture1, item.picture2}) {
                if (name.isEmpty())
                    continue;
                const QImage picture(m_app.filePath(name));
                QVERIFY2(!picture.isNull(), qPrintable(name));
                icon |= name.endsWith(QStringLiteral(".ico"), Qt::CaseInsensitive);
            }
            // The flags require items with only the first picture, only the second, and both.
            const bool p1 = !item.picture1.isEmpty(), p2 = !item.picture2.isEmpty();
            withPictures += p1 || p2;
            only1 |= p1 && !p2;
            only2 |= p2 && !p1;
            both |= p1 && p2;
        }
        QVERIFY(withPictures >= 12);
        QVERIFY(only1 && only2 && both && icon);
    }

    // A text alternative stands in for its figure: every address, mask and network the figure
    // (data/exhibits/<name>.json) shows is in the words too, not only in the picture.
    void exhibitTextsNameTheFiguresAddresses() {
        // Figure sources lie in the exhibits folder next to the bank source.
        const QDir figures(QStringLiteral(TARNWICK_BANK_SOURCE "/../exhibits"));
        static const QRegularExpression address(QStringLiteral(R"(\d+(?:\.\d+){3}(?:/\d+)?)"));
        int texts = 0;
        for (const BankItem& item : m_items) {
            for (const auto& [picture, text] : {std::pair(item.picture1, item.picture1Text),
                                                std::pair(item.picture2, item.picture2Text)}) {
                if (picture.isEmpty())
                    continue;
                ++texts;
                // The figure's JSON shares the picture's complete base name, so "net.bmp" is read
                // as "net.json".
                QFile figure(figures.filePath(QFileInfo(picture).completeBaseName() +
                                              QStringLiteral(".json")));
                QVERIFY2(figure.open(QIODevice::ReadOnly), qPrintable(figure.fileName()));
                const QString source = QString::fromUtf8(figure.readAll());
                for (auto match = address.globalMatch(source); match.hasNext();) {
                    const QString shown = match.next().captured();
                    QVERIFY2(text.contains(shown), qPrintable(picture + u": " + shown));
                }
            }
        }
        QVERIFY(texts >= 12);
    }

    // Each simulation item has key "F" and only empty choices, and the two simulations must sit in
    // different exams.
    void bothSimulationsInDifferentExams() {
        std::map<QString, qint64> examOf;
        for (const BankItem& item : m_items) {
            if (item.simulation.isEmpty())
                continue;
            QCOMPARE(item.key, QStringLiteral("F"));
            QVERIFY(std::all_of(item.choices.begin(), item.choices.end(),
                                [](const QString& c) { return c.isEmpty(); }));
            examOf[item.simulation] = item.examNumber;
        }
        QVERIFY(examOf.count(QStringLiteral("SIM1")) && examOf.count(QStringLiteral("SIM2")));
        QVERIFY(examOf[QStringLiteral("SIM1")] != examOf[QStringLiteral("SIM2")]);
        // The diagram and the logo must load at these exact sizes.
        const QImage diagram(m_app.filePath(QStringLiteral("sim1net.bmp")));
        QCOMPARE(diagram.size(), QSize(573, 339));
        QCOMPARE(QImage(m_app.filePath(QStringLiteral("tarnwick-logo.bmp"))).size(),
                 QSize(221, 48));
    }

    // The explanation of a simulation names what its window requires, and nothing the window
    // no longer offers (row A of the subnet window once asked for 255.0.0.0).
    void simulationExplanationsMatchTheirWindows() {
        // The texts each explanation must name, by simulation.
        const std::map<QString, QStringList> required = {
            {QStringLiteral("SIM1"),
             {"LPQ", "TCP/IP Printing Service", "LPR", "LPD Service", "TCP port 515"}},
            {QStringLiteral("SIM2"),
             {"255.255.0.0", "255.255.255.240", "255.255.252.0", "255.255.255.252"}},
        };
        int checked = 0;
        for (const BankItem& item : m_items) {
            if (!required.count(item.simulation))
                continue;
            for (const QString& text : required.at(item.simulation))
                QVERIFY2(item.explanation.contains(text),
                         qPrintable(item.simulation + u' ' + text));
            QVERIFY(!item.explanation.contains(QStringLiteral("255.0.0.0")));
            ++checked;
        }
        // Both simulations exist and each item overwrites its examOf entry, so a count of 2 means
        // exactly one item each.
        QCOMPARE(checked, 2);
    }
};

QTEST_MAIN(BankTest)
#include "tst_bank.moc"
