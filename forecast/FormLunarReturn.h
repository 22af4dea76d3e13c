#pragma once
// The Moon return window: the shared return window with its row.
#include "FormRetorno.h"

class TFormLunarReturn : public TFormRetorno {
public:
    explicit TFormLunarReturn(QWidget* owner) : TFormRetorno(FormRetornoModelo::Luna, owner) {}
};

namespace FormLunarReturn {

using TUnidad = FormRetorno::TUnidad<TFormLunarReturn, FormRetornoModelo::Luna>;

#include "FormRetorno_Unidad.inc"

}  // namespace FormLunarReturn
