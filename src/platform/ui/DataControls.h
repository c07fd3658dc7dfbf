#pragma once

#include "platform/store/DataSource.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTreeWidget>
#include <QWidget>
#include <functional>

class QToolButton;

// The tie of one control to one field of a data source. The control shows the field of the
// current record and follows the source's notifications; showing another record never
// counts as a change. The user's first change begins editing the record (inserting one
// when the table has none) and every change is written to the field at once, so that a
// move stores it; a move after no change drops the edit (Table::append and the moves).
class FieldLink : public QObject {
    Q_OBJECT
public:
    // `load` puts value() into the control; it runs while loading() holds.
    FieldLink(QWidget* control, std::function<void()> load);

    void setDataSource(DataSource* source);
    DataSource* dataSource() const { return m_source; }
    void setDataField(const QString& field);
    const QString& dataField() const { return m_field; }

    // Bound to an open table that has the field.
    bool active() const;
    // The field of the current record (of the edit buffer while editing); null when inactive.
    QVariant value() const;
    // The user's change. Outside of a table it is undone.
    void write(const QVariant& value);
    // The control is being filled from the field: its change signals are not the user's.
    bool loading() const { return m_loading; }
    void reload();

private:
    Table* table() const { return m_source ? m_source->table() : nullptr; }

    std::function<void()> m_load;
    QPointer<DataSource> m_source;
    QString m_field;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
    bool m_loading = false;
    bool m_writing = false;
};

// A one-line edit bound to a text field.
class DBEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit DBEdit(QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }
    void bind(DataSource* source, const QString& field);

private:
    FieldLink* m_link;
};

// A multi-line box bound to a memo field. Tab moves the focus on; Return starts a new line.
class DBMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit DBMemo(QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }
    void bind(DataSource* source, const QString& field);

private:
    FieldLink* m_link;
};

// A check box bound to a boolean field: ticked is true.
class DBCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit DBCheckBox(const QString& text = QString(), QWidget* parent = nullptr);
    FieldLink* link() const { return m_link; }
    void bind(DataSource* source, const QString& field);

private:
    FieldLink* m_link;
};

// Buttons that move the data source's table to its first, prior, next and last record.
// Each is enabled where its move leads somewhere.
class DBNavigator : public QWidget {
    Q_OBJECT
public:
    enum Button { First, Prior, Next, Last };

    explicit DBNavigator(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    QToolButton* button(Button which) const { return m_buttons[which]; }

    QSize sizeHint() const override;

private:
    void go(Button which);
    void updateButtons();

    QPointer<DataSource> m_source;
    QToolButton* m_buttons[4] = {};
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
};

// A flat list of the table's records in table order, each shown by its order field. It
// follows the current record, and choosing an entry makes its record current.
class DBTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit DBTreeView(QWidget* parent = nullptr);
    void setDataSource(DataSource* source);
    // The picture in front of every entry.
    void setEntryIcon(const QIcon& icon);

private:
    void refresh();
    void entryChosen(QTreeWidgetItem* item);

    QPointer<DataSource> m_source;
    QList<qint64> m_keys;
    QIcon m_icon;
    QMetaObject::Connection m_dataConnection;
    QMetaObject::Connection m_stateConnection;
    bool m_following = false;
};
