#pragma once

// Exhausted memory ends the process: the engine never tests for allocation failure. Buffers
// are std containers; a failed allocation reaches the program's new-handler (the front ends
// install one that prints "Out of memory"). A count that cannot grow ends it here the same way.

namespace qv {

// Writes "Out of memory\n" to standard error and ends the process with status 1.
[[noreturn]] void exitOutOfMemory();

}  // namespace qv
