#pragma once
// The wheel view controller: paints pbxRueda from the active chart set.
class TFormMain;
class QPaintDevice;

class TWheelViewGlue {
public:
    explicit TWheelViewGlue(TFormMain* owner) : FormMain(owner) {}
    void InitSingleWheel();
    void SetDoubleWheel(bool doble);
    // Draws the wheel onto the paint box.
    void PaintWheel();
    void InvalidateWheel();

private:
    TFormMain* FormMain;
};
