#pragma once
// What the engine and the views read from the main window: the vector filter
// record and the accessors, behind an interface so that callers can be tested
// without the window.
#include <array>
#include <cstddef>
#include <string>

#include "CartasCarta.h"
#include "ComunData.h"

// The vector filter of the main window's filter panel: 41 one-byte switches,
// any byte other than 0 is on.
struct TFiltroAgenda {
    std::array<Byte, 12> Planetas{};        // bodies 1..12
    std::array<Byte, 12> Casas{};           // cusps 1..12
    std::array<Byte, 13> VectoresAngulo{};  // vectors 0..12
    Byte ModoPlanetaPlaneta = 0;            // body-body vectors shown
    Byte ModoPlanetaCasa = 0;               // body-cusp shown when the body is on
    Byte ModoCasaPlaneta = 0;               // body-cusp shown whatever the body
    Byte ModoCasaCasa = 0;                  // cusp-cusp vectors shown
};
static_assert(sizeof(TFiltroAgenda) == 41, "41 one-byte switches");
static_assert(offsetof(TFiltroAgenda, VectoresAngulo) == 24);
static_assert(offsetof(TFiltroAgenda, ModoCasaCasa) == 40);

// Moment and place for the event computations.
struct TMomentoYLugar {
    double Momento = 0;  // universal time
    double Latitud = 0;  // north positive
    double ModoDeltaT = 0;
    double LongitudEste = 0;  // east positive
};

struct TFechaPanel {
    Word Anio = 0, Mes = 0, Dia = 0;
};

struct THoraPanel {
    Int32 Hora = 0, Minuto = 0, Segundo = 0, Milisegundo = 0;
};

// The ephemeris page's controls as the monthly report reads them.
struct TEfemeridesControles {
    Int32 MesIndice = -1;   // cmbEfemMes item index, 0 = January
    std::string AnioTexto;  // edtEfemAnio
    Int32 ModoIndice = 0;   // cmbEfemMagnitud item index
};

// The main window's read operations. The window implements it; tests use a fake.
class TFormMainServicios {
public:
    virtual ~TFormMainServicios() = default;

    virtual bool HayCartaActiva() const = 0;
    virtual void GetCartaActiva(TCalculoCarta& carta) const = 0;
    // A copy of the active chart-list entry.
    virtual void GetPersonaActiva(TCarta& carta) const = 0;
    virtual void GetTolerancias(TTablasOrbes& orbes) const = 0;
    virtual void GetMomentoYLugar(TMomentoYLugar& ml) const = 0;
    virtual void GetNombreCompleto(std::string& nombre) const = 0;
    virtual void GetPaisYLugar(Int32 lugarId, std::string& lugar, std::string& pais) const = 0;
    virtual double GetMomentoSuceso() const = 0;
    virtual double GetZonaHorariaPanel() const = 0;
    virtual bool GetFechaPanelYMD(TFechaPanel& fecha) const = 0;
    virtual bool GetHoraPanelHMS(THoraPanel& hora) const = 0;
    virtual bool LugarPanelIdentificado() const = 0;
    virtual void ActualizarSucesoDesdePanel() = 0;

    // Page controls the printed reports read.
    virtual bool FechaSucesoMarcada() const = 0;       // rbFechaEve checked
    virtual bool NatalAscensionalMarcada() const = 0;  // rbResumenNatalAsc checked
    virtual void GetEfemeridesControles(TEfemeridesControles& c) const = 0;
    // The event panel's country and place box texts, trimmed (cbPais, cbLugar).
    virtual void GetPaisYLugarPanel(std::string& pais, std::string& lugar) const = 0;
};
