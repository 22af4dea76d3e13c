#pragma once
// The Venus return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormVenusReturn : public TFormRetorno {
public:
    explicit TFormVenusReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Venus, owner) {}
};

namespace FormVenusReturn {

using TUnidad = FormRetorno::TUnidad<TFormVenusReturn, FormRetornoModelo::Venus>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormVenusReturn
