#include "sampler/Rep1Unit.h"

#include "core/Tables.h"
#include "platform/store/DataSource.h"
#include "platform/store/Table.h"
#include "platform/ui/ObjectNames.h"

TDM::TDM(Session& session, QObject* parent) : QObject(parent) {
    // Shared, ordered by the primary key Q_ID, 15 lock retries 100 ms apart.
    dtUserSet = new Table(session, Tables::userSet(), this);
    dsUserSet = new DataSource(dtUserSet, this);
    setObjectNames({{dtUserSet, "dtUserSet"}, {dsUserSet, "dsUserSet"}});
}
