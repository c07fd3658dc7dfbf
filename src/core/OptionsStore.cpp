#include "core/OptionsStore.h"

#include "platform/os/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryFile>
#include <memory>

namespace {

QString& overridePath() {
    static QString file;
    return file;
}

const QString Section = QStringLiteral("Options");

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

    QString text(const QString& name, const QString& fallback) const {
        const QVariant value = m_store.value(name);
        if (!value.isValid())
            return fallback;
        // An INI line with commas in it comes back as a list; the text is what was written.
        if (value.typeId() == QMetaType::QStringList)
            return value.toStringList().join(u',');
        return value.toString();
    }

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

    bool flag(const QString& name, bool fallback) const {
        return integer(name, fallback ? 1 : 0) != 0;
    }

    DisplayFont font(const QString& prefix, const DisplayFont& fallback) const {
        DisplayFont font;
        font.name = text(prefix + QStringLiteral("FontName"), fallback.name);
        font.color = integer(prefix + QStringLiteral("FontColor"), fallback.color);
        font.size = integer(prefix + QStringLiteral("FontSize"), fallback.size);
        font.bold = flag(prefix + QStringLiteral("FontBold"), fallback.bold);
        font.italic = flag(prefix + QStringLiteral("FontItalic"), fallback.italic);
        return font;
    }

private:
    QSettings& m_store;
};

QString flagText(bool on) {
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Why a folder or file cannot be written, in the system's words where it has them.
QString writeFailureReason(const QString& file) {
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

OptionValues read(const QString& defaultCalcPath) {
    const OptionValues defaults;
    const std::unique_ptr<QSettings> store = openStore();
    store->beginGroup(Section);
    const Reader reader(*store);
    OptionValues options;
    options.question = reader.font(QStringLiteral("Q"), defaults.question);
    options.answers = reader.font(QStringLiteral("A"), defaults.answers);
    options.explanation = reader.font(QStringLiteral("EXP"), defaults.explanation);
    options.ShowLearnBtn = reader.flag(QStringLiteral("ShowLearnBtn"), defaults.ShowLearnBtn);
    options.ShowCalcBtn = reader.flag(QStringLiteral("ShowCalcBtn"), defaults.ShowCalcBtn);
    options.TimerOn = reader.flag(QStringLiteral("TimerOn"), defaults.TimerOn);
    options.DefaultTime = reader.integer(QStringLiteral("DefaultTime"), defaults.DefaultTime);
    options.CalcPath = reader.text(QStringLiteral("CalcPath"), defaultCalcPath);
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
        if (!QDir().mkpath(folder))
            throw AppError(QObject::tr("The settings cannot be saved: the folder %1 cannot be "
                                       "created.")
                               .arg(QDir::toNativeSeparators(folder)));
    }
    const std::unique_ptr<QSettings> store = openStore();
    store->beginGroup(Section);
    auto font = [&store](const QString& prefix, const DisplayFont& f, bool withStyles) {
        if (!withStyles) {
            store->setValue(prefix + QStringLiteral("FontName"), f.name);
            store->setValue(prefix + QStringLiteral("FontColor"), QString::number(f.color));
            store->setValue(prefix + QStringLiteral("FontSize"), QString::number(f.size));
            return;
        }
        store->setValue(prefix + QStringLiteral("FontBold"), flagText(f.bold));
        store->setValue(prefix + QStringLiteral("FontItalic"), flagText(f.italic));
    };
    // The order of the options dialog: the question font's styles come after the time.
    font(QStringLiteral("Q"), options.question, false);
    store->setValue(QStringLiteral("DefaultTime"), QString::number(options.DefaultTime));
    font(QStringLiteral("Q"), options.question, true);
    for (const auto& [prefix, f] : {std::pair{QStringLiteral("A"), options.answers},
                                    std::pair{QStringLiteral("EXP"), options.explanation}}) {
        font(prefix, f, false);
        font(prefix, f, true);
    }
    store->setValue(QStringLiteral("ShowLearnBtn"), flagText(options.ShowLearnBtn));
    store->setValue(QStringLiteral("TimerOn"), flagText(options.TimerOn));
    store->setValue(QStringLiteral("ShowCalcBtn"), flagText(options.ShowCalcBtn));
    store->setValue(QStringLiteral("CalcPath"), options.CalcPath);
    store->endGroup();
    store->sync();
    if (store->status() != QSettings::NoError) {
        const QString where =
            inFile ? QDir::toNativeSeparators(file) : QStringLiteral("HKEY_CURRENT_USER\\Tarnwick");
        throw AppError(
            QObject::tr("The settings cannot be saved in %1: %2.")
                .arg(where, inFile ? writeFailureReason(file) : QObject::tr("Access denied")));
    }
}

} // namespace OptionsStore
