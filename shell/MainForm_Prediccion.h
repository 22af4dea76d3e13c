#pragma once
// Opens the prediction by ascensional transits on the active chart, a fresh
// modal window for every use.
#include <string>

class QWidget;
class TFormMain;
class TFormMainServicios;

class TPrediccionMainGlue {
public:
    explicit TPrediccionMainGlue(TFormMain* owner);
    // f must outlive the launcher; padre parents its messages and window.
    TPrediccionMainGlue(const TFormMainServicios& f, QWidget* padre) : f_(f), padre_(padre) {}
    void Execute();

private:
    const TFormMainServicios& f_;
    QWidget* padre_;
};

// What both topocentric tools check first: an active chart (else
// sinCarta is shown) and an existing data file. The trimmed path, or empty
// once the message was shown.
std::string RutaParaHerramientaTopocentrica(const TFormMainServicios& f, QWidget* padre,
                                            const std::string& sinCarta);
