/*
 * Loads and saves the user's options in the Options section of a QSettings store: the registry on
 * Windows, and an INI file elsewhere or when a test sets a path. The Settings table links each
 * stored name to the OptionValues member it fills, and that member's type chooses text, integer or
 * flag handling for both reading and writing. Reading keeps the default for a missing or
 * unreadable value; writing follows each setting's writtenAt order and throws AppError with a
 * reason when the store reports an error.
 */
#include "core/OptionsStore.h"

#include "platform/os/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <array>
#include <memory>
#include <type_traits>
#include <variant>

namespace {

// Empty unless setPathForTesting has set it; a function-local static, so it exists before its
// first use.
QString& overridePath() {
    static QString file;
    return file;
}

const QString Section = QStringLiteral("Options");

// On Windows with no override the registry key is used; elsewhere, or with an override, the INI
// file at filePath().
std::unique_ptr<QSettings> openStore() {
#ifdef Q_OS_WIN
    if (overridePath().isEmpty())
        return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Tarnwick"),
                                           QSettings::NativeFormat);
#endif
    return std::make_unique<QSettings>(OptionsStore::filePath(), QSettings::IniFormat);
}

// Reads the values of one section by the stored rules.
class Reader {
public:
    explicit Reader(QSettings& store) : m_store(store) {}

    // A missing value gives the fallback. Otherwise the stored text is returned, with a
    // comma-split list joined again, so a written "a,b" reads back as "a,b".
    QString text(const QString& name, const QString& fallback) const {
        const QVariant value = m_store.value(name);
        if (!value.isValid())
            return fallback;
        // An INI line with commas in it comes back as a list; the text is what was written.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(u',');
        return value.toString();
    }

    // A list value, or text that is not a base-10 int, gives the fallback. For example, "+12"
    // becomes "12" and reads as 12, while a lone "+" or "12abc" gives the fallback.
    int integer(const QString& name, int fallback) const {
        const QVariant value = m_store.value(name);
        if (!value.isValid() || value.typeId() == QMetaType::QStringList)
            return fallback;
        QString text = value.toString();
        // A sign of its own is part of a signed decimal number.
        if (text.startsWith(u'+') && text.size() > 1 && text.at(1).isDigit())
            text.remove(0, 1);
        bool ok = false;
        const int number = text.toInt(&ok, 10);
        return ok ? number : fallback;
    }

    // Any non-zero integer is true, so "2" reads as on; unreadable text keeps the fallback, which
    // is passed in as 1 or 0.
    bool flag(const QString& name, bool fallback) const {
        return integer(name, fallback ? 1 : 0) != 0;
    }

private:
    QSettings& m_store;
};

// Flags are written as 1 or 0, which flag() reads back unchanged.
QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Where a stored value lives in OptionValues; its type gives its kind (text, integer, flag).
using ValueOf = std::variant<QString*, int*, bool*>;

// One stored value: its name, where it lives, and its place in the order OK writes them (the
// options dialog writes the question font's styles after the time). The table's own order is
// the start-up's reading order; the defaults are those of OptionValues.
struct Setting {
    QLatin1StringView name;
    // Returns a pointer into the OptionValues it is given, so one table serves any instance being
    // read or written.
    ValueOf (*in)(OptionValues&);
    // Across the table these values must be 0 to 19, each exactly once, because write() uses them
    // as indexes into an array the size of the table.
    int writtenAt;
};

using namespace Qt::Literals::StringLiterals;

const Setting Settings[] = {
    {"QFontName"_L1, [](OptionValues& o) -> ValueOf { return &o.question.name; }, 0},
    {"QFontColor"_L1, [](OptionValues& o) -> ValueOf { return &o.question.color; }, 1},
    {"QFontSize"_L1, [](OptionValues& o) -> ValueOf { return &o.question.size; }, 2},
    {"QFontBold"_L1, [](OptionValues& o) -> ValueOf { return &o.question.bold; }, 4},
    {"QFontItalic"_L1, [](OptionValues& o) -> ValueOf { return &o.question.italic; }, 5},
    {"AFontName"_L1, [](OptionValues& o) -> ValueOf { return &o.answers.name; }, 6},
    {"AFontColor"_L1, [](OptionValues& o) -> ValueOf { return &o.answers.color; }, 7},
    {"AFontSize"_L1, [](OptionValues& o) -> ValueOf { return &o.answers.size; }, 8},
    {"AFontBold"_L1, [](OptionValues& o) -> ValueOf { return &o.answers.bold; }, 9},
    {"AFontItalic"_L1, [](OptionValues& o) -> ValueOf { return &o.answers.italic; }, 10},
    {"EXPFontName"_L1, [](OptionValues& o) -> ValueOf { return &o.explanation.name; }, 11},
    {"EXPFontColor"_L1, [](OptionValues& o) -> ValueOf { return &o.explanation.color; }, 12},
    {"EXPFontSize"_L1, [](OptionValues& o) -> ValueOf { return &o.explanation.size; }, 13},
    {"EXPFontBold"_L1, [](OptionValues& o) -> ValueOf { return &o.explanation.bold; }, 14},
    {"EXPFontItalic"_L1, [](OptionValues& o) -> ValueOf { return &o.explanation.italic; }, 15},
    {"ShowLearnBtn"_L1, [](OptionValues& o) -> ValueOf { return &o.ShowLearnBtn; }, 16},
    {"ShowCalcBtn"_L1, [](OptionValues& o) -> ValueOf { return &o.ShowCalcBtn; }, 18},
    {"TimerOn"_L1, [](OptionValues& o) -> ValueOf { return &o.TimerOn; }, 17},
    {"DefaultTime"_L1, [](OptionValues& o) -> ValueOf { return &o.DefaultTime; }, 3},
    {"CalcPath"_L1, [](OptionValues& o) -> ValueOf { return &o.CalcPath; }, 19},
};

