/*
 * Empties the user set while holding it exclusively, and falls back to a shared reopen when that
 * fails.
 */
#include "core/UserSetEmptying.h"

#include "platform/os/AppError.h"
#include "platform/store/Table.h"

void EmptyUserSet(Table& userSet) {
    userSet.close();
    userSet.setExclusive(true);
    try {
        userSet.open();
        userSet.emptyTable();
    } catch (const AppError&) {
        // Reopened only if the failure left it closed; a handle that opened but failed at emptying
        // stays exclusive.
        if (!userSet.isOpen()) {
            userSet.setExclusive(false);
            try {
                userSet.open();
            } catch (const AppError&) {
                // The first error is the one to tell.
            }
        }
        throw;
    }
}
