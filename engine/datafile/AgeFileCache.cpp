#include "AgeFile.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cwchar>
#include <cstring>
#include <cwctype>
#include <string_view>
#include <system_error>

#include "PaginasGrandes.h"
#include "Win1252.h"

#include "AgeFileInterno.h"

namespace fs = std::filesystem;

namespace AgeFile {
using namespace Interno;

namespace {

// One chart of the listing, kept sorted with the cached lines so that a
// listing from the cache only filters. Its texts live in the listing's
// buffers, not in strings of their own.
struct TEntradaListado {
    uint32_t Texto = 0, LargoTexto = 0;  // UTF-8, in TEstado::TextosListado
    uint32_t May = 0, LargoMay = 0;      // upper case for the filter, in MayusculasListado
    Int32 Id = 0;
};

struct TEstado {
    TLineasArchivo Lineas;
    TIndiceIds Indice;
    fs::path RutaCache;  // empty: no valid cache
    int64_t Sello = -1;
    int64_t Tamano = -1;
    fs::path ArchivoActual;
    TManejadorMensaje Mensaje;
    uint64_t Lecturas = 0;
    // Large for a large file: on large pages.
    std::vector<TEntradaListado, PaginasGrandes::TAsignador<TEntradaListado>> Listado;
    std::basic_string<char, std::char_traits<char>, PaginasGrandes::TAsignador<char>> TextosListado;
    // Made by the first filtered listing: the start lists without a filter.
    std::wstring MayusculasListado;
    bool MayusculasValidas = false;
    bool ListadoValido = false;
    std::string ListadoLocale;  // collation the listing was sorted with
};

TEstado& Estado() {
    static TEstado estado;
    return estado;
}

// --- Locale-aware text (the user's locale, as set by the application) ---

std::wstring AWide(std::string_view utf8) {
    std::wstring r;
    r.reserve(utf8.size());
    ParaCadaPunto(utf8, [&](char32_t cp) { r += static_cast<wchar_t>(cp); });
    return r;
}

std::wstring CajaLocal(std::string_view utf8, bool mayusculas) {
    std::wstring w = AWide(utf8);
    for (auto& c : w) {
        const auto u = static_cast<wint_t>(c);
        c = static_cast<wchar_t>(mayusculas ? std::towupper(u) : std::towlower(u));
    }
    return w;
}

std::wstring MayusculasLocal(std::string_view utf8) { return CajaLocal(utf8, true); }

// Stable sort by the locale's collation. Equal texts share one key: names
// repeat in a practice's file, and two equal keys are compared whole at every
// meeting, so sorting every entry's key grew much faster than the list. The
// distinct texts are ranked, then the entries placed by rank in one pass.
template <class Vector, class Texto>
void OrdenarPorTexto(Vector& v, Texto texto) {
    const size_t n = v.size();
    // Equal texts met through a table of open addressing: one allocation,
    // not one per text.
    constexpr uint32_t kLibre = 0xFFFFFFFF;
    size_t huecos = 16;
    while (huecos < 2 * n) huecos <<= 1;
    std::vector<uint32_t, PaginasGrandes::TAsignador<uint32_t>> tabla(huecos, kLibre);
    const std::hash<std::string_view> hash;
    std::vector<std::string_view> distintos;
    std::vector<uint32_t, PaginasGrandes::TAsignador<uint32_t>> grupoDe(n);
    for (size_t i = 0; i < n; ++i) {
        const std::string_view t = texto(v[i]);
        size_t h = hash(t) & (huecos - 1);
        while (tabla[h] != kLibre && distintos[tabla[h]] != t) h = (h + 1) & (huecos - 1);
        if (tabla[h] == kLibre) {
            tabla[h] = static_cast<uint32_t>(distintos.size());
            distintos.push_back(t);
        }
        grupoDe[i] = tabla[h];
    }
    // Texts with equal keys share a rank, so that their entries keep their order.
    std::vector<size_t> rango;
    const size_t rangos = RangosPorTexto(distintos, rango);
    std::vector<size_t, PaginasGrandes::TAsignador<size_t>> inicio(rangos + 1, 0);
    for (size_t i = 0; i < n; ++i) ++inicio[rango[grupoDe[i]] + 1];
    for (size_t k = 1; k < inicio.size(); ++k) inicio[k] += inicio[k - 1];
    std::vector<uint32_t, PaginasGrandes::TAsignador<uint32_t>> orden(n);
    for (size_t i = 0; i < n; ++i) orden[inicio[rango[grupoDe[i]]]++] = static_cast<uint32_t>(i);
    Vector res;
    res.reserve(n);
    for (size_t i : orden) res.push_back(std::move(v[i]));
    v = std::move(res);
}

// Index of the person line of Id in the cached lines, or -1.
int64_t BuscarLineaPersona(Int32 Id) { return Estado().Indice.Buscar(Id); }

void IndexarLinea(TIndiceIds& Index, size_t i, std::string_view linea) {
    Int32 id;
    if (IdDeLinea(linea, 'I', id)) Index.Agregar(id, static_cast<Int32>(i));
}

template <class Lineas>
void IndiceDe(const Lineas& Lines, TIndiceIds& Index) {
    Index.clear();
    for (size_t i = 0; i < Lines.size(); ++i) IndexarLinea(Index, i, Lines[i]);
    Index.Ordenar();
}

// The UTF-8 form of every byte of the file's code page, made once.
struct TTablaUtf8 {
    char Bytes[256][3];
    uint8_t Largo[256];
    TTablaUtf8() {
        for (int b = 0; b < 256; ++b) {
            std::string u;
            Win1252::AppendUtf8(u, Win1252::ByteToCodePoint(static_cast<unsigned char>(b)));
            Largo[b] = static_cast<uint8_t>(u.size());
            std::memcpy(Bytes[b], u.data(), u.size());
        }
    }
};

template <class Texto>
void AgregarUtf8(Texto& out, std::string_view ansi) {
    static const TTablaUtf8 tabla;
    char buf[256];
    size_t k = 0;
    for (const char c : ansi) {
        const auto b = static_cast<unsigned char>(c);
        if (k + 3 > sizeof buf) {
            out.append(buf, k);
            k = 0;
        }
        if (b < 0x80) {
            buf[k++] = c;
        } else {
            std::memcpy(buf + k, tabla.Bytes[b], tabla.Largo[b]);
            k += tabla.Largo[b];
        }
    }
    out.append(buf, k);
}

// Appends the text of a chart of the listing, UTF-8 straight from the file's
// bytes: the trimmed first names, a blank and the trimmed surnames, trimmed as
// a whole; "Persona #" and the id when that is empty.
void AgregarTextoListado(std::string_view nombre, std::string_view apellidos, Int32 id,
                         TEstado& st, TEntradaListado& e) {
    e.Texto = static_cast<uint32_t>(st.TextosListado.size());
    nombre = Recortar(nombre);
    apellidos = Recortar(apellidos);
    if (nombre.empty() && apellidos.empty()) {
        st.TextosListado += "Persona #";
        st.TextosListado += Entero(id);
    } else {
        AgregarUtf8(st.TextosListado, nombre);
        if (!nombre.empty() && !apellidos.empty()) st.TextosListado += ' ';
        AgregarUtf8(st.TextosListado, apellidos);
    }
    e.LargoTexto = static_cast<uint32_t>(st.TextosListado.size() - e.Texto);
}

// Fields 1 to 3 of a trimmed line, found in one walk (the rules of Campo).
bool CamposListado(std::string_view t, std::string_view& f1, std::string_view& f2,
                   std::string_view& f3) {
    std::string_view* const destino[] = {nullptr, &f1, &f2, &f3};
    size_t inicio = 0;
    for (size_t k = 0; k <= 3; ++k) {
        const size_t p = t.find(SepCampo, inicio);
        if (k > 0)
            *destino[k] =
                t.substr(inicio, p == std::string_view::npos ? std::string_view::npos : p - inicio);
        if (k == 3) return true;
        if (p == std::string_view::npos || p + 1 >= t.size()) return false;
        inicio = p + 1;
    }
    return true;
}

std::string_view TextoDe(const TEstado& st, const TEntradaListado& e) {
    return std::string_view(st.TextosListado).substr(e.Texto, e.LargoTexto);
}

}  // namespace

namespace Interno {

std::wstring MinusculasLocal(std::string_view utf8) { return CajaLocal(utf8, false); }

// --- Cache ---

TLineasArchivo& CacheMutable(const fs::path& Path) {
    TEstado& st = Estado();
    const fs::path full = fs::absolute(Path).lexically_normal();
    int64_t sello, tamano;
    if (!st.RutaCache.empty() && st.RutaCache == full && DatosArchivo(full, sello, tamano) &&
        sello == st.Sello && tamano == st.Tamano)
        return st.Lineas;
    st.RutaCache.clear();
    st.Lineas.Clear();
    st.Indice.clear();
    st.ListadoValido = false;
    int64_t selloAntes, tamanoAntes;
    const bool antes = DatosArchivo(full, selloAntes, tamanoAntes);
    // The id index is built while the lines are cut, in the same pass.
    LeerArchivo(full, st.Lineas,
                [&st](size_t i, std::string_view l) { IndexarLinea(st.Indice, i, l); });
    st.Indice.Ordenar();
    ++st.Lecturas;
    // A file that changed while it was read is read again next time.
    if (antes && DatosArchivo(full, sello, tamano) && sello == selloAntes &&
        tamano == tamanoAntes) {
        st.Sello = sello;
        st.Tamano = tamano;
        st.RutaCache = full;
    }
    return st.Lineas;
}

// Fields of the person line of Id in the cached lines and its index; false
// when there is none or it is too short to be a chart.
bool CamposPersona(const TLineasArchivo& lineas, Int32 Id, std::vector<std::string>& f,
                   size_t& i) {
    const int64_t k = BuscarLineaPersona(Id);
    if (k < 0) return false;
    i = static_cast<size_t>(k);
    SepararCampos(lineas[i], f);
    return f.size() >= 8;
}

}  // namespace Interno

// ===================== Cache and listing =====================

const TLineasArchivo& CargarArchivoCache(const fs::path& Path) { return CacheMutable(Path); }

void InvalidarCache() {
    Estado().RutaCache.clear();
    Estado().ListadoValido = false;
}

bool DatosArchivo(const fs::path& Path, int64_t& Sello, int64_t& Tamano) {
    Sello = Tamano = -1;
    std::error_code ec;
    const auto t = fs::last_write_time(Path, ec);
    if (ec) return false;
    const auto s = fs::file_size(Path, ec);
    if (ec) return false;
    Sello = static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count());
    Tamano = static_cast<int64_t>(s);
    return true;
}

