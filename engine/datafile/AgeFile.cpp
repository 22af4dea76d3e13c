/*
 * Reads and rewrites a text data file that holds one record per line: countries (P), places (L)
 * and charts of persons (I), with fields split by SepCampo and text in Windows-1252. Listings and
 * person lookups go through one process-wide cache that is checked against the file's time and
 * size, while country and place edits and the deletes read the file afresh. An edit changes the
 * line vector and passes it to Guardar, which rewrites the whole file and drops the cache. Most
 * entry points turn exceptions into a failure result; CargarLineas and CargarArchivoCache throw.
 */
#include "AgeFile.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cwchar>
#include <cwctype>
#include <system_error>

#include "AtomicFile.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "NumText.h"
#include "TextUtil.h"
#include "Win1252.h"

namespace fs = std::filesystem;

// An index outside the list gives a default record instead of an error, so a caller that must tell
// the two apart has to check Count first.
void TAgeLocationList::GetItem(int32_t Index, TAgeLocation& Loc) const
{
    if (Index < 0 || Index >= Count()) {
        Loc = TAgeLocation{};
        return;
    }
    Loc = items_[static_cast<size_t>(Index)];
}

// Looks a place up without copying every entry on the way.
bool AgeFileBuscarLugar(const TAgeLocationList& Lista, Int32 LocID, TAgeLocation& Loc)
{
    // The first entry wins when an id occurs twice. Loc is left untouched when nothing matches.
    for (const auto& l : Lista.items_) {
        if (l.LocID == LocID) {
            Loc = l;
            return true;
        }
    }
    return false;
}

namespace AgeFile {
namespace {

// One millisecond in days: the tolerance of the legacy merge.
constexpr double kUnMilisegundo = 1.0 / DateTimeRtl::MSecsPerDay;

// One chart of the listing, kept sorted with the cached lines so that a
// listing from the cache only filters.
struct TEntradaListado {
    // Name and surname in UTF-8, or a substitute made from the id when both are blank.
    std::string Texto;
    Int32 Id = 0;
    std::wstring Mayusculas;   // for the filter
};

// Lineas, Indice and Listado describe one reading of one file and have to be dropped together.
// Indice holds positions in Lineas, so inserting or erasing a line makes it stale until the next
// load.
struct TEstado {
    TLineas Lineas;
    TIndiceIds Indice;
    fs::path RutaCache;           // empty: no valid cache
    // File time and size as they were when Lineas was read; -1 means not known. CacheMutable
    // compares both to decide whether the lines still match the disk.
    int64_t Sello = -1;
    int64_t Tamano = -1;
    fs::path ArchivoActual;
    TManejadorMensaje Mensaje;
    uint64_t Lecturas = 0;
    std::vector<TEntradaListado> Listado;
    bool ListadoValido = false;
    std::string ListadoLocale;     // collation the listing was sorted with
};

// The state is created on first use and shared by the whole process. It has no lock, so calls that
// touch it must not run at the same time on two threads.
TEstado& Estado()
{
    static TEstado estado;
    return estado;
}

// The bytes are tested as unsigned char: with a signed char, values such as 0xE2 would be
// negative, count as below 0x20 and be trimmed away. The result is a view into s and lives only as
// long as the text behind it.
template <class Quitar>
std::string_view RecortarSi(std::string_view s, Quitar quitar)
{
    size_t a = 0, b = s.size();
    while (a < b && quitar(static_cast<unsigned char>(s[a])))
        ++a;
    while (b > a && quitar(static_cast<unsigned char>(s[b - 1])))
        --b;
    return s.substr(a, b - a);
}

// Control bytes count as blanks along with the space, so the panel separators 0x1E and 0x1F at the
// ends are cut too; RecortarLugar is the variant that keeps them.
std::string_view Recortar(std::string_view s)
{
    return RecortarSi(s, [](unsigned char u) { return u <= 0x20; });
}

// Trims like Recortar but keeps the separators of an event's own place, so a
// panel text whose last fields are empty keeps its field count.
std::string_view RecortarLugar(std::string_view s)
{
    return RecortarSi(s, [](unsigned char u) { return u <= 0x20 && u != 0x1E && u != 0x1F; });
}

bool EsBlanco(std::string_view s)
{
    return Recortar(s).empty();
}

bool LeerId(std::string_view s, Int32& id)
{
    return NumText::TryParseInt32(Recortar(s), id);
}

Int32 LeerEntero(std::string_view s, Int32 def)
{
    Int32 v;
    return NumText::TryParseInt32(Recortar(s), v) ? v : def;
}

std::string Entero(int64_t v)
{
    return NumText::FormatInt(v);
}

// The trimmed line starts with the kind letter and the field separator.
bool EsLineaDe(std::string_view recortada, char tipo)
{
    return recortada.size() >= 2 && recortada[0] == tipo && recortada[1] == SepCampo;
}

// Field n of a trimmed line without splitting all of it (same rules as
// SepararCampos: a separator at the very end opens no field).
bool Campo(std::string_view t, size_t n, std::string_view& out)
{
    if (t.empty())
        return false;
    size_t inicio = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t p = t.find(SepCampo, inicio);
        // A separator that is the last byte ends the search: in a line "I", "7" closed by a
        // separator, field 1 is "7" and field 2 is absent rather than empty.
        if (p == std::string_view::npos || p + 1 >= t.size())
            return false;
        inicio = p + 1;
    }
    const size_t fin = t.find(SepCampo, inicio);
    out = t.substr(inicio, fin == std::string_view::npos ? std::string_view::npos : fin - inicio);
    return true;
}

// Field k of split fields, trimmed; an absent field reads as an empty one.
std::string_view CampoRecortado(const std::vector<std::string>& f, size_t k)
{
    return k < f.size() ? Recortar(f[k]) : std::string_view();
}

// Agrees with the number of fields SepararCampos yields. "P", "7", "Chile" with a closing
// separator has three separators and three fields; without it, two separators and still three
// fields.
size_t ContarCampos(std::string_view t)
{
    if (t.empty())
        return 0;
    const size_t seps = static_cast<size_t>(std::count(t.begin(), t.end(), SepCampo));
    return t.back() == SepCampo ? seps : seps + 1;
}

// Id of a line of the given kind: trimmed, kind letter and separator, field 1
// an integer.
bool IdDeLinea(std::string_view linea, char tipo, Int32& id)
{
    const std::string_view t = Recortar(linea);
    std::string_view f;
    return EsLineaDe(t, tipo) && Campo(t, 1, f) && LeerId(f, id);
}

// First line of the given kind whose id is Id and that has at least minCampos
// fields, or -1.
int64_t BuscarLinea(const TLineas& lineas, char tipo, Int32 Id, size_t minCampos = 0)
{
    for (size_t i = 0; i < lineas.size(); ++i) {
        Int32 id;
        if (IdDeLinea(lineas[i], tipo, id) && id == Id &&
            (minCampos == 0 || ContarCampos(Recortar(lineas[i])) >= minCampos))
            return static_cast<int64_t>(i);
    }
    return -1;
}

// Raises maxId to the id in field 1 of a trimmed line, when it has one.
void SubirMaxId(std::string_view t, Int32& maxId)
{
    Int32 id;
    std::string_view f1;
    if (Campo(t, 1, f1) && LeerId(f1, id) && id > maxId)
        maxId = id;
}

// The id after maxId; false when the sequence has no room left, so that no
// line gets an id that reads back as none or as another.
bool SiguienteId(Int32 maxId, Int32& nuevo)
{
    if (maxId == INT32_MAX)
        return false;
    nuevo = maxId + 1;
    return true;
}

// A country line: trimmed, split into f (at least three fields) and its id read.
bool LineaPais(std::string_view linea, std::vector<std::string>& f, Int32& id)
{
    const std::string_view t = Recortar(linea);
    if (!EsLineaDe(t, 'P'))
        return false;
    SepararCampos(t, f);
    return f.size() >= 3 && f[0] == "P" && LeerId(f[1], id);
}

std::string AUtf8(std::string_view ansi)
{
    return Win1252::ToUtf8(ansi);
}

// Does not report characters without an exact form in the file's code page. Names that must
// survive a round trip go through NombreEscribible instead.
std::string AAnsi(std::string_view utf8)
{
    return Win1252::FromUtf8(utf8);
}

// A name as it will stand in the file: refused when it cannot be written
// exactly or would break the line (the field separator, or any control byte,
// which could end the line).
bool NombreEscribible(std::string_view utf8, bool recortar, std::string& ansi)
{
    bool exacto = true;
    ansi = Win1252::FromUtf8(recortar ? Recortar(utf8) : utf8, &exacto);
    if (!exacto)
        return false;
    for (char c : ansi) {
        const auto u = static_cast<unsigned char>(c);
        // 0xE2 is also the letter â in Windows-1252, so a name that contains â is refused: written
        // out, it would split the field in two.
        if (u == 0xE2 || u < 0x20)
            return false;
    }
    return true;
}

// Uses the error-code form, so a path that cannot be examined counts as missing instead of
// throwing.
bool ArchivoExiste(const fs::path& p)
{
    if (p.empty())
        return false;
    std::error_code ec;
    return fs::exists(p, ec);
}

// Accepts CR, LF and CRLF as line ends, even mixed. Empty lines inside the file are kept, but a
// final line end opens no further line: "a", CRLF, CRLF, "b", CRLF gives the three lines "a", ""
// and "b".
void DividirLineas(std::string_view bytes, TLineas& lineas)
{
    lineas.clear();
    size_t inicio = 0;
    const size_t n = bytes.size();
    while (inicio < n) {
        const size_t p = bytes.find_first_of("\r\n", inicio);
        if (p == std::string_view::npos) {
            lineas.emplace_back(bytes.substr(inicio));
            return;
        }
        lineas.emplace_back(bytes.substr(inicio, p - inicio));
        inicio = p + 1;
        if (bytes[p] == '\r' && inicio < n && bytes[inicio] == '\n')
            ++inicio;
    }
}

// --- Locale-aware text (the user's locale, as set by the application) ---

std::wstring AWide(std::string_view utf8)
{
    std::wstring r;
    r.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        size_t len = Win1252::DecodeUtf8(utf8, i, cp);
        if (len == 0) {
            // A byte that starts no valid sequence stands for itself.
            cp = static_cast<unsigned char>(utf8[i]);
            len = 1;
        }
        r += static_cast<wchar_t>(cp);
        i += len;
    }
    return r;
}

