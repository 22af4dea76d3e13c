#pragma once
// The return tool window shared by the seven bodies: a thin binding of
// controls over TRetornoModelo. One window per body at a time, held by its
// unit, kept above its owner and freed when it closes. It reaches its host
// only through the callbacks it is given.
#include <QDialog>
#include <QPointer>

#include "FormRetornoModelo.h"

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

// The opening of a unit: created once, then person, natal data,
// place and callbacks replaced and the result dropped.
void Mostrar(QPointer<TFormRetorno>& Instancia, TFormRetorno* (*Crear)(QWidget*), QWidget* Owner,
             const TPersona& Persona, const FormRetornoModelo::TDatosNatalesRetorno& Datos,
             double Latitud, double Longitud, double Zona,
             const FormRetornoModelo::TCallbacksRetorno& Callbacks);

// One unit per body: its instance and its three routines.
template <class T, const FormRetornoModelo::TDescripcion& D>
struct TUnidad {
    static QPointer<TFormRetorno>& Instancia() {
        static QPointer<TFormRetorno> v;
        return v;
    }
    static T* GetInstancia() { return static_cast<T*>(Instancia().data()); }
    static void MostrarRetorno(QWidget* Owner, const TPersona& Persona,
                               const FormRetornoModelo::TDatosNatalesRetorno& Datos,
                               double Latitud, double Longitud, double Zona,
                               const FormRetornoModelo::TCallbacksRetorno& Callbacks) {
        Mostrar(
            Instancia(), [](QWidget* o) -> TFormRetorno* { return new T(o); }, Owner, Persona,
            Datos, Latitud, Longitud, Zona, Callbacks);
    }
    // Natal chart and data are not needed: the result or the moment holds all.
    static bool CalcularCartaRetornoParaRueda(TCartaData& Anillo, const TCartaData& /*Natal*/,
                                              const FormRetornoModelo::TDatosNatalesRetorno&,
                                              double Momento, double Latitud, double Longitud,
                                              double Zona) {
        auto* v = GetInstancia();
        // The window's label follows the ring's moment and place.
        if (v) v->ReubicarResultado(Momento, Latitud, Longitud, Zona);
        return FormRetornoModelo::CalcularCartaRetornoParaRueda(
            D, v ? &v->Modelo() : nullptr, Anillo, Momento, Latitud, Longitud, Zona);
    }
};

}  // namespace FormRetorno
