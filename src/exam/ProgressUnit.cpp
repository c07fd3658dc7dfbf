#include "exam/ProgressUnit.h"

#include <QApplication>
#include <QProgressBar>
#include <QScreen>

TProgressForm::TProgressForm(QWidget* parent) : Form(parent) {
    setWindowTitle(tr("Randomizing queastion set..."));
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(231 + 2, 15 + 2);
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(1, 1, 231, 15);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setAccessibleName(windowTitle());
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
}

void TProgressForm::begin() {
    m_running = true;
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void TProgressForm::setMaximum(int maximum) {
    ProgressBar1->setMaximum(std::max(0, maximum));
}

void TProgressForm::setPosition(int position) {
    // Paint now and then, without letting the candidate act while the set is built: about
    // as often as a screen can show it, so a short preparation is not slowed by painting.
    // The bar paints itself at once on a new value, so it gets one only then.
    if (m_sincePaint.isValid() && m_sincePaint.elapsed() < 40)
        return;
    ProgressBar1->setValue(position);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_sincePaint.start();
}

void TProgressForm::end() {
    m_running = false;
    hide();
}