// Converts character by character, so the length does not change. The wide texts serve only for
// comparing, sorting and searching and are not written back to the file.
std::wstring CajaLocal(std::string_view utf8, bool mayusculas)
{
    std::wstring w = AWide(utf8);
    for (auto& c : w) {
        const auto u = static_cast<wint_t>(c);
        c = static_cast<wchar_t>(mayusculas ? std::towupper(u) : std::towlower(u));
    }
    return w;
}

std::wstring MinusculasLocal(std::string_view utf8)
{
    return CajaLocal(utf8, false);
}

std::wstring MayusculasLocal(std::string_view utf8)
{
    return CajaLocal(utf8, true);
}

// Builds a key whose plain comparison gives the collation order of the current C locale, as
// wcscoll would. The text is lowered first, so upper and lower case sort together.
std::wstring ClaveOrden(std::string_view utf8)
{
    const std::wstring w = MinusculasLocal(utf8);
    // The first call only measures. The buffer needs one place more than that for the terminator,
    // which the last resize removes again.
    const size_t n = std::wcsxfrm(nullptr, w.c_str(), 0);
    std::wstring clave(n + 1, L'\0');
    std::wcsxfrm(clave.data(), w.c_str(), n + 1);
    clave.resize(n);
    return clave;
}

// Computes one key per element, sorts pairs of key and old position, then moves the elements into
// their new order. That avoids running the collation in each comparison. The sort is stable, so
// elements with equal keys keep their relative order.
template <class T, class Texto>
void OrdenarPorTexto(std::vector<T>& v, Texto texto)
{
    std::vector<std::pair<std::wstring, size_t>> claves;
    claves.reserve(v.size());
    for (size_t i = 0; i < v.size(); ++i)
        claves.emplace_back(ClaveOrden(texto(v[i])), i);
    std::stable_sort(claves.begin(), claves.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<T> r;
    r.reserve(v.size());
    for (const auto& c : claves)
        r.push_back(std::move(v[c.second]));
    v = std::move(r);
}

// --- Cache ---

TLineas& CacheMutable(const fs::path& Path)
{
    // Hands out the shared lines themselves. A caller that changes them must finish with Guardar;
    // otherwise later readers would take the unsaved change for the file's content. The reference
    // shows other lines after the next load.
    TEstado& st = Estado();
    // The path is made absolute and normalised so that different spellings of one file, such as
    // "x/../a.qvx" and "a.qvx", hit the same cache.
    const fs::path full = fs::absolute(Path).lexically_normal();
    int64_t sello, tamano;
    if (!st.RutaCache.empty() && st.RutaCache == full && DatosArchivo(full, sello, tamano) &&
        sello == st.Sello && tamano == st.Tamano)
        return st.Lineas;
    // Cleared before the read: if CargarLineas throws, the cache is left marked as empty instead
    // of pairing the old path with missing lines.
    st.RutaCache.clear();
    st.Lineas.clear();
    st.Indice.clear();
    st.ListadoValido = false;
    int64_t selloAntes, tamanoAntes;
    // Time and size are taken before the read and again after it. Only when both pairs agree do
    // they describe the lines just loaded.
    const bool antes = DatosArchivo(full, selloAntes, tamanoAntes);
    CargarLineas(full, st.Lineas);
    ++st.Lecturas;
    ConstruirIndiceIds(st.Lineas, st.Indice);
    // A file that changed while it was read is read again next time.
    if (antes && DatosArchivo(full, sello, tamano) && sello == selloAntes && tamano == tamanoAntes) {
        st.Sello = sello;
        st.Tamano = tamano;
        st.RutaCache = full;
    }
    // The lines are returned even when they were not recorded as a valid cache, so this call still
    // works with what it read.
    return st.Lineas;
}

// Index of the person line of Id in the cached lines, or -1.
int64_t BuscarLineaPersona(Int32 Id)
{
    // The index belongs to the last CacheMutable call, so that call has to come first and the
    // lines must not have been changed in between.
    const auto& idx = Estado().Indice;
    const auto it = idx.find(Id);
    return it == idx.end() ? -1 : it->second;
}

// Fields of the person line of Id in the cached lines and its index; false
// when there is none or it is too short to be a chart.
bool CamposPersona(const TLineas& lineas, Int32 Id, std::vector<std::string>& f, size_t& i)
{
    const int64_t k = BuscarLineaPersona(Id);
    if (k < 0)
        return false;
    i = static_cast<size_t>(k);
    SepararCampos(lineas[i], f);
    // Eight fields reach up to field 7, the birth moment. Callers rely on this when they access
    // f[0] to f[7] without a further check.
    return f.size() >= 8;
}

// The cache is dropped even when the write fails: lineas may be the cached vector, already changed
// in memory, and must not go on standing for a file that lacks the change.
bool Guardar(TLineas& lineas, const fs::path& Path)
{
    const bool ok = GuardarLineas(lineas, Path);
    InvalidarCache();
    return ok;
}

// Drops the line of that kind and id and saves; false when there is none.
bool BorrarLinea(TLineas& lineas, char tipo, Int32 Id, const fs::path& Path)
{
    // Only the first matching line goes. A second line with the same id would stay and take its
    // place in later lookups.
    const int64_t i = BuscarLinea(lineas, tipo, Id);
    if (i < 0)
        return false;
    lineas.erase(lineas.begin() + static_cast<std::ptrdiff_t>(i));
    return Guardar(lineas, Path);
}

// Puts nueva in place of the line of that kind and id and saves; false when
// there is none.
bool ReemplazarLinea(TLineas& lineas, char tipo, Int32 Id, std::string nueva,
                     const fs::path& Path, size_t minCampos = 0)
{
    const int64_t i = BuscarLinea(lineas, tipo, Id, minCampos);
    if (i < 0)
        return false;
    // The new line replaces the old one as a whole, so fields that nueva does not carry are lost.
    lineas[static_cast<size_t>(i)] = std::move(nueva);
    return Guardar(lineas, Path);
}

// --- Events ---

void Limpiar(std::string& s)
{
    // Each offending byte turns into one blank. SepCampo is among them because the complete event
    // text is itself one field of the person line, and a line break would cut that line in two.
    for (char& c : s) {
        if (c == SepEvento || c == SepCampoEvento || c == SepCampo || c == '\r' || c == '\n')
            c = ' ';
    }
}

// An event from its pieces (title first), file bytes converted to UTF-8.
TPersonaEvent EventoDePiezas(const std::vector<std::string>& p, size_t i)
{
    // Needs five pieces from position i: title, place id, place type, version and moment; callers
    // check this. A sixth piece, the event's own place, is taken only for place type 2 and when it
    // is there.
    TPersonaEvent e;
    e.Titulo = AUtf8(Recortar(p[i]));
    e.LocID = LeerEntero(p[i + 1], -1);
    e.TipoLugar = LeerEntero(p[i + 2], 0);
    e.Version = LeerEntero(p[i + 3], 0);
    e.FechaHora = LeerReal(p[i + 4]);
    if (e.TipoLugar == 2 && p.size() > i + 5)
        e.DatosLugar = AUtf8(RecortarLugar(p[i + 5]));
    return e;
}

// Tries the layout SucesosATexto writes: events closed by SepEvento, fields set off by
// SepCampoEvento. The result says whether at least one event was found, which tells ParsearSucesos
// whether to try the next layout.
bool ParsearPorEvento(std::string_view texto, TPersonaEventList& eventos)
{
    std::vector<std::string> piezas, p;
    SepararPor(texto, SepEvento, piezas);
    bool alguno = false;
    for (const auto& pieza : piezas) {
        SepararPor(pieza, SepCampoEvento, p);
        size_t i = 0;
        // The current form: a leading empty piece, title, five fields and an
        // empty piece after the last separator. Its title is taken even when
        // blank, so that the fields do not shift.
        if (p.size() == 8 && EsBlanco(p[0]) && EsBlanco(p[7])) {
            // Seven separators stand around six values, which makes eight pieces with a blank one
            // at each end. Skipping exactly one piece keeps an event without a title readable.
            i = 1;
        } else {
            while (i < p.size() && EsBlanco(p[i]))
                ++i;
        }
        // Fewer than five pieces cannot hold a moment, so the fragment is passed over. The empty
        // piece after the last SepEvento ends here too.
        if (p.size() - i < 5)
            continue;
        eventos.push_back(EventoDePiezas(p, i));
        alguno = true;
    }
    return alguno;
}

// Reads a text cut only by SepCampoEvento in groups of seven pieces: title, place id, place type,
// version, moment, own place and a piece holding the single byte 0xDF. Pieces left over after the
// last full group are ignored.
bool ParsearPlano(std::string_view texto, TPersonaEventList& eventos)
{
    if (texto.find(SepCampoEvento) == std::string_view::npos)
        return false;
    std::vector<std::string> p;
    SepararPor(texto, SepCampoEvento, p);
    size_t i = 0;
    while (i < p.size() && EsBlanco(p[i]))
        ++i;
    // Events are gathered aside first, so a group that breaks the pattern rejects the whole text
    // without leaving half of it in eventos.
    TPersonaEventList leidos;
    while (p.size() - i >= 7) {
        if (Recortar(p[i + 6]) != std::string_view("\xDF", 1) || EsBlanco(p[i]))
            return false;
        leidos.push_back(EventoDePiezas(p, i));
        i += 7;
    }
    if (leidos.empty())
        return false;
    eventos.insert(eventos.end(), leidos.begin(), leidos.end());
    return true;
}

// The last layout tried has the separators the other way round: SepCampoEvento between events and
// SepEvento between fields. It has no result to report; pieces with fewer than five fields or a
// blank title are skipped.
void ParsearAnidado(std::string_view texto, TPersonaEventList& eventos)
{
    if (texto.find(SepCampoEvento) == std::string_view::npos)
        return;
    std::vector<std::string> piezas, p;
    SepararPor(texto, SepCampoEvento, piezas);
    for (const auto& pieza : piezas) {
        std::string_view s = pieza;
        while (!s.empty() && s.front() == SepEvento)
            s.remove_prefix(1);
        SepararPor(s, SepEvento, p);
        if (p.size() >= 5 && !EsBlanco(p[0]))
            eventos.push_back(EventoDePiezas(p, 0));
    }
}

// Adds the events of the older field to those already read. An entry is moment, place id and
// title, or just moment and title when there is only one SepLegadoParte; the place id is then -1.
void MezclarLegado(std::string_view texto, TPersonaEventList& eventos)
{
    std::vector<std::string> piezas;
    SepararPor(texto, SepLegadoEvento, piezas);
    for (const auto& bruta : piezas) {
        const std::string_view pieza = Recortar(bruta);
        const size_t p1 = pieza.find(SepLegadoParte);
        if (pieza.empty() || p1 == std::string_view::npos)
            continue;
        TPersonaEvent e;
        e.FechaHora = LeerReal(pieza.substr(0, p1));
        const std::string_view resto = pieza.substr(p1 + 1);
        const size_t p2 = resto.find(SepLegadoParte);
        if (p2 != std::string_view::npos) {
            e.LocID = LeerEntero(resto.substr(0, p2), -1);
            e.Titulo = AUtf8(Recortar(resto.substr(p2 + 1)));
        } else {
            e.LocID = -1;
            e.Titulo = AUtf8(Recortar(resto));
        }
        TPersonaEvent* gemelo = nullptr;
        for (auto& x : eventos) {
            // An entry already in the list is recognised by its title together with a moment less
            // than one millisecond away. An exact comparison would miss twins whose moments differ
            // only by text rounding and list the event twice.
            if (TextUtil::SameText(Recortar(x.Titulo), e.Titulo) &&
                std::fabs(x.FechaHora - e.FechaHora) < kUnMilisegundo) {
                gemelo = &x;
                break;
            }
        }
        if (gemelo) {
            // The event already in the list wins; it only takes over the place id when it has none
            // of its own.
            if (gemelo->LocID < 0 && e.LocID >= 0)
                gemelo->LocID = e.LocID;
        } else {
            eventos.push_back(std::move(e));
        }
    }
}

// Birth moment into date and time of day, the time rounded to the millisecond.
void SepararMomento(double momento, double& fecha, double& hora)
{
    fecha = hora = 0;
    if (momento == 0 || !std::isfinite(momento))
        return;
    // Up to 1e9 days the count of milliseconds is at most 8.64e16, which fits 64 bits. Beyond that
    // the time of day is given up and only the whole days are kept.
    if (std::fabs(momento) > 1.0e9) {
        fecha = std::trunc(momento);
        return;
    }
    constexpr double msPorDia = DateTimeRtl::MSecsPerDay;
    // Rounding the whole moment, not the time alone, lets a time just short of midnight move on to
    // the next day instead of yielding a time of 24 hours.
    const auto total = static_cast<int64_t>(
        std::nearbyintl(static_cast<long double>(momento) * static_cast<long double>(msPorDia)));
    const int64_t msDia = static_cast<int64_t>(msPorDia);
    // The division cuts towards zero and the time is taken from the absolute value, the TDateTime
    // rule for negative days: -1.25 is -108000000 ms, which gives date -1 and time 0.25, that is
    // 06:00.
    fecha = static_cast<double>(total / msDia);
    hora = static_cast<double>((total < 0 ? -total : total) % msDia) / msPorDia;
}

const std::string& TextoLegadoPorDefecto()
{
    // The literal is broken before the 0 because a hex escape runs on over further hex digits;
    // written together, the 0 would become part of the escape.
    static const std::string t = "\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF" "0\xDF\xDF";
    return t;
}

// --- Place usage ---

bool PersonaUsaLugar(const std::vector<std::string>& f, Int32 LocID)
{
    // Looks in the parsed record and also in the raw texts of fields 10, 12 and 13, since parsing
    // can pass over an entry that still names the place. BorrarLugar depends on this to refuse
    // deleting a place in use.
    const auto campo = [&f](size_t k) { return CampoRecortado(f, k); };
    if (LeerEntero(campo(4), -1) == LocID)
        return true;
    TPersona p;
    ParsearPersona(f, p);
    if (p.LocID == LocID)
        return true;
    for (const auto& e : p.Eventos)
        if (e.LocID == LocID)
            return true;
    // The id is searched with a separator on both sides, so that place 1 is not found inside 12 or
    // 21.
    const std::string marca = std::string(1, SepLegadoParte) + Entero(LocID) + SepLegadoParte;
    if (campo(10).find(marca) != std::string_view::npos)
        return true;
    return TextoUsaLugar(campo(12), LocID) || TextoUsaLugar(campo(13), LocID);
}

// Runs f and returns fallo for whatever it throws, which is why the callers can promise a plain
// result. Changes f made before the throw are not undone.
template <class F>
auto SinExcepciones(F f, decltype(f()) fallo) noexcept -> decltype(f())
{
    try {
        return f();
    } catch (...) {
        return fallo;
    }
}

// Runs accion on the lines read directly from the file (not through the
// cache): false when the file is missing or cannot be read, else its result.
template <class F>
bool ConLineas(const fs::path& Path, F accion) noexcept
{
    return SinExcepciones(
        [&] {
            if (!ArchivoExiste(Path))
                return false;
            TLineas lineas;
            CargarLineas(Path, lineas);
            // accion gets lines of its own, so a refusal halfway leaves the cache as it was. After
            // a save the cache is dropped by Guardar.
            return accion(lineas);
        },
        false);
}

} // namespace

