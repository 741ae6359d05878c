#pragma once

#include <cstdint>

// The allocator's set-up for a process that reads one large database and exits.
//
// A check of a 3 MB database takes about 4,000 page faults on 4 KB pages, and the kernel's
// handling of them was a quarter of the whole run. Before a large read, the heap is grown
// once by room for the text and the model, on transparent huge pages (one fault per 2 MB),
// and kept until exit. Only the command-line program does this (main allows it): a long
// running process or a test should not hold its peak memory for good.
namespace ProcessHeap {

// Files below this are read on plain pages: a huge page would cost more memory than the
// faults it saves.
inline constexpr uint64_t kLargeReadBytes = 1u << 20;

void AllowLargeReadSetup();
// Readies the heap for reading a file of `fileBytes`, once per process, when allowed and
// the file is large. Returns whether it did.
bool PrepareForRead(uint64_t fileBytes);

} // namespace ProcessHeap