// Why a folder or file cannot be written, in the system's words where it has them.
QString writeFailureReason(const QString& file) {
    // A temporary file in the target folder tests the folder; if that works, opening the existing
    // file for read-write tests the file; if both succeed, no system reason is left to give.
    QTemporaryFile probe(QFileInfo(file).absolutePath() + QStringLiteral("/.Tarnwick-XXXXXX"));
    if (!probe.open())
        return probe.errorString();
    QFile existing(file);
    if (existing.exists() && !existing.open(QIODevice::ReadWrite | QIODevice::ExistingOnly))
        return existing.errorString();
    return QObject::tr("Access denied");
}

} // namespace

namespace OptionsStore {

QString filePath() {
    if (!overridePath().isEmpty())
        return overridePath();
    // $XDG_CONFIG_HOME, else ~/.config.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Tarnwick.ini");
}

void setPathForTesting(const QString& file) {
    overridePath() = file;
}

// CalcPath starts as the caller's default because OptionValues has none for it; every other
// default comes from OptionValues itself.
OptionValues read(const QString& defaultCalcPath) {
    OptionValues options;
    options.CalcPath = defaultCalcPath;
    const std::unique_ptr<QSettings> store = openStore();
    store->beginGroup(Section);
    const Reader reader(*store);
    // Each value starts as its default, which is also what a missing or unreadable one gives.
    for (const Setting& setting : Settings) {
        const QString name = setting.name;
        // The variant's pointer type chooses the Reader method, and each is given the member's
        // current value as its fallback.
        std::visit(
            [&](auto* value) {
                using Value = std::remove_pointer_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, QString>)
                    *value = reader.text(name, *value);
                else if constexpr (std::is_same_v<Value, int>)
                    *value = reader.integer(name, *value);
                else
                    *value = reader.flag(name, *value);
            },
            setting.in(options));
    }
    return options;
}

void write(const OptionValues& options) {
#ifdef Q_OS_WIN
    const bool inFile = !overridePath().isEmpty();
#else
    const bool inFile = true;
#endif
    const QString file = filePath();
    if (inFile) {
        const QString folder = QFileInfo(file).absolutePath();
        // mkpath also succeeds when the folder already exists; only a folder that cannot be made
        // stops the save.
        if (!QDir().mkpath(folder))
            throw AppError(QObject::tr("The settings cannot be saved: the folder %1 cannot be "
                                       "created.")
                               .arg(QDir::toNativeSeparators(folder)));
    }
    const std::unique_ptr<QSettings> store = openStore();
    store->beginGroup(Section);
    // Slots are filled by writtenAt, so the loop below writes DefaultTime (3) before QFontBold
    // (4).
    std::array<const Setting*, std::size(Settings)> inWritingOrder{};
    for (const Setting& setting : Settings)
        inWritingOrder[std::size_t(setting.writtenAt)] = &setting;
    // A copy, because the Settings accessors take a non-const OptionValues.
    OptionValues values = options;
    for (const Setting* setting : inWritingOrder) {
        const QString text = std::visit(
            [](auto* value) -> QString {
                using Value = std::remove_pointer_t<decltype(value)>;
                if constexpr (std::is_same_v<Value, QString>)
                    return *value;
                else if constexpr (std::is_same_v<Value, int>)
                    return QString::number(*value);
                else
                    return flagText(*value);
            },
            setting->in(values));
        store->setValue(QString(setting->name), text);
    }
    store->endGroup();
    // sync() pushes the values out and sets status(), so the error check has to come after it.
    store->sync();
    if (store->status() != QSettings::NoError) {
        // A registry failure gets a fixed reason; a file failure is probed for the system's own
        // words.
        const QString where =
            inFile ? QDir::toNativeSeparators(file) : QStringLiteral("HKEY_CURRENT_USER\\Tarnwick");
        throw AppError(
            QObject::tr("The settings cannot be saved in %1: %2.")
                .arg(where, inFile ? writeFailureReason(file) : QObject::tr("Access denied")));
    }
}

} // namespace OptionsStore
