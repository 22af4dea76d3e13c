/*
 * Decides what the assistant window lists, edits and saves, without touching a widget. The state
 * is a view (the stored tables or one of three lists derived from the chart), a table position and
 * a planet filter, from which LlenarLista makes lines of text. ClickLinea parses a clicked line
 * back, fills Editor and notes in the Clave fields which record it stands for. Modificar finds its
 * record by those keys, while Agregar builds a new one; both check it, store it in memory and then
 * save. The wording of the lines and the Click methods must therefore change together.
 */
#include "FormAsistenteAstrologicoModelo.h"

#include <cmath>

#include "AsistenteOstrelData.h"
#include "CalcAstrol.h"
#include "NumText.h"
#include "TextUtil.h"

namespace FormAsistenteAstrologicoModelo {

using namespace AsistenteOstrelData;

const std::vector<const char*> EtiquetasTabla = {
    "Planeta",
    "Planeta en Signo",
    "Elemento (Acción)",
    "Modalidad (Interacción)",
    "Cuadruplicidad (Motivación)",
    "Dignidad (Emociones)",
    "Casa",
    "Tipo de Suceso (Rige/Ocupa)"};

namespace {

constexpr const char* kSeleccione = "Seleccione primero un elemento de la lista.";
constexpr const char* kNoEncontrado = "No se encontró el registro (use Agregar).";
constexpr const char* kCompuesta =
    "Esta línea reúne los textos de dos entradas; modifíquelos desde las tablas \"Casa\" y "
    "\"Tipo de Suceso (Rige/Ocupa)\".";

// The index matches the order of the two positions in LineasPassword: longitude first, then
// ascensional position.
const char* const kMarcos[2] = {"Eclíptico", "Ascensional"};
const char* const kElementos[4] = {"Hidrógeno", "Silicato", "Oxígeno", "Agua"};
const char* const kModalidades[3] = {"Líder", "Automotivado", "Adaptable"};
const char* const kCuadruplicidades[4] = {"Personales", "Hogareños", "Sociales",
                                          "Trascendentes"};
// The blank first entry lets the dignity codes 1..4 serve directly as the index.
const char* const kDignidades[5] = {"", "Domicilio", "Exaltación", "Exilio", "Caída"};

// Keeps NaN, infinities and absurdly large values away from the sign calculation, whose result is
// used as an array index.
bool Usable(Extended x) { return std::isfinite(static_cast<double>(x)) && std::fabs(x) <= 1e9L; }

// Entry 0 is not a body, so 13 entries give 12 bodies. An empty array gives -1, and the loops from
// 1 simply do not run.
int NumCuerpos(const InfoPlanetas& p) { return std::min<int>(12, static_cast<int>(p.size()) - 1); }

// The sign number counts from 0 here; LineasPerfil adds 1 where it needs 1..12.
std::string Signo(Extended lon) {
    return NombresSignos[ComunData::SignoDeLongitud(static_cast<double>(lon))];
}

// Memo text kept with CR LF, as a reload of the file gives it.
std::string CrLf(const std::string& s) {
    // A lone CR, a lone LF and a CR LF pair each become one CR LF, so text already converted comes
    // out unchanged. The extra ++i skips the LF of a pair, which would otherwise count as a second
    // break.
    std::string r;
    r.reserve(s.size() + s.size() / 32);
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '\r' || s[i] == '\n') {
            r += "\r\n";
            if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
        } else {
            r += s[i];
        }
    }
    return r;
}

// Text that is not a number gives siNo, so a bad order box keeps the old order in Modificar and
// falls back to a default in Agregar.
Int32 OrdenDe(const std::string& texto, Int32 siNo) {
    Int32 v = 0;
    return NumText::TryParseInt32(texto, v) ? v : siNo;
}

// Text before / after the first occurrence of sep; false without it.
bool Partir(const std::string& s, const std::string& sep, std::string& antes, std::string& despues) {
    // Without sep both outputs keep their earlier contents, which ClickPerfil relies on. The
    // string s must not be the one passed as antes, because it is read again after antes has been
    // written.
    const auto p = s.find(sep);
    if (p == std::string::npos) return false;
    antes = s.substr(0, p);
    despues = s.substr(p + sep.size());
    return true;
}

