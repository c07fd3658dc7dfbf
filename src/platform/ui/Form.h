#pragma once

#include "platform/ui/ScreenFit.h"

#include <QDialog>

// A window of the program: shown modally it returns a modal result; closing it asks
// FormCloseQuery first and runs FormClose once it closes.
class Form : public QDialog {
    Q_OBJECT
public:
    enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };

    explicit Form(QWidget* parent = nullptr);

    int ShowModal();
    // Closes the window with this result, as a button with a modal result does.
    void setModalResult(int result);
    int modalResult() const { return m_modalResult; }
    // Main windows are left through their own commands, never by Escape.
    void setClosesOnEscape(bool on) { m_closesOnEscape = on; }

    // The screen area a window of the program may take: that of the screen the candidate
    // works on (the active window's), less the task bars.
    static QRect availableScreenArea();
    // The window manager's frame around the client area; until the window has been shown that
    // of another shown window of the program, else the style's title bar and a thin border,
    // stand in for it.
    QMargins frameMargins() const;
    // Places the window, frame included, in the middle of the available screen area.
    void centreOnScreen();
    // Caps the window's sizes to the available screen area (a small screen, large scaling):
    // what fits stays as designed. Runs before every showing; the designed sizes are kept, so
    // a larger screen later gets them back.
    void fitToScreen();

    void setVisible(bool visible) override;

protected:
    // What only the window's showing needs (a picture, a drawn icon), done once just before
    // it is first shown, so that the start pays only for the window the candidate sees first.
    virtual void beforeFirstShow() {}
    virtual bool FormCloseQuery() { return true; }
    virtual void FormClose() {}
    // Moves the keyboard focus to `preferred` (or the window itself) when the focused control
    // has been hidden. Qt leaves a hidden control focused when its panel is hidden while
    // another window is active, and Return would then still press it.
    void keepFocusVisible(QWidget* preferred);

    void closeEvent(QCloseEvent* event) override;
    // Enter presses the focused button; the default button only when no button has the focus.
    void keyPressEvent(QKeyEvent* event) override;
    // Escape and the close box go through the close query like any other close.
    void reject() override;
    void done(int result) override;

private:
    int m_modalResult = mrNone;
    bool m_closing = false;
    bool m_closesOnEscape = true;
    bool m_shown = false;
    // The sizes the window's own code set, and those fitToScreen last made of them.
    WindowSizes m_designed;
    WindowSizes m_fitted;
};
