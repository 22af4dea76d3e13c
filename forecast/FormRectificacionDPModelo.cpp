/*
 * Carries out the steps behind the rectification window on one session: events are entered,
 * analysed one at a time into candidates, marked candidates are copied to a consolidated list,
 * that list is grouped, and a group's mean correction gives a corrected ARMC. A separate sweep
 * scores instants of the day from the events found in the Marr catalogue. The session is edited in
 * place, while Analisis, Vista and Barrido belong to the model. Vista holds positions into
 * Analisis, so it must be rebuilt whenever Analisis is replaced. Some returned texts are notices
 * of success, so a non-empty one is not by itself a refusal.
 */
#include "FormRectificacionDPModelo.h"

#include <algorithm>
#include <cmath>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "MarrEventSignificators.h"
#include "NumText.h"
#include "RectificacionDP.h"
#include "TextUtil.h"
#include "Win1252.h"

namespace FormRectificacionDP {

using RectificacionDPSesion::TRectifDPEvento;

namespace {

// Position is the body index minus 1, so index 1 is "Sol" and 12 is "Fortuna". The filter's
// Planetas array uses the same numbering, so the order cannot change on its own.
constexpr std::array<const char*, 12> NombresCuerpos = {
    "Sol",     "Luna",  "Mercurio", "Venus",  "Marte", "Jupiter",
    "Saturno", "Urano", "Neptuno",  "Pluton", "Nodo",  "Fortuna"};

std::string F(long double v, int decimales) {
    return NumText::FormatScreen(static_cast<double>(v), decimales);
}
std::string I(long long v) { return std::to_string(v); }
std::string Fecha(double f) { return DateTimeRtl::FormatDateTime("dd/mm/yyyy", f); }
std::string FechaHora(double f) { return DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn:ss", f); }

// A number from the user: either separator, surrounding blanks ignored.
bool Numero(std::string_view texto, double& v) {
    return NumText::TryParseFloatAny(TextUtil::Trim(texto), v);
}

// Tests one end of a pair against the mask of its kind, where bit n stands for index n; a mask of
// 0 lets everything through. With casas = 20 (bits 2 and 4), C4 passes because 20 & 16 is not 0,
// and C3 fails because 20 & 8 is 0. The 0..30 range keeps the shift valid.
bool PasaMascara(bool esPlaneta, Int32 n, Int32 casas, Int32 planetas) {
    const Int32 m = esPlaneta ? planetas : casas;
    return m == 0 || (n >= 0 && n <= 30 && (m & (Int32{1} << n)) != 0);
}

// An index outside 1..12 has no slot in the list, so it passes instead of being filtered out; the
// same test keeps lista[n - 1] inside the array.
bool EnLista(const std::array<bool, 12>& lista, Int32 n) { return n < 1 || n > 12 || lista[n - 1]; }

}  // namespace

std::string TextoVisible(std::string_view bytes) {
    return Win1252::IsValidUtf8(bytes) ? std::string(bytes) : Win1252::ToUtf8(bytes);
}

std::string NombrePunto(bool esPlaneta, Int32 indice) {
    if (!esPlaneta) return "C" + I(indice);
    if (indice >= 1 && indice <= 12) return NombresCuerpos[indice - 1];
    return "P" + I(indice);
}

std::string GradosGMS(Extended grados) {
    Extended x = grados;
    if (!std::isfinite(x)) x = 0;
    x = std::fmod(x, 360.0L);
    // fmod keeps the sign of its first argument: -30 stays -30 and becomes 330 here, while 725.5
    // has already come down to 5.5.
    if (x < 0) x += 360;
    const ComunData::TGMS d = ComunData::DescomponerGMS(x);
    return I(d.Grados) + "°" + NumText::FormatInt(d.Minutos, 2) + "'" +
           NumText::FormatInt(d.Segundos, 2) + "\"";
}

std::string LineaCandidato(const TCandidatoDP& c) {
    return NombrePunto(c.SigEsPlaneta != 0, c.SigIndice) + " -> " +
           NombrePunto(c.PromEsPlaneta != 0, c.PromIndice) + "  " +
           DPPlanetaCasa::NombreAspecto(c.Aspecto) + " (" + (c.Conversa ? "C" : "D") + ")  dARMC " +
           F(c.DARMC, 1) + "'  hora " + FechaHora(c.FechaHora) + "  [ev " + I(c.EventoId) + "]";
}

std::string LineaGrupo(const TDPPCGrupo& g) {
    return "Grupo " + I(g.Id) + ": " + I(static_cast<long long>(g.Candidatos.size())) + " cand, " +
           I(g.EventosDistintos) + " eventos, disp " + F(g.Dispersion, 1) + "', hora " +
           DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn", g.FechaHoraMedia) + ", calidad " +
           I(g.Calidad);
}

// Each part is trimmed on its own, so "5 / 3 / 1980" reads as 5, 3 and 1980. Fewer than two
// slashes or a part that is not an integer is refused before the date is encoded.
bool LeerFecha(std::string_view texto, double& fecha) {
    const size_t a = texto.find('/');
    if (a == std::string_view::npos) return false;
    const size_t b = texto.find('/', a + 1);
    if (b == std::string_view::npos) return false;
    int32_t d, m, y;
    if (!NumText::TryParseInt32(TextUtil::Trim(texto.substr(0, a)), d) ||
        !NumText::TryParseInt32(TextUtil::Trim(texto.substr(a + 1, b - a - 1)), m) ||
        !NumText::TryParseInt32(TextUtil::Trim(texto.substr(b + 1)), y))
        return false;
    return DateTimeRtl::TryEncodeDate(y, m, d, fecha);
}

std::string TextoOrbe(Extended orbe) {
    return "Orbe " + F(orbe, 2) + " grados ARMC = " + F(4 * orbe, 1) +
           " minutos de tiempo civil.\r\nEquivalencias: 10 grados = " + F(40, 0) + " min (" +
           F(0.67, 1) + " h);  30 grados = " + F(120, 0) + " min (" + F(2, 1) +
           " h);  90 grados = " + F(360, 0) + " min (" + F(6, 1) + " h).";
}

std::string TextoHoraLista(double fechaHora) {
    return "La hora rectificada (" + FechaHora(fechaHora) +
           " GMT) esta lista. La aplicacion a la carta se cablea desde el menu principal.";
}

std::string TextoHoraCandidata(double fechaHora) {
    return "Hora candidata (" + FechaHora(fechaHora) +
           " GMT) lista. La aplicacion a la carta se cablea desde el menu principal.";
}

// ---- natal ---------------------------------------------------------------

std::string TRectificacionDPModelo::TextoNatal() const {
    const TCartaData& n = Sesion->Natal;
    return "Persona: " + TextoVisible(Sesion->Persona) +
           "\r\nARMC natal provisoria: " + GradosGMS(n.ARMC) + "  (" + F(n.ARMC, 4) +
           " grados)\r\nPlanetas calculados: " + I(static_cast<long long>(n.Planetas.size())) +
           "   Cuspides ascensionales: " + I(static_cast<long long>(n.CasasAR.size()));
}

void TRectificacionDPModelo::FijarClave(Int32 clave) {
    // A key outside 0..3 keeps the stored one, for instance the -1 a combo box reports with
    // nothing selected.
    if (clave >= 0 && clave <= 3) Sesion->Clave = static_cast<Byte>(clave);
}

void TRectificacionDPModelo::FijarFactor(std::string_view texto) {
    double v;
    if (Numero(texto, v)) Sesion->FactorPersonalizado = v;
}

// ---- events --------------------------------------------------------------

std::vector<Fila> TRectificacionDPModelo::FilasEventos() const {
    std::vector<Fila> filas;
    for (const TRectifDPEvento& e : Sesion->Eventos) {
        const auto d = RectificacionDP::CalcularARMCDirigido(Sesion->Natal, Sesion->Clave, e.Fecha,
                                                             Sesion->FactorPersonalizado);
        filas.push_back({Fecha(e.Fecha), TextoVisible(e.Nombre), I(d.Dias), F(d.Arco, 3),
                         GradosGMS(d.ARMCDirecta), GradosGMS(d.ARMCConversa)});
    }
    if (filas.empty()) filas.push_back(Fila(6));
    return filas;
}

std::vector<std::string> TRectificacionDPModelo::ItemsEventos() const {
    std::vector<std::string> items;
    for (const TRectifDPEvento& e : Sesion->Eventos)
        items.push_back("#" + I(e.Id) + " " + TextoVisible(e.Nombre) + " (" + Fecha(e.Fecha) + ")");
    return items;
}

// Adds an event or, while EditandoIndice is set, overwrites the one being edited. The date is read
// first, so a bad date returns with the edit still open.
std::string TRectificacionDPModelo::Agregar(std::string_view fechaTexto, std::string_view nombre) {
    double fecha;
    if (!LeerFecha(fechaTexto, fecha)) return "Fecha invalida. Use dd/mm/aaaa.";
    auto& ev = Sesion->Eventos;
    if (EditandoIndice < 0) {
        Int32 id = 0;
        // A new id is the highest one plus 1 (ids 1 and 4 give 5), not the count, so a gap left by
        // Quitar cannot lead to a duplicate.
        for (const TRectifDPEvento& e : ev) id = std::max(id, e.Id);
        ev.push_back({id + 1, std::string(nombre), fecha, 0, false});
        return {};
    }
    const Int32 i = EditandoIndice;
    EditandoIndice = -1;
    // Generar may have locked the event since Editar ran, so position and lock are tested again
    // before writing.
    if (i >= static_cast<Int32>(ev.size()) || ev[i].Bloqueado)
        return "El evento ya no se puede editar (bloqueado o eliminado).";
    ev[i].Nombre = std::string(nombre);
    ev[i].Fecha = fecha;
    return {};
}

std::string TRectificacionDPModelo::Editar(Int32 fila, std::string& fechaTexto,
                                           std::string& nombre) {
    const auto& ev = Sesion->Eventos;
    if (fila < 0 || fila >= static_cast<Int32>(ev.size()))
        return "Seleccione un evento de la grilla.";
    if (ev[fila].Bloqueado) return TextoEventoBloqueado;
    fechaTexto = Fecha(ev[fila].Fecha);
    nombre = TextoVisible(ev[fila].Nombre);
    EditandoIndice = fila;
    return {};
}

std::string TRectificacionDPModelo::Quitar(Int32 fila) {
    auto& ev = Sesion->Eventos;
    if (fila < 0 || fila >= static_cast<Int32>(ev.size())) return {};
    if (ev[fila].Bloqueado) return TextoEventoBloqueado;
    ev.erase(ev.begin() + fila);
    // Erasing at or before the edited position leaves EditandoIndice on the wrong event: while
    // editing 3, removing 1 moves the edited event to 2. The edit is dropped then; removing a
    // later event does not disturb it.
    if (EditandoIndice >= 0 && fila <= EditandoIndice) EditandoIndice = -1;
    return {};
}

void TRectificacionDPModelo::FijarOrbe(std::string_view texto) {
    double v;
    // A failed parse stores 1.0 instead of keeping the old value, unlike FijarFactor.
    Sesion->OrbeGlobal = Numero(texto, v) ? v : 1.0;
}

Extended TRectificacionDPModelo::OrbeDeEvento(const TRectifDPEvento& e,
                                              std::string_view orbeEdit) const {
    // An orb of 0 or less counts as not set. An event with 0 under a global orb of 2.5 gets 2.5;
    // the edit's text is read only when the global value is not positive either.
    if (e.Valor > 0) return e.Valor;
    if (Sesion->OrbeGlobal > 0) return Sesion->OrbeGlobal;
    double v;
    return Numero(orbeEdit, v) ? v : 1.0;
}

// ---- analysis ------------------------------------------------------------

std::string TRectificacionDPModelo::Generar(Int32 evento,
                                            const DPPlanetaCasa::TAspectosArray& aspectos,
                                            bool filtrarMarr, bool inclAVeces,
                                            std::string_view orbeMaxTexto,
                                            std::string_view orbeEdit) {
    // The checks that can refuse the run come before Analisis, Vista or the locks are touched, so
    // a refusal leaves the previous analysis on show.
    auto& ev = Sesion->Eventos;
    if (evento < 0 || evento >= static_cast<Int32>(ev.size())) return "Elija un evento.";
    if (aspectos.empty()) return TextoMarqueAspecto;
    const TRectifDPEvento e = ev[evento];
    const Extended orbe = OrbeDeEvento(e, orbeEdit);
    Int32 casas = 0, planetas = 0;
    if (filtrarMarr) {
        Int32 fila = 0;
        if (!MarrEventSignificators::MapearEvento(e.Nombre, fila))
            return "No se pudo mapear el evento al catalogo Marr.\r\nDesactive \"Filtrar Marr\" o "
                   "use un nombre del catalogo (p.ej. \"Nacimiento de hijo.\").";
        MarrEventSignificators::MascarasDeEvento(fila, inclAVeces, casas, planetas);
        // PasaMascara treats a mask of 0 as no limit, the opposite of what filtering asks for, so
        // an empty mask is refused here.
        if (casas == 0 || planetas == 0)
            return "Catalogo Marr sin casas/planetas para este evento.";
    }
    double orbeMax;
    if (!Numero(orbeMaxTexto, orbeMax)) orbeMax = -1;

    // The buffer is sized beforehand and cuenta reports how many entries were filled; the resize
    // below cuts the unused tail, which would otherwise pass as candidates.
    TCandidatoArray todos(DPPCandidato::CapacidadCandidatos);
    Int32 cuenta = 0;
    DPPCandidato::GenerarCandidatos(Sesion->Natal, aspectos, orbeMax, cuenta, todos, e.Id,
                                    DPPCandidato::TTiposPar{}, e.Fecha);
    todos.resize(static_cast<size_t>(cuenta));
    TCandidatoArray quedan;
    for (const TCandidatoDP& c : todos) {
        if (filtrarMarr && !(PasaMascara(c.SigEsPlaneta, c.SigIndice, casas, planetas) &&
                             PasaMascara(c.PromEsPlaneta, c.PromIndice, casas, planetas)))
            continue;
        // The orb is in degrees and DARMC in arc minutes, hence the 60: an orb of 1.5 keeps
        // differences up to 90 and drops 90.5. An orb of 0 or less, which only the edit's text can
        // give, switches this limit off.
        if (orbe > 0 && std::fabs(c.DARMC) > orbe * 60) continue;
        quedan.push_back(c);
    }
    Analisis = std::move(quedan);
    // Vista still holds positions into the old Analisis, so it is rebuilt straight after the swap.
    // Null means no filter, so one applied earlier no longer holds.
    LlenarVista(nullptr);
    // From here Editar and Quitar refuse the event, so its candidates keep matching the name and
    // date they were computed from. A run that found nothing locks it too.
    for (TRectifDPEvento& x : ev)
        if (x.Id == e.Id) x.Bloqueado = true;
    if (cuenta == 0)
        return "No se encontraron candidatos dentro del orbe. Amplie el orbe o los aspectos.";
    return {};
}

void TRectificacionDPModelo::LlenarVista(const TFiltroCandidatos* filtro) {
    Vista.clear();
    double orbeMax = 0;
    // A blank orb text means no orb limit, while a text that is not a number counts as 0 and keeps
    // only candidates whose OrbeMin is 0 or less.
    const bool conOrbe = filtro && !TextUtil::Trim(filtro->OrbeMax).empty();
    if (conOrbe && !Numero(filtro->OrbeMax, orbeMax)) orbeMax = 0;
    for (Int32 i = 0; i < static_cast<Int32>(Analisis.size()); ++i) {
        const TCandidatoDP& c = Analisis[i];
        if (filtro) {
            if (conOrbe && c.OrbeMin > orbeMax) continue;
            // The cusp and body lists each judge their own kind of point, so a pair C10 -> Luna
            // needs both Cuspides[9] and Planetas[1] set.
            if (!c.SigEsPlaneta && !EnLista(filtro->Cuspides, c.SigIndice)) continue;
            if (!c.PromEsPlaneta && !EnLista(filtro->Cuspides, c.PromIndice)) continue;
            // The bound is tested first because Aspectos has 13 entries. A code of 13 or more is
            // dropped, whereas an out-of-range cusp or body passes.
            if (c.Aspecto >= 13 || !filtro->Aspectos[c.Aspecto]) continue;
            if ((filtro->DirConv == 1 && c.Conversa) || (filtro->DirConv == 2 && !c.Conversa))
                continue;
            if (c.SigEsPlaneta && !EnLista(filtro->Planetas, c.SigIndice)) continue;
            if (c.PromEsPlaneta && !EnLista(filtro->Planetas, c.PromIndice)) continue;
        }
        Vista.push_back(i);
    }
    // Only the positions are sorted; Analisis stays in place. The smallest correction comes first
    // whatever its sign, so -3 precedes 5, and ties keep the order of generation.
    std::stable_sort(Vista.begin(), Vista.end(), [&](Int32 a, Int32 b) {
        return std::fabs(Analisis[a].DARMC) < std::fabs(Analisis[b].DARMC);
    });
}

std::vector<Fila> TRectificacionDPModelo::FilasCandidatos() const {
    std::vector<Fila> filas;
    for (Int32 i : Vista) {
        const TCandidatoDP& c = Analisis[i];
        filas.push_back({c.Marcado ? "[X]" : "[ ]", NombrePunto(c.SigEsPlaneta, c.SigIndice),
                         NombrePunto(c.PromEsPlaneta, c.PromIndice),
                         DPPlanetaCasa::NombreAspecto(c.Aspecto),
                         c.Conversa ? "Conversa" : "Directa", F(c.DARMC, 1) + "'",
                         FechaHora(c.FechaHora), I(c.EventoId)});
    }
    if (filas.empty()) filas.push_back(Fila(8));
    return filas;
}

bool TRectificacionDPModelo::AlternarMarcado(Int32 filaVista) {
    // Row 0 is the header. With an empty Vista the grid rows hold one blank line, and a click on
    // it is refused because 1 exceeds the size 0.
    if (filaVista < 1 || filaVista > static_cast<Int32>(Vista.size())) return false;
    TCandidatoDP& c = Analisis[Vista[filaVista - 1]];
    c.Marcado = !c.Marcado;
    return true;
}

std::string TRectificacionDPModelo::Volcar() {
    // Goes through Analisis and not Vista, so marked candidates hidden by the current filter are
    // copied too. Later changes to the consolidated copies do not reach the analysis.
    for (const TCandidatoDP& c : Analisis)
        if (c.Marcado) {
            Sesion->Candidatos.push_back(c);
            Sesion->Candidatos.back().Marcado = true;
        }
    return "Candidatos volcados al Consolidado.";
}

// ---- consolidated and groups ---------------------------------------------

std::vector<std::string> TRectificacionDPModelo::ItemsConsolidado() const {
    std::vector<std::string> items;
    for (const TCandidatoDP& c : Sesion->Candidatos) items.push_back(LineaCandidato(c));
    return items;
}

void TRectificacionDPModelo::CopiarMarcas(const std::vector<bool>& marcas) {
    auto& c = Sesion->Candidatos;
    for (size_t i = 0; i < c.size() && i < marcas.size(); ++i) c[i].Marcado = marcas[i];
}

void TRectificacionDPModelo::BorrarSeleccionadas(const std::vector<bool>& marcas) {
    auto& c = Sesion->Candidatos;
    // Runs from the last position down because each erase shifts the later elements: with marks at
    // 1 and 3, erasing 1 first would move the other candidate to 2 and break the pairing with
    // marcas.
    for (size_t i = std::min(c.size(), marcas.size()); i-- > 0;)
        if (marcas[i]) c.erase(c.begin() + static_cast<std::ptrdiff_t>(i));
}

std::string TRectificacionDPModelo::FuerzaBruta() {
    const auto& c = Sesion->Candidatos;
    if (c.empty()) return "No hay candidatos en el Consolidado.";
    // Gives room for one group per candidate, the case where no two fall together; cuenta then
    // tells how many were filled and the tail is cut.
    std::vector<TDPPCGrupo> grupos(c.size());
    Int32 cuenta = 0;
    DPPCandidato::AgruparCandidatos(c, grupos, cuenta, VentanaFuerzaBruta);
    grupos.resize(static_cast<size_t>(cuenta));
    // The earlier groups are replaced whole, so members disabled, removed or moved in them return
    // to what the consolidated list gives.
    Sesion->Grupos = std::move(grupos);
    Sesion->Etapa = 3;
    return "Fuerza Bruta: " + I(cuenta) + " grupos formados (umbral " + F(VentanaFuerzaBruta, 0) +
           "').";
}

bool TRectificacionDPModelo::GrupoValido(Int32 g) const {
    return g >= 0 && g < static_cast<Int32>(Sesion->Grupos.size());
}

std::vector<std::string> TRectificacionDPModelo::ItemsGrupos() const {
    std::vector<std::string> items;
    for (const TDPPCGrupo& g : Sesion->Grupos) items.push_back(LineaGrupo(g));
    return items;
}

std::vector<std::string> TRectificacionDPModelo::ItemsMiembros(Int32 grupo) const {
    std::vector<std::string> items;
    if (GrupoValido(grupo))
        for (const TCandidatoDP& c : Sesion->Grupos[grupo].Candidatos)
            items.push_back(LineaCandidato(c));
    return items;
}

std::string TRectificacionDPModelo::AplicarInhabilitar(Int32 grupo,
                                                       const std::vector<bool>& marcas) {
    if (!GrupoValido(grupo)) return {};
    auto& m = Sesion->Grupos[grupo].Candidatos;
    // A ticked item is an enabled one, so the mark is inverted: marks {true, false} enable the
    // first member and disable the second. Members beyond the marks keep their state.
    for (size_t i = 0; i < m.size() && i < marcas.size(); ++i) m[i].Inhabilitado = !marcas[i];
    return "Estado de inhabilitacion aplicado al grupo.";
}

void TRectificacionDPModelo::BorrarMiembro(Int32 grupo, Int32 miembro) {
    if (!GrupoValido(grupo)) return;
    auto& m = Sesion->Grupos[grupo].Candidatos;
    if (miembro >= 0 && miembro < static_cast<Int32>(m.size())) m.erase(m.begin() + miembro);
}

std::string TRectificacionDPModelo::MoverAGrupo(Int32 grupo, Int32 miembro,
                                                std::string_view destino) {
    int32_t d;
    const Int32 n = static_cast<Int32>(Sesion->Grupos.size());
    // The destination is used as a 1-based position in Grupos, so "2" reaches Grupos[1].
    if (!NumText::TryParseInt32(TextUtil::Trim(destino), d) || d < 1 || d > n)
        return "Id de grupo destino invalido.";
    if (!GrupoValido(grupo)) return {};
    auto& origen = Sesion->Grupos[grupo].Candidatos;
    if (miembro < 0 || miembro >= static_cast<Int32>(origen.size())) return {};
    // Copied before the erase, since a reference into origen would no longer refer to this member.
    // A move to the same group just puts it at the end.
    const TCandidatoDP c = origen[miembro];
    origen.erase(origen.begin() + miembro);
    Sesion->Grupos[d - 1].Candidatos.push_back(c);
    return {};
}

// ---- result --------------------------------------------------------------

Extended TRectificacionDPModelo::ARMCRectificada(Int32 grupo) const {
    // DARMCMedio is in arc minutes, so it is divided by 60 before it is added to degrees. With a
    // natal ARMC of 359.5 and a mean of 45, the sum 360.25 wraps to 0.25. The index is not tested
    // here; CalcularResultado checks it with GrupoValido first.
    Extended a = Sesion->Natal.ARMC + Sesion->Grupos[grupo].DARMCMedio / 60;
    a = std::fmod(a, 360.0L);
    if (a < 0) a += 360;
    return a;
}

std::string TRectificacionDPModelo::CalcularResultado(Int32 grupo, std::string& texto,
                                                      std::vector<Fila>& filas) {
    if (!GrupoValido(grupo)) return "Seleccione un grupo en la pestania Consolidado / Grupos.";
    const TDPPCGrupo& g = Sesion->Grupos[grupo];
    const TCartaData& n = Sesion->Natal;
    const Extended armc = ARMCRectificada(grupo);
    texto = "Persona: " + TextoVisible(Sesion->Persona) +
            "   Sistema de casas (codigo): " + I(Sesion->SistemaCasas) +
            "\r\nLat/Lon natal: " + F(n.Latitud, 4) + " / " + F(n.Longitud, 4) +
            "   Huso horario (TZ): " + F(n.Zona, 2) +
            " h   (sin nombre de lugar registrado en la sesion)\r\nGrupo " + I(g.Id) + "  (" +
            I(static_cast<long long>(g.Candidatos.size())) + " candidatos, " +
            I(g.EventosDistintos) + " eventos distintos, calidad " + I(g.Calidad) +
            ")\r\nHora natal rectificada (GMT): " + FechaHora(g.FechaHoraMedia) +
            "\r\nARMC rectificada: " + GradosGMS(armc) + "  (" + F(armc, 4) +
            " grados)   (correccion media " + F(g.DARMCMedio, 2) +
            "' de arco)   Dispersion: " + F(g.Dispersion, 2) + "' de arco";
    filas.clear();
    for (const TCandidatoDP& c : g.Candidatos)
        filas.push_back(
            {NombrePunto(c.SigEsPlaneta, c.SigIndice), NombrePunto(c.PromEsPlaneta, c.PromIndice),
             DPPlanetaCasa::NombreAspecto(c.Aspecto), c.Conversa ? "Conversa" : "Directa",
             F(c.DARMC, 1), FechaHora(c.FechaHora)});
    if (filas.empty()) filas.push_back(Fila(6));
    Sesion->Etapa = 4;
    return {};
}

// ---- sweep ---------------------------------------------------------------

std::string TRectificacionDPModelo::Barrer(const DPPlanetaCasa::TAspectosArray& aspectos,
                                           std::string_view pasoTexto, bool inclAVeces,
                                           std::string& resumen) {
    const auto& ev = Sesion->Eventos;
    if (ev.empty()) return "Cargue eventos en la pestania Eventos primero.";
    if (aspectos.empty()) return TextoMarqueAspecto;
    int32_t paso;
    // A text that is not an integer falls back to 15, and the next line raises 0 or a negative to
    // 1, so the sweep gets a step of at least 1.
    if (!NumText::TryParseInt32(TextUtil::Trim(pasoTexto), paso)) paso = 15;
    paso = std::max<int32_t>(paso, 1);
    std::vector<DPPCBarrido::TEventoBarridoDP> usados;
    std::string sinFirma;
    for (const TRectifDPEvento& e : ev) {
        Int32 fila = 0;
        DPPCBarrido::TEventoBarridoDP b;
        b.Fecha = e.Fecha;
        if (MarrEventSignificators::MapearEvento(e.Nombre, fila))
            MarrEventSignificators::MascarasDeEvento(fila, inclAVeces, b.MascaraCasas,
                                                     b.MascaraPlanetas);
        // An event takes part only with a catalogue row other than 0 and both masks filled; the
        // others are gathered by name for the summary.
        if (fila != 0 && b.MascaraCasas != 0 && b.MascaraPlanetas != 0) {
            usados.push_back(b);
        } else {
            if (!sinFirma.empty()) sinFirma += ", ";
            sinFirma += TextoVisible(e.Nombre);
        }
    }
    if (usados.empty())
        return "Ningun evento matcheo el catalogo Marr (nombres reconocibles, p.ej. \"Nacimiento "
               "de hijo.\", \"Fallecimiento de la madre.\"). El barrido necesita al menos 1 "
               "evento con firma para no contar candidatos al azar.";
    std::vector<TResultadoBarridoDP> filas(DPPCBarrido::CapacidadResultados);
    Int32 cuenta = 0;
    DPPCBarrido::Barrer(Sesion->Natal, usados, cuenta, filas, paso, aspectos);
    filas.resize(static_cast<size_t>(cuenta));
    Barrido = std::move(filas);
    // These two fields describe the order of Barrido and drive the arrow in the header, so they
    // are set together with the sort: column 6 is Score, highest first.
    ColumnaOrden = 6;
    Descendente = true;
    std::stable_sort(Barrido.begin(), Barrido.end(),
                     [](const auto& a, const auto& b) { return a.Score > b.Score; });
    // Written before the zero test below, so a sweep without hits still tells which events were
    // used; the earlier refusals leave resumen untouched.
    resumen = I(static_cast<long long>(usados.size())) + " de " +
              I(static_cast<long long>(ev.size())) +
              " eventos con firma Marr usados en el barrido. " + I(cuenta) +
              " instantes con al menos 1 tipico (de 1440/" + I(paso) + " posibles).";
    if (!sinFirma.empty())
        resumen += "\r\nSIN firma en el catalogo (excluidos del barrido): " + sinFirma;
    if (cuenta == 0) return "Ningun instante del dia tuvo un candidato tipico en orbe.";
    return {};
}

void TRectificacionDPModelo::OrdenarBarrido(Int32 columna) {
    if (columna < 0 || columna > 6) return;
    // A second click on the same column flips the order, and a new column starts ascending. After
    // a sweep the state is Score descending, so the first click on Score turns it ascending.
    if (columna == ColumnaOrden)
        Descendente = !Descendente;
    else {
        ColumnaOrden = columna;
        Descendente = false;
    }
    const auto valor = [columna](const TResultadoBarridoDP& r) -> Extended {
        switch (columna) {
        case 0: return r.FechaHora;
        case 1: return r.ARMC;
        case 2: return r.Tipicos;
        case 3: return r.Exactos;
        case 4: return r.OrbeMedio;
        case 5: return r.DispersionARMC;
        default: return r.Score;
        }
    };
    const bool desc = Descendente;
    // Each direction has its own strict comparison, so equal rows keep their previous order both
    // ways; reversing an ascending result would turn them around.
    std::stable_sort(Barrido.begin(), Barrido.end(), [&](const auto& a, const auto& b) {
        return desc ? valor(a) > valor(b) : valor(a) < valor(b);
    });
}

std::vector<Fila> TRectificacionDPModelo::FilasBarrido() const {
    std::vector<Fila> filas;
    for (const TResultadoBarridoDP& r : Barrido)
        filas.push_back({DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn", r.FechaHora),
                         GradosGMS(r.ARMC), I(r.Tipicos), I(r.Exactos), F(r.OrbeMedio, 2) + "'",
                         F(r.DispersionARMC, 2) + "'", F(r.Score, 1)});
    if (filas.empty()) filas.push_back(Fila(7));
    return filas;
}

std::vector<std::string> TRectificacionDPModelo::EncabezadosBarrido() const {
    std::vector<std::string> h = {"Hora (GMT)", "ARMC",       "Tipicos", "Exactos",
                                  "Orbe medio", "Disp. ARMC", "Score"};
    // ColumnaOrden indexes h directly. Barrer sets 6 and OrdenarBarrido accepts only 0..6, and
    // other code that sets this public field must keep to that range.
    h[ColumnaOrden] += Descendente ? " v" : " ^";
    return h;
}

}  // namespace FormRectificacionDP
