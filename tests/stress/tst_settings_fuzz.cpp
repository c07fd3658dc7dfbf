// Seeded damaged settings files: random values of every kind for every one of the twenty
// names, numbers out of range, duplicate keys, names in other sections or in none, empty
// names, names in the wrong case, and files of random bytes. Each file is read through the
// store and through the exam window's LoadOptions; every twentieth file also starts the
// whole program on it and begins an exam. A bad value must give its default, a good one its
// value, and nothing may crash or raise an error box.
//
// TARNWICK_SETTINGS_CASES files (default 200) from TARNWICK_SETTINGS_SEED (default 1).

#include "core/OptionsStore.h"
#include "exam/NameUnit.h"
#include "exam/TestUnit.h"
#include "items/ItemArea.h"
#include "options/DisplayFonts.h"
#include "platform/os/Programs.h"
#include "support/ExamWindow.h"
#include "support/MessageBoxRecorder.h"
#include "support/TestBank.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <iostream>
#include <limits>
#include <optional>
#include <random>

namespace {

// What CalcPath holds when the store has none.
QString defaultCalc() {
    return Programs::DefaultCalculatorPath();
}

enum class Kind { Text, Integer, Flag };

struct Setting {
    QString name;
    Kind kind;
};

// The twenty names in the start-up order.
const QList<Setting>& settings() {
    static const QList<Setting> all = [] {
        QList<Setting> list;
        for (const QString& prefix :
             {QStringLiteral("Q"), QStringLiteral("A"), QStringLiteral("EXP")}) {
            list.append({prefix + QStringLiteral("FontName"), Kind::Text});
            list.append({prefix + QStringLiteral("FontColor"), Kind::Integer});
            list.append({prefix + QStringLiteral("FontSize"), Kind::Integer});
            list.append({prefix + QStringLiteral("FontBold"), Kind::Flag});
            list.append({prefix + QStringLiteral("FontItalic"), Kind::Flag});
        }
        list.append({QStringLiteral("ShowLearnBtn"), Kind::Flag});
        list.append({QStringLiteral("ShowCalcBtn"), Kind::Flag});
        list.append({QStringLiteral("TimerOn"), Kind::Flag});
        list.append({QStringLiteral("DefaultTime"), Kind::Integer});
        list.append({QStringLiteral("CalcPath"), Kind::Text});
        return list;
    }();
    return all;
}

// The stored value of each name, as the model sees it: unset is "the default".
struct Expected {
    QMap<QString, QString> text;
    QMap<QString, int> integer; // integers and flags (as their number)
};

DisplayFont* fontOf(OptionValues& o, const QString& name) {
    if (name.startsWith(QStringLiteral("EXP")))
        return &o.explanation;
    if (name.startsWith(u'Q'))
        return &o.question;
    if (name.startsWith(u'A'))
        return &o.answers;
    return nullptr;
}

// Applies the model's values over the defaults.
OptionValues expectedValues(const Expected& e) {
    OptionValues o;
    o.CalcPath = defaultCalc();
    for (auto it = e.text.cbegin(); it != e.text.cend(); ++it) {
        if (it.key() == QStringLiteral("CalcPath"))
            o.CalcPath = *it;
        else
            fontOf(o, it.key())->name = *it;
    }
    for (auto it = e.integer.cbegin(); it != e.integer.cend(); ++it) {
        const QString& name = it.key();
        const int v = *it;
        if (DisplayFont* f = fontOf(o, name); f && name.contains(QStringLiteral("Font"))) {
            if (name.endsWith(QStringLiteral("Color")))
                f->color = v;
            else if (name.endsWith(QStringLiteral("Size")))
                f->size = v;
            else if (name.endsWith(QStringLiteral("Bold")))
                f->bold = v != 0;
            else
                f->italic = v != 0;
        } else if (name == QStringLiteral("ShowLearnBtn")) {
            o.ShowLearnBtn = v != 0;
        } else if (name == QStringLiteral("ShowCalcBtn")) {
            o.ShowCalcBtn = v != 0;
        } else if (name == QStringLiteral("TimerOn")) {
            o.TimerOn = v != 0;
        } else {
            o.DefaultTime = v;
        }
    }
    return o;
}

class Generator {
public:
    explicit Generator(quint64 seed) : m_random(seed) {}

    int pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(m_random); }
    bool chance(int percent) { return pick(0, 99) < percent; }

