#pragma once
// The lunar node return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormNodeReturn : public TFormRetorno {
public:
    explicit TFormNodeReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Nodo, owner) {}
};

namespace FormNodeReturn {

using TUnidad = FormRetorno::TUnidad<TFormNodeReturn, FormRetornoModelo::Nodo>;

inline TFormNodeReturn* GetInstancia() { return TUnidad::GetInstancia(); }
inline void MostrarRetorno(QWidget* Owner, const TPersona& Persona,
                           const FormRetornoModelo::TDatosNatalesRetorno& Datos, double Latitud,
                           double Longitud, double Zona,
                           const FormRetornoModelo::TCallbacksRetorno& Callbacks) {
    TUnidad::MostrarRetorno(Owner, Persona, Datos, Latitud, Longitud, Zona, Callbacks);
}
inline bool CalcularCartaRetornoParaRueda(TCartaData& Anillo, const TCartaData& Natal,
                                          const FormRetornoModelo::TDatosNatalesRetorno& Datos,
                                          double Momento, double Latitud, double Longitud,
                                          double Zona) {
    return TUnidad::CalcularCartaRetornoParaRueda(Anillo, Natal, Datos, Momento, Latitud, Longitud,
                                                  Zona);
}

}  // namespace FormNodeReturn
