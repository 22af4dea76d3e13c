#pragma once
// The lunations controller: the return controllers' design without person
// or natal data; its mode names the phase in the wheel's title.
#include <memory>

#include "MainForm_RevSolar.h"

class TLunacionesMainGlue {
public:
    explicit TLunacionesMainGlue(TFormMain* owner);
    // f must outlive the controller.
    TLunacionesMainGlue(const TFormMainServicios& f, std::unique_ptr<TAccesosRevSolar> accesos);
    ~TLunacionesMainGlue();
    TLunacionesMainGlue(const TLunacionesMainGlue&) = delete;
    TLunacionesMainGlue& operator=(const TLunacionesMainGlue&) = delete;

    void Execute();
    void Refresh();
    bool IsSucesosTabActive() const;
    bool IsDoubleWheel() const;
    bool CanRun() const;
    void ApplyResult();

private:
    const TFormMainServicios& f_;
    std::unique_ptr<TAccesosRevSolar> a_;
};
