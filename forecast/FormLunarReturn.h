#pragma once
// The Moon return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormLunarReturn : public TFormRetorno {
public:
    explicit TFormLunarReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Luna, owner) {}
};

namespace FormLunarReturn {

using TUnidad = FormRetorno::TUnidad<TFormLunarReturn, FormRetornoModelo::Luna>;

inline TFormLunarReturn* GetInstancia() { return TUnidad::GetInstancia(); }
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

}  // namespace FormLunarReturn
