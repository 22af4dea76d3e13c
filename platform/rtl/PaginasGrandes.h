#pragma once
// Large buffers on the machine's large pages where the system lends them on
// request. A data file of tens of megabytes read and walked on small pages
// spent more in page faults and address translation than in the work itself,
// most of all on virtual machines.
#include <sys/mman.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <new>

namespace PaginasGrandes {

inline constexpr std::size_t kPagina = std::size_t{2} << 20;
// From this size a buffer takes whole large pages: one fault and one cleared
// large page cost less than the small pages it replaces.
inline constexpr std::size_t kDesde = std::size_t{256} << 10;

// Memory for `bytes` bytes, freed with Liberar: on large pages from kDesde
// up, else from the ordinary heap. Throws std::bad_alloc.
inline void* Reservar(std::size_t bytes) {
    if (bytes < kDesde) return ::operator new(bytes);
    const std::size_t total = (bytes + kPagina - 1) / kPagina * kPagina;
    void* p = std::aligned_alloc(kPagina, total);
    if (!p) throw std::bad_alloc();
    // Only advice: without large pages the memory works the same.
    ::madvise(p, total, MADV_HUGEPAGE);
    return p;
}

inline void Liberar(void* p, std::size_t bytes) noexcept {
    if (bytes < kDesde)
        ::operator delete(p);
    else
        std::free(p);
}

// A buffer of chars that remembers its size for Liberar.
struct TLiberarBytes {
    std::size_t Bytes = 0;
    void operator()(char* p) const noexcept {
        if (p) Liberar(p, Bytes);
    }
};
using TBufer = std::unique_ptr<char[], TLiberarBytes>;

inline TBufer NuevoBufer(std::size_t bytes) {
    return TBufer(static_cast<char*>(Reservar(bytes)), TLiberarBytes{bytes});
}

// For the large vectors of one task. Buffers between kDesde and a large page
// reserve the whole page, but only pages touched take memory.
template <class T>
struct TAsignador {
    using value_type = T;
    TAsignador() = default;
    template <class U>
    TAsignador(const TAsignador<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Reservar(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Liberar(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const TAsignador<U>&) const noexcept {
        return true;
    }
};

}  // namespace PaginasGrandes