// ===================== Format =====================

bool EsArchivoQVX(const fs::path& Path)
{
    // The path text is trimmed before its extension is taken, so blanks after ".qvx" do not hide
    // it.
    const std::string t(Recortar(Path.string()));
    return TextUtil::SameText(fs::path(t).extension().string(), ".qvx");
}

std::string TextoCabecera()
{
    return "A\xE2" "1\xE2" "Quorvalind\xE2" "1.0\xE2";
}

bool EsLineaCabecera(std::string_view Linea)
{
    const std::string_view t = Recortar(Linea);
    return t.size() >= 3 && t[0] == 'A' && t[1] == SepCampo;
}

// A header line anywhere in the file is enough. Inserting one at the front moves every other line
// down by one, so positions found earlier no longer hold after a save.
void AsegurarCabecera(TLineas& Lines)
{
    for (const auto& l : Lines)
        if (EsLineaCabecera(l))
            return;
    Lines.insert(Lines.begin(), TextoCabecera());
}

// Throws EArchivoDatos with Lines emptied when the path is empty or the file cannot be read within
// kMaxBytesArchivo.
void CargarLineas(const fs::path& Path, TLineas& Lines)
{
    std::string bytes;
    if (Path.empty() || !AtomicFile::ReadFile(Path, bytes, kMaxBytesArchivo)) {
        Lines.clear();
        throw EArchivoDatos("No se puede abrir el archivo \"" + Path.string() + "\".");
    }
    AtomicFile::RemoveStaleTemporaries(Path);
    DividirLineas(bytes, Lines);
}

