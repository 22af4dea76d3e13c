#pragma once
// The return tool window shared by the seven bodies: a thin binding of
// controls over TRetornoModelo. One window per body at a time, held here by
// its row of the returns table, kept above its owner and freed when it closes. It reaches its host
// only through the callbacks it is given.
#include <QDialog>
#include <QPointer>

#include "FormRetornoModelo.h"
#include "Retornos.h"

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TSpinEdit;

class TFormRetorno : public QDialog {
public:
    TFormRetorno(const FormRetornoModelo::TDescripcion& d, QWidget* owner);

    FormRetornoModelo::TRetornoModelo& Modelo() { return m_; }

    void AsignarPersona(const TPersona& p);
    void ActualizarReubicacion() { m_.ActualizarReubicacion(); }
    void InvalidarResultado();
    bool GetCartaRetorno(TCartaData& c) const { return m_.GetCartaRetorno(c); }
    bool GetPosicionesRetorno(InfoCasas& cus, InfoCasas& ar) const {
        return m_.GetPosicionesRetorno(cus, ar);
    }
    double GetMomentoRetorno() const { return m_.Momento; }
    // The outer ring's request: the result re-cast at this moment and place.
    void ReubicarResultado(double momento, double lat, double lon, double zona);

    // "Calcular" as the button runs it.
    void Calcular();

private:
    void Construir();
    void ActualizarEtiqueta();
    void ActualizarTitulo();
    void PonerTitulo(const QString& titulo);

    FormRetornoModelo::TRetornoModelo m_;
    TSpinEdit* seAnio = nullptr;
    QComboBox* cbCiclo = nullptr;
    QComboBox* cbMes = nullptr;
    QRadioButton* rbPrimerRetorno = nullptr;
    QRadioButton* rbSegundoRetorno = nullptr;
    QPushButton* btnIterar = nullptr;
    QPushButton* btnCerrar = nullptr;
    QLabel* lblResultado = nullptr;
};

namespace FormRetorno {

// The open window of a body, or null.
TFormRetorno* GetInstancia(Retornos::TCuerpo Cuerpo);
// The opening of a body's window: created once, then person, natal data,
// place and callbacks replaced and the result dropped.
void MostrarRetorno(Retornos::TCuerpo Cuerpo, QWidget* Owner, const TPersona& Persona,
                    const FormRetornoModelo::TDatosNatalesRetorno& Datos, double Latitud,
                    double Longitud, double Zona,
                    const FormRetornoModelo::TCallbacksRetorno& Callbacks);
// The outer ring at a moment and place (east positive); the open window's
// label follows it. Natal chart and data are not needed: the result or the
// moment holds all.
bool CalcularCartaRetornoParaRueda(Retornos::TCuerpo Cuerpo, TCartaData& Anillo, double Momento,
                                   double Latitud, double Longitud, double Zona);

}  // namespace FormRetorno
