/*
 * Binds line edits, memos and check boxes to one field of the current record of a DataSource's
 * table. It also adds a four-button record navigator and a list of record keys that follow the
 * same source. Each bound control owns a FieldLink, which reloads the control through a callback
 * on dataChange and stateChange and writes edits back, starting an edit while the table is
 * browsing. Two flags keep the directions apart: writes are ignored while loading, and reloads are
 * ignored while writing. Errors raised in signal handlers go through ErrorGuard::run.
 */
#include "platform/ui/DataControls.h"

#include "platform/ui/Colours.h"
#include "platform/ui/DrawnIcon.h"
#include "platform/ui/ErrorGuard.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScopedValueRollback>
#include <QToolButton>

namespace {

// Null, an empty string and false count as blank. Numbers, 0 included, do not.
bool isBlank(const QVariant& value) {
    if (value.isNull())
        return true;
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString().isEmpty();
    case QMetaType::Bool:
        return !value.toBool();
    default:
        return false;
    }
}

// Whether a control shows what the field holds; an empty field shows as an empty text or an
// unticked box.
bool shows(const QVariant& stored, const QVariant& shown) {
    // For a check box, the stored value is read as a number: null and 0 are unticked, and any
    // other number is ticked. Otherwise a blank matches only a blank, so null matches "", and
    // other values are compared as text, so 5 matches "5".
    if (shown.typeId() == QMetaType::Bool)
        return (!stored.isNull() && stored.toLongLong() != 0) == shown.toBool();
    if (isBlank(stored) || isBlank(shown))
        return isBlank(stored) && isBlank(shown);
    return stored.toString() == shown.toString();
}

} // namespace

// The link is a child of its control, so Qt deletes it together with the control.
FieldLink::FieldLink(QWidget* control, std::function<void()> load)
    : QObject(control), m_load(std::move(load)) {}

// The old connections are dropped first, so a link follows one source at a time. Field names match
// case-insensitively, and a dataChange with an empty name reloads every link. The control is
// reloaded at once, even when the source is null.
void FieldLink::setDataSource(DataSource* source) {
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
    m_source = source;
    if (source) {
        m_dataConnection =
            connect(source, &DataSource::dataChange, this, [this](const QString& field) {
                if (field.isEmpty() || field.compare(m_field, Qt::CaseInsensitive) == 0)
                    reload();
            });
        m_stateConnection = connect(source, &DataSource::stateChange, this, &FieldLink::reload);
    }
    reload();
}

void FieldLink::setDataField(const QString& field) {
    m_field = field;
    reload();
}

// Active only when there is a table that is open and has the field. Otherwise value() gives a null
// QVariant.
bool FieldLink::active() const {
    const Table* t = table();
    return t && t->isOpen() && t->hasField(m_field);
}

QVariant FieldLink::value() const {
    return active() ? table()->value(m_field) : QVariant();
}

// Writes caused by the link's own loading are ignored, and an inactive link puts the control back.
// A value the field already shows is not written, so it never puts the table into edit.
void FieldLink::write(const QVariant& value) {
    if (m_loading)
        return;
    if (!active()) {
        reload();
        return;
    }
    Table& t = *table();
    if (shows(t.value(m_field), value))
        return;
    // The control already shows the change: the notifications of beginning the edit and of
    // writing the field must not put the old value back into it.
    QScopedValueRollback<bool> writing(m_writing, true);
    try {
        if (t.state() == Table::State::Browse)
            t.edit();
        t.setValue(m_field, value);
    } catch (...) {
        // The flag is cleared by hand here because the rollback only runs at scope exit. Without
        // this, reload would return early and leave the control showing the value that failed.
        m_writing = false;
        reload();
        throw;
    }
}

void FieldLink::reload() {
    if (m_writing)
        return;
    // While m_loading is set, the control's change signals reach write and return at once.
    QScopedValueRollback<bool> loading(m_loading, true);
    m_load();
}

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    m_link = new FieldLink(this, [this] {
        // The edit is read-only while the link is inactive. The text is set only when it differs,
        // so an unchanged value does not fire textChanged or move the cursor.
        setReadOnly(!m_link->active());
        const QString text = m_link->value().toString();
        if (this->text() != text)
            setText(text);
    });
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) {
        ErrorGuard::run([this, &text] { m_link->write(QVariant(text)); });
    });
}