// Puts the file together in memory and writes it in one call, with CRLF after each line including
// the last. Lines itself may gain a header here. The cache is not touched, so code that edits
// lines should save through Guardar.
bool GuardarLineas(TLineas& Lines, const fs::path& Path)
{
    return SinExcepciones(
        [&] {
            if (Path.empty())
                return false;
            if (EsArchivoQVX(Path))
                AsegurarCabecera(Lines);
            size_t total = 0;
            for (const auto& l : Lines)
                total += l.size() + 2;
            std::string bytes;
            bytes.reserve(total);
            for (const auto& l : Lines) {
                bytes += l;
                bytes += "\r\n";
            }
            return AtomicFile::WriteFileAtomic(Path, bytes);
        },
        false);
}

// Only the ends of the line are trimmed, not the single fields. Empty fields in the middle are
// kept so positions stay fixed, while a separator at the very end opens no field.
void SepararCampos(std::string_view Linea, std::vector<std::string>& Fields)
{
    Fields.clear();
    const std::string_view t = Recortar(Linea);
    size_t inicio = 0;
    while (inicio < t.size()) {
        const size_t p = t.find(SepCampo, inicio);
        if (p == std::string_view::npos) {
            Fields.emplace_back(t.substr(inicio));
            return;
        }
        Fields.emplace_back(t.substr(inicio, p - inicio));
        inicio = p + 1;
    }
}

// Unlike SepararCampos it neither trims nor drops the empty piece after a closing separator;
// ParsearPorEvento counts on that piece.
void SepararPor(std::string_view Texto, char Separador, std::vector<std::string>& Parts)
{
    // An empty text has no piece here.
    if (Texto.empty())
        Parts.clear();
    else
        Parts = TextUtil::Split(Texto, Separador);
}

// No closing separator is added, so an empty last field shows only as a separator at the end of
// the line and is not counted when read back: 15 fields with the last one empty return as 14.
std::string UnirCampos(const std::vector<std::string>& Fields)
{
    std::string r;
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0)
            r += SepCampo;
        r += Fields[i];
    }
    return r;
}

// General format, 18 significant digits of the extended value, comma.
std::string RealATexto(double Value)
{
    if (std::isnan(Value))
        return "NAN";
    if (std::isinf(Value))
        return Value < 0 ? "-INF" : "INF";
    // Also catches negative zero, which would otherwise be written with a minus sign.
    if (Value == 0)
        return "0";
    char buf[64];
    // One digit before the point and 17 after it make the 18 significant digits. The scientific
    // form gives digits and exponent separately, and the layout below is built from them.
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long double>(Value),
                                 std::chars_format::scientific, 17);
    const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
    const bool negativo = s[0] == '-';
    const size_t e = s.find('e');
    std::string digitos;
    for (size_t i = negativo ? 1 : 0; i < e; ++i)
        if (s[i] != '.')
            digitos += s[i];
    int exp = 0;
    // from_chars does not accept a leading plus sign, so it is stepped over; a minus sign is read
    // as part of the number.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    while (digitos.size() > 1 && digitos.back() == '0')
        digitos.pop_back();

    std::string out = negativo ? "-" : "";
    // Exponents from -5 to 17 are written without E. With exponent 6, 2451545.25 has the digits
    // 245154525 and takes seven before the comma: "2451545,25".
    if (exp >= -5 && exp < 18) {
        if (exp >= 0) {
            const size_t enteros = static_cast<size_t>(exp) + 1;
            if (digitos.size() <= enteros) {
                out += digitos;
                // The trailing zeros removed above are put back up to the units place: 1200 has
                // the digits 12 and exponent 3, so two zeros follow.
                out.append(enteros - digitos.size(), '0');
            } else {
                out += digitos.substr(0, enteros);
                out += ',';
                out += digitos.substr(enteros);
            }
        } else {
            // 0.03125 has the digits 3125 and exponent -2, so one zero goes after the comma:
            // "0,03125".
            out += "0,";
            out.append(static_cast<size_t>(-exp - 1), '0');
            out += digitos;
        }
    } else {
        // Outside that range one digit stands before the comma and the exponent has no plus sign:
        // 1e20 becomes "1E20".
        out += digitos[0];
        if (digitos.size() > 1) {
            out += ',';
            out += digitos.substr(1);
        }
        out += 'E';
        out += Entero(exp);
    }
    return out;
}

// Text that does not read gives 0, the same as a written zero; for a birth moment both mean that
// none is set.
double LeerReal(std::string_view Texto)
{
    double v;
    return NumText::TryParseFloatAny(Recortar(Texto), v) ? v : 0;
}

// ===================== Persons =====================

