#pragma once
// The one guard for every slot and event handler: no exception may leave a
// Qt handler. A caught exception is shown in a warning box titled with the
// program name, with the exception's (Spanish) text.
#include <exception>
#include <string>
#include <utility>

class QWidget;

namespace ExceptionGuard {

// Shows the message of a caught exception.
void Report(QWidget* parent, const std::string& message);
// Text shown for an exception that carries no message of its own.
inline constexpr const char* kUnknownError = "Se produjo un error inesperado.";

// Runs the handler body; returns false when it threw.
template <class F>
bool Run(QWidget* parent, F&& body) noexcept {
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::exception& e) {
        try {
            Report(parent, e.what());
        } catch (...) {
            // The box itself failed: there is nothing left to show the message with.
        }
    } catch (...) {
        try {
            Report(parent, kUnknownError);
        } catch (...) {
            // As above.
        }
    }
    return false;
}

}  // namespace ExceptionGuard
