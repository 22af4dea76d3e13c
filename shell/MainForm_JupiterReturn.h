/*
 * Sets up the shared return controller for Jupiter, on the main window's accessors or on those
 * passed in.
 */
#pragma once
#include "MainForm_Retornos.h"

class TJupiterReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TJupiterReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Jupiter) {}
    explicit TJupiterReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Jupiter) {}
};