double CombinarFechaHora(double Hora, double Fecha)
{
    return HistoricoTime::CombinarFechaHora(Hora, Fecha);
}

// A person counts as undated only when year field, date and time are all 0. AnioAC alone is enough
// to make the moment count.
bool PersonaTieneFechaHora(const TPersona& Persona)
{
    return Persona.AnioAC != 0 || Persona.FechaNac != 0 || Persona.Hora != 0;
}

double FechaHoraPersona(const TPersona& Persona)
{
    if (!PersonaTieneFechaHora(Persona))
        return 0;
    return CombinarFechaHora(Persona.Hora, Persona.FechaNac);
}

std::string SucesosATexto(const TPersonaEventList& Eventos)
{
    std::string r;
    for (const auto& e : Eventos) {
        std::string titulo = AAnsi(Recortar(e.Titulo));
        std::string lugar = e.TipoLugar == 2 ? AAnsi(RecortarLugar(e.DatosLugar)) : "0";
        // The separators are single bytes of the file's encoding, so they can be replaced only
        // after the conversion; in UTF-8 the same byte values occur inside ordinary characters.
        Limpiar(titulo);
        Limpiar(lugar);
        r += SepCampoEvento;
        r += titulo;
        r += SepCampoEvento;
        r += Entero(e.LocID);
        r += SepCampoEvento;
        r += Entero(e.TipoLugar);
        r += SepCampoEvento;
        r += Entero(e.Version);
        r += SepCampoEvento;
        r += RealATexto(e.FechaHora);
        r += SepCampoEvento;
        r += lugar;
        r += SepCampoEvento;
        r += SepEvento;
    }
    return r;
}

// The three layouts are tried in a fixed order, and the first that yields events wins. The nested
// one comes last because it has no way of reporting that the text did not fit.
void ParsearSucesos(std::string_view Texto, TPersonaEventList& Eventos)
{
    Eventos.clear();
    if (EsBlanco(Texto))
        return;
    if (ParsearPorEvento(Texto, Eventos))
        return;
    Eventos.clear();
    if (ParsearPlano(Texto, Eventos))
        return;
    Eventos.clear();
    ParsearAnidado(Texto, Eventos);
}

void AgregarEventoPersona(TPersonaEventList& Eventos, const TPersonaEvent& Evento)
{
    Eventos.push_back(Evento);
}

void ParsearPersona(const std::vector<std::string>& Fields, TPersona& Persona)
{
    Persona = TPersona{};
    // An absent field reads as an empty one, which gives each field its default.
    const auto campo = [&Fields](size_t k) { return CampoRecortado(Fields, k); };
    Persona.Nombre = AUtf8(campo(2));
    Persona.Apellidos = AUtf8(campo(3));
    Persona.LocID = LeerEntero(campo(4), -1);
    Persona.Sexo = LeerEntero(campo(9), 1);
    SepararMomento(LeerReal(campo(7)), Persona.FechaNac, Persona.Hora);
    const Int32 m = LeerEntero(campo(8), -1);
    // A time mode outside 0..2, or none, leaves the default of a new TPersona in place.
    if (m >= 0 && m <= 2)
        Persona.ModoHora = m;
    std::string_view texto = campo(13);
    // Field 13 holds the events. Field 12 is consulted only when 13 is empty and 12 contains an
    // event field separator.
    if (texto.empty() && campo(12).find(SepCampoEvento) != std::string_view::npos)
        texto = campo(12);
    ParsearSucesos(texto, Persona.Eventos);
    // Has to follow ParsearSucesos, which clears the list; the merge also needs the events already
    // read to recognise duplicates.
    MezclarLegado(campo(10), Persona.Eventos);
    Persona.AnioAC = LeerEntero(campo(14), 0);
}

void CompletarLugarPersona(TPersona& Persona, const TAgeLocationList* Lugares)
{
    if (!Lugares || Persona.LocID < 0)
        return;
    TAgeLocation loc;
    if (!BuscarLugarPorId(Lugares, Persona.LocID, loc))
        return;
    Persona.Pais = loc.Pais;
    Persona.Lugar = loc.Lugar;
    // A zone whose hours do not fit keeps the default zone fields.
    if (!(std::fabs(loc.Zona) < 2147483647.0))
        return;
    // The hours keep the sign of the zone and the minutes are counted without it: -3.5 gives -3
    // and 30.
    Persona.TZHoras = static_cast<Int32>(std::trunc(loc.Zona));
    Persona.TZMinutos = static_cast<Int32>(
        DateTimeRtl::Round(std::fabs(loc.Zona - std::trunc(loc.Zona)) * 60.0));
}

// Persona is reset at the start, so a missing file or id leaves a blank record. Place name,
// country and zone are filled only when a list of places is passed and contains the person's
// place.
bool LeerPersona(const fs::path& Path, Int32 Id, const TAgeLocationList* Lugares,
                 TPersona& Persona)
{
    Persona = TPersona{};
    return SinExcepciones(
        [&] {
            if (!ArchivoExiste(Path))
                return false;
            const TLineas& lineas = CacheMutable(Path);
            std::vector<std::string> f;
            size_t i;
            if (!CamposPersona(lineas, Id, f, i))
                return false;
            ParsearPersona(f, Persona);
            CompletarLugarPersona(Persona, Lugares);
            return true;
        },
        false);
}

// The new line starts as a copy of the person line with the most fields. Fields 0 to 14 are then
// overwritten, while any beyond them keep the template's values, so the new line is as wide as its
// neighbours.
bool AgregarPersona(const fs::path& Path, const TPersona& Persona)
{
    return SinExcepciones(
        [&] {
            std::string nombre, apellidos;
            if (!ArchivoExiste(Path) || !NombreEscribible(Persona.Nombre, true, nombre) ||
                !NombreEscribible(Persona.Apellidos, true, apellidos))
                return false;
            TLineas& lineas = CacheMutable(Path);
            int64_t ultima = -1, plantilla = -1;
            size_t maxCampos = 0;
            // Starting from 0 gives the first person id 1 and lets negative ids in the file go
            // unheeded.
            Int32 maxId = 0;
            for (size_t i = 0; i < lineas.size(); ++i) {
                const std::string_view t = Recortar(lineas[i]);
                if (!EsLineaDe(t, 'I'))
                    continue;
                ultima = static_cast<int64_t>(i);
                SubirMaxId(t, maxId);
                const size_t n = ContarCampos(t);
                if (n > maxCampos) {
                    maxCampos = n;
                    plantilla = static_cast<int64_t>(i);
                }
            }
            Int32 nuevo;
            if (!SiguienteId(maxId, nuevo))
                return false;
            std::vector<std::string> f;
            if (plantilla >= 0)
                SepararCampos(lineas[static_cast<size_t>(plantilla)], f);
            else
                f = {"I", "0", "", "", "-1", "1", "1", "0", "0", "0"};
            if (f.size() < 15)
                f.resize(15);
            f[0] = "I";
            f[1] = Entero(nuevo);
            f[2] = nombre;
            f[3] = apellidos;
            f[4] = Entero(Persona.LocID);
            f[5] = "1";
            f[6] = "1";
            f[7] = RealATexto(FechaHoraPersona(Persona));
            f[8] = (Persona.ModoHora >= 0 && Persona.ModoHora <= 2) ? Entero(Persona.ModoHora) : "0";
            f[9] = Entero(Persona.Sexo);
            f[10] = TextoLegadoPorDefecto();
            f[11] = TextoLegadoPorDefecto();
            f[12] = std::string(1, SepEvento);
            f[13] = SucesosATexto(Persona.Eventos);
            f[14] = Persona.AnioAC != 0 ? Entero(Persona.AnioAC) : "";
            // Goes after the last person line to keep the persons together, or at the end of the
            // file when there is none.
            const size_t pos = ultima >= 0 ? static_cast<size_t>(ultima) + 1 : lineas.size();
            // From here on the cached index no longer matches the lines, so the save, which drops
            // the cache, has to follow directly.
            lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(pos), UnirCampos(f));
            return Guardar(lineas, Path);
        },
        false);
}

