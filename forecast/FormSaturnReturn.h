#pragma once
// The Saturn return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormSaturnReturn : public TFormRetorno {
public:
    explicit TFormSaturnReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Saturno, owner) {}
};

namespace FormSaturnReturn {

using TUnidad = FormRetorno::TUnidad<TFormSaturnReturn, FormRetornoModelo::Saturno>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormSaturnReturn
