/*
 * Builds the widget tree for one exam item inside a given scroll area. The tree holds a question
 * panel with its label, a blue rule, a row of exhibit, place and calculator buttons, and six
 * choices, each with a radio button, a check box and a clickable label, plus an explanation label
 * that starts hidden. The constructor fixes each widget's style and tab order but gives no
 * positions; the layout code sizes and moves them, then calls updateContentHeight to fit the
 * content. ClickLabel turns a left press and release inside the label into one clicked() signal.
 * The helpers report the visible size, find the shown selector and set the radio states.
 */
#include "items/ItemArea.h"

#include "platform/ui/Colours.h"
#include "platform/ui/ObjectNames.h"
#include "platform/ui/RunButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

// Only a left press arms the click; the base handler still sees every press.
void ClickLabel::mousePressEvent(QMouseEvent* event) {
    QLabel::mousePressEvent(event);
    m_pressed = event->button() == Qt::LeftButton;
}

void ClickLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Not passed on as a press: a second toggle would take back what the first click answered.
    m_pressed = false;
    // Accepting keeps the double click from reaching the parent widget.
    event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    QLabel::mouseReleaseEvent(event);
    // Reading and clearing in one step resets the flag on every release, including a right-button
    // release or a release outside the label.
    const bool pressed = std::exchange(m_pressed, false);
    // A press dragged off the label and released outside it emits nothing.
    if (pressed && event->button() == Qt::LeftButton &&
        rect().contains(event->position().toPoint()))
        emit clicked();
}

ItemArea::ItemArea(QScrollArea* scrollBox) : ScrollBox1(scrollBox) {
    // widgetResizable is off, so the scroll area never resizes Content; its width and height come
    // only from the layout code and updateContentHeight.
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox1->setWidgetResizable(false);
    SetBackground(ScrollBox1, Colour::White);
    // Children that set no font of their own inherit this one.
    QFont answerFont(QStringLiteral("MS Sans Serif"), 10);
    ScrollBox1->setFont(answerFont);

    Content = new QWidget;
    SetBackground(Content, Colour::White);
    // The content takes the area's font: the answer font is set on the area as a whole.
    ScrollBox1->setWidget(Content);

    QPanel = new QFrame(Content);
    // QText is a child of QPanel, so its geometry is measured from the panel's corner.
    QText = new QLabel(QPanel);
    QText->setWordWrap(true);
    QText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QText->setTextFormat(Qt::PlainText);
    QText->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    SetColour(QText, QPalette::WindowText, Colour::Black);
    // Text can be selected and copied, but NoFocus keeps Tab from stopping on the question.
    QText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QText->setFocusPolicy(Qt::NoFocus);

    Shape1 = new QFrame(Content);
    SetBackground(Shape1, Colour::Blue);

    ExhBtnA = new QPushButton(QObject::tr("Exhibit &1"), Content);
    ExhBtnB = new QPushButton(QObject::tr("Exhibit &2"), Content);
    SPButton = new QPushButton(QObject::tr("&Select and Place"), Content);
    ExhBtnA->setAccessibleName(QObject::tr("Exhibit 1"));
    ExhBtnB->setAccessibleName(QObject::tr("Exhibit 2"));
    SPButton->setAccessibleName(QObject::tr("Select and Place"));
    CalcButton = new RunButton(Content);
    CalcButton->resize(37, 29);
    CalcButton->setIconSize(QSize(24, 24));
    CalcButton->setIcon(RunButton::calculatorPicture());
    CalcButton->setAccessibleName(QObject::tr("Calculator"));

    // Each button's id in the group is its choice index, 0 to 5.
    RadioGroup = new QButtonGroup(Content);
    RadioGroup->setExclusive(true);
    const char* letters = "abcdef";
    for (int n = 0; n < 6; ++n) {
        // The ampersand makes Alt+letter a mnemonic, so choice 0 reads "&a." on screen and "a." to
        // a screen reader.
        const QString caption = QStringLiteral("&%1.").arg(QLatin1Char(letters[n]));
        RadioButton[n] = new QRadioButton(caption, Content);
        RadioButton[n]->resize(38, 17);
        RadioButton[n]->setAccessibleName(QStringLiteral("%1.").arg(QLatin1Char(letters[n])));
        RadioGroup->addButton(RadioButton[n], n);
        // Check boxes carry the same captions and mnemonics; only one of the two sets is shown for
        // an item.
        CheckBox[n] = new QCheckBox(caption, Content);
        CheckBox[n]->resize(38, 17);
        CheckBox[n]->setAccessibleName(RadioButton[n]->accessibleName());
        ALabel[n] = new ClickLabel(Content);
        ALabel[n]->setWordWrap(true);
        ALabel[n]->setTextFormat(Qt::PlainText);
        ALabel[n]->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        SetBackground(ALabel[n], Colour::White);
    }
    ExpText = new QLabel(Content);
    ExpText->setWordWrap(true);
    ExpText->setTextFormat(Qt::PlainText);
    ExpText->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ExpText->setFont(QFont(QStringLiteral("MS Sans Serif"), 10));
    SetColour(ExpText, QPalette::WindowText, Colour::Navy);
    ExpText->hide();

    // Tab order: the choices first, then the question and the buttons.
    QWidget* previous = RadioButton[0];
    // std::exchange hands setTabOrder the previous widget and advances it, linking a to b, b to c,
    // and so on; the calculator is left out of the chain.
    for (int n = 1; n < 6; ++n)
        QWidget::setTabOrder(std::exchange(previous, RadioButton[n]), RadioButton[n]);
    for (QWidget* next : {static_cast<QWidget*>(CheckBox[0]), static_cast<QWidget*>(CheckBox[1]),
                          static_cast<QWidget*>(CheckBox[2]), static_cast<QWidget*>(CheckBox[3]),
                          static_cast<QWidget*>(CheckBox[4]), static_cast<QWidget*>(CheckBox[5]),
                          static_cast<QWidget*>(ExhBtnA), static_cast<QWidget*>(ExhBtnB),
                          static_cast<QWidget*>(SPButton)})
        QWidget::setTabOrder(std::exchange(previous, next), next);
}