// Changes only the fields it knows on the existing line; fields 5, 6, 11, 12 and those past 14
// keep what the file had.
bool ActualizarPersona(const fs::path& Path, Int32 Id, const TPersona& Persona)
{
    return SinExcepciones(
        [&] {
            std::string nombre, apellidos;
            // The rewrite keeps the names untrimmed: check what is written.
            if (!ArchivoExiste(Path) || Id < 0 ||
                !NombreEscribible(Persona.Nombre, false, nombre) ||
                !NombreEscribible(Persona.Apellidos, false, apellidos))
                return false;
            TLineas& lineas = CacheMutable(Path);
            std::vector<std::string> f;
            size_t i;
            if (!CamposPersona(lineas, Id, f, i))
                return false;
            f[2] = nombre;
            f[3] = apellidos;
            f[4] = Entero(Persona.LocID);
            f[7] = RealATexto(FechaHoraPersona(Persona));
            // Fields up to 7 exist thanks to CamposPersona, but 8 to 14 may be absent in a short
            // line and are created before they are written.
            if (f.size() < 15)
                f.resize(15);
            f[8] = Entero(Persona.ModoHora);
            f[9] = Entero(Persona.Sexo);
            f[13] = SucesosATexto(Persona.Eventos);
            // ParsearPersona merges the events of this field into the list that was just written
            // to field 13. Left filled, it would bring back an event the user had deleted at the
            // next read.
            f[10].clear();
            f[14] = Persona.AnioAC != 0 ? Entero(Persona.AnioAC) : "";
            lineas[i] = UnirCampos(f);
            return Guardar(lineas, Path);
        },
        false);
}

bool EliminarPersona(const fs::path& Path, Int32 Id)
{
    return Id >= 0 &&
           ConLineas(Path, [&](TLineas& lineas) { return BorrarLinea(lineas, 'I', Id, Path); });
}

// ===================== Places and countries =====================

void CargarLugares(const fs::path& Path, TAgeLocationList& Lista)
{
    // Emptied before anything can fail, so an unreadable file gives an empty list rather than the
    // places of the previous one.
    Lista.Clear();
    SinExcepciones(
        [&] {
            if (!ArchivoExiste(Path))
                return false;
            const TLineas& lineas = CacheMutable(Path);
            // The countries are collected in a pass of their own because a place line may stand
            // before the line of its country.
            std::unordered_map<Int32, std::string> paises;
            std::vector<std::string> f;
            for (const auto& l : lineas) {
                Int32 id;
                if (LineaPais(l, f, id))
                    paises[id] = AUtf8(Recortar(f[2]));
            }
            for (const auto& l : lineas) {
                const std::string_view t = Recortar(l);
                if (!EsLineaDe(t, 'L'))
                    continue;
                SepararCampos(t, f);
                Int32 id;
                if (f.size() < 8 || f[0] != "L" || !LeerId(f[1], id))
                    continue;
                TAgeLocation loc;
                loc.LocID = id;
                loc.Lugar = AUtf8(Recortar(f[2]));
                // A place whose country id is unknown is still listed, with an empty country name.
                const auto it = paises.find(LeerEntero(f[3], 0));
                if (it != paises.end())
                    loc.Pais = it->second;
                loc.Zona = LeerReal(f[5]);
                loc.Latitud = LeerReal(f[6]);
                loc.Longitud = LeerReal(f[7]);
                // Must come after names, zone and coordinates are set, since the correction looks
                // at all of them.
                CorregirSignoLongitud(loc);
                Lista.Add(loc);
            }
            return true;
        },
        false);
}

bool BuscarLugarPorId(const TAgeLocationList* Lista, Int32 LocID, TAgeLocation& Loc)
{
    if (!Lista || LocID < 0)
        return false;
    return AgeFileBuscarLugar(*Lista, LocID, Loc);
}

// East is negative here, so a positive longitude on a place in central or eastern Europe has the
// wrong sign and is turned round. Only the range above 0 up to 40 is considered; NaN and other
// values are left alone.
void CorregirSignoLongitud(TAgeLocation& Loc)
{
    if (!(Loc.Longitud > 0 && Loc.Longitud <= 40))
        return;
    static const wchar_t* const occidente[] = {
        L"francia", L"france", L"espana", L"spain", L"portugal", L"irlanda", L"ireland",
        L"reino unido", L"united kingdom", L"inglaterra", L"escocia", L"gales", L"wales",
        L"scotland", L"iceland", L"islandia", L"faroe", L"feroe", L"faroer", L"greenland",
        L"groenland", L"jan mayen"};
    static const wchar_t* const centro[] = {
        L"holanda", L"netherlands", L"nederland", L"paises bajos", L"belgica", L"belgium",
        L"belgie", L"alemania", L"germany", L"deutschland", L"suecia", L"sweden", L"finlandia",
        L"finland", L"polonia", L"poland", L"austria", L"osterreich", L"chequia", L"czech",
        L"eslovaquia", L"slovak", L"hungr", L"italia", L"italy", L"grecia", L"greece",
        L"rumania", L"romania", L"bulgaria", L"eslovenia", L"slovenia", L"croacia", L"croatia",
        L"letonia", L"latvia", L"lituania", L"lithuan", L"estonia", L"luxemburg", L"luxembourg",
        L"suiza", L"switzerland", L"schweiz", L"malta", L"chipre", L"cyprus"};
    // Place and country are searched together as one lowered text, and the words match anywhere in
    // it, which lets the stem "hungr" cover several spellings. New words must therefore be added
    // in lower case.
    const std::wstring texto =
        MinusculasLocal(std::string(Recortar(Loc.Lugar)) + " " + std::string(Recortar(Loc.Pais)));
    for (const wchar_t* w : occidente)
        if (texto.find(w) != std::wstring::npos)
            return;
    for (const wchar_t* w : centro) {
        if (texto.find(w) != std::wstring::npos) {
            Loc.Longitud = -Loc.Longitud;
            return;
        }
    }
    // With no known name, position and zone decide: latitude 52.4, longitude 4.9 and zone 1 lie
    // inside the box, so the longitude becomes -4.9.
    if (Loc.Latitud >= 49.5 && Loc.Latitud <= 54.5 && Loc.Longitud >= 2 && Loc.Longitud <= 9 &&
        Loc.Zona >= 0.75 && Loc.Zona <= 2.25)
        Loc.Longitud = -Loc.Longitud;
}

void ListarPaises(const fs::path& Path, std::vector<std::string>& Nombres)
{
    SinExcepciones(
        [&] {
            if (!ArchivoExiste(Path))
                return false;
            const TLineas& lineas = CacheMutable(Path);
            std::vector<std::string> nombres, f;
            for (const auto& l : lineas) {
                Int32 id;
                if (LineaPais(l, f, id) && !EsBlanco(f[2]))
                    nombres.push_back(AUtf8(Recortar(f[2])));
            }
            // The sort has to come first: the loop below compares a name only with the last one
            // kept, so it finds duplicates only when they are neighbours. Names that differ just
            // in case count as one.
            OrdenarLista(nombres);
            std::vector<std::string> unicos;
            for (auto& n : nombres)
                if (unicos.empty() || CompararTextoLocal(unicos.back(), n) != 0)
                    unicos.push_back(std::move(n));
            // The caller's list is replaced only at the end; when the file is missing or fails to
            // load it keeps its old content.
            Nombres = std::move(unicos);
            return true;
        },
        false);
}

namespace {

// The trimmed country name as the file writes it; false when it is blank or
// has no exact form in the file.
bool PaisBuscado(std::string_view Nombre, std::string& buscado)
{
    bool exacto = true;
    buscado = Win1252::FromUtf8(Recortar(Nombre), &exacto);
    return !buscado.empty() && exacto;
}

// The id of the first country line of that name (see PaisBuscado), or -1.
Int32 IdPais(const TLineas& lineas, std::string_view buscado)
{
    std::vector<std::string> f;
    for (const auto& l : lineas) {
        Int32 id;
        if (LineaPais(l, f, id) && TextUtil::SameText(Recortar(f[2]), buscado))
            return id;
    }
    return -1;
}

} // namespace

