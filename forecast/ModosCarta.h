#pragma once
// Which return or lunation the outer wheel shows, with the lunation's title.
// The main window's return and lunation controllers set a flag when they
// place their chart on the outer wheel; the window's recalculation and its
// report header read them. At most one flag is on.
#include <string>

struct TModosCarta {
    bool ModoRevSolar = false;
    bool ModoRetornoVenus = false;
    bool ModoRetornoMercurio = false;
    bool ModoRetornoLunar = false;
    bool ModoLunacion = false;
    bool ModoRetornoJupiter = false;
    bool ModoRetornoSaturno = false;
    bool ModoRetornoMarte = false;
    bool ModoRetornoNodo = false;
    std::string TituloLunacion;

    using TBandera = bool TModosCarta::*;
    static constexpr TBandera kBanderas[] = {
        &TModosCarta::ModoRevSolar,        &TModosCarta::ModoRetornoVenus,
        &TModosCarta::ModoRetornoMercurio, &TModosCarta::ModoRetornoLunar,
        &TModosCarta::ModoLunacion,        &TModosCarta::ModoRetornoJupiter,
        &TModosCarta::ModoRetornoSaturno,  &TModosCarta::ModoRetornoMarte,
        &TModosCarta::ModoRetornoNodo};

    // Every flag off but the given one.
    void Activar(TBandera propia) {
        for (TBandera b : kBanderas) this->*b = false;
        this->*propia = true;
    }
    bool Alguno() const {
        for (TBandera b : kBanderas)
            if (this->*b) return true;
        return false;
    }
    // The report subtitle of the first mode set, empty with none.
    std::string Titulo() const {
        if (ModoRevSolar) return "Revolucion Solar Geometrica";
        if (ModoRetornoVenus) return "Retorno de Venus Geometrico";
        if (ModoRetornoMercurio) return "Retorno de Mercurio Geometrico";
        if (ModoRetornoLunar) return "Retorno Lunar Geometrico";
        if (ModoRetornoJupiter) return "Retorno de Jupiter Geometrico";
        if (ModoRetornoSaturno) return "Retorno de Saturno Geometrico";
        if (ModoRetornoMarte) return "Retorno de Marte Geometrico";
        if (ModoRetornoNodo) return "Retorno del Nodo Geometrico";
        if (ModoLunacion) return TituloLunacion;
        return {};
    }
};
