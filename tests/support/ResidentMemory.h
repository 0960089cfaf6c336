#pragma once
// Resident memory of a process, for tests that hold a program to a memory bound.

#include <sys/types.h>
#include <unistd.h>

#include <cstddef>

namespace suite_test {

// VmRSS of /proc/<pid>/status in bytes; 0 when it cannot be read.
std::size_t ResidentBytes(pid_t pid = ::getpid());

}  // namespace suite_test
