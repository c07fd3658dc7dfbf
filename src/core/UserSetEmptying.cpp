#include "core/UserSetEmptying.h"

#include "platform/store/StoreError.h"
#include "platform/store/Table.h"

void EmptyUserSet(Table& userSet) {
    userSet.close();
    userSet.setExclusive(true);
    try {
        userSet.open();
        userSet.emptyTable();
    } catch (const StoreError&) {
        if (!userSet.isOpen()) {
            userSet.setExclusive(false);
            try {
                userSet.open();
            } catch (const StoreError&) {
                // The first error is the one to tell.
            }
        }
        throw;
    }
}