// Modificar needs a position because SetPlaneta writes by index. The first match wins, and -1
// means there is none.
Int32 IndicePlaneta(const std::string& nombre) {
    for (Int32 i = 0; i < NumPlanetas(); ++i)
        if (TextUtil::SameText(GetPlaneta(i).Nombre, nombre)) return i;
    return -1;
}

Int32 IndicePS(const std::string& planeta, const std::string& signo) {
    for (Int32 i = 0; i < NumPlanetaSigno(); ++i) {
        const auto r = GetPlanetaSigno(i);
        if (TextUtil::SameText(r.Planeta, planeta) && TextUtil::SameText(r.Signo, signo)) return i;
    }
    return -1;
}

Int32 IndiceGenerica(const std::string& tabla, const std::string& nombre) {
    for (Int32 i = 0; i < NumCategoria(tabla); ++i)
        if (TextUtil::SameText(GetCategoria(tabla, i).Nombre, nombre)) return i;
    return -1;
}

// The save's own checks, before memory changes.
void Comprobar(const TAsistentePlaneta& r) {
    // A content holding just this record lets ComprobarEdicion judge the one edit. A refusal
    // arrives as an exception, which Modificar and Agregar catch before the store is touched.
    TContenido c;
    c.Planetas.push_back(r);
    ComprobarEdicion(c);
}
void Comprobar(const TAsistentePlanetaSigno& r) {
    TContenido c;
    c.PlanetaSignos.push_back(r);
    ComprobarEdicion(c);
}
void Comprobar(const TAsistenteCategoria& r) {
    TContenido c;
    c.Categorias.push_back(r);
    ComprobarEdicion(c);
}

}  // namespace

// Positions 0 and 1 have record types of their own; 2..7 are the generic tables, so position 6
// reads entry 4.
const char* TablaDePosicion(int pos) {
    return pos >= 2 && pos <= 7 ? TablasGenericas[pos - 2] : "";
}

// ClickCarta splits these lines at " - ", so that separator is part of the contract. A body
// without a usable longitude gets no line.
std::vector<std::string> LineasCarta(const InfoPlanetas& planetas) {
    std::vector<std::string> r;
    for (int i = 1; i <= NumCuerpos(planetas); ++i)
        if (Usable(planetas[i].Longitud))
            r.push_back(std::string(NombresPlanetas[i - 1]) + " - " + Signo(planetas[i].Longitud));
    return r;
}

// Up to six lines: the first three bodies, each in two frames. The frames are tested separately,
// so an unusable ascensional position drops only its own line.
std::vector<std::string> LineasPassword(const InfoPlanetas& planetas) {
    std::vector<std::string> r;
    for (int i = 1; i <= std::min(3, NumCuerpos(planetas)); ++i) {
        const Extended v[2] = {planetas[i].Longitud, planetas[i].PosicionAscensional};
        for (int m = 0; m < 2; ++m)
            if (Usable(v[m]))
                r.push_back(std::string(NombresPlanetas[i - 1]) + " (" + kMarcos[m] + ") - " +
                            Signo(v[m]));
    }
    return r;
}

