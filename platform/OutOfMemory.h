#pragma once

// Exhausted memory ends the process: a failed allocation reaches the new-handler installed
// here, which writes "Out of memory\n" to standard error and exits with status 1.

namespace qv {

// Makes every failed operator new end the process with "Out of memory". Programs call it once
// at start-up; it is idempotent.
void installOutOfMemoryHandler();

}  // namespace qv
