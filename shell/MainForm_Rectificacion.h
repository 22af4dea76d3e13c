#pragma once
// Opens the topocentric rectification on the active chart, a fresh modal
// window for every use.

class QWidget;
class TFormMain;
class TFormMainServicios;

class TRectificacionMainGlue {
public:
    explicit TRectificacionMainGlue(TFormMain* owner);
    // f must outlive the launcher; padre parents its messages and window.
    TRectificacionMainGlue(const TFormMainServicios& f, QWidget* padre) : f_(f), padre_(padre) {}
    void Execute();

private:
    const TFormMainServicios& f_;
    QWidget* padre_;
};
