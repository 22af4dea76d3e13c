#pragma once
// Runs a piece of a test in a child process, so that a hang or a kill cannot
// take the test program with it.
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>

#include <sys/wait.h>
#include <unistd.h>

namespace ChildProcess {

enum class Resultado { Verdadero, Falso, Colgado, Fallido };

// f's result, or Colgado when it has not ended after `segundos`.
inline Resultado Ejecutar(const std::function<bool()>& f, unsigned segundos) {
    const pid_t pid = ::fork();
    if (pid < 0) return Resultado::Fallido;
    if (pid == 0) {
        ::alarm(segundos);
        ::_exit(f() ? 0 : 1);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return Resultado::Fallido;
    if (WIFSIGNALED(status))
        return WTERMSIG(status) == SIGALRM ? Resultado::Colgado : Resultado::Fallido;
    return WEXITSTATUS(status) == 0 ? Resultado::Verdadero : Resultado::Falso;
}

}  // namespace ChildProcess