    // A signed decimal number in int range, with the text the file holds.
    std::pair<QString, int> goodInteger() {
        qint64 v = 0;
        switch (pick(0, 4)) {
        case 0:
            v = pick(-2, 20);
            break;
        case 1:
            v = std::numeric_limits<int>::max();
            break;
        case 2:
            v = std::numeric_limits<int>::min();
            break;
        default:
            v = pick(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        }
        QString text = QString::number(v);
        if (v >= 0 && chance(15))
            text.prepend(u'+');
        if (chance(10))
            text.insert(text.startsWith(u'-') || text.startsWith(u'+') ? 1 : 0,
                        QStringLiteral("00"));
        return {text, int(v)};
    }

    // Text that is not a signed decimal number in int range.
    QString badInteger() {
        static const QStringList bad = {
            QString(),
            QStringLiteral("abc"),
            QStringLiteral("12abc"),
            QStringLiteral("1.5"),
            QStringLiteral("0x1F"),
            QStringLiteral("1e3"),
            QStringLiteral("2147483648"),
            QStringLiteral("-2147483649"),
            QStringLiteral("99999999999999999999999999999999"),
            QStringLiteral("-99999999999999999999999999999999"),
            QStringLiteral("+"),
            QStringLiteral("-"),
            QStringLiteral("++5"),
            QStringLiteral("+-5"),
            QStringLiteral("1,2"),
            QStringLiteral("1 2"),
            QStringLiteral("@Invalid()"),
            QStringLiteral("true"),
            QString::fromUtf8("\u0661\u0662"), // Arabic-Indic digits
            QString::fromUtf8("\uff11\uff12"), // full-width digits
            QString::fromUtf8("+\u0661"),
        };
        if (chance(20))
            return QString(pick(30, 400), u'9');
        return bad.at(pick(0, int(bad.size()) - 1));
    }

    // Text that reads back as it stands: no quotes, escapes, list separators with spaces,
    // or spaces at the ends, which the INI form gives meanings of their own.
    QString goodText() {
        static const QString alphabet = QString::fromUtf8("abcXYZ019 -_./:()é漢ü€%#!?=[]+");
        QString text;
        const int length = chance(10) ? pick(200, 3000) : pick(0, 24);
        for (int i = 0; i < length; ++i)
            text.append(alphabet.at(pick(0, int(alphabet.size()) - 1)));
        text = text.trimmed();
        if (text.startsWith(u'@') || text.startsWith(u'#') || text.startsWith(u'['))
            text.prepend(u'x');
        if (chance(10) && !text.isEmpty())
            text.insert(pick(0, int(text.size())), QStringLiteral("a,b"));
        return text;
    }

    QByteArray randomBytes(int length) {
        QByteArray bytes(length, '\0');
        for (char& c : bytes)
            c = char(pick(0, 255));
        return bytes;
    }

    // A settings file as lines, and the model of what it holds in the section "Options".
    QByteArray structuredFile(Expected& e) {
        QList<QByteArray> options, elsewhere;
        for (const Setting& s : settings()) {
            const int writes = chance(25) ? 0 : (chance(10) ? pick(2, 3) : 1);
            for (int w = 0; w < writes; ++w) {
                QString value;
                if (s.kind == Kind::Text) {
                    value = goodText();
                    e.text[s.name] = value;
                } else if (chance(55)) {
                    const auto [text, number] = goodInteger();
                    value = text;
                    e.integer[s.name] = number;
                } else {
                    value = badInteger();
                    e.integer.remove(s.name); // the last line counts: a bad one gives the default
                }
                options.append((s.name + u'=' + value).toUtf8());
            }
            // The same name where it does not count: another section, no section, other case.
            if (chance(15))
                elsewhere.append((s.name + u'=' + badInteger() + u'7').toUtf8());
            if (chance(10))
                options.append((s.name.toLower() + QStringLiteral("=1")).toUtf8());
        }
        if (chance(20))
            options.append(QByteArrayLiteral("=5"));
        if (chance(10))
            options.append(QByteArrayLiteral("; a comment"));
        if (chance(10))
            options.append(QByteArrayLiteral("noequals"));
        // Lines of one name keep their order: the last one counts.
        QByteArray file;
        if (chance(20)) {
            file += "[General]\n";
            for (const QByteArray& line : elsewhere)
                file += line + '\n';
        }
        if (chance(20)) {
            file += "[Other]\n";
            for (const QByteArray& line : elsewhere)
                file += line + '\n';
        }
        const bool noSection = chance(5);
        if (noSection) {
            // Without the section header every value is outside "Options".
            e = Expected{};
        } else {
            file += chance(10) ? "[Options]\r\n" : "[Options]\n";
        }
        for (const QByteArray& line : options)
            file += line + (chance(5) ? "\r\n" : "\n");
        if (chance(10))
            file += "[Trailing]\nDefaultTime=3\nQFontSize=4\n";
        return file;
    }

    // Random bytes, sometimes under the right section or after a name.
    QByteArray randomFile(Expected&) {
        QByteArray file;
        if (chance(50))
            file += "[Options]\n";
        const int lines = pick(0, 6);
        for (int i = 0; i < lines; ++i) {
            if (chance(70))
                file += settings().at(pick(0, int(settings().size()) - 1)).name.toUtf8() + '=';
            file += randomBytes(pick(0, 80)) + '\n';
        }
        file += randomBytes(pick(0, 2048));
        return file;
    }

private:
    std::mt19937_64 m_random;
};

// One value by its name, as text.
QString valueOf(OptionValues o, const QString& name) {
    if (name == QStringLiteral("CalcPath"))
        return o.CalcPath;
    if (name == QStringLiteral("DefaultTime"))
        return QString::number(o.DefaultTime);
    if (name == QStringLiteral("ShowLearnBtn"))
        return QString::number(o.ShowLearnBtn);
    if (name == QStringLiteral("ShowCalcBtn"))
        return QString::number(o.ShowCalcBtn);
    if (name == QStringLiteral("TimerOn"))
        return QString::number(o.TimerOn);
    const DisplayFont& f = *fontOf(o, name);
    if (name.endsWith(QStringLiteral("Name")))
        return f.name;
    if (name.endsWith(QStringLiteral("Color")))
        return QString::number(f.color);
    if (name.endsWith(QStringLiteral("Size")))
        return QString::number(f.size);
    return QString::number(name.endsWith(QStringLiteral("Bold")) ? f.bold : f.italic);
}

QString describe(const OptionValues& o) {
    auto font = [](const DisplayFont& f) {
        return QStringLiteral("{%1 %2 %3 %4 %5}")
            .arg(f.name.left(40))
            .arg(f.color)
            .arg(f.size)
            .arg(f.bold)
            .arg(f.italic);
    };
    return QStringLiteral("%1 %2 %3 learn %4 calc %5 timer %6 time %7 path %8")
        .arg(font(o.question), font(o.answers), font(o.explanation))
        .arg(o.ShowLearnBtn)
        .arg(o.ShowCalcBtn)
        .arg(o.TimerOn)
        .arg(o.DefaultTime)
        .arg(o.CalcPath.left(40));
}

// What a control shows after LoadOptions applied `stored` over its design font.
DisplayFont shown(const DisplayFont& stored, const DisplayFont& design, QWidget* control) {
    DisplayFont f = design;
    if (!stored.name.isEmpty())
        f.name = stored.name;
    if (stored.size > 0)
        f.size = std::min(stored.size, 1638);
    f.bold = stored.bold;
    f.italic = stored.italic;
    f.color = stored.color < 0
                  ? ValueOfColor(QApplication::palette(control).color(QPalette::WindowText))
                  : ValueOfColor(ColorOfValue(stored.color, {}));
    return f;
}

} // namespace

class SettingsFuzzTest : public QObject {
    Q_OBJECT
    QTemporaryDir m_folder;
    QTemporaryDir m_settings;
    std::unique_ptr<ExamWindow> m_window;
    QList<std::pair<QWidget*, std::pair<QFont, QPalette>>> m_design;
    DisplayFont m_designFont[3];

    TTestForm* form() { return m_window->form(); }
    QList<QWidget*> controls() {
        return {form()->Item->QText, form()->ScrollBox1, form()->Item->ExpText};
    }

    // The window's fonts and fields after LoadOptions of a file read as `read`.
    void verifyLoaded(TTestForm* f, const OptionValues& read, bool fullStart,
                      const QString& where) {
        const QList<QWidget*> ctl = {f->Item->QText, f->ScrollBox1, f->Item->ExpText};
        const DisplayFont* stored[3] = {&read.question, &read.answers, &read.explanation};
        const DisplayFont* held[3] = {&f->Options.question, &f->Options.answers,
                                      &f->Options.explanation};
        for (int i = 0; i < 3; ++i) {
            const DisplayFont want = shown(*stored[i], m_designFont[i], ctl[i]);
            QVERIFY2(DisplayFontOf(ctl[i]) == want,
                     qPrintable(where + QStringLiteral(": font %1").arg(i)));
            QVERIFY2(*held[i] == want, qPrintable(where + QStringLiteral(": held font %1").arg(i)));
        }
        QCOMPARE(f->Options.ShowLearnBtn, read.ShowLearnBtn);
        QCOMPARE(f->Options.TimerOn, read.TimerOn);
        QCOMPARE(f->Options.DefaultTime, read.DefaultTime);
        QCOMPARE(f->Options.CalcPath, read.CalcPath);
        // The start-up turns the button off for a calculator that is not there.
        QCOMPARE(f->Options.ShowCalcBtn,
                 read.ShowCalcBtn && !(fullStart && !QFile::exists(read.CalcPath)));
        if (fullStart)
            QCOMPARE(!f->LearnButton->isHidden(), read.ShowLearnBtn);
    }

