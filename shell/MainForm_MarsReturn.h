/*
 * Binds the shared return controller to MainForm_Retornos::Marte, with accesses built from the
 * main form or handed over ready-made.
 */
#pragma once
#include "MainForm_Retornos.h"

class TMarsReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TMarsReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Marte) {}
    explicit TMarsReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Marte) {}
};
