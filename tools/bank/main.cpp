// tarnwick-bank: compiles the question-bank source into the encrypted bank and back.

#include "bank/BankCues.h"
#include "bank/BankFile.h"
#include "bank/BankSource.h"
#include "core/BankNotes.h"
#include "platform/os/AppError.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

namespace {

// Prints the command summary to stderr and returns 2, the status run gives for a missing or
// unknown command or too few operands; 1 is kept for refused or failed work.
int usage() {
    std::fputs("usage: tarnwick-bank build SRC OUT.DAT [--pictures DIR] [--discard-notes]\n"
               "       tarnwick-bank dump DAT [OUT.json]   (the bank or a current exam)\n"
               "       tarnwick-bank check DAT [--pictures DIR]\n"
               "       tarnwick-bank create-empty DIR\n"
               "       tarnwick-bank removed-notes DAT   (notes of items the bank no longer has)\n",
               stderr);
    return 2;
}

void printLines(const QStringList& lines) {
    for (const QString& line : lines)
        std::fprintf(stderr, "%s\n", qPrintable(line));
}

// Returns the argument after the first occurrence of option, or fallback when the option is absent
// or is the last argument; with {"check","b.dat","--pictures"} the fallback is returned.
QString optionValue(const QStringList& args, const QString& option, const QString& fallback) {
    const int at = args.indexOf(option);
    return at >= 0 && at + 1 < args.size() ? args[at + 1] : fallback;
}

int run(const QStringList& args) {
    // args no longer holds the program name, so args[0] is the command and args[1] its first
    // operand; a build with only two arguments fails its own test and ends at usage().
    if (args.size() < 2)
        return usage();
    const QString& command = args[0];
    if (command == u"build" && args.size() >= 3) {
        const QString& out = args[2];
        // Without --pictures, pictures are looked for in the folder of the output file.
        const QString pictures =
            optionValue(args, QStringLiteral("--pictures"), QFileInfo(out).absolutePath());
        // read throws AppError on a malformed source, which main reports with exit status 1.
        const QVector<BankItem> items = BankSource::read(args[1]);
        const QStringList problems = BankSource::problems(items, pictures);
        if (!problems.isEmpty()) {
            printLines(problems);
            std::fprintf(stderr, "%s: refused, the bank was not written\n", qPrintable(args[1]));
            return 1;
        }
        // The version stored in the bank comes from the source folder's version.json, or 0 when
        // there is none.
        const BankFile::BuildResult result = BankFile::build(
            items, out,
            args.contains(QStringLiteral("--discard-notes")) ? BankFile::OldNotes::Discard
                                                             : BankFile::OldNotes::CarryOver,
            BankSource::readVersion(args[1]).version);
        // notesKept is tested before being dereferenced, so the carried-over count is printed only
        // when build sets it; an unwritten result is reported as up to date.
        if (result.written && result.notesKept)
            std::printf("%s: %lld items, %d notes carried over\n", qPrintable(out),
                        static_cast<long long>(items.size()), *result.notesKept);
        else if (result.written)
            std::printf("%s: %lld items\n", qPrintable(out), static_cast<long long>(items.size()));
        else
            std::printf("%s: up to date, %lld items\n", qPrintable(out),
                        static_cast<long long>(items.size()));
        return 0;
    }
    if (command == u"dump") {
        const QByteArray text = BankSource::write(BankFile::readBankOrExam(args[1]));
        if (args.size() >= 3) {
            QFile out(args[2]);
            // A short write fails the same way as a failed open.
            if (!out.open(QIODevice::WriteOnly) || out.write(text) != text.size())
                throw AppError(QStringLiteral("%1: cannot be written").arg(args[2]));
        } else {
            std::fwrite(text.constData(), 1, std::size_t(text.size()), stdout);
        }
        return 0;
    }
    if (command == u"check") {
        const QString pictures =
            optionValue(args, QStringLiteral("--pictures"), QFileInfo(args[1]).absolutePath());
        const QVector<BankItem> items = BankFile::read(args[1]);
        const QStringList problems = BankSource::problems(items, pictures);
        // Problems are printed but, unlike build, nothing is refused; they only decide the exit
        // status below.
        printLines(problems);
        // The cue figures are for the people editing the bank; the bank's test holds the
        // delivered bank to their limits, so they do not make the check fail.
        for (const QString& line : BankCues::report(BankCues::figures(items)))
            std::printf("%s\n", qPrintable(line));
        return problems.isEmpty() ? 0 : 1;
    }
    if (command == u"removed-notes") {
        // One line each: Q_ID, the last bank version with the item, the note on one line.
        for (const BankNotes::RemovedNote& note : BankNotes::removedNotes(args[1])) {
            QString text = note.note;
            // Backslashes are doubled before newlines become "\n", so a real newline and a literal
            // backslash followed by n stay distinguishable on the one-line output.
            text.replace(u'\\', QStringLiteral("\\\\")).replace(u'\n', QStringLiteral("\\n"));
            std::printf("%lld\t%d\t%s\n", static_cast<long long>(note.id), note.bankVersion,
                        text.toUtf8().constData());
        }
        return 0;
    }
    if (command == u"create-empty") {
        for (const QString& path : BankFile::createEmptyTables(args[1]))
            std::printf("created %s\n", qPrintable(QDir::toNativeSeparators(path)));
        return 0;
    }
    return usage();
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    try {
        // The program name is dropped so run sees the command first.
        return run(app.arguments().mid(1));
    } catch (const AppError& error) {
        // Only AppError is caught; its text goes to stderr and the exit status is 1.
        std::fprintf(stderr, "%s\n", qPrintable(error.text()));
        return 1;
    }
}
