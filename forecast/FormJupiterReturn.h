#pragma once
// The Jupiter return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormJupiterReturn : public TFormRetorno {
public:
    explicit TFormJupiterReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Jupiter, owner) {}
};

namespace FormJupiterReturn {

using TUnidad = FormRetorno::TUnidad<TFormJupiterReturn, FormRetornoModelo::Jupiter>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormJupiterReturn
