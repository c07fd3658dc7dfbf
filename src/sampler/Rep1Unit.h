#pragma once

#include <QObject>

class DataSource;
class Session;
class Table;

// The sampler's data module: its own handle on the user set, open only while the sampler
// is, and the data source that every control of the sampler is bound to.
class TDM : public QObject {
    Q_OBJECT
public:
    // The handle names the session the exam window owns.
    explicit TDM(Session& session, QObject* parent = nullptr);

    Table* dtUserSet = nullptr;
    DataSource* dsUserSet = nullptr;
};
