/*
 * Binds the shared return controller to MainForm_Retornos::Mercurio, with accesses built from the
 * main form or handed over ready-made.
 */
#pragma once
#include "MainForm_Retornos.h"

class TMercuryReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TMercuryReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Mercurio) {}
    explicit TMercuryReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Mercurio) {}
};