void ConstruirIndiceIds(const TLineas& Lines, TIndiceIds& Index) { IndiceDe(Lines, Index); }

void ConstruirIndiceIds(const TLineasArchivo& Lines, TIndiceIds& Index) { IndiceDe(Lines, Index); }

fs::path& ArchivoDatosActual() { return Estado().ArchivoActual; }

bool LlenarListaPersonas(const fs::path& Path, std::vector<TItemLista>& Lista,
                         std::string_view Filtro) {
    ArchivoDatosActual() = Path;
    Lista.clear();
    TEstado& st = Estado();
    const TLineasArchivo* lineas = nullptr;
    try {
        lineas = &CacheMutable(Path);
    } catch (const std::exception& e) {
        if (st.Mensaje) st.Mensaje(std::string("No se pudo leer el archivo:\r") + e.what());
        return false;
    }
    const char* collate = std::setlocale(LC_COLLATE, nullptr);
    const std::string localeActual = collate ? collate : "";
    if (!st.ListadoValido || st.ListadoLocale != localeActual) {
        decltype(st.Listado) entradas;
        entradas.reserve(st.Indice.size());
        st.TextosListado.clear();
        st.TextosListado.reserve(st.Indice.size() * 24);
        st.MayusculasListado.clear();
        st.MayusculasValidas = false;
        for (const std::string_view l : *lineas) {
            const std::string_view t = Recortar(l);
            std::string_view f1, f2, f3;
            Int32 id;
            if (!EsLineaDe(t, 'I') || !CamposListado(t, f1, f2, f3) || !LeerId(f1, id)) continue;
            TEntradaListado e;
            e.Id = id;
            AgregarTextoListado(f2, f3, id, st, e);
            entradas.push_back(e);
        }
        OrdenarPorTexto(entradas, [&st](const TEntradaListado& x) { return TextoDe(st, x); });
        st.Listado = std::move(entradas);
        st.ListadoValido = true;
        st.ListadoLocale = localeActual;
    }
    const std::string_view filtro = Recortar(Filtro);
    Lista.reserve(st.Listado.size());
    if (filtro.empty()) {
        for (const auto& e : st.Listado) Lista.push_back(TItemLista{std::string(TextoDe(st, e)), e.Id});
        return true;
    }
    if (!st.MayusculasValidas) {
        for (auto& e : st.Listado) {
            e.May = static_cast<uint32_t>(st.MayusculasListado.size());
            st.MayusculasListado += MayusculasLocal(TextoDe(st, e));
            e.LargoMay = static_cast<uint32_t>(st.MayusculasListado.size() - e.May);
        }
        st.MayusculasValidas = true;
    }
    const std::wstring filtroMay = MayusculasLocal(filtro);
    const std::wstring_view mayusculas = st.MayusculasListado;
    for (const auto& e : st.Listado)
        if (mayusculas.substr(e.May, e.LargoMay).find(filtroMay) != std::wstring_view::npos)
            Lista.push_back(TItemLista{std::string(TextoDe(st, e)), e.Id});
    return true;
}

void OrdenarLista(std::vector<TItemLista>& Lista) {
    if (!Lista.empty())
        OrdenarPorTexto(Lista, [](const TItemLista& x) -> const std::string& { return x.Texto; });
}

void OrdenarListaSiVarios(std::vector<TItemLista>& Lista) {
    if (Lista.size() >= 2) OrdenarLista(Lista);
}

void OrdenarLista(std::vector<std::string>& Lista) {
    if (!Lista.empty())
        OrdenarPorTexto(Lista, [](const std::string& x) -> const std::string& { return x; });
}

int CompararTextoLocal(std::string_view A, std::string_view B) {
    const int r = std::wcscoll(MinusculasLocal(A).c_str(), MinusculasLocal(B).c_str());
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

void EstablecerManejadorMensaje(TManejadorMensaje Manejador) {
    Estado().Mensaje = std::move(Manejador);
}

void ReiniciarEstado() { Estado() = TEstado{}; }

uint64_t LecturasDeArchivo() { return Estado().Lecturas; }

}  // namespace AgeFile
