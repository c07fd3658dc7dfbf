// tarnwick-assets OUTDIR [FIGURE.json ...]
// tarnwick-assets --icons OUTDIR
//
// Writes the built-in pictures into OUTDIR and renders each figure file to
// OUTDIR/<stem>.bmp, or <stem>.ico for figures in ico format. A figure file that cannot be
// rendered is reported on one line of standard error; the exit status is then 1. With --icons,
// writes the program's icons into OUTDIR laid out as an icon theme (scalable/apps, 48x48/apps,
// 256x256/apps).

#include "assetgen/AppIcon.h"
#include "assetgen/BuiltinPictures.h"
#include "assetgen/Figure.h"
#include "assetgen/FigureRenderer.h"
#include "assetgen/IndexedImage.h"
#include "assetgen/PaintSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageWriter>
#include <QSet>
#include <QTextStream>

namespace {

// Every message shares this one stream on standard error, created on first use; each line ends in
// Qt::endl, which also flushes it.
QTextStream& err() {
    static QTextStream stream(stderr);
    return stream;
}

// Errors and warnings alike come out as one line of the form "tarnwick-assets: FILE: MESSAGE".
void report(const QString& file, const QString& message) {
    err() << "tarnwick-assets: " << file << ": " << message << Qt::endl;
}

// Notes are printed as warnings only; they never change the exit status.
void reportNotes(const QString& file, const RenderNotes& notes) {
    for (const QString& note : notes.notes())
        report(file, u"warning: " + note);
}

// The format is passed to QImageWriter rather than taken from the path's suffix. On failure
// `error` names the path and the writer's reason, and the result is false.
bool save(const QImage& image, const QString& path, const QByteArray& format, QString& error) {
    QImageWriter writer(path, format);
    if (!writer.write(image)) {
        error = u"cannot write " + path + u": " + writer.errorString();
        return false;
    }
    return true;
}

bool writeBuiltins(const QDir& out) {
    bool ok = true;
    struct Builtin {
        QString file;
        QImage (*paint)(RenderNotes&);
        bool indexed;
    };
    const Builtin builtins[] = {
        {BuiltinPictures::LogoFile, &BuiltinPictures::logo, false},
        {BuiltinPictures::PrintNetworkFile, &BuiltinPictures::printNetwork, true},
    };
    // Each picture is attempted even after an earlier one failed to save; the result is false if
    // any did.
    for (const Builtin& builtin : builtins) {
        RenderNotes notes;
        QImage image = builtin.paint(notes);
        reportNotes(builtin.file, notes);
        if (builtin.indexed)
            image = toIndexed256(image);
        QString error;
        if (!save(image, out.filePath(builtin.file), "bmp", error)) {
            report(builtin.file, error);
            ok = false;
        }
    }
    return ok;
}

bool renderFigureFile(const QString& path, const QDir& out) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        report(path, u"cannot read: " + file.errorString());
        return false;
    }
    Figure figure;
    QString error;
    if (!parseFigure(file.readAll(), figure, error)) {
        report(path, error);
        return false;
    }
    // completeBaseName drops only the last suffix: "net.v2.json" gives the stem "net.v2" and the
    // target "net.v2.bmp".
    const QString stem = QFileInfo(path).completeBaseName();
    const QString target = stem + u'.' + figure.extension();
    // A figure with this name would overwrite a built-in picture written earlier in the same run.
    if (target == BuiltinPictures::LogoFile || target == BuiltinPictures::PrintNetworkFile) {
        report(path, u"the picture name " + target + u" belongs to a built-in picture");
        return false;
    }
    RenderNotes notes;
    const QImage image = renderFigure(figure, notes);
    reportNotes(path, notes);
    if (!save(image, out.filePath(target), figure.extension().toLatin1(), error)) {
        report(path, error);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    // Runs during the build, where there is no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    const QStringList args = QCoreApplication::arguments().mid(1);
    // "--icons" is taken only with exactly one folder after it; any other argument list starting
    // with "-" falls to the usage message below.
    if (args.size() == 2 && args.first() == u"--icons") {
        QString error;
        if (!AppIcon::write(args[1], error)) {
            report(args[1], error);
            return 1;
        }
        return 0;
    }
    if (args.isEmpty() || args.first().startsWith(u'-')) {
        err() << "usage: tarnwick-assets OUTDIR [FIGURE.json ...]\n"
                 "       tarnwick-assets --icons OUTDIR"
              << Qt::endl;
        // Status 2 marks a wrong command line, apart from 1 for output that could not be made.
        return 2;
    }
    const QDir out(args.first());
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(out.path())) {
        err() << "tarnwick-assets: cannot create " << out.path() << Qt::endl;
        return 1;
    }

    bool ok = writeBuiltins(out);
    QSet<QString> seen;
    for (const QString& path : args.mid(1)) {
        const QString stem = QFileInfo(path).completeBaseName();
        // Two figure files with one stem would write the same output file: the first one given is
        // rendered, and each later one is reported and counted as a failure. For example a/x.json
        // and b/x.json both give the stem x.
        if (seen.contains(stem)) {
            report(path, u"another figure file has the same name " + stem);
            ok = false;
            continue;
        }
        seen.insert(stem);
        // The call stands before && so that every figure file is rendered even after an earlier
        // failure.
        ok = renderFigureFile(path, out) && ok;
    }
    return ok ? 0 : 1;
}