// The lines come in three blocks: rulerships and occupancies, which need cusps 1..12; eleven
// percentage lines; and up to four dignity lines. The word before ": " is what ClickPerfil uses to
// choose the table.
std::vector<std::string> LineasPerfil(const InfoPlanetas& planetas, const InfoCasas& casas,
                                      const TTablasOrbes& orbes) {
    std::vector<std::string> r;
    const int n = NumCuerpos(planetas);
    if (casas.size() > 12) {
        for (int i = 1; i <= 12; ++i) {
            const std::string nombre = NombresPlanetas[i - 1];
            std::string t;
            CalcAstrol::TextoCasasRegidas(i, casas, t);
            if (t != "---") {
                std::string k;
                // Splits the house list at commas and blanks, one line per house. The added comma
                // flushes the last number: "2, 7" gives a line for 2 and one for 7, and the empty
                // piece between comma and blank is dropped.
                for (char c : t + ",") {
                    if (c == ',' || c == ' ') {
                        if (!k.empty()) r.push_back("Regencia: " + nombre + " rige Casa " + k);
                        k.clear();
                    } else {
                        k += c;
                    }
                }
            }
            if (i <= n && Usable(planetas[i].Longitud)) {
                const Integer h = CalcAstrol::CasaDePunto(casas, orbes, false, planetas[i].Longitud);
                if (h >= 1 && h <= 12)
                    r.push_back("Ocupancia: " + nombre + " ocupa Casa " + std::to_string(h));
            }
        }
    }

    // Ascendant and the three personal bodies weigh 2, the rest 1: 17 in all.
    double elem[4] = {}, moda[3] = {}, cuad[4] = {};
    // Takes a sign from 1 to 12. Elements repeat every four signs, modalities every three, and the
    // last group takes blocks of three: sign 8 counts for Agua (7 % 4 = 3), Automotivado (7 % 3 =
    // 1) and Sociales (7 / 3 = 2).
    const auto contar = [&](int signo, double peso) {
        elem[(signo - 1) % 4] += peso;
        moda[(signo - 1) % 3] += peso;
        cuad[(signo - 1) / 3] += peso;
    };
    if (casas.size() >= 2) {
        const int s = casas[1].Signo;
        // The cusp's stored sign is used when it lies in 1..12; otherwise the sign is worked out
        // from the longitude, since contar would index outside its arrays with 0.
        contar(s >= 1 && s <= 12 ? s : ComunData::SignoDeLongitud(casas[1].Longitud) + 1, 2);
    }
    for (int i = 1; i <= n; ++i)
        if (Usable(planetas[i].Longitud))
            contar(ComunData::SignoDeLongitud(static_cast<double>(planetas[i].Longitud)) + 1,
                   i <= 3 ? 2 : 1);
    // The divisor is fixed at 2 + 3 * 2 + 9 = 17, so a weight of 5 shows as 29.4 %. When a body is
    // left out, the shares of a group add up to less than 100.
    const auto pct = [](double c) { return NumText::FormatScreen(c / 17.0 * 100.0, 1) + "%"; };
    for (int g = 0; g < 4; ++g)
        r.push_back(std::string("Accion: ") + kElementos[g] + " (" + pct(elem[g]) + ")");
    for (int g = 0; g < 3; ++g)
        r.push_back(std::string("Interaccion: ") + kModalidades[g] + " (" + pct(moda[g]) + ")");
    for (int g = 0; g < 4; ++g)
        r.push_back(std::string("Motivacion: ") + kCuadruplicidades[g] + " (" + pct(cuad[g]) + ")");

    // Indexed by dignity code with entry 0 unused, so bodies sharing a dignity are joined into one
    // line, such as "Emociones: Exilio - " and their names.
    std::string listas[5];
    for (int i = 1; i <= n; ++i) {
        if (!Usable(planetas[i].Longitud)) continue;
        const Byte d = ComunData::DignidadEnLongitud(i, static_cast<double>(planetas[i].Longitud));
        if (d < 1 || d > 4) continue;
        if (!listas[d].empty()) listas[d] += ", ";
        listas[d] += NombresPlanetas[i - 1];
    }
    for (int d = 1; d <= 4; ++d)
        if (!listas[d].empty())
            r.push_back(std::string("Emociones: ") + kDignidades[d] + " - " + listas[d]);
    return r;
}

void TAsistenteModelo::SetDatos(const InfoPlanetas& planetas, const InfoCasas& casas,
                                bool hayCarta, const TTablasOrbes& orbes) {
    planetas_ = planetas;
    casas_ = casas;
    orbes_ = orbes;
    // A chart counts only when entries 1..12 all exist; otherwise Vista refuses to open the three
    // chart views.
    hayCarta_ = hayCarta && planetas.size() > 12;
}

void TAsistenteModelo::Crear() {
    filtro_ = 0;
    tabla_ = 0;
    vista_ = TVista::Tabla;
    LlenarLista();
    LimpiarEditor();
}

// Three layouts exclude each other: a planet record, a generic record, and the rest (planet in
// sign, or a chart view), which shows the dignity box instead of a name. Agregar is hidden in the
// chart views, where the method would return at once.
TDisposicion TAsistenteModelo::Disposicion() const {
    const bool v = vista_ != TVista::Tabla;
    const bool p = tabla_ == 0 && !v;
    const bool g = tabla_ >= 2 && tabla_ <= 7 && !v;
    TDisposicion d;
    d.FiltroVisible = tabla_ == 1 && !v;
    d.TablaHabilitada = !v;
    d.NombreVisible = p || g;
    d.CamposPlaneta = p;
    d.DignidadVisible = !p && !g;
    d.AgregarVisible = !v;
    return d;
}

