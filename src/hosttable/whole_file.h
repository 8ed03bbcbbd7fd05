#pragma once
#include "hosttable/large_memory.h"

#include <cstddef>

namespace korv {

// Reads an open file from its current offset to its end into one block:
// `expected` bytes (the size fstat gave), or more where the file grew
// meanwhile. Returns 0 or the errno value; `length` is what was read.
int readWholeFile(int fd, std::size_t expected, ByteBlock& bytes, std::size_t& length);

} // namespace korv