// Gives -1 alike for a blank name, an unknown country and a file that cannot be read.
Int32 BuscarIdPais(const fs::path& Path, std::string_view Nombre)
{
    return SinExcepciones(
        [&]() -> Int32 {
            std::string buscado;
            if (!PaisBuscado(Nombre, buscado) || !ArchivoExiste(Path))
                return -1;
            return IdPais(CacheMutable(Path), buscado);
        },
        -1);
}

// Does not look for an existing country of that name; callers that want names to be unique ask
// BuscarIdPais first. With duplicates, the lookup by name returns the first line.
bool AgregarPais(const fs::path& Path, std::string_view Nombre)
{
    std::string nombre;
    if (EsBlanco(Nombre) || !NombreEscribible(Nombre, true, nombre))
        return false;
    return ConLineas(
        Path, [&](TLineas& lineas) {
            int64_t ultima = -1;
            Int32 maxId = 0;
            for (size_t i = 0; i < lineas.size(); ++i) {
                const std::string_view t = Recortar(lineas[i]);
                if (!EsLineaDe(t, 'P') || ContarCampos(t) < 2)
                    continue;
                ultima = static_cast<int64_t>(i);
                SubirMaxId(t, maxId);
            }
            Int32 nuevo;
            if (!SiguienteId(maxId, nuevo))
                return false;
            const std::string linea =
                std::string("P") + SepCampo + Entero(nuevo) + SepCampo + nombre + SepCampo;
            // Goes after the last country line, or to the very top of the file when there is none.
            const size_t pos = ultima >= 0 ? static_cast<size_t>(ultima) + 1 : 0;
            lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(pos), linea);
            return Guardar(lineas, Path);
        });
}

// Places refer to their country by id, so their lines need no change. The minimum of three fields
// matches LineaPais, so the line replaced is one that counts as a country elsewhere.
bool RenombrarPais(const fs::path& Path, Int32 Id, std::string_view Nombre)
{
    std::string nombre;
    if (EsBlanco(Nombre) || !NombreEscribible(Nombre, true, nombre) || Id < 0)
        return false;
    return ConLineas(Path, [&](TLineas& lineas) {
        return ReemplazarLinea(
            lineas, 'P', Id, std::string("P") + SepCampo + Entero(Id) + SepCampo + nombre + SepCampo,
            Path, 3);
    });
}

bool BorrarPais(const fs::path& Path, Int32 Id)
{
    if (Id < 0)
        return false;
    return ConLineas(
        Path, [&](TLineas& lineas) {
            // A country that some place line still names in field 3 is not deleted, since that
            // place would lose its country name at the next load.
            for (const auto& l : lineas) {
                const std::string_view t = Recortar(l);
                std::string_view f3;
                if (EsLineaDe(t, 'L') && Campo(t, 3, f3) && LeerEntero(f3, 0) == Id)
                    return false;
            }
            return BorrarLinea(lineas, 'P', Id, Path);
        });
}

// Takes the name in UTF-8 and converts it here. The two closing separators make the line read back
// as nine fields, the last one empty, which satisfies the eight that CargarLugares asks for.
std::string LineaLugar(Int32 LocID, std::string_view Nombre, Int32 IdPais, double Zona,
                       double Latitud, double Longitud)
{
    std::string r = "L";
    for (const std::string& campo :
         {Entero(LocID), AAnsi(Nombre), Entero(IdPais), std::string("0"), RealATexto(Zona),
          RealATexto(Latitud), RealATexto(Longitud)}) {
        r += SepCampo;
        r += campo;
    }
    r += SepCampo;
    r += SepCampo;
    return r;
}

namespace {

// The name and the country a place line will carry, as the file writes them;
// false when the name is blank or cannot be written, or the country name is
// blank. The country's id is looked up in the lines being changed.
bool DatosLugar(const TAgeLocation& Loc, std::string& nombre, std::string& pais)
{
    return !EsBlanco(Loc.Lugar) && NombreEscribible(Loc.Lugar, true, nombre) &&
           PaisBuscado(Loc.Pais, pais);
}

} // namespace

bool AgregarLugar(const fs::path& Path, TAgeLocation& Loc)
{
    std::string nombre, pais;
    if (!DatosLugar(Loc, nombre, pais))
        return false;
    return ConLineas(
        Path, [&](TLineas& lineas) {
            // The country must already have a line; it is not created here. Looking it up in the
            // lines being changed ensures the id belongs to this very reading of the file.
            const Int32 idPais = IdPais(lineas, pais);
            if (idPais == -1)
                return false;
            int64_t ultimoLugar = -1, primeraPersona = -1;
            Int32 maxId = 0;
            for (size_t i = 0; i < lineas.size(); ++i) {
                const std::string_view t = Recortar(lineas[i]);
                if (EsLineaDe(t, 'L')) {
                    ultimoLugar = static_cast<int64_t>(i);
                    SubirMaxId(t, maxId);
                } else if (EsLineaDe(t, 'I') && primeraPersona < 0) {
                    primeraPersona = static_cast<int64_t>(i);
                }
            }
            Int32 nuevo;
            if (!SiguienteId(maxId, nuevo))
                return false;
            const std::string linea = LineaLugar(nuevo, Win1252::ToUtf8(nombre), idPais, Loc.Zona,
                                                 Loc.Latitud, Loc.Longitud);
            // Places stay together and ahead of the persons: after the last place, else before the
            // first person, else at the end.
            size_t pos = lineas.size();
            if (ultimoLugar >= 0)
                pos = static_cast<size_t>(ultimoLugar) + 1;
            else if (primeraPersona >= 0)
                pos = static_cast<size_t>(primeraPersona);
            lineas.insert(lineas.begin() + static_cast<std::ptrdiff_t>(pos), linea);
            if (!Guardar(lineas, Path))
                return false;
            // The id is handed back only after the save has succeeded, so on failure Loc is
            // unchanged.
            Loc.LocID = nuevo;
            return true;
        });
}

bool ActualizarLugar(const fs::path& Path, const TAgeLocation& Loc)
{
    std::string nombre, pais;
    if (Loc.LocID < 0 || !DatosLugar(Loc, nombre, pais))
        return false;
    return ConLineas(Path, [&](TLineas& lineas) {
        const Int32 idPais = IdPais(lineas, pais);
        if (idPais == -1)
            return false;
        // The line is built anew from Loc, so anything in the old one beyond the fields of
        // LineaLugar is not carried over. nombre holds file bytes and returns to UTF-8 because
        // LineaLugar converts it again.
        return ReemplazarLinea(lineas, 'L', Loc.LocID,
                               LineaLugar(Loc.LocID, Win1252::ToUtf8(nombre), idPais, Loc.Zona,
                                          Loc.Latitud, Loc.Longitud),
                               Path);
    });
}

// Walks the raw pieces without building events. In a text from SucesosATexto the first piece is
// blank and skipped, piece 1 is the title and piece 2 the place id that is compared.
bool TextoUsaLugar(std::string_view Texto, Int32 LocID)
{
    if (LocID < 0 || EsBlanco(Texto) || Texto.find(SepCampoEvento) == std::string_view::npos)
        return false;
    std::vector<std::string> p;
    SepararPor(Texto, SepCampoEvento, p);
    const size_t n = p.size();
    size_t i = 0;
    while (i < n) {
        while (i < n && EsBlanco(p[i]))
            ++i;
        if (i >= n)
            return false;
        if (i + 1 >= n)
            return false;
        // The default -999 cannot match by accident, because negative ids were turned away above.
        if (LeerEntero(p[i + 1], -999) == LocID)
            return true;
        // A group closed by the 0xDF piece is seven pieces long, one without it counts as five.
        // With fewer than five left, the walk goes on piece by piece so that it still ends.
        if (i + 6 < n && Recortar(p[i + 6]) == std::string_view("\xDF", 1))
            i += 7;
        else if (n - i < 5)
            i += 1;
        else
            i += 5;
    }
    return false;
}