int ItemArea::visibleWidth(bool withScrollBar) const {
    const int inside = ScrollBox1->contentsRect().width();
    // The contents rect excludes the frame; with a 700-pixel inside and a 17-pixel scroll bar
    // hint, the result is 683.
    return withScrollBar ? inside - ScrollBox1->verticalScrollBar()->sizeHint().width() : inside;
}

int ItemArea::visibleHeight() const {
    return ScrollBox1->contentsRect().height();
}

QWidget* ItemArea::selector(int n) const {
    // isHidden reads only the widget's own hide flag, so this answers correctly even while the
    // scroll area itself is hidden.
    return CheckBox[n]->isHidden() ? static_cast<QWidget*>(RadioButton[n])
                                   : static_cast<QWidget*>(CheckBox[n]);
}

QWidget* ItemArea::firstSelector() const {
    for (int n = 0; n < 6; ++n)
        if (!selector(n)->isHidden())
            return selector(n);
    // Null when all six choices are hidden.
    return nullptr;
}

void ItemArea::nameControls() {
    setObjectNames({{Content, "Content"},
                    {QPanel, "QPanel"},
                    {QText, "QText"},
                    {Shape1, "Shape1"},
                    {ExhBtnA, "ExhBtnA"},
                    {ExhBtnB, "ExhBtnB"},
                    {SPButton, "SPButton"},
                    {CalcButton, "CalcButton"},
                    {RadioGroup, "RadioGroup"},
                    {ExpText, "ExpText"}});
    setObjectNames(RadioButton, "RadioButton");
    setObjectNames(CheckBox, "CheckBox");
    setObjectNames(ALabel, "ALabel");
}

void ItemArea::updateContentHeight() {
    int bottom = 0;
    // Only direct children are counted; QText is covered by its panel's geometry.
    for (QWidget* child : Content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isHidden())
            bottom = std::max(bottom, child->geometry().bottom() + 1);
    Content->resize(Content->width(), bottom + 17);
}

void ItemArea::setRadioStates(const bool states[6]) {
    // An exclusive group cannot clear its selected button; clear all first, then select.
    RadioGroup->setExclusive(false);
    // While the group is exclusive, the checked button refuses to uncheck itself.
    for (int n = 0; n < 6; ++n)
        if (!states[n])
            RadioButton[n]->setChecked(false);
    RadioGroup->setExclusive(true);
    // The group is exclusive again, so if several states are true, the last one wins.
    for (int n = 0; n < 6; ++n)
        if (states[n])
            RadioButton[n]->setChecked(true);
}

void ItemArea::setHighlight(int choice, bool keyed) {
    // The label's Window colour is its background: aqua for a keyed choice, white otherwise.
    // choice must be 0 to 5.
    SetColour(ALabel[choice], QPalette::Window, keyed ? Colour::Aqua : Colour::White);
}
