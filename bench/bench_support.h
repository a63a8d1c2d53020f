// Figures every benchmark takes the same way: medians of repeated runs and the CPU time
// of a process. Plain C++ and Linux's /proc, so that the probes linking no Qt share them.
#pragma once

#include <vector>

namespace bench {

// The median of the samples; 0 for none.
double Median(std::vector<double> samples);

// The CPU time this process has used so far, all its threads together, in milliseconds.
double OwnCpuMs();

// The time every thread of another process has spent on a CPU, from the scheduler's
// figures, in milliseconds; -1 when it cannot be read.
double ProcessCpuMs(long pid);

}  // namespace bench
