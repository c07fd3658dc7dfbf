#pragma once

#include "platform/store/RecordFile.h"
#include "platform/store/Session.h"
#include "platform/store/TableDefinition.h"

#include <QHash>
#include <QObject>
#include <QVariant>
#include <memory>
#include <vector>

class FilterExpression;
class PresenceLock;
class SqliteConnection;
class SqliteStatement;

// A cursor over one table file: open and close, a filter, moves, record numbers, an edit
// buffer for editing and inserting, and notifications when the data or the state change.
//
// Record numbers count from 1 over the whole table in its order, whatever the filter: in a
// table ordered by a key this is the position in key order, in a storage-ordered table the
// position in the order the records were appended.
class Table : public QObject, private RecordFile {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    Table(Session& session, TableDefinition definition, QObject* parent = nullptr);
    ~Table() override;

    // Creates a new, empty table file keyed with the password. Fails if the file exists.
    static void createFile(const QString& path, const TableDefinition& definition,
                           const QString& password);

    const TableDefinition& definition() const { return m_definition; }
    // The file opened, relative names resolved against the current directory when opening.
    void setFilePath(const QString& path) { m_path = path; }
    QString filePath() const;

    void open();
    // Opens the table with every record removed: the records are not listed first, so
    // emptying a large table does not read it.
    void openEmptied();
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Takes effect when the table is next opened; the file is then held until close.
    void setExclusive(bool exclusive) { m_exclusive = exclusive; }
    bool exclusive() const { return m_exclusive; }
    // For a file that belongs to the system: nothing is written to it or beside it, no lock
    // file, no journal, also when the program runs as root. Takes effect on the next open.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    void setLockRetry(LockRetry retry) { m_definition.lockRetry = retry; }

    void setFilter(const QString& expression);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool filtered);
    bool filtered() const { return m_filtered; }

    void first();
    void last();
    void next();
    void prior();
    // Without a visible record the table is at both ends, whatever the last move was.
    bool eof() const { return m_eof || m_visible.empty(); }
    bool bof() const { return m_bof || m_visible.empty(); }

    int recNo() const;
    void setRecNo(int recNo);
    int recordCount() const;
    bool isEmpty() const { return recordCount() == 0; }
    // Makes the record whose order field equals the key current; false if none passes.
    bool findKey(qint64 key);
    // The current record's place among the records that pass the filter, counted from 0;
    // -1 without a current record and while a new record is being inserted.
    int currentIndex() const;
    void moveToIndex(int index);
    // The order field of every record that passes the filter, in table order (in a table
    // without an order field, the record's storage number): what a list of the records shows.
    QList<qint64> visibleKeys() const;

    // A move, append() included, ends an edit in progress: a modified record is posted, an
    // unmodified one is dropped as by cancel().
    void append();
    void insert() { append(); }
    // On a table without a visible record, begins inserting instead.
    void edit();
    void post();
    void cancel();
    // A field has been written since the edit or insert began.
    bool modified() const { return m_modified; }
    void deleteRecord();
    // Removes every record; open or closed. Numbering starts again at 1.
    void emptyTable();

    // Reads until endReading() see one state of the file and lock it once, instead of once
    // per record: for loops over many records. A transaction begun meanwhile ends it.
    void beginReading();
    void endReading();

    // Appends inside a transaction are written to disk once, at commit.
    void beginTransaction();
    void commit();
    void rollback();

    bool hasField(const QString& name) const;
    QVariant value(const QString& name) const;
    qint64 integer(const QString& name) const;
    QString text(const QString& name) const;
    bool boolean(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);
    void setInteger(const QString& name, qint64 value) { setValue(name, QVariant(value)); }
    void setText(const QString& name, const QString& value) { setValue(name, QVariant(value)); }
    void setBoolean(const QString& name, bool value) { setValue(name, QVariant(qint64(value))); }

    // Values the file keeps beside its records, by name (the bank's version); empty when the
    // file has none of that name.
    QString metaValue(const QString& name) const;
    void setMetaValue(const QString& name, const QString& value);

    // A plain list of rows kept in the same file beside the records, for what belongs with
    // the file but not among its records. `name`: lower-case letters and '_'. Empty when the
    // file has no such list.
    using Rows = QVector<QVector<QVariant>>;
    Rows sideRows(const QString& name, const QStringList& columns) const;
    // Makes the list these rows, creating it with these columns when missing.
    void setSideRows(const QString& name, const QStringList& columns, const Rows& rows);
    // Reads every page of the open file and checks its structure; throws AppError (damaged)
    // when one cannot be read. Opening reads only what it lists.
    void checkEveryPage();
    // What can still be read of the given fields of a damaged file's records, record by
    // record: a record on a page that cannot be read is left out, so is everything when the
    // file's first page is lost. The table must be closed; it stays closed.
    Rows salvage(const QStringList& fields);

    // What RecordCopy needs of the file behind the cursor.
    RecordFile& recordFile() { return *this; }

    // For speed in loops: the column of a field, and access by column.
    int fieldIndex(const QString& name) const;
    QVariant valueAt(int column) const;
    void setValueAt(int column, const QVariant& value);

signals:
    // After every move to another record (field empty) and after a field change while
    // editing (the field's name).
    void dataChanged(const QString& field);
    void stateChanged();
    // A record being edited or inserted is about to be stored, by post() or by a move that
    // ends the edit; fields written now are stored with it.
    void aboutToPost();

private:
    // RecordFile.
    void requireOpen() const override;
    SqliteConnection& connection() const override;
    LockRetry lockRetry() const override { return m_definition.lockRetry; }
    QByteArray quotedColumn(const QString& field) const override;
    qint64 rowIdOfKey(qint64 key) const override;
    bool isReading() const override { return m_reading; }
    [[noreturn]] void raise(int rc) const override { fail(rc); }
    bool listAppended(qint64 rowId) override;
    void listAgain() override { loadRows(); }

    struct Row {
        qint64 rowId;
        qint64 key;
    };

    [[noreturn]] void fail(int rc, const QString& doing = QString()) const;
    // The file, or the folder its log and journal go to, cannot be written.
    bool onReadOnlyStorage() const;
    void exec(const QByteArray& sql);
    // Connects to the file, checks its schema and sets the connection up; no records read.
    void connectFile();
    void openConnection();
    // A connection to the file keyed with the password (the key of the current format, or
    // `keyOfNow` false: derived as the old format did), and the result of its first read
    // (SQLITE_ROW when the key fits).
    std::unique_ptr<SqliteConnection> connect(const QString& password, bool keyOfNow,
                                              int& rc) const;
    // Rewrites an old-format file in the current format and puts it in the old one's place.
    void convertOldFormat(std::unique_ptr<SqliteConnection> old, const QString& password);
    [[noreturn]] void failConversion(const QString& temporary, const QString& reason) const;
    // Refuses a file that SQLCipher would read with parts missing: cut short, or with a page of
    // nothing but zeros.
    void checkWholePages();
    void checkSchema();
    void acquireExclusiveLock();
    void loadRows();
    void applyFilter();
    void moveTo(int visibleIndex);
    void endEditForMove();
    void setState(State state);
    const QVector<QVariant>& currentValues() const;
    qint64 orderKeyOf(qint64 rowId, const QVector<QVariant>& values) const;
    bool passesFilter(const QVector<QVariant>& values) const;
    int visibleIndexOfPosition(int position) const;
    // The visible record whose order field holds the key, or -1.
    int visibleIndexOfKey(qint64 key) const;
    int columnOf(const QString& name) const;
    QByteArray columnList() const;
    void finishOpening(bool listRecords);
    void removeAllRecords();
    // Connects to the file and removes every record.
    void connectEmptied();
    // Lets go of the connection, its statements and the lock that shows the file is open here.
    void dropConnection();
    void emptyOpenTable();
    void emptyClosedFile();

    Session& m_session;
    TableDefinition m_definition;
    QString m_path;
    QString m_resolvedPath;
    std::unique_ptr<SqliteConnection> m_connection;
    std::unique_ptr<PresenceLock> m_presence;
    State m_state = State::Inactive;
    bool m_exclusive = false;
    bool m_readOnly = false;
    QString m_filterText;
    std::unique_ptr<FilterExpression> m_filter;
    bool m_filtered = false;

    QStringList m_columns;          // file's columns, in file order
    QHash<QString, int> m_columnOf; // upper-case name -> column
    int m_orderColumn = -1;

    std::vector<Row> m_rows;    // whole table, in table order
    std::vector<int> m_visible; // positions in m_rows that pass the filter
    int m_cursor = 0;
    bool m_eof = true;
    bool m_bof = true;

    mutable QVector<QVariant> m_current;
    mutable bool m_currentLoaded = false;
    QVector<QVariant> m_buffer; // edit and insert
    bool m_modified = false;
    qint64 m_editRowId = 0;
    int m_transactionDepth = 0;
    bool m_reading = false;

    std::unique_ptr<SqliteStatement> m_selectRecord;
    std::unique_ptr<SqliteStatement> m_insertRecord;
};
