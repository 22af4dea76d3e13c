#pragma once
// Watches the event loop while a web look-up runs: a timer of 20 ms counts
// its ticks while the wait window shows and Cuando says the server holds the
// request (a look-up that blocked this thread leaves none: the request runs
// elsewhere), saves a picture of the wait window when it shows, and (when
// asked) cancels the look-up there after a delay (and once Cuando says so),
// by "Cancelar" or by Esc, noting when. Fin() notes when the look-up ended.
// No wall-clock gap is asserted: a busy machine may delay any tick.
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>

class TVigiaEspera {
public:
    enum class TCancelar { No, Boton, Esc };
    // Ventana: the objectName of the window that offers "Cancelar".
    explicit TVigiaEspera(TCancelar Cancelar = TCancelar::No, int TrasMs = 300,
                          const char* Ventana = "FormEsperaRed",
                          std::function<bool()> Cuando = {})
        : cancelar_(Cancelar), trasMs_(TrasMs), ventana_(Ventana), cuando_(std::move(Cuando)) {
        reloj_.start();
        QObject::connect(&timer_, &QTimer::timeout, [this] { Tic(); });
        timer_.start(20);
    }
    void Fin() {
        if (finMs_ < 0) finMs_ = reloj_.elapsed();
        timer_.stop();
    }
    // The longest time the loop went without serving the timer, in ms.
    qint64 MayorHuecoMs() const { return mayorHueco_; }
    int Tics() const { return tics_; }
    // Ticks served while the window showed (any window when Ventana is
    // empty) and Cuando held.
    int TicsEnEspera() const { return ticsEnEspera_; }
    bool VioVentana() const { return vista_; }
    // From the cancel to the end of the look-up; -1 when no cancel was made.
    qint64 FinTrasCancelarMs() const {
        return canceladoMs_ < 0 || finMs_ < 0 ? -1 : finMs_ - canceladoMs_;
    }

private:
    QWidget* Ventana() const {
        if (ventana_.isEmpty()) return nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == ventana_ && w->isVisible()) return w;
        return nullptr;
    }
    void Tic() {
        const qint64 ahora = reloj_.elapsed();
        if (ultimo_ >= 0 && ahora - ultimo_ > mayorHueco_) mayorHueco_ = ahora - ultimo_;
        ultimo_ = ahora;
        ++tics_;
        QWidget* v = Ventana();
        if ((v || ventana_.isEmpty()) && (!cuando_ || cuando_())) ++ticsEnEspera_;
        if (!v) return;
        if (!vista_) {
            vista_ = true;
            std::filesystem::create_directories(QV_ARTIFACTS_DIR);
            v->grab().save(QString(QV_ARTIFACTS_DIR) + "/" + ventana_ + ".png");
        }
        if (cancelar_ == TCancelar::No || canceladoMs_ >= 0 || ahora < trasMs_) return;
        if (cuando_ && !cuando_()) return;
        canceladoMs_ = reloj_.elapsed();
        if (cancelar_ == TCancelar::Esc)
            QTest::keyClick(v, Qt::Key_Escape);
        else if (auto* b = v->findChild<QPushButton*>("btnCancelar"))
            b->click();
    }

    TCancelar cancelar_;
    int trasMs_;
    QString ventana_;
    std::function<bool()> cuando_;
    QTimer timer_;
    QElapsedTimer reloj_;
    qint64 ultimo_ = -1, mayorHueco_ = 0, canceladoMs_ = -1, finMs_ = -1;
    int tics_ = 0, ticsEnEspera_ = 0;
    bool vista_ = false;
};
