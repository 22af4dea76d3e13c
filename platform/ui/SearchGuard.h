#pragma once
// One scope held by every handler that runs a search and processes events
// meanwhile. While it lives, user input reaches only the window it names (a
// progress window, or none); painting goes on. A close request for any other
// window is held back: the search learns of it at its next event pass and the
// window closes when the scope ends. Timers that start computations re-arm
// instead of running (Aplazar).
#include <exception>
#include <vector>

#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

class SearchGuard : public QObject {
public:
    // What a search without its own "Detener" throws from its progress
    // callback when a close was asked: the partial result is dropped.
    struct TCancelado : std::exception {
        const char* what() const noexcept override { return "cancelado"; }
    };

    // owner: the window whose handler runs the search; permitido: the one
    // window that still takes input, or none.
    explicit SearchGuard(QWidget* owner, QWidget* permitido = nullptr);
    ~SearchGuard() override;
    SearchGuard(const SearchGuard&) = delete;
    SearchGuard& operator=(const SearchGuard&) = delete;

    void Permitir(QWidget* permitido) { permitido_ = permitido; }
    // Processes pending events once; true when the search may go on.
    bool ProcesarEventos();
    // ProcesarEventos, throwing TCancelado when the search must stop.
    void ProcesarEventosOCancelar();
    // A close of the owner's window, or of a window owning it, was asked.
    bool CierrePedido() const { return cierrePedido_; }

    // True while any guard is held.
    static bool Activo();
    // A timer that starts a computation calls this first: while a guard is
    // held it is started again and true is returned (skip this run).
    static bool Aplazar(QTimer* timer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool EnPermitido(QObject* o) const;

    QPointer<QWidget> owner_;
    QPointer<QWidget> permitido_;
    SearchGuard* anterior_ = nullptr;
    bool cierrePedido_ = false;
    std::vector<QPointer<QWidget>> cierres_;  // windows to close at the end
};
