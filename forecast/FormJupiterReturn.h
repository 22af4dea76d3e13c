#pragma once
// The Jupiter return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormJupiterReturn : public TFormRetorno {
public:
    explicit TFormJupiterReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Jupiter, owner) {}
};

namespace FormJupiterReturn {

using TUnidad = FormRetorno::TUnidad<TFormJupiterReturn, FormRetornoModelo::Jupiter>;

inline TFormJupiterReturn* GetInstancia() { return TUnidad::GetInstancia(); }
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

}  // namespace FormJupiterReturn
