/*
 * Thin wrappers over malloc, calloc and realloc; each gives null when memory runs out.
 */
#include "convert/heap.h"

#include <cstdlib>

void* HeapAllocate(std::size_t size) { return std::malloc(size); }

void* HeapAllocateZeroed(std::size_t size) { return std::calloc(size, 1); }

void* HeapResize(void* block, std::size_t size) { return std::realloc(block, size); }