// The keys go together with the text; otherwise Modificar would write an emptied editor over the
// record selected before.
void TAsistenteModelo::LimpiarEditor() {
    Editor = {};
    ClavePlaneta.clear();
    ClavePSPlaneta.clear();
    ClavePSSigno.clear();
    ClaveTabla.clear();
    ClaveNombre.clear();
    compuesta_ = false;
}

void TAsistenteModelo::LlenarLista() {
    // Counted up before the lines are built, so the window refills its list even when the result
    // is empty or reading the store fails.
    ++versionLineas_;
    switch (vista_) {
    case TVista::Carta: lineas_ = LineasCarta(planetas_); return;
    case TVista::Password: lineas_ = LineasPassword(planetas_); return;
    case TVista::Perfil: lineas_ = LineasPerfil(planetas_, casas_, orbes_); return;
    case TVista::Tabla: LlenarTabla(); return;
    }
}

void TAsistenteModelo::LlenarTabla() {
    lineas_.clear();
    try {
        if (tabla_ == 0) {
            for (Int32 i = 0; i < NumPlanetas(); ++i) lineas_.push_back(GetPlaneta(i).Nombre);
        } else if (tabla_ == 1) {
            // A filter outside the twelve planets, such as -1 from a combo box with no selection,
            // leaves the list empty.
            if (filtro_ < 0 || filtro_ > 11) return;
            for (Int32 i = 0; i < NumPlanetaSigno(); ++i) {
                const auto r = GetPlanetaSigno(i);
                if (TextUtil::SameText(r.Planeta, NombresPlanetas[filtro_]))
                    lineas_.push_back(r.Signo);
            }
        } else {
            const char* t = TablaDePosicion(tabla_);
            for (Int32 i = 0; i < NumCategoria(t); ++i) lineas_.push_back(GetCategoria(t, i).Nombre);
        }
    } catch (const std::exception& e) {
        // An unreadable file: reported once, the tables stay empty.
        lineas_.clear();
        Avisar(e);
    }
}

// Returns false so that Guardar can report and fail in one statement.
bool TAsistenteModelo::Avisar(const std::exception& e) {
    if (Error) Error(e.what());
    return false;
}

bool TAsistenteModelo::Guardar() {
    try {
        AsistenteOstrelData::Guardar();
        return true;
    } catch (const std::exception& e) {
        return Avisar(e);  // memory keeps the change for the next save
    }
}

void TAsistenteModelo::CambiarTabla(int pos) {
    tabla_ = pos;
    vista_ = TVista::Tabla;
    LimpiarEditor();
    LlenarLista();
}

// The chart views do not depend on the filter, so their lines stay; the editor is cleared in
// either case.
void TAsistenteModelo::CambiarFiltro(int indice) {
    filtro_ = indice;
    LimpiarEditor();
    if (vista_ == TVista::Tabla) LlenarLista();
}

void TAsistenteModelo::Vista(TVista v) {
    // Asking for the view already shown goes back to the tables. This test comes first, so leaving
    // a view works even when no chart is loaded any more; a refused request changes nothing.
    if (vista_ == v) {
        vista_ = TVista::Tabla;
    } else if (!hayCarta_) {
        if (Mensaje) {
            const char* que = v == TVista::Carta      ? "su interpretación"
                              : v == TVista::Password ? "su Password Astrológico"
                                                      : "su Perfil Ostrel";
            Mensaje(std::string("Seleccione primero una carta (doble-clic en la lista) para poder "
                                "ver ") +
                    que + ".");
        }
        return;
    } else {
        vista_ = v;
    }
    LimpiarEditor();
    LlenarLista();
}

