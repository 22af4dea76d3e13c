#pragma once
// Opens the topocentric rectification on the active chart, a fresh modal
// window for every use.

class TFormMain;

class TRectificacionMainGlue {
public:
    explicit TRectificacionMainGlue(TFormMain* owner) : Owner(owner) {}
    void Execute();

private:
    TFormMain* Owner;  // not owned
};
