#pragma once
// The lunar node return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormNodeReturn : public TFormRetorno {
public:
    explicit TFormNodeReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Nodo, owner) {}
};

namespace FormNodeReturn {

using TUnidad = FormRetorno::TUnidad<TFormNodeReturn, FormRetornoModelo::Nodo>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormNodeReturn
