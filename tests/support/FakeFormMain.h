#pragma once
// A main window stand-in: every accessor answers from public fields.
#include "FormMainServicios.h"

class TFakeFormMain : public TFormMainServicios {
public:
    bool CartaActiva = false;
    TCalculoCarta Carta;
    TCarta PersonaActiva;
    TTablasOrbes Orbes;
    TMomentoYLugar MomentoYLugar;
    std::string NombreCompleto;
    std::string Lugar, Pais;
    Int32 LugarIdConocido = 0;
    double MomentoSuceso = 0;
    double ZonaPanel = 0;
    bool FechaValida = false;
    TFechaPanel Fecha;
    bool HoraValida = false;
    THoraPanel Hora;
    bool LugarIdentificado = false;
    int LlamadasActualizar = 0;
    bool FechaSuceso = false;
    bool NatalAscensional = false;
    TEfemeridesControles Efemerides;
    std::string PaisPanel, LugarPanel;

    bool HayCartaActiva() const override { return CartaActiva; }
    void GetCartaActiva(TCalculoCarta& c) const override { c = Carta; }
    // The calculator's outer chart, as the tests set it.
    void GetCartaExterna(CalcAstrol::TCartaExternaFija& e) const override {
        e = CalcAstrol::CartaExternaActual();
    }
    void GetPersonaActiva(TCarta& c) const override { c = PersonaActiva; }
    void GetTolerancias(TTablasOrbes& o) const override { o = Orbes; }
    void GetMomentoYLugar(TMomentoYLugar& ml) const override { ml = MomentoYLugar; }
    void GetNombreCompleto(std::string& n) const override { n = CartaActiva ? NombreCompleto : ""; }
    void GetPaisYLugar(Int32 id, std::string& l, std::string& p) const override {
        if (id > 0 && id == LugarIdConocido) {
            l = Lugar;
            p = Pais;
        } else {
            l.clear();
            p.clear();
        }
    }
    double GetMomentoSuceso() const override { return MomentoSuceso; }
    double GetZonaHorariaPanel() const override { return ZonaPanel; }
    bool GetFechaPanelYMD(TFechaPanel& f) const override {
        f = FechaValida ? Fecha : TFechaPanel{};
        return FechaValida;
    }
    bool GetHoraPanelHMS(THoraPanel& h) const override {
        h = HoraValida ? Hora : THoraPanel{};
        return HoraValida;
    }
    bool LugarPanelIdentificado() const override { return LugarIdentificado; }
    void ActualizarSucesoDesdePanel() override { ++LlamadasActualizar; }
    bool FechaSucesoMarcada() const override { return FechaSuceso; }
    bool NatalAscensionalMarcada() const override { return NatalAscensional; }
    void GetEfemeridesControles(TEfemeridesControles& c) const override { c = Efemerides; }
    void GetPaisYLugarPanel(std::string& pais, std::string& lugar) const override {
        pais = PaisPanel;
        lugar = LugarPanel;
    }
};
