#pragma once
// Independent pieces of work spread over the machine's cores. The engine may
// be called from several threads at once; each piece writes only its own
// result, so the outcome does not depend on how the pieces were shared out.
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace Paralelo {

// The cores this process may run on (taskset, cgroup cpusets), at most 8.
inline unsigned HilosDisponibles() {
    unsigned n = std::thread::hardware_concurrency();
    cpu_set_t cpus;
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) n = static_cast<unsigned>(CPU_COUNT(&cpus));
    return std::clamp(n, 1u, 8u);
}

namespace Interno {
// A worker's loop: takes the next index until none is left; the first
// exception is kept and no further index is handed out.
template <class F>
auto Trabajador(std::size_t n, std::atomic<std::size_t>& siguiente, std::exception_ptr& error,
                std::mutex& m, const F& f) {
    return [&, n] {
        for (std::size_t i; (i = siguiente.fetch_add(1)) < n;) {
            try {
                f(i);
            } catch (...) {
                std::lock_guard<std::mutex> l(m);
                if (!error) error = std::current_exception();
                siguiente = n;
            }
        }
    };
}
}  // namespace Interno

// f(i) for every i in [0, n) on up to `hilos` threads (1: here, in order).
// The first exception a piece throws is thrown here once all have stopped.
template <class F>
void ParaCada(std::size_t n, unsigned hilos, const F& f) {
    hilos = static_cast<unsigned>(std::min<std::size_t>(std::max(hilos, 1u), n));
    if (hilos <= 1) {
        for (std::size_t i = 0; i < n; ++i) f(i);
        return;
    }
    std::atomic<std::size_t> siguiente{0};
    std::exception_ptr error;
    std::mutex m;
    auto trabajar = Interno::Trabajador(n, siguiente, error, m, f);
    std::vector<std::thread> hebras;
    hebras.reserve(hilos - 1);
    for (unsigned h = 1; h < hilos; ++h) hebras.emplace_back(trabajar);
    trabajar();
    for (auto& h : hebras) h.join();
    if (error) std::rethrow_exception(error);
}

// As ParaCada with at least one worker thread, while the calling thread only
// calls vigilar() whenever a piece ends and about every `cada` until all have
// ended (progress, a stop to pass on).
template <class F, class V>
void ParaCadaVigilando(std::size_t n, unsigned hilos, std::chrono::milliseconds cada, const F& f,
                       const V& vigilar) {
    hilos = static_cast<unsigned>(std::min<std::size_t>(std::max(hilos, 1u), n));
    std::atomic<std::size_t> siguiente{0};
    std::exception_ptr error;
    std::mutex m;
    std::condition_variable cv;
    std::size_t hechos = 0;
    unsigned vivos = hilos;
    auto contar = [&](std::size_t i) {
        f(i);
        std::lock_guard<std::mutex> l(m);
        ++hechos;
        cv.notify_all();
    };
    auto trabajar = Interno::Trabajador(n, siguiente, error, m, contar);
    std::vector<std::thread> hebras;
    hebras.reserve(hilos);
    for (unsigned h = 0; h < hilos; ++h)
        hebras.emplace_back([&] {
            trabajar();
            std::lock_guard<std::mutex> l(m);
            --vivos;
            cv.notify_all();
        });
    {
        std::unique_lock<std::mutex> l(m);
        for (std::size_t visto = 0;;) {
            cv.wait_for(l, cada, [&] { return vivos == 0 || hechos != visto; });
            if (vivos == 0 || hechos >= n) break;
            visto = hechos;
            l.unlock();
            vigilar();
            l.lock();
        }
    }
    for (auto& h : hebras) h.join();
    if (error) std::rethrow_exception(error);
}

}  // namespace Paralelo
