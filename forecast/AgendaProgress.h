#pragma once
// The small window shown while a long search runs in its caller's handler:
// bar, percentage, title, a counter of results and "Detener". It processes
// pending events on every update so that the button can be pressed.
#include <functional>

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

class TFormAgendaCalcProgress : public QWidget {
public:
    explicit TFormAgendaCalcProgress(QWidget* owner);

    void Preparar(const std::string& Titulo, bool Vectores);
    void Actualizar(double Fraccion, int Cuenta);
    void btnDetenerClick();
    bool Detenido = false;

    // How pending events are processed during a search (a guard of the caller
    // may take this over).
    std::function<void()> ProcesarEventos;

    QLabel* lblTitulo = nullptr;
    QLabel* lblEphem = nullptr;
    QLabel* lblTransitos = nullptr;
    QLabel* lblPct = nullptr;
    QProgressBar* pbCalc = nullptr;
    QPushButton* btnDetener = nullptr;

protected:
    // Closing the window asks the search to stop, as the button does.
    void closeEvent(QCloseEvent* e) override;
};
