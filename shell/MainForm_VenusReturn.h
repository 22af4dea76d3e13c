/*
 * Ties the shared return glue to the Venus kind, built either from the main form or from
 * ready-made accessors.
 */
#pragma once
#include "MainForm_Retornos.h"

class TVenusReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TVenusReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Venus) {}
    explicit TVenusReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Venus) {}
};
