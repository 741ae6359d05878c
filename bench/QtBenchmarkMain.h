#pragma once

#include <functional>

// Runs `cleanup` once the benchmarks are done, while the application still exists
// (objects with widgets kept from one benchmark to the next are freed there).
void AtBenchmarksEnd(std::function<void()> cleanup);