// The keys are set last because LimpiarEditor wipes them. They are set even when no record exists,
// so Modificar then answers that it was not found rather than asking for a selection.
void TAsistenteModelo::MostrarPlanetaSigno(const std::string& planeta, const std::string& signo) {
    TAsistentePlanetaSigno r;
    if (BuscarPlanetaSigno(planeta, signo, r)) {
        Editor.Orden = std::to_string(r.Orden);
        Editor.Nombre = r.Planeta + " en " + r.Signo;
        Editor.Dignidad = r.Dignidad;
        Editor.Descripcion = r.Desc;
    } else {
        LimpiarEditor();
        Editor.Nombre = planeta + " en " + signo;
    }
    ClavePlaneta.clear();
    ClavePSPlaneta = planeta;
    ClavePSSigno = signo;
}

void TAsistenteModelo::ClickLinea(const std::string& s) {
    switch (vista_) {
    case TVista::Password: ClickPassword(s); return;
    case TVista::Perfil: ClickPerfil(s); return;
    case TVista::Carta: ClickCarta(s); return;
    case TVista::Tabla: break;
    }
    // In the generic tables the key is the record's own spelling when it is found and the clicked
    // text otherwise. ClaveTabla follows after the branch, since LimpiarEditor would erase it.
    if (tabla_ >= 2 && tabla_ <= 7) {
        const char* t = TablaDePosicion(tabla_);
        TAsistenteCategoria r;
        if (BuscarCategoria(t, s, r)) {
            Editor.Orden = std::to_string(r.Orden);
            Editor.Nombre = r.Nombre;
            Editor.Descripcion = r.Desc;
            ClaveNombre = r.Nombre;
        } else {
            LimpiarEditor();
            Editor.Nombre = s;
            ClaveNombre = s;
        }
        ClaveTabla = t;
    } else if (tabla_ == 0) {
        TAsistentePlaneta r;
        // A planet that is not found leaves the editor and the keys as they were.
        if (!BuscarPlaneta(s, r)) return;
        Editor.Orden = std::to_string(r.Orden);
        Editor.Nombre = r.Nombre;
        Editor.Rige = r.Rige;
        Editor.Metal = r.Metal;
        Editor.Color = r.Color;
        Editor.Glandula = r.Glandula;
        Editor.Descripcion = r.Desc;
        Editor.Emociones = r.Emo;
        ClavePlaneta = r.Nombre;
        ClavePSPlaneta.clear();
        ClavePSSigno.clear();
    } else if (filtro_ >= 0 && filtro_ <= 11) {
        // The row holds only the sign; the planet comes from the filter.
        MostrarPlanetaSigno(NombresPlanetas[filtro_], s);
    }
}

void TAsistenteModelo::ClickCarta(const std::string& s) {
    std::string cuerpo, signo;
    if (Partir(s, " - ", cuerpo, signo)) MostrarPlanetaSigno(cuerpo, signo);
}

void TAsistenteModelo::ClickPassword(const std::string& s) {
    // From "A (Ascensional) - B" the first split yields the sign B, the second the body A, and the
    // third the frame Ascensional. The frame only goes into the title: both frames of a body in
    // the same sign lead to one record.
    std::string cuerpo, resto, marco, signo, basura;
    if (s.find(" (") == std::string::npos || !Partir(s, " - ", basura, signo)) return;
    Partir(s, " (", cuerpo, resto);
    if (!Partir(resto, ") - ", marco, basura)) marco = resto;
    TAsistentePlanetaSigno r;
    if (BuscarPlanetaSigno(cuerpo, signo, r)) {
        Editor.Orden = std::to_string(r.Orden);
        Editor.Nombre = cuerpo + " en " + signo + " (" + marco + ")";
        Editor.Dignidad = r.Dignidad;
        Editor.Descripcion = r.Desc;
    } else {
        LimpiarEditor();
        Editor.Nombre = s;
    }
    ClavePSPlaneta = cuerpo;
    ClavePSSigno = signo;
    ClavePlaneta.clear();
}

