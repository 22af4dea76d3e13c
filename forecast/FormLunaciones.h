#pragma once
// The lunations tool window: a thin binding over TLunacionesModelo, one at
// a time, kept above its owner and freed when it closes.
#include <functional>

#include <QDialog>

#include "FormRetornoModelo.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSpinEdit;

class TFormLunaciones : public QDialog {
public:
    explicit TFormLunaciones(QWidget* owner);

    FormRetornoModelo::TLunacionesModelo& Modelo() { return m_; }
    std::function<void(TFormLunaciones*)> OnResultado;

    void Configurar(double Latitud, double Longitud, double Zona,
                    std::function<void(TFormLunaciones*)> alResultado);
    bool GetCartaLunacion(TCartaData& c) const { return m_.GetCartaLunacion(c); }
    bool GetPosicionesLunacion(InfoCasas& cus, InfoCasas& ar) const {
        return m_.GetPosicionesLunacion(cus, ar);
    }
    double GetMomentoLunacion() const { return m_.HayResultado ? m_.Momento : 0; }
    std::string GetNombreFase() const { return m_.GetNombreFase(); }

    // "Calcular" as the button runs it.
    void Calcular();

private:
    FormRetornoModelo::TLunacionesModelo m_;
    TSpinEdit* seAnio = nullptr;
    QComboBox* cbMes = nullptr;
    QRadioButton* rbLunaNueva = nullptr;
    QRadioButton* rbLunaLlena = nullptr;
    QPushButton* btnCalcular = nullptr;
    QPushButton* btnCerrar = nullptr;
    QLabel* lblResultado = nullptr;
};

namespace FormLunaciones {

TFormLunaciones* GetInstancia();
// Longitud east positive.
void MostrarLunaciones(QWidget* Owner, double Latitud, double Longitud, double Zona,
                       std::function<void(TFormLunaciones*)> OnResultado);

}  // namespace FormLunaciones
