#pragma once
// Which return or lunation the outer wheel shows, with the lunation's title.
// The main window's return and lunation controllers set their mode when they
// place their chart on the outer wheel; the window's recalculation and its
// report header read it. One value, so at most one mode is ever on.
#include <string>

// In the order a recalculation and the report header name them.
enum class TModoCarta {
    Ninguno,  // the outer wheel shows the event panel's transit
    RevSolar,
    RetornoVenus,
    RetornoMercurio,
    RetornoLunar,
    Lunacion,
    RetornoJupiter,
    RetornoSaturno,
    RetornoMarte,
    RetornoNodo,
};

struct TModosCarta {
    TModoCarta Modo = TModoCarta::Ninguno;
    std::string TituloLunacion;

    bool Es(TModoCarta m) const { return Modo == m; }
    bool Alguno() const { return Modo != TModoCarta::Ninguno; }
    // The report subtitle of the mode, empty with none.
    std::string Titulo() const {
        switch (Modo) {
        case TModoCarta::Ninguno: return {};
        case TModoCarta::RevSolar: return "Revolucion Solar Geometrica";
        case TModoCarta::RetornoVenus: return "Retorno de Venus Geometrico";
        case TModoCarta::RetornoMercurio: return "Retorno de Mercurio Geometrico";
        case TModoCarta::RetornoLunar: return "Retorno Lunar Geometrico";
        case TModoCarta::RetornoJupiter: return "Retorno de Jupiter Geometrico";
        case TModoCarta::RetornoSaturno: return "Retorno de Saturno Geometrico";
        case TModoCarta::RetornoMarte: return "Retorno de Marte Geometrico";
        case TModoCarta::RetornoNodo: return "Retorno del Nodo Geometrico";
        case TModoCarta::Lunacion: return TituloLunacion;
        }
        return {};
    }
};
