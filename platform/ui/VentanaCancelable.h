#pragma once
// A small window that waits on long work with "Cancelar": the button, Esc and
// the close box only ask the work to stop; the work closes the window itself
// (Terminar) when it has ended.
#include <QDialog>

class QLabel;
class QPushButton;

class TVentanaCancelable : public QDialog {
public:
    TVentanaCancelable(QWidget* Owner, const QString& Titulo, const QString& Nombre, int Ancho,
                       int Alto, const QString& Estado);
    bool EstaCancelado() const { return cancelado_; }
    void Cancelar();
    void Terminar();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

    QLabel* lblEstado_;
    QPushButton* btnCancelar_;

private:
    bool cancelado_ = false;
    bool cerrando_ = false;
};
