#pragma once
// A main window stand-in: every read answers from public fields.
#include "FormMainServicios.h"

class TFakeFormMain : public TFormMainServicios {
public:
    bool CartaActiva = false;
    TCalculoCarta Carta;  // Radix the natal chart, Transito the outer ring
    TCarta PersonaActiva;
    // LeerPersona's answer, for PersonaId only.
    bool PersonaLegible = false;
    Int32 PersonaId = 1;
    TPersona Persona;
    TTablasOrbes Orbes;
    TMomentoYLugar MomentoYLugar;
    std::string NombreCompleto;
    std::string Lugar, Pais;
    Int32 LugarIdConocido = 0;
    double MomentoSuceso = 0;
    bool SucesoCalculado = false;
    double LatitudSuceso = 0, LongitudSuceso = 0;  // longitude east positive
    double MomentoPanel = 0;                       // 0: the panel's date is not valid
    double ZonaPanel = 0;
    double LatitudPanel = 0, LongitudPanel = 0;  // longitude west positive
    bool FechaValida = false;
    TFechaPanel Fecha;
    bool HoraValida = false;
    THoraPanel Hora;
    bool LugarIdentificado = false;
    std::string TextoLugar;
    std::string EstadoPanel;
    int LlamadasActualizar = 0;
    bool FechaSuceso = false;
    bool NatalAscensional = false;
    TEfemeridesControles Efemerides;
    std::string PaisPanel, LugarPanel;
    std::string ArchivoDatos;
    const TImageList* Glifos = nullptr;
    TFiltroAgenda Filtro;
    bool Sinergia = false;
    bool CartaDelDiaHL = false, Hora24 = false, PM = false;
    double MomentoInicio = 0;

    // Tests tell the subscribers of a change through Avisos.
    TAvisosSesion Avisos;
    TSuscripcionSesion Suscribir(TAvisoSesion aviso) const override {
        return Avisos.Suscribir(std::move(aviso));
    }
    bool HayCartaActiva() const override { return CartaActiva; }
    bool CartaNatalCompleta() const override { return Carta.Radix.Planetas.size() >= 13; }
    void GetCartaActiva(TCalculoCarta& c) const override { c = Carta; }
    TCartaData GetCartaNatal() const override { return Carta.Radix; }
    TCartaData GetCartaSecundaria() const override { return Carta.Transito; }
    // The calculator's outer chart, as the tests set it.
    void GetCartaExterna(CalcAstrol::TCartaExternaFija& e) const override {
        e = CalcAstrol::CartaExternaActual();
    }
    void GetPersonaActiva(TCarta& c) const override { c = PersonaActiva; }
    bool LeerPersona(Int32 id, TPersona& p) const override {
        p = PersonaLegible && id == PersonaId ? Persona : TPersona{};
        return PersonaLegible && id == PersonaId;
    }
    void GetNombreCompleto(std::string& n) const override { n = CartaActiva ? NombreCompleto : ""; }
    double GetMomentoNatalLocal() const override {
        return Carta.Radix.FechaLocal + Carta.Radix.HoraLocal;
    }
    bool ModoSinergiaActivo() const override { return Sinergia; }

    void GetMomentoYLugar(TMomentoYLugar& ml) const override { ml = MomentoYLugar; }
    double GetMomentoSuceso() const override { return MomentoSuceso; }
    void GetLugarSuceso(double& lat, double& lon) const override {
        lat = LatitudSuceso;
        lon = LongitudSuceso;
    }
    bool HaySucesoCalculado() const override { return SucesoCalculado; }

    bool GetFechaPanelSucesos(double& m) const override {
        m = MomentoPanel;
        return MomentoPanel != 0;
    }
    bool GetFechaPanelYMD(TFechaPanel& f) const override {
        f = FechaValida ? Fecha : TFechaPanel{};
        return FechaValida;
    }
    bool GetHoraPanelHMS(THoraPanel& h) const override {
        h = HoraValida ? Hora : THoraPanel{};
        return HoraValida;
    }
    double GetZonaHorariaPanel() const override { return ZonaPanel; }
    double GetLatitudPanel() const override { return LatitudPanel; }
    double GetLongitudPanel() const override { return LongitudPanel; }
    bool LugarPanelIdentificado() const override { return LugarIdentificado; }
    std::string GetTextoLugar() const override { return TextoLugar; }
    void GetPaisYLugar(Int32 id, std::string& l, std::string& p) const override {
        if (id > 0 && id == LugarIdConocido) {
            l = Lugar;
            p = Pais;
        } else {
            l.clear();
            p.clear();
        }
    }
    void GetPaisYLugarPanel(std::string& pais, std::string& lugar) const override {
        pais = PaisPanel;
        lugar = LugarPanel;
    }
    std::string GetEstadoPanelSucesos() const override { return EstadoPanel; }
    void ActualizarSucesoDesdePanel() override { ++LlamadasActualizar; }

    void GetTolerancias(TTablasOrbes& o) const override { o = Orbes; }
    void GetAjustesGenerales(bool& dia, bool& h24, bool& pm) const override {
        dia = CartaDelDiaHL;
        h24 = Hora24;
        pm = PM;
    }
    double GetMomentoInicio() const override { return MomentoInicio; }
    const std::string& GetArchivoDatos() const override { return ArchivoDatos; }
    const TImageList* GetImgGlifos() const override { return Glifos; }
    TFiltroAgenda LeerFiltroRueda() const override { return Filtro; }

    bool FechaSucesoMarcada() const override { return FechaSuceso; }
    bool NatalAscensionalMarcada() const override { return NatalAscensional; }
    void GetEfemeridesControles(TEfemeridesControles& c) const override { c = Efemerides; }
};
