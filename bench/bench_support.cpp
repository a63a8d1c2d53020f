/*
 * Reduces benchmark samples to one figure and reads processor time in milliseconds, from a clock
 * for the calling process and from /proc for another.
 */
#include "bench_support.h"

#include <dirent.h>

#include <algorithm>
#include <ctime>
#include <fstream>
#include <string>

namespace bench {

double Median(std::vector<double> samples)
{
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    const size_t n = samples.size();
    // Samples 1, 2, 3 and 10 give (2 + 3) / 2 = 2.5.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

double OwnCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

double ProcessCpuMs(long pid)
{
    if (pid <= 0) return -1;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (!dir) return -1;
    double ns = 0;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double onCpu = 0;
        // A thread can end after it was listed; its file then cannot be read and it adds nothing.
        if (in >> onCpu) ns += onCpu;
    }
    closedir(dir);
    return ns / 1e6;
}

}  // namespace bench
