/*
 * Binds the shared return controller to MainForm_Retornos::Nodo, with accesses built from the main
 * form or handed over ready-made.
 */
#pragma once
#include "MainForm_Retornos.h"

class TNodeReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TNodeReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Nodo) {}
    explicit TNodeReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Nodo) {}
};
