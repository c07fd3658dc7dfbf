/*
 * Bind-mounts a source folder at a target for the object's lifetime and then remounts it
 * read-only, creating the target folder first; the destructor unmounts it.
 */
#pragma once

#include <QDir>
#include <QProcess>
#include <QString>
#include <QStringList>

// A folder shown read-only at another place through a bind mount, for as long as it lives.
class ReadOnlyMount {
public:
    ReadOnlyMount(const QString& source, const QString& target) : m_target(target) {
        QDir().mkpath(target);
        m_active = run({QStringLiteral("--bind"), source, target});
        // If the read-only remount fails, the bind is undone, so a writable view is never left
        // behind with active() true.
        if (m_active && !run({QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), target})) {
            unmount();
            m_active = false;
        }
    }
    ~ReadOnlyMount() {
        if (m_active)
            unmount();
    }
    ReadOnlyMount(const ReadOnlyMount&) = delete;
    ReadOnlyMount& operator=(const ReadOnlyMount&) = delete;

    bool active() const { return m_active; }
    const QString& target() const { return m_target; }

private:
    static bool run(const QStringList& arguments) {
        QProcess mount;
        mount.start(QStringLiteral("mount"), arguments);
        // A timeout, a crash or a nonzero exit (for example, without the privileges mount needs)
        // all count as failure.
        return mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
               mount.exitCode() == 0;
    }
    void unmount() {
        QProcess umount;
        umount.start(QStringLiteral("umount"), {m_target});
        umount.waitForFinished(10000);
    }

    QString m_target;
    bool m_active = false;
};
