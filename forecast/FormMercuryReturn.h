#pragma once
// The Mercury return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormMercuryReturn : public TFormRetorno {
public:
    explicit TFormMercuryReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Mercurio, owner) {}
};

namespace FormMercuryReturn {

using TUnidad = FormRetorno::TUnidad<TFormMercuryReturn, FormRetornoModelo::Mercurio>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormMercuryReturn
