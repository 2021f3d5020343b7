// The heap as the conversion asks for it: one seam, so that a test can make
// an allocation fail. Blocks are released with std::free.
#pragma once

#include <cstddef>

void* HeapAllocate(std::size_t size);
void* HeapAllocateZeroed(std::size_t size);
void* HeapResize(void* block, std::size_t size);