namespace {

// The display names of the charts among the lines that use the place, once
// each, in file order.
void CartasQueUsanLugar(const TLineas& lineas, Int32 LocID, std::vector<std::string>& Nombres)
{
    std::vector<std::string> f;
    for (const auto& l : lineas) {
        const std::string_view t = Recortar(l);
        // A small "i" is accepted here too, unlike in the other searches, so such a line also
        // keeps its place from being deleted.
        if (t.size() < 3 || (t[0] != 'I' && t[0] != 'i') || t[1] != SepCampo)
            continue;
        SepararCampos(t, f);
        Int32 id;
        if (f.size() < 5 || !LeerId(f[1], id) || !PersonaUsaLugar(f, LocID))
            continue;
        TPersona p;
        ParsearPersona(f, p);
        std::string nombre = NombreCarta(p, id);
        // Two charts with the same display name appear once, so the length of the list is not the
        // number of charts; an empty list is the dependable sign that no chart uses the place.
        if (std::find(Nombres.begin(), Nombres.end(), nombre) == Nombres.end())
            Nombres.push_back(std::move(nombre));
    }
}

} // namespace

void ListarCartasQueUsanLugar(const fs::path& Path, Int32 LocID, std::vector<std::string>* Nombres)
{
    if (!Nombres)
        return;
    // Cleared before the file is read, so an empty result can mean either no user of the place or
    // a file that could not be read.
    Nombres->clear();
    if (LocID < 0)
        return;
    ConLineas(Path, [&](TLineas& lineas) {
        CartasQueUsanLugar(lineas, LocID, *Nombres);
        return true;
    });
}

bool BorrarLugar(const fs::path& Path, Int32 LocID)
{
    if (LocID < 0)
        return false;
    // The usage check and the delete work on the same reading of the file.
    return ConLineas(Path, [&](TLineas& lineas) {
        std::vector<std::string> usan;
        CartasQueUsanLugar(lineas, LocID, usan);
        return usan.empty() && BorrarLinea(lineas, 'L', LocID, Path);
    });
}

// Persons without any name are shown by their id, so the result is not empty.
std::string NombreCarta(const TPersona& Persona, Int32 Id)
{
    std::string r(Recortar(Persona.Nombre));
    const std::string_view apellidos = Recortar(Persona.Apellidos);
    if (!apellidos.empty()) {
        if (!r.empty())
            r += ' ';
        r += apellidos;
    }
    if (EsBlanco(r))
        return "Carta #" + Entero(Id);
    return r;
}

// ===================== Cache and listing =====================

const TLineas& CargarArchivoCache(const fs::path& Path)
{
    // Throws EArchivoDatos when the file cannot be read. The reference points into the shared
    // cache, so copy what has to outlast the next load or save.
    return CacheMutable(Path);
}

// An empty path is enough to force a new read. The lines themselves stay in memory until then, so
// references held by a running edit remain usable.
void InvalidarCache()
{
    Estado().RutaCache.clear();
    Estado().ListadoValido = false;
}

// Both outputs are set together or stay -1. The time is only good for testing equality, since the
// starting point of the file clock depends on the platform.
bool DatosArchivo(const fs::path& Path, int64_t& Sello, int64_t& Tamano)
{
    Sello = Tamano = -1;
    std::error_code ec;
    const auto t = fs::last_write_time(Path, ec);
    if (ec)
        return false;
    const auto s = fs::file_size(Path, ec);
    if (ec)
        return false;
    Sello = static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
    Tamano = static_cast<int64_t>(s);
    return true;
}

void ConstruirIndiceIds(const TLineas& Lines, TIndiceIds& Index)
{
    Index.clear();
    Index.reserve(Lines.size());
    for (size_t i = 0; i < Lines.size(); ++i) {
        Int32 id;
        // try_emplace keeps the first line of a repeated id, the same one BuscarLinea finds, so
        // reading and deleting agree on the line they mean.
        if (IdDeLinea(Lines[i], 'I', id))
            Index.try_emplace(id, static_cast<Int32>(i));
    }
}

fs::path& ArchivoDatosActual()
{
    return Estado().ArchivoActual;
}

bool LlenarListaPersonas(const fs::path& Path, std::vector<TItemLista>& Lista,
                         std::string_view Filtro)
{
    // The path becomes the current file even when the read below fails.
    ArchivoDatosActual() = Path;
    Lista.clear();
    TEstado& st = Estado();
    const TLineas* lineas = nullptr;
    try {
        lineas = &CacheMutable(Path);
    } catch (const std::exception& e) {
        if (st.Mensaje)
            st.Mensaje(std::string("No se pudo leer el archivo:\r") + e.what());
        return false;
    }
    // With a null argument setlocale only reports the current setting. The sorted listing is
    // rebuilt when the collation has changed, since its order would no longer fit.
    const char* collate = std::setlocale(LC_COLLATE, nullptr);
    const std::string localeActual = collate ? collate : "";
    if (!st.ListadoValido || st.ListadoLocale != localeActual) {
        std::vector<TEntradaListado> entradas;
        for (const auto& l : *lineas) {
            const std::string_view t = Recortar(l);
            std::string_view f1, f2, f3;
            Int32 id;
            // Asking for field 3 first demands at least four fields, so lines without a surname
            // field are left out of the listing.
            if (!EsLineaDe(t, 'I') || !Campo(t, 3, f3) || !Campo(t, 1, f1) || !LeerId(f1, id))
                continue;
            Campo(t, 2, f2);
            std::string texto(Recortar(f2));
            texto += ' ';
            texto += Recortar(f3);
            texto = AUtf8(Recortar(texto));
            if (texto.empty())
                texto = "Persona #" + Entero(id);
            // Has to be made before the next statement moves texto away.
            std::wstring may = MayusculasLocal(texto);
            entradas.push_back(TEntradaListado{std::move(texto), id, std::move(may)});
        }
        OrdenarPorTexto(entradas, [](const TEntradaListado& x) -> const std::string& { return x.Texto; });
        st.Listado = std::move(entradas);
        st.ListadoValido = true;
        st.ListadoLocale = localeActual;
    }
    const std::string_view filtro = Recortar(Filtro);
    // Both sides are compared in upper case, so the filter ignores case and matches anywhere in
    // the name. Filtering keeps the sorted order, so no new sort is needed.
    const std::wstring filtroMay = MayusculasLocal(filtro);
    Lista.reserve(st.Listado.size());
    for (const auto& e : st.Listado)
        if (filtro.empty() || e.Mayusculas.find(filtroMay) != std::wstring::npos)
            Lista.push_back(TItemLista{e.Texto, e.Id});
    return true;
}

void OrdenarLista(std::vector<TItemLista>& Lista)
{
    if (!Lista.empty())
        OrdenarPorTexto(Lista, [](const TItemLista& x) -> const std::string& { return x.Texto; });
}

void OrdenarListaSiVarios(std::vector<TItemLista>& Lista)
{
    if (Lista.size() >= 2)
        OrdenarLista(Lista);
}

void OrdenarLista(std::vector<std::string>& Lista)
{
    if (!Lista.empty())
        OrdenarPorTexto(Lista, [](const std::string& x) -> const std::string& { return x; });
}

// Follows the same order as ClaveOrden. A result of 0 means equal to the collation, which ignores
// case here, not that the bytes are the same.
int CompararTextoLocal(std::string_view A, std::string_view B)
{
    const int r = std::wcscoll(MinusculasLocal(A).c_str(), MinusculasLocal(B).c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void EstablecerManejadorMensaje(TManejadorMensaje Manejador)
{
    Estado().Mensaje = std::move(Manejador);
}

// Besides the cache this drops the message handler, the current file and the read counter, so the
// handler has to be set again. References to cached lines must not be used afterwards.
void ReiniciarEstado()
{
    Estado() = TEstado{};
}

// Counts successful loads through the cache. A load that throws is not counted, nor are the direct
// reads made by ConLineas.
uint64_t LecturasDeArchivo()
{
    return Estado().Lecturas;
}

} // namespace AgeFile
