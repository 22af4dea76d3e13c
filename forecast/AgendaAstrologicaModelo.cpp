/*
 * Turns the agenda's mode, relation, focus, range and orb into the arguments of one sweep, and
 * builds the captions and messages around it. The functions keep no state between calls. Control
 * runs from MarcadoDeFoco, whose marks FiltroMarcado merges into the host's filter, to
 * PrepararBarrido, which settles the window, moving points, targets and orb, and then to
 * BarrerAgenda, which expects a sweep that was prepared without a message. The checks answer with
 * text for the user, and an empty string lets the calculation go on. Bodies, cusps and foci count
 * from 1 to 12, while the filter record and the name tables start at 0.
 */
#include "AgendaAstrologicaModelo.h"

#include <cmath>
#include <cstdio>

#include "AgendaFiltro.h"
#include "AgendaOrbes.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "TextUtil.h"

namespace AgendaAstrologicaModelo {

// Indexed by focus minus 1: focus 1 is "Sol" and focus 12 is "RF".
const char* const NombresFoco[12] = {"Sol",     "Luna",    "Mercurio", "Venus",
                                     "Marte",   "Jupiter", "Saturno",  "Urano",
                                     "Neptuno", "Pluto",   "Nodo",     "RF"};
// Entries follow the values of TModo, so a new mode needs its name at the same position.
const char* const NombresModo[6] = {"Transito Ecliptico",         "Transito Ascensional",
                                    "Direccion Primaria Directa", "Direccion Primaria Conversa",
                                    "Direccion Secundaria",       "Arco Solar"};
// Entries follow the button numbers FinDeRango switches on; "1 mes", number 2, is its default
// branch.
const char* const NombresRango[8] = {"1 dia",   "1 semana", "1 mes",   "6 meses",
                                     "1 año", "2 años",  "5 años", "10 años"};
const char* const CabecerasColumnas[8] = {"",
                                          "Inicio [Fecha-Hora HL]",
                                          "Posicion Inicio",
                                          "Partil [Fecha/Hora]",
                                          "Posicion Partil",
                                          "Fin  [Fecha-Hora HL]",
                                          "Posicion Final",
                                          "Duracion Transito"};
// Entries follow TOrbe, which is not sorted by size: the 2° button comes last. SegundosOrbe and
// the cases of ValorOrbe must keep to the same numbering.
const char* const NombresBotonOrbe[NumOrbes] = {"rbOrbe0300", "rbOrbe0800", "rbOrbe1000",
                                                "rbOrbe30",   "rbOrbe5908", "rbOrbe60",
                                                "rbOrbe0200"};

namespace {

// Orb sizes in seconds of arc, the integer twin of ValorOrbe: 3548 is 59 * 60 + 8, or 59'08". A
// size changed in one place must change in the other, or a button's text and its orb disagree.
constexpr int SegundosOrbe[NumOrbes] = {180, 480, 600, 1800, 3548, 3600, 7200};

std::string Dos(int n) {
    char b[16];
    std::snprintf(b, sizeof b, "%.2d", n);
    return b;
}

std::string DiaTexto(double dia) { return DateTimeRtl::FormatDateTime("dd/mm/yyyy", dia); }

// Any relation other than the two with cusps reads as planet to planet.
std::string Sufijo(int relacion) {
    return relacion == rPlaCasa ? " P-C" : (relacion == rCasaPla ? " C-P" : " P-P");
}

// The filter holds bytes, and any nonzero value counts as ticked. Being a plain function, it also
// serves as the predicate of std::none_of.
bool Encendido(Byte b) { return b != 0; }

}  // namespace

std::string CodigoDP(int m) { return m == mDPConversa ? "DPC" : "DPD"; }

// Orb in degrees. An unknown button, -1 included, gives half a degree, the same fallback as
// OrbeDeGrupo.
Extended ValorOrbe(int boton) {
    switch (boton) {
        case o0300: return 0.05L;
        case o0800: return 2.0L / 15;
        case o1000: return 1.0L / 6;
        case o30: return 0.5L;
        case o5908: return 59.0L / 60 + 8.0L / 3600;
        case o60: return 1.0L;
        case o0200: return 2.0L;
        default: return 0.5L;
    }
}

// Splits whole seconds, so no rounding can show 60 in a field: 3548 gives 0 degrees, 59 minutes
// and 8 seconds, shown as 00° 59' 08". The button indexes the table unchecked and must be 0 to
// NumOrbes - 1.
std::string TextoOrbe(int boton) {
    const int s = SegundosOrbe[boton];
    return Dos(s / 3600) + "° " + Dos(s / 60 % 60) + "' " + Dos(s % 60) + "\"";
}

Extended OrbeDeGrupo(const TEstadoOrbes& e) {
    for (int b : {o0300, o0200, o60, o5908, o30, o1000, o0800})
        if (e.Seleccion == b) return ValorOrbe(b);
    return 0.5L;
}

// Sets which orb buttons a mode offers and moves the selection when the mode does not offer it.
// With elegirOrbe every button opens and the current selection stays, even when it is -1.
void AjustarOrbes(int modo, bool elegirOrbe, int foco, TEstadoOrbes& e) {
    if (elegirOrbe) {
        e.Habilitado.fill(true);
        return;
    }
    auto solo = [&](std::initializer_list<int> habilitados) {
        e.Habilitado.fill(false);
        for (int b : habilitados) e.Habilitado[b] = true;
    };
    // The test for -1 comes first because the selection is used as an index.
    auto seleccionValida = [&] { return e.Seleccion >= 0 && e.Habilitado[e.Seleccion]; };
    if (EsAscensional(modo)) {
        solo({o60});
        e.Seleccion = o60;
    } else if (EsDP(modo)) {
        // A selection of 3' or 59'08" survives the change to primary directions; anything else
        // becomes 59'08".
        solo({o0300, o5908});
        if (!seleccionValida()) e.Seleccion = o5908;
    } else if (EsSecundaria(modo) || EsArcoSolar(modo)) {
        solo({o0300, o0800, o30, o60});
        if (!seleccionValida()) e.Seleccion = o60;
        // For secondary directions and solar arc the focus decides the button, overriding an
        // earlier choice of 8', 30' or 60'. Only 3' is left alone, since it asks for the narrow
        // orbs that PrepararBarrido passes on as OrbesEstrechos.
        if (e.Seleccion != o0300 && foco >= 1 && foco <= 12) {
            const Extended orbe = AgendaOrbes::OrbePorPlaneta(foco, false);
            // Compared with a tolerance because 2/15 has no exact binary value. An orb that is
            // neither 1° nor 8' selects the 30' button.
            auto igual = [&](Extended x) { return std::fabs(orbe - x) < 1e-9L; };
            e.Seleccion = igual(1) ? o60 : (igual(2.0L / 15) ? o0800 : o30);
        }
    } else if (modo == mTransitoEcliptico) {
        solo({o30});
        e.Seleccion = o30;
    } else {
        e.Habilitado.fill(true);
    }
}

// The three titles are in the order of TRelacion, which CabeceraMovil relies on when it indexes
// them.
std::array<std::string, 3> TitulosRelacion(int modo) {
    std::string c = "Transito";
    if (EsArcoSolar(modo))
        c = "AS";
    else if (EsSecundaria(modo))
        c = "DS";
    else if (EsDP(modo))
        c = CodigoDP(modo);
    return {"Planeta [" + c + "] - Planeta [Foco]", "Planeta [" + c + "] - Casa [Foco]",
            "Casa [" + c + "] - Planeta [Foco]"};
}

// Heading for the moving point. Transits between planets get just "Transito"; for directional
// modes a relation outside 0 to 2 is clamped, so it cannot index past the titles.
std::string CabeceraMovil(int modo, int relacion) {
    if (EsTransito(modo)) {
        const std::string c = EsAscensional(modo) ? "TA" : "TE";
        if (relacion == rPlaCasa) return "Planeta [" + c + "] - Casa [Foco]";
        if (relacion == rCasaPla) return "Casa [" + c + "] - Planeta [Foco]";
        return "Transito";
    }
    return TitulosRelacion(modo)[std::clamp(relacion, 0, 2)];
}

std::string TituloCalculo(int modo, int relacion) {
    if (EsDP(modo)) return std::string(modo == mDPConversa ? "DP conversas" : "DP directas") + Sufijo(relacion);
    if (EsSecundaria(modo)) return "Direccion secundaria" + Sufijo(relacion);
    if (EsArcoSolar(modo)) return "Arco solar" + Sufijo(relacion);
    return EsAscensional(modo) ? "Transitos ascensionales" : "Transitos eclipticos";
}

// Both primary directions share "DP", so for the same person the direct and converse agendas
// propose the same file name.
std::string NombreArchivo(const std::string& persona, int modo) {
    const std::string p = TextUtil::Trim(persona);
    if (p.empty()) return "";
    const char* s = EsAscensional(modo) ? "TA"
                    : EsArcoSolar(modo)  ? "AS"
                    : EsSecundaria(modo) ? "DS"
                    : EsDP(modo)         ? "DP"
                                         : "TE";
    return p + " - Agenda " + s + ".rtf";
}

std::string TituloVentana(const std::string& persona) {
    const std::string p = TextUtil::Trim(persona);
    return p.empty() ? "Agenda Astrologica" : "Agenda Astrologica - " + p;
}

// Dates are day numbers, so days are added directly while months and years go through IncMonth, as
// their length varies. Button 2 and -1 both take the default of one month.
double FinDeRango(double desde, int boton) {
    switch (boton) {
        case 0: return desde + 1;
        case 1: return desde + 7;
        case 3: return DateTimeRtl::IncMonth(desde, 6);
        case 4: return DateTimeRtl::IncMonth(desde, 12);
        case 5: return DateTimeRtl::IncMonth(desde, 24);
        case 6: return DateTimeRtl::IncMonth(desde, 60);
        case 7: return DateTimeRtl::IncMonth(desde, 120);
        default: return DateTimeRtl::IncMonth(desde, 1);
    }
}

// Fills only the side the relation needs, bodies for planet to planet and cusps otherwise; the
// other side stays unticked and disabled. After FiltroMarcado, a directional planet to cusp run
// therefore moves the focus alone.
TMarcado MarcadoDeFoco(const TCartaData& natal, const TTablasOrbes& orbes, int modo,
                       int relacion, int foco) {
    TMarcado r;
    const bool cuerpos = relacion == rPlaPla;
    const bool asc = EsTransito(modo) && EsAscensional(modo);
    const auto marco = asc ? AgendaFiltro::TMarco::Ascensional : AgendaFiltro::TMarco::Zodiacal;
    if (cuerpos) {
        const auto set = AgendaFiltro::RelatedMask(natal, foco, orbes, marco);
        // Bit i of the mask stands for body i, so bit 0 is not read.
        for (int i = 1; i <= 12; ++i) r.Planetas[i] = (set >> i) & 1;
        r.PlanetasHabilitados = true;
    } else {
        const auto set = AgendaFiltro::RelatedHouseMask(natal, foco, orbes, marco);
        for (int i = 1; i <= 12; ++i) r.Casas[i] = (set >> i) & 1;
        r.CasasHabilitadas = true;
    }
    // Vectors lie 15° apart, so 0 and 12 are conjunction and opposition, the two angles an
    // ascensional sweep tests.
    for (int a = 0; a <= 12; ++a) {
        const bool on = !EsAscensional(modo) || a == 0 || a == 12;
        r.Vectores[a] = on;
        r.VectoresHabilitados[a] = on;
    }
    return r;
}

// Day and time are added as parts of one day number. The fallback divides the zone by 24 because
// it is in hours: a zone of -3 takes 0.125 of a day off universal time.
double NacimientoLocal(const TCartaData& natal) {
    const double local = natal.FechaLocal + natal.HoraLocal;
    if (local > 2.0) return local;
    return natal.FechaHoraUT + natal.Zona / 24;
}

// Both bounds are written even when a message comes back. The start is held at the beginning of
// the birth day, so it can lie after Desde when Desde precedes the birth.
std::string VentanaAmpliada(const TCartaData& natal, double desde, double hasta, double& inicio,
                            double& fin) {
    const double nacimiento = natal.FechaHoraTT > 2.0 ? natal.FechaHoraTT : natal.FechaHoraUT;
    inicio = std::max(desde - 800, std::floor(nacimiento));
    fin = hasta + 800;
    // If even Hasta plus 800 days falls before the birth day, the window becomes a sliver at that
    // day instead of running backwards.
    if (fin < inicio) fin = inicio + 1e-6;
    // Counts calendar days with both ends included. Where the birth does not cut the start, whole
    // dates N days apart give N + 1601, so 10399 days is the longest range accepted.
    const double dias = std::floor(fin) - std::floor(inicio) + 1;
    if (dias > 12000)
        return "El barrido DP ampliado supera 12000 dias (~32 años).\r\nAcorte Desde/Hasta.";
    return "";
}

// Compares whole days, so a Desde at midnight of the birth day raises no question although the
// birth came later that day.
std::string PreguntaAntesDeNacer(const TCartaData& natal, int modo, int relacion, double desde) {
    const double dia = std::floor(NacimientoLocal(natal));
    if (!(std::floor(desde) < dia)) return "";
    return "La fecha Desde (" + DiaTexto(std::floor(desde)) + ") es anterior al nacimiento (" +
           DiaTexto(dia) + ").\r\n\r\nEn " + TituloCalculo(modo, relacion) +
           " el barrido no puede ir antes del nacimiento;\r\nel informe en ese rango "
           "probablemente no mostrara eventos.\r\n\r\nDesea continuar igualmente?";
}

bool PideLugar(int modo, int relacion) {
    if (!EsTransito(modo)) return false;
    return relacion == rCasaPla || EsAscensional(modo);
}

// Clears both lists, then fills them by mode and relation. They may be partly filled when a
// message is returned, so use them only after an empty answer.
std::string MovilesYBlancos(const TEntradaCalculo& e, std::vector<Int32>& moviles,
                            AgendaBarrido::TArrBlancos& blancos) {
    moviles.clear();
    blancos.clear();
    const TCartaData& n = e.Natal;
    const int foco = e.Foco;
    // Bodies are read at 1 to 12, hence at least 13 entries.
    if (n.Planetas.size() < 13 || foco < 1 || foco > 12) return "Elija un planeta foco.";
    auto blancoFoco = [&](bool asc) {
        AgendaBarrido::TBlancoAgenda b;
        b.Indice = foco;
        b.Longitud = asc ? n.Planetas[foco].PosicionAscensional : n.Planetas[foco].Longitud;
        // The name is set only here because the sweep copies a target's name into its events in
        // ascensional mode alone.
        if (asc) b.Nombre = NombresFoco[foco - 1];
        return b;
    };
    auto blancoCasa = [&](int i, const InfoCasas& c) {
        AgendaBarrido::TBlancoAgenda b;
        b.Indice = i;
        b.EsCasa = true;
        b.Longitud = c[i].Longitud;
        return b;
    };
    const bool casas13 = n.Casas.size() >= 13;
    if (EsDireccional(e.Modo)) {
        // Without a vector the sweep would return at once with no events, so the user is told why
        // instead.
        if (std::none_of(e.Filtro.VectoresAngulo.begin(), e.Filtro.VectoresAngulo.end(), Encendido))
            return "Marque al menos un angulo en Vectores (CBTA).";
        const std::string que = EsArcoSolar(e.Modo) ? "de arco solar"
                                : EsSecundaria(e.Modo) ? "secundaria"
                                                       : "dirigida";
        const std::string quePl = EsArcoSolar(e.Modo) ? "de arco solar"
                                  : EsSecundaria(e.Modo) ? "secundario"
                                                         : "dirigido";
        if (e.Relacion == rCasaPla) {
            for (int i = 1; i <= 12; ++i)
                if (Encendido(e.Filtro.Casas[i - 1])) moviles.push_back(i);
            if (moviles.empty())
                return "Marque al menos una cuspide " + que +
                       " (CBC) relacionada con el planeta foco.";
            blancos.push_back(blancoFoco(false));
            return "";
        }
        // The focus itself always moves here, ticked or not; transits between planets take only
        // ticked bodies.
        for (int i = 1; i <= 12; ++i)
            if (i == foco || Encendido(e.Filtro.Planetas[i - 1])) moviles.push_back(i);
        if (moviles.empty())
            return "Marque al menos un planeta " + quePl + " (CBP) o use el planeta foco.";
        if (e.Relacion == rPlaPla) {
            blancos.push_back(blancoFoco(false));
            return "";
        }
        if (!casas13) return "No hay casas natales (CasEcl). Recalcule la carta natal.";
        for (int i = 1; i <= 12; ++i)
            if (Encendido(e.Filtro.Casas[i - 1])) blancos.push_back(blancoCasa(i, n.Casas));
        if (blancos.empty()) return "Marque al menos una cuspide (CBC) relacionada con el planeta foco.";
        return "";
    }

    const bool asc = EsAscensional(e.Modo);
    // The ticks only decide whether the run starts: an ascensional sweep tests both 0° and 180°.
    if (asc && !Encendido(e.Filtro.VectoresAngulo[0]) && !Encendido(e.Filtro.VectoresAngulo[12]))
        return "TA: marque Conjuncion (0°) u Oposicion (180°) en Vectores (CBTA).";
    const bool casasAsc13 = n.CasasAR.size() >= 13;
    const char* sinCasasAsc =
        "No hay casas natales ascensionales (CasAsc). Recalcule la carta natal.";
    if (e.Relacion == rCasaPla) {
        if (asc) {
            if (!casasAsc13) return sinCasasAsc;
            // A ticked cusp also has to be related to the focus in the natal chart, otherwise it
            // is left out without notice.
            for (int i = 1; i <= 12; ++i)
                if (Encendido(e.Filtro.Casas[i - 1]) &&
                    AgendaFiltro::IsRelatedAny(n, foco, i, e.Orbes))
                    moviles.push_back(i);
            if (moviles.empty())
                return "TA Casa-Planeta: ninguna cuspide CBC cumple vector natal ascensional, "
                       "regencia Rig u ocupacion del planeta foco en la casa.";
        } else {
            for (int i = 1; i <= 12; ++i)
                if (Encendido(e.Filtro.Casas[i - 1])) moviles.push_back(i);
            if (moviles.empty()) return "No hay cuspides habilitadas en transito.";
        }
        // The ecliptic longitude serves ascensional cusps too: while preparing, the sweep replaces
        // it with the focus's right ascension, or keeps the longitude for cusps related only
        // indirectly.
        blancos.push_back(blancoFoco(false));
        return "";
    }
    if (e.Relacion == rPlaCasa) {
        moviles.push_back(foco);
        if (asc) {
            if (!casasAsc13) return sinCasasAsc;
            for (int i = 1; i <= 12; ++i) {
                if (!Encendido(e.Filtro.Casas[i - 1]) ||
                    !AgendaFiltro::IsRelatedAny(n, foco, i, e.Orbes))
                    continue;
                // A cusp related only indirectly is taken from the ecliptic houses, any other from
                // the ascensional ones. Ecliptico must follow the same choice, because it tells
                // the sweep whether to compare the body's longitude or its right ascension with
                // the cusp.
                const bool ecl = AgendaFiltro::IsRelatedIndirectOnly(n, foco, i, e.Orbes);
                AgendaBarrido::TBlancoAgenda b = blancoCasa(i, ecl ? n.Casas : n.CasasAR);
                b.Ecliptico = ecl;
                blancos.push_back(b);
            }
            if (blancos.empty())
                return "TA Planeta-Casa: ninguna casa CBC cumple vector natal ascensional, "
                       "regencia Rig, u ocupacion del planeta foco en la casa.";
        } else {
            // With too few natal cusps the list stays empty and the message below answers for that
            // case as well.
            if (casas13)
                for (int i = 1; i <= 12; ++i)
                    if (Encendido(e.Filtro.Casas[i - 1])) blancos.push_back(blancoCasa(i, n.Casas));
            if (blancos.empty()) return "No hay cuspides habilitadas para el blanco.";
        }
        return "";
    }
    for (int i = 1; i <= 12; ++i)
        if (Encendido(e.Filtro.Planetas[i - 1])) moviles.push_back(i);
    if (moviles.empty()) return "No hay planetas en transito habilitados.";
    // The target's measure must match the one the sweep reads for the moving body: ascensional
    // position in ascensional mode, longitude otherwise.
    blancos.push_back(blancoFoco(asc));
    return "";
}

// The marks count bodies and cusps from 1 and the filter from 0, hence the shift; vectors start at
// 0 in both.
TFiltroAgenda FiltroMarcado(const TFiltroAgenda& host, const TMarcado& m) {
    TFiltroAgenda f = host;
    for (int i = 1; i <= 12; ++i) {
        f.Planetas[i - 1] = m.Planetas[i];
        f.Casas[i - 1] = m.Casas[i];
    }
    for (int a = 0; a <= 12; ++a) f.VectoresAngulo[a] = m.Vectores[a];
    return f;
}

// Resets b first, so nothing of an earlier calculation remains. On a message b is only partly
// filled and must not be swept.
std::string PrepararBarrido(const TEntradaCalculo& e, double desde, double hasta,
                            const TEstadoOrbes& orbes, double latitud, double longitud,
                            TBarridoAgenda& b) {
    b = TBarridoAgenda{};
    b.Desde = desde;
    b.Hasta = hasta;
    b.Direccional = EsDireccional(e.Modo);
    AgendaBarrido::TParametros& p = b.Parametros;
    p.Desde = desde;
    p.Hasta = hasta;
    if (b.Direccional) {
        // Overwrites the sweep's own bounds with the widened window, while b keeps the range asked
        // for, which BarrerAgenda needs for its final cut.
        const std::string ancho = VentanaAmpliada(e.Natal, desde, hasta, p.Desde, p.Hasta);
        if (!ancho.empty()) return ancho;
        // The widened window finds the intervals open at Desde; only those
        // the range keeps are refined.
        p.RangoDesde = desde;
        p.RangoHasta = hasta;
        b.NacimientoLocal = NacimientoLocal(e.Natal);
        b.Zona = e.Natal.Zona;
    } else {
        b.Latitud = latitud;
        b.Longitud = longitud;
    }
    const std::string error = MovilesYBlancos(e, p.Moviles, p.Blancos);
    if (!error.empty()) return error;
    p.Filtro = e.Filtro;
    // Counts for transits and primary directions. Secondary and solar arc sweeps take their orbs
    // from the moving planet, or from the ruler of a moving cusp's sign, and OrbesEstrechos is
    // what carries the 3' choice to them.
    p.Orbe = OrbeDeGrupo(orbes);
    p.MovilEsCasa = e.Relacion == rCasaPla;
    p.Ascensional = EsAscensional(e.Modo);
    p.Tipo = TipoBarrido(e.Modo);
    p.OrbesEstrechos = b.Direccional && orbes.Seleccion == o0300;
    return "";
}

// Must get the same e that prepared b, since the chart and orb tables come from e and the rest
// from b.
AgendaBarrido::TResultadoBarrido BarrerAgenda(const TEntradaCalculo& e, const TBarridoAgenda& b,
                                              AgendaBarrido::TArrEventos& eventos) {
    const AgendaBarrido::TParametros& p = b.Parametros;
    AgendaBarrido::TFuenteCarta fuente(e.Natal, e.Orbes, p.Tipo, p.MovilEsCasa, p.Ascensional,
                                       b.Latitud, b.Longitud, b.NacimientoLocal, b.Zona);
    const AgendaBarrido::TResultadoBarrido r = AgendaBarrido::BarrerCon(fuente, e.Natal, p, eventos);
    // The sweep drops intervals outside the range with a day to spare, before their ends are
    // exact; this cut uses the refined ends. An event that overlaps the range is kept whole, so it
    // may begin before Desde or end after Hasta.
    if (b.Direccional) AgendaBarrido::FiltrarRango(eventos, b.Desde, b.Hasta);
    return r;
}

std::string TextoResultado(std::size_t eventos, double segundos, bool incompleto) {
    return "Eventos: " + std::to_string(eventos) + "   Busqueda: " +
           NumText::FormatScreen(segundos, 2) + " s" + (incompleto ? " (incompleto)" : "");
}

std::string TextoResumen(int modo, int relacion, std::size_t eventos, double segundos) {
    const std::string t = NumText::FormatScreen(segundos, 2);
    const std::string c = std::to_string(eventos);
    const std::string cuerpo =
        EsDireccional(modo) ? "Vectores encontrados: " + c + "\r\nDuración de búsqueda: " + t + " s"
                            : "Tránsitos encontrados: " + c + "\r\nDuración de búsqueda: " + t + " s";
    return TituloCalculo(modo, relacion) + "\r\n" + cuerpo;
}

// The step count is written into the text, not read from LimitePasos, so a change of that limit
// has to be made here too.
std::string TextoLimite(const std::string& fecha) {
    return "El barrido alcanzo el limite de 500000 pasos el " + fecha +
           ".\r\nNo se buscaron eventos posteriores; acorte el rango Desde/Hasta.";
}

// An invalid longitude shows as "-". Only the degree within the sign is written; the sign number
// is computed but left out of the text.
std::string TextoPosicion(Extended longitud) {
    if (!ComunData::EsNumeroValido(longitud)) return "-";
    Integer signo = 0;
    Extended grado = 0;
    ComunData::SignoYGrado(longitud, signo, grado);
    return ComunData::FormatearGradoEnSigno(grado);
}

}  // namespace AgendaAstrologicaModelo
