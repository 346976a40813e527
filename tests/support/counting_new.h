// Counts the heap allocations made through operator new, per thread: a test binary that includes
// this header (in exactly one of its files) replaces the global operator new and delete with
// counting ones that forward to malloc and free. A frame is the main thread's, so its count is
// read on the thread that steps it.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <new>

#include "support/counting_new_count.h"

namespace zvtest::counting_new {
inline void* Allocate(std::size_t n) {
    ++tNews;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
inline void* AllocateAligned(std::size_t n, std::align_val_t a) {
    ++tNews;
    const std::size_t align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace zvtest::counting_new

void* operator new(std::size_t n) { return zvtest::counting_new::Allocate(n); }
void* operator new[](std::size_t n) { return zvtest::counting_new::Allocate(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    ++zvtest::counting_new::tNews;
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    ++zvtest::counting_new::tNews;
    return std::malloc(n ? n : 1);
}
void* operator new(std::size_t n, std::align_val_t a) { return zvtest::counting_new::AllocateAligned(n, a); }
void* operator new[](std::size_t n, std::align_val_t a) { return zvtest::counting_new::AllocateAligned(n, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