    // The program's windows on a settings file that does not exist: the design look, kept to
    // put back before each LoadOptions. One set of windows lives at a time.
    void openPlainWindow() {
        m_window.reset();
        m_window = std::make_unique<ExamWindow>(m_folder.path(),
                                                m_settings.filePath(QStringLiteral("none.ini")));
        m_design.clear();
        for (QWidget* c : controls())
            m_design.append({c, {c->font(), c->palette()}});
    }

private slots:
    void initTestCase() {
        TestBank::writeTables(m_folder.path(), TestBank::items(12, {1, 2, 0}));
        openPlainWindow();
        for (int i = 0; i < 3; ++i)
            m_designFont[i] = DisplayFontOf(controls()[i]);
    }
    void cleanupTestCase() { m_window.reset(); }

    void fuzzedFiles() {
        const quint64 seed = qEnvironmentVariableIsSet("TARNWICK_SETTINGS_SEED")
                                 ? qgetenv("TARNWICK_SETTINGS_SEED").toULongLong()
                                 : 1;
        const int cases = qEnvironmentVariableIsSet("TARNWICK_SETTINGS_CASES")
                              ? qEnvironmentVariableIntValue("TARNWICK_SETTINGS_CASES")
                              : 200;
        MessageBoxRecorder boxes;
        QElapsedTimer clock;
        clock.start();
        int structured = 0, random = 0, starts = 0;
        for (int n = 0; n < cases; ++n) {
            Generator g(seed * 1000003u + quint64(n));
            Expected model;
            const bool isRandom = g.chance(20);
            const QByteArray bytes = isRandom ? g.randomFile(model) : g.structuredFile(model);
            const QString file = m_settings.filePath(QStringLiteral("case%1.ini").arg(n));
            {
                QFile out(file);
                QVERIFY(out.open(QIODevice::WriteOnly));
                out.write(bytes);
            }
            const QString where = QStringLiteral("seed %1 case %2 (%3)").arg(seed).arg(n).arg(file);
            OptionsStore::setPathForTesting(file);
            const OptionValues read = OptionsStore::read(defaultCalc());
            if (isRandom) {
                ++random;
                // Names the file does not hold give their defaults.
                const OptionValues defaults = expectedValues({});
                for (const Setting& s : settings())
                    if (!bytes.contains(s.name.toUtf8()) && !bytes.contains('%'))
                        QVERIFY2(valueOf(read, s.name) == valueOf(defaults, s.name),
                                 qPrintable(where + u' ' + s.name));
                QCOMPARE(OptionsStore::read(defaultCalc()), read); // the same file, the same values
            } else {
                ++structured;
                const OptionValues want = expectedValues(model);
                QVERIFY2(read == want,
                         qPrintable(where + QStringLiteral("\n read ") + describe(read) +
                                    QStringLiteral("\n want ") + describe(want)));
            }

            // LoadOptions on the running window, its controls back at their design first.
            for (auto& [control, look] : m_design) {
                control->setFont(look.first);
                control->setPalette(look.second);
            }
            form()->LoadOptions();
            verifyLoaded(form(), read, false, where);
            if (QTest::currentTestFailed())
                return;

            // Every 20th file: the whole start-up on it, then an exam with its time preset.
            if (n % 20 == 0) {
                ++starts;
                m_window.reset();
                m_window = std::make_unique<ExamWindow>(m_folder.path(), file);
                ExamWindow& started = *m_window;
                verifyLoaded(started.form(), read, true, where + QStringLiteral(" start-up"));
                if (QTest::currentTestFailed())
                    return;
                int shownMinutes = -1;
                started.startExam(&TTestForm::Action1Execute, [&shownMinutes](TNameForm& d) {
                    shownMinutes = d.SpinEdit1->value();
                });
                QCOMPARE(started.form()->ExamMode, TTestForm::Testing);
                QVERIFY(shownMinutes >= 1);
                QCOMPARE(started.form()->TimeLimit, qint64(shownMinutes) * 60);
                openPlainWindow();
            }
            for (const AppMessageBox::Record& box : boxes.records)
                QFAIL(qPrintable(where + QStringLiteral(": box ") + box.text));
            QFile::remove(file);
        }
        std::cout << "Settings fuzz: " << cases << " files (" << structured << " structured, "
                  << random << " random bytes, " << starts << " program starts), "
                  << clock.elapsed() << " ms" << std::endl;
    }
};

QTEST_MAIN(SettingsFuzzTest)
#include "tst_settings_fuzz.moc"
