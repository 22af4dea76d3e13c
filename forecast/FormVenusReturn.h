#pragma once
// The Venus return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormVenusReturn : public TFormRetorno {
public:
    explicit TFormVenusReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Venus, owner) {}
};

namespace FormVenusReturn {

using TUnidad = FormRetorno::TUnidad<TFormVenusReturn, FormRetornoModelo::Venus>;

inline TFormVenusReturn* GetInstancia() { return TUnidad::GetInstancia(); }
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

}  // namespace FormVenusReturn
