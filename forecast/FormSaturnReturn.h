#pragma once
// The Saturn return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormSaturnReturn : public TFormRetorno {
public:
    explicit TFormSaturnReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Saturno, owner) {}
};

namespace FormSaturnReturn {

using TUnidad = FormRetorno::TUnidad<TFormSaturnReturn, FormRetornoModelo::Saturno>;

inline TFormSaturnReturn* GetInstancia() { return TUnidad::GetInstancia(); }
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

}  // namespace FormSaturnReturn
