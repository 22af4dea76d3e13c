/*
 * Fixes the shared return logic to the Saturno variant, reaching the window through accesses built
 * from it or handed over.
 */
#pragma once
#include "MainForm_Retornos.h"

class TSaturnReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TSaturnReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Saturno) {}
    explicit TSaturnReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Saturno) {}
};
