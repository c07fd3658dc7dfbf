#pragma once

// The print system's answer to a print job.
namespace PrintSystem {

// Whether the print system refused the last job this thread handed to it. Qt's print engine
// for CUPS hands a job over when its painter ends and drops the answer; CUPS keeps it for the
// thread. False where jobs go another way.
bool LastJobRefused();

} // namespace PrintSystem
