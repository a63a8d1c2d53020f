// The checks of the tests that link no Qt (the board model and its solver): each failure is
// printed as it comes, and the run ends with the count.
#pragma once

#include <cstdio>
#include <string>

namespace plain {

inline int passed = 0, failed = 0;

inline void Check(bool ok, const std::string& what)
{
    if (ok) {
        ++passed;
    } else {
        ++failed;
        std::printf("FAIL: %s\n", what.c_str());
    }
}

// Prints the count; the exit status of the run.
inline int Summary()
{
    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}

}  // namespace plain