void TAsistenteModelo::ClickPerfil(const std::string& s) {
    std::string prefijo, resto;
    // "Regencia: A rige Casa 7" gives the prefix Regencia and then, after "Casa ", the house 7,
    // which is both the order shown and the name looked up in the Casa table.
    if (!Partir(s, ": ", prefijo, resto)) return;
    if (prefijo == "Regencia" || prefijo == "Ocupancia") {
        std::string antes, casa;
        if (!Partir(resto, "Casa ", antes, casa)) return;
        casa = TextUtil::Trim(casa);
        Editor.Orden = casa;
        Editor.Nombre = s;
        Editor.Descripcion.clear();
        TAsistenteCategoria r;
        // The memo joins the text for the kind of event with the text of the house, and either
        // part may be absent if its record is not found.
        if (BuscarCategoria("TipoSuceso", prefijo == "Regencia" ? "Centrífugo" : "Centrípeto", r))
            Editor.Descripcion = r.Desc + "\r\n\r\n";
        if (BuscarCategoria("Casa", casa, r))
            Editor.Descripcion += "Casa " + casa + ":\r\n" + r.Desc;
        ClaveTabla = "Casa";
        ClaveNombre = casa;
        // Marks the memo as belonging to two records, so that Modificar refuses it instead of
        // saving the joined text into the house alone.
        compuesta_ = true;
        return;
    }
    const char* tabla = prefijo == "Accion"        ? "Elemento"
                        : prefijo == "Interaccion" ? "Modalidad"
                        : prefijo == "Motivacion"  ? "Cuadruplicidad"
                        : prefijo == "Emociones"   ? "Dignidad"
                                                   : nullptr;
    if (!tabla) return;
    // Starts as the whole rest, which stands if the separator is absent. "Silicato (29.4%)" is cut
    // at " (" to Silicato, and a dignity line at " - ", leaving for example Exilio.
    std::string nombre = resto, basura;
    Partir(resto, std::string(tabla) == "Dignidad" ? " - " : " (", nombre, basura);
    TAsistenteCategoria r;
    if (BuscarCategoria(tabla, nombre, r)) {
        Editor.Orden = std::to_string(r.Orden);
        Editor.Nombre = s;
        Editor.Descripcion = r.Desc;
    } else {
        LimpiarEditor();
        Editor.Nombre = s;
    }
    ClaveTabla = tabla;
    ClaveNombre = nombre;
    compuesta_ = false;
}

// The generic key is tried first, then the planet, then planet and sign. Each branch copies the
// stored record, changes the copy, checks it and only then puts it back, so a refused edit leaves
// the store as it was.
void TAsistenteModelo::Modificar() {
    if (ClavePlaneta.empty() && ClavePSPlaneta.empty() && ClaveTabla.empty()) {
        if (Mensaje) Mensaje(kSeleccione);
        return;
    }
    const bool enTabla = vista_ == TVista::Tabla;
    try {
        if (!ClaveTabla.empty()) {
            if (vista_ == TVista::Perfil && compuesta_) {
                if (Mensaje) Mensaje(kCompuesta);
                return;
            }
            const Int32 i = IndiceGenerica(ClaveTabla, ClaveNombre);
            if (i < 0) {
                if (Mensaje) Mensaje(kNoEncontrado);
                return;
            }
            TAsistenteCategoria r = GetCategoria(ClaveTabla, i);
            r.Orden = OrdenDe(Editor.Orden, r.Orden);
            // The profile view's name box holds the clicked line, not a name.
            if (vista_ != TVista::Perfil) r.Nombre = TextUtil::Trim(Editor.Nombre);
            r.Desc = CrLf(Editor.Descripcion);
            Comprobar(r);
            SetCategoria(ClaveTabla, i, r);
            // The key follows a rename, so a second Modificar without another click still finds
            // the record.
            ClaveNombre = r.Nombre;
        } else if (!ClavePlaneta.empty()) {
            const Int32 i = IndicePlaneta(ClavePlaneta);
            if (i < 0) {
                if (Mensaje) Mensaje(kNoEncontrado);
                return;
            }
            TAsistentePlaneta r = GetPlaneta(i);
            r.Orden = OrdenDe(Editor.Orden, r.Orden);
            r.Nombre = TextUtil::Trim(Editor.Nombre);
            r.Rige = Editor.Rige;
            r.Metal = Editor.Metal;
            r.Color = Editor.Color;
            r.Glandula = Editor.Glandula;
            r.Desc = CrLf(Editor.Descripcion);
            r.Emo = CrLf(Editor.Emociones);
            Comprobar(r);
            SetPlaneta(i, r);
            ClavePlaneta = r.Nombre;
        } else {
            const Int32 i = IndicePS(ClavePSPlaneta, ClavePSSigno);
            if (i < 0) {
                if (Mensaje) Mensaje(kNoEncontrado);
                return;
            }
            TAsistentePlanetaSigno r = GetPlanetaSigno(i);
            // Planet and sign are left alone: they identify the record and the editor offers no
            // box for them. Only order, dignity and description change.
            r.Orden = OrdenDe(Editor.Orden, r.Orden);
            r.Dignidad = TextUtil::Trim(Editor.Dignidad);
            r.Desc = CrLf(Editor.Descripcion);
            Comprobar(r);
            SetPlanetaSigno(i, r);
        }
    } catch (const std::exception& e) {
        Avisar(e);  // refused: nothing changed
        return;
    }
    // Memory already holds the change at this point, so the list is refreshed even if the file
    // could not be written; a failed save only withholds the success message. Chart view lines
    // come from the chart, not from these records, and need no refill.
    const bool ok = Guardar();
    if (enTabla) LlenarLista();
    if (ok && Mensaje) Mensaje("Guardado.");
}

