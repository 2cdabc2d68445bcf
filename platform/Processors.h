// How many processors the program may run on.
#pragma once

// The processors this process may run on (its affinity mask: a job started under taskset or in a
// container limited to two cores counts two), at least 1. The library's hardware_concurrency counts every
// processor of the machine, and threads sized by it outnumber the cores they share.
int UsableProcessors();
