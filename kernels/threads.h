// How many threads the kernels may split one call over.
#pragma once

namespace scintara {

// Sets the number of threads a kernel call may use (1 runs every call on the calling thread).
// A count below 1 restores the default: SCINTARA_THREADS when it holds a positive whole
// number, else the cores this process may run on. Results are the same bytes for every count.
void SetThreadCount(int count);

// The number of threads a kernel call may use now.
int ThreadCount();

// The cores this process may run on (its affinity mask, as nproc counts them); at least 1.
int AvailableCores();

// The default of SetThreadCount: SCINTARA_THREADS if set to a positive whole number, else the
// cores available to the process (its affinity mask).
int DefaultThreadCount();

}  // namespace scintara
