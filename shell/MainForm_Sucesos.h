#pragma once
// The event panel controller ("Control de Sucesos").
class TFormMain;

class TSucesosPanelGlue {
public:
    explicit TSucesosPanelGlue(TFormMain* owner) : FormMain(owner) {}
    void Attach() {}
    void InitDateControls() {}
    void StopTimer() {}
    void OpenMapPicker();

private:
    TFormMain* FormMain;
};
