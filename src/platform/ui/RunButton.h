#pragma once

#include <QIcon>
#include <QToolButton>

// A flat button that starts another program, named by its command line, and shows that
// program's icon. It takes no focus. The program is started detached: the window goes on
// at once and nothing waits for the program or watches it.
class RunButton : public QToolButton {
    Q_OBJECT
public:
    explicit RunButton(QWidget* parent = nullptr);

    QString CommandLine() const { return m_commandLine; }
    // Accepts only an executable file that exists; otherwise raises AppError with the
    // message the user reads, and the button keeps its program and picture.
    void setCommandLine(const QString& path);

    // The picture a program without an icon gets: a small calculator, drawn here.
    static QIcon calculatorPicture();
    // The program's own icon: the desktop's icon for it, else the calculator picture.
    static QIcon iconOf(const QString& program);

    // Starts the program; a program that cannot start raises AppError with the system's
    // error number.
    void run();

private:
    QString m_commandLine;
};