void TAsistenteModelo::Agregar() {
    if (vista_ != TVista::Tabla) return;
    try {
        if (tabla_ == 1) {
            if (filtro_ < 0 || filtro_ > 11) return;
            // The planet comes from the filter and the sign from the last clicked row, not from
            // the name box, which is hidden for this table.
            const std::string p = NombresPlanetas[filtro_];
            if (ClavePSSigno.empty()) {
                if (Mensaje)
                    Mensaje("Seleccione primero el signo en la lista (aunque no tenga texto todavía).");
                return;
            }
            TAsistentePlanetaSigno r;
            if (BuscarPlanetaSigno(p, ClavePSSigno, r)) {
                if (Mensaje) Mensaje("Ya existe ese Planeta+Signo. Use Modificar.");
                return;
            }
            r = {p, ClavePSSigno, OrdenDe(Editor.Orden, 0), TextUtil::Trim(Editor.Dignidad),
                 CrLf(Editor.Descripcion)};
            Comprobar(r);
            AgregarPlanetaSigno(r);
        } else {
            // Trimmed before the tests, so a name of blanks counts as empty and the duplicate
            // search sees the name exactly as it will be stored.
            const std::string nombre = TextUtil::Trim(Editor.Nombre);
            if (nombre.empty()) {
                if (Mensaje) Mensaje("Escriba un nombre antes de agregar.");
                return;
            }
            if (tabla_ == 0) {
                TAsistentePlaneta r;
                if (BuscarPlaneta(nombre, r)) {
                    if (Mensaje) Mensaje("Ya existe un planeta con ese nombre. Use Modificar.");
                    return;
                }
                r.Nombre = nombre;
                // Without a readable number the new record goes to the end: with 10 planets stored
                // it gets order 11. Generic tables do the same with their own count, while a
                // planet in sign gets 0.
                r.Orden = OrdenDe(Editor.Orden, NumPlanetas() + 1);
                r.Rige = Editor.Rige;
                r.Metal = Editor.Metal;
                r.Color = Editor.Color;
                r.Glandula = Editor.Glandula;
                r.Desc = CrLf(Editor.Descripcion);
                r.Emo = CrLf(Editor.Emociones);
                Comprobar(r);
                AgregarPlaneta(r);
            } else {
                const char* t = TablaDePosicion(tabla_);
                TAsistenteCategoria r;
                // Only this table is searched, so the same name may exist in another one.
                if (BuscarCategoria(t, nombre, r)) {
                    if (Mensaje)
                        Mensaje("Ya existe un elemento con ese nombre en esta tabla. Use Modificar.");
                    return;
                }
                r = {t, nombre, OrdenDe(Editor.Orden, NumCategoria(t) + 1), CrLf(Editor.Descripcion)};
                Comprobar(r);
                AgregarCategoria(r);
            }
        }
    } catch (const std::exception& e) {
        Avisar(e);
        return;
    }
    const bool ok = Guardar();
    // Refilled even after a failed save, because the new record is already in memory and will be
    // part of the next save.
    LlenarLista();
    if (ok && Mensaje) Mensaje("Agregado.");
}

}  // namespace FormAsistenteAstrologicoModelo
