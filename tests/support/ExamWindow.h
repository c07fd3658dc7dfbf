#pragma once

#include "app/AppForms.h"

#include <QDate>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class TTestForm;
class TNameForm;
class TScoreForm;

// The program's windows over the tables of a test folder, with the exam window shown on a
// test clock; every window test starts its exams through it.
class ExamWindow {
public:
    // `settings` names the options store to use; by default a fresh one of its own.
    explicit ExamWindow(const QString& folder, const QString& settings = QString());
    ~ExamWindow();
    ExamWindow(const ExamWindow&) = delete;
    ExamWindow& operator=(const ExamWindow&) = delete;

    AppForms& forms() { return *m_forms; }
    // The settings file the windows read and write: a fresh one per window set, never the
    // user's.
    QString settingsFile() const;
    TTestForm* form() const;
    TNameForm* name() const;
    TScoreForm* score() const;

    // The exam clock's time in milliseconds, and the date; tests move them on.
    qint64 now = 0;
    QDate today{2031, 5, 17};

    // Answers the next name dialog with OK or Cancel, after letting `adjust` change it.
    void answerNameDialog(bool ok, std::function<void(TNameForm&)> adjust = {});
    // Makes the current-exam record of that bank item current; false when the exam lacks it.
    bool goToItem(qint64 id);
    // Runs an exam command and confirms its name dialog.
    void startExam(void (TTestForm::*command)(), std::function<void(TNameForm&)> adjust = {});

private:
    QTemporaryDir m_settings;
    QString m_settingsFile;
    std::unique_ptr<AppForms> m_forms;
};
