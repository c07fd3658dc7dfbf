/*
 * Implements Form, a QDialog whose every ending passes through closeEvent. setModalResult, done
 * and reject record a modal result and call close(). closeEvent asks FormCloseQuery, and only then
 * runs FormClose and ends the dialog with that result, which ShowModal returns. Before each
 * showing the window's sizes are capped to the available screen and it is moved back onto it.
 * Frame margins are estimated until the window system reports them.
 */
#include "platform/ui/Form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

Form::Form(QWidget* parent) : QDialog(parent) {}

int Form::ShowModal() {
    m_modalResult = mrNone;
    exec();
    // Returns the recorded result rather than the code exec() gives back.
    return m_modalResult;
}

void Form::setModalResult(int result) {
    m_modalResult = result;
    if (result != mrNone)
        close();
}

QRect Form::availableScreenArea() {
    const QWidget* active = QApplication::activeWindow();
    const QScreen* screen = active ? active->screen() : QGuiApplication::primaryScreen();
    // With no screen at all, a 1024 x 768 area is assumed.
    return screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
}

QMargins Form::frameMargins() const {
    if (const QWindow* handle = windowHandle()) {
        const QMargins known = handle->frameMargins();
        if (!known.isNull())
            return known;
    }
    // Before its first showing: the frame of another window of the program shows what the
    // window manager puts around one, so the first opening lands where the later ones do.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other == this || !other->isVisible() || !other->windowHandle())
            continue;
        const QMargins known = other->windowHandle()->frameMargins();
        if (!known.isNull())
            return known;
    }
    const int border = 4;
    return QMargins(border, style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border,
                    border);
}

void Form::fitToScreen() {
    const WindowSizes now{minimumSize(), size(), maximumSize()};
    // Sizes equal to the last fit are this method's own earlier result, so the designed sizes stay
    // untouched.
    if (now != m_fitted)
        m_designed = now; // set anew by the window's code
    m_fitted = FitToScreen(m_designed, availableScreenArea().size(), frameMargins());
    if (m_fitted == now)
        return;
    setMinimumSize(m_fitted.minimum);
    setMaximumSize(m_fitted.maximum);
    resize(m_fitted.size);
    // Stores the size the window actually took, which the new bounds may have altered, so the next
    // comparison recognises it as the fit's own.
    m_fitted.size = size();
}

void Form::setVisible(bool visible) {
    // Before the layout is settled, so that a picture's size counts in the window's.
    if (visible && !m_shown) {
        m_shown = true;
        beforeFirstShow();
    }
    // Only a top-level window that is about to appear is fitted; if its framed rectangle leaves
    // the available area, KeepOnScreen moves it back in.
    if (visible && !isVisible() && isWindow()) {
        fitToScreen();
        const QRect available = availableScreenArea();
        const QMargins frame = frameMargins();
        const QRect outer = QRect(pos(), size().grownBy(frame));
        if (!available.contains(outer))
            move(KeepOnScreen(outer, available));
    }
    QDialog::setVisible(visible);
}

void Form::centreOnScreen() {
    fitToScreen();
    const QRect available = availableScreenArea();
    const QSize outer = size().grownBy(frameMargins());
    // For example, a 1920 x 1040 area at the origin and an 808 x 608 framed window give the
    // position 556, 216.
    move(available.x() + (available.width() - outer.width()) / 2,
         available.y() + (available.height() - outer.height()) / 2);
}

void Form::keepFocusVisible(QWidget* preferred) {
    const QWidget* focused = focusWidget();
    if (focused && focused->isVisibleTo(this))
        return;
    if (preferred && preferred->isVisibleTo(this) && preferred->isEnabled() &&
        preferred->focusPolicy() != Qt::NoFocus)
        preferred->setFocus(Qt::OtherFocusReason);
    else
        setFocus(Qt::OtherFocusReason);
}

void Form::closeEvent(QCloseEvent* event) {
    // A close arriving while QDialog::done runs below is accepted without asking FormCloseQuery
    // again.
    if (m_closing) {
        event->accept();
        return;
    }
    if (!FormCloseQuery()) {
        // A refused close forgets the result, so a later close does not inherit it.
        m_modalResult = mrNone;
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
    m_closing = true;
    // With no result set, the dialog ends as mrCancel.
    QDialog::done(m_modalResult == mrNone ? mrCancel : m_modalResult);
    m_closing = false;
}

void Form::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad modifier is masked out, so Enter on the keypad counts as plain Enter.
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // A button that is not the default ignores Enter and passes it here; QDialog would
        // press the default button instead of the one the candidate is on.
        if (auto* focused = qobject_cast<QPushButton*>(focusWidget());
            focused && focused->isVisible()) {
            // A disabled focused button still takes the key, so the default button is not pressed
            // in its place.
            if (focused->isEnabled())
                focused->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

void Form::reject() {
    if (!m_closesOnEscape)
        return;
    // A result set earlier wins over mrCancel.
    if (m_modalResult == mrNone)
        m_modalResult = mrCancel;
    if (!close())
        m_modalResult = mrNone;
}

void Form::done(int result) {
    m_modalResult = result;
    // Outside of a close, done becomes close() so that FormCloseQuery runs; inside one it ends the
    // dialog directly.
    if (m_closing)
        QDialog::done(result);
    else
        close();
}