void DBEdit::bind(DataSource* source, const QString& field) {
    // The field is set before the source, so the reload done by setDataSource uses the new field.
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setTabChangesFocus(true);
    m_link = new FieldLink(this, [this] {
        const bool readOnly = !m_link->active();
        // The read-only state and the text are only touched when they differ, so an unchanged
        // reload leaves the memo's cursor and scroll position alone.
        if (isReadOnly() != readOnly)
            setReadOnly(readOnly);
        const QString text = m_link->value().toString();
        if (toPlainText() != text)
            setPlainText(text);
    });
    connect(this, &QPlainTextEdit::textChanged, this,
            [this] { ErrorGuard::run([this] { m_link->write(QVariant(toPlainText())); }); });
}

void DBMemo::bind(DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    m_link = new FieldLink(this, [this] {
        const QVariant value = m_link->value();
        // A null or 0 field shows an unticked box.
        setChecked(!value.isNull() && value.toLongLong() != 0);
    });
    // Any change of state counts, from the mouse, the keyboard or a screen reader.
    connect(this, &QCheckBox::toggled, this, [this](bool checked) {
        ErrorGuard::run([this, checked] { m_link->write(QVariant(checked)); });
    });
}

void DBCheckBox::bind(DataSource* source, const QString& field) {
    m_link->setDataField(field);
    m_link->setDataSource(source);
}

namespace {

// A triangle pointing left or right with an optional bar at the far side, on the 16 grid.
QIcon navigatorIcon(bool right, bool bar) {
    // Drawn on a 16 by 16 grid. With a bar, the triangle moves one unit away from it, and the
    // 2-unit-wide bar sits at x 11 for right and x 3 for left.
    return DrawnIcon([right, bar](QPainter& painter) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(Colour::Black);
        QPainterPath arrow;
        if (right) {
            arrow.moveTo(bar ? 4 : 5, 3);
            arrow.lineTo(bar ? 10 : 11, 8);
            arrow.lineTo(bar ? 4 : 5, 13);
        } else {
            arrow.moveTo(bar ? 12 : 11, 3);
            arrow.lineTo(bar ? 6 : 5, 8);
            arrow.lineTo(bar ? 12 : 11, 13);
        }
        arrow.closeSubpath();
        painter.drawPath(arrow);
        if (bar)
            painter.drawRect(QRectF(right ? 11 : 3, 3, 2, 10));
    });
}

} // namespace

DBNavigator::DBNavigator(QWidget* parent) : QWidget(parent) {
    struct Spec {
        const char* name;
        const char* hint;
        bool right;
        bool bar;
    };
    static const Spec specs[] = {
        {QT_TR_NOOP("First"), QT_TR_NOOP("First record"), false, true},
        {QT_TR_NOOP("Prior"), QT_TR_NOOP("Prior record"), false, false},
        {QT_TR_NOOP("Next"), QT_TR_NOOP("Next record"), true, false},
        {QT_TR_NOOP("Last"), QT_TR_NOOP("Last record"), true, true},
    };
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The index i is cast to Button, so the specs must stay in the enum's order: First, Prior,
    // Next, Last. The buttons start disabled until updateButtons sees an open table.
    for (int i = 0; i < 4; ++i) {
        auto* button = new QToolButton(this);
        button->setIcon(navigatorIcon(specs[i].right, specs[i].bar));
        button->setIconSize(QSize(16, 16));
        button->setFixedSize(25, 25);
        button->setToolTip(tr(specs[i].hint));
        button->setAccessibleName(tr(specs[i].name));
        button->setObjectName(QLatin1String(specs[i].name));
        // With TabFocus a click does not pull keyboard focus away from the control being edited.
        button->setFocusPolicy(Qt::TabFocus);
        button->setEnabled(false);
        const auto which = Button(i);
        connect(button, &QToolButton::clicked, this,
                [this, which] { ErrorGuard::run([this, which] { go(which); }); });
        layout->addWidget(button);
        m_buttons[i] = button;
    }
}

QSize DBNavigator::sizeHint() const {
    // Four 25-pixel buttons side by side.
    return QSize(4 * 25, 25);
}

