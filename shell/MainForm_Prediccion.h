#pragma once
// Opens the prediction by ascensional transits on the active chart, a fresh
// modal window for every use.
#include <string>

class TFormMain;

class TPrediccionMainGlue {
public:
    explicit TPrediccionMainGlue(TFormMain* owner) : Owner(owner) {}
    void Execute();

private:
    TFormMain* Owner;  // not owned
};

// What both topocentric tools check first: an active chart (else
// sinCarta is shown) and an existing data file. The trimmed path, or empty
// once the message was shown.
std::string RutaParaHerramientaTopocentrica(TFormMain* owner, const std::string& sinCarta);
