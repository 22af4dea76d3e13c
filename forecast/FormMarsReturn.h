#pragma once
// The Mars return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormMarsReturn : public TFormRetorno {
public:
    explicit TFormMarsReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Marte, owner) {}
};

namespace FormMarsReturn {

using TUnidad = FormRetorno::TUnidad<TFormMarsReturn, FormRetornoModelo::Marte>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormMarsReturn
