/*
 * While an instance lives, every AppMessageBox goes through its hook, which appends the record and
 * returns the next queued answer, or the record's default button once the queue is empty. The
 * destructor clears the hook.
 */
#pragma once

#include "platform/ui/AppMessageBox.h"

#include <QList>
#include <QQueue>

// Records every message box and answers it from a queue (the default button once empty).
class MessageBoxRecorder {
public:
    MessageBoxRecorder() {
        AppMessageBox::setTestHook([this](const AppMessageBox::Record& record) {
            records.append(record);
            return answers.isEmpty() ? AppMessageBox::defaultButton(record.buttons)
                                     : answers.dequeue();
        });
    }
    ~MessageBoxRecorder() { AppMessageBox::setTestHook({}); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    // Answers are used in the order they were queued, one per box shown.
    void answer(AppMessageBox::Button button) { answers.enqueue(button); }

    QList<AppMessageBox::Record> records;
    QQueue<AppMessageBox::Button> answers;
};