void DBNavigator::setDataSource(DataSource* source) {
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
    m_source = source;
    if (source) {
        m_dataConnection =
            connect(source, &DataSource::dataChange, this, &DBNavigator::updateButtons);
        m_stateConnection =
            connect(source, &DataSource::stateChange, this, &DBNavigator::updateButtons);
    }
    updateButtons();
}

// Does nothing without an open table. The buttons are updated after the move, and also when the
// move throws.
void DBNavigator::go(Button which) {
    Table* t = m_source ? m_source->table() : nullptr;
    if (!t || !t->isOpen())
        return;
    try {
        switch (which) {
        case First:
            t->first();
            break;
        case Prior:
            t->prior();
            break;
        case Next:
            t->next();
            break;
        case Last:
            t->last();
            break;
        }
    } catch (...) {
        updateButtons();
        throw;
    }
    updateButtons();
}

void DBNavigator::updateButtons() {
    const Table* t = m_source ? m_source->table() : nullptr;
    bool back = false;
    bool forward = false;
    if (t && t->isOpen()) {
        const int count = t->recordCount();
        const int index = t->currentIndex();
        // A new record has no place yet; any move ends its insert.
        back = index < 0 ? count > 0 : index > 0;
        forward = index < 0 ? count > 0 : index < count - 1;
    }
    m_buttons[First]->setEnabled(back);
    m_buttons[Prior]->setEnabled(back);
    m_buttons[Next]->setEnabled(forward);
    m_buttons[Last]->setEnabled(forward);
}

DBTreeView::DBTreeView(QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(16, 16));
    connect(this, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        // m_following is set during refresh, so selection changes made by refresh do not move the
        // table.
        if (!m_following && item)
            ErrorGuard::run([this, item] { entryChosen(item); });
    });
}

void DBTreeView::setDataSource(DataSource* source) {
    disconnect(m_dataConnection);
    disconnect(m_stateConnection);
    m_source = source;
    if (source) {
        m_dataConnection = connect(source, &DataSource::dataChange, this, &DBTreeView::refresh);
        m_stateConnection = connect(source, &DataSource::stateChange, this, &DBTreeView::refresh);
    }
    refresh();
}

void DBTreeView::setEntryIcon(const QIcon& icon) {
    m_icon = icon;
    for (int i = 0; i < topLevelItemCount(); ++i)
        topLevelItem(i)->setIcon(0, icon);
}

void DBTreeView::refresh() {
    const Table* t = m_source ? m_source->table() : nullptr;
    const bool open = t && t->isOpen();
    const QList<qint64> keys = open ? t->visibleKeys() : QList<qint64>();
    QScopedValueRollback<bool> following(m_following, true);
    // The list is rebuilt only when the keys change, so a simple move just changes the selection.
    // Rows follow the table's order, so the current index picks the row.
    if (keys != m_keys) {
        clear();
        QList<QTreeWidgetItem*> entries;
        entries.reserve(keys.size());
        for (const qint64 key : keys) {
            auto* entry = new QTreeWidgetItem(QStringList{QString::number(key)});
            entry->setIcon(0, m_icon);
            entries.append(entry);
        }
        addTopLevelItems(entries);
        m_keys = keys;
    }
    const int index = open ? t->currentIndex() : -1;
    if (index >= 0 && index < topLevelItemCount()) {
        QTreeWidgetItem* entry = topLevelItem(index);
        setCurrentItem(entry);
        scrollToItem(entry);
    } else {
        // With no current position, such as a new record with index below zero, nothing is
        // selected.
        setCurrentItem(nullptr);
        clearSelection();
    }
}

// Moves the table to the chosen row's position. Choosing the current row, or a row with no table
// open, does nothing.
void DBTreeView::entryChosen(QTreeWidgetItem* item) {
    Table* t = m_source ? m_source->table() : nullptr;
    const int index = indexOfTopLevelItem(item);
    if (!t || !t->isOpen() || index < 0 || index == t->currentIndex())
        return;
    try {
        t->moveToIndex(index);
    } catch (...) {
        // The move did not happen: the list shows the record that is still current.
        refresh();
        throw;
    }
}
