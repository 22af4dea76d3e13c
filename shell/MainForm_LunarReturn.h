/*
 * Sets up the shared return controller for the Moon, on the main window's accessors or on those
 * passed in.
 */
#pragma once
#include "MainForm_Retornos.h"

class TLunarReturnMainGlue : public TRetornoMainGlue {
public:
    explicit TLunarReturnMainGlue(TFormMain* owner)
        : TRetornoMainGlue(AccesosDeFormMain(owner), MainForm_Retornos::Luna) {}
    explicit TLunarReturnMainGlue(std::unique_ptr<TAccesosRevSolar> accesos)
        : TRetornoMainGlue(std::move(accesos), MainForm_Retornos::Luna) {}
};
