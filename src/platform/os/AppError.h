#pragma once

#include <QString>
#include <exception>

// The one error type of the program: the tables, the settings, the pictures, the run button and
// the start-up raise it. Its text is what the candidate reads in the error box, so it names
// the file and says in plain words what is wrong.
class AppError : public std::exception {
public:
    // Damaged: the file is there but cannot be read as what it should be, so no retry helps;
    // the start-up sets such a file of the candidate's aside instead of failing on it for ever.
    enum class Cause { Other, Damaged };

    explicit AppError(QString text, Cause cause = Cause::Other)
        : m_text(std::move(text)), m_utf8(m_text.toUtf8()), m_cause(cause) {}

    const QString& text() const noexcept { return m_text; }
    const char* what() const noexcept override { return m_utf8.constData(); }
    Cause cause() const noexcept { return m_cause; }

private:
    QString m_text;
    QByteArray m_utf8;
    Cause m_cause;
};
