#pragma once

// How long a statement waits for another program's lock: count x wait.
struct LockRetry {
    int count = 15;
    int waitMs = 100;
};
