#include "AgeFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <system_error>

#include "AtomicFile.h"
#include "NumText.h"
#include "TextUtil.h"
#include "Win1252.h"

#include "AgeFileInterno.h"

namespace fs = std::filesystem;

namespace AgeFile {
using namespace Interno;

namespace {

// First line of the given kind whose id is Id and that has at least minCampos
// fields, or -1.
int64_t BuscarLinea(const TLineasArchivo& lineas, char tipo, Int32 Id, size_t minCampos = 0) {
    for (size_t i = 0; i < lineas.size(); ++i) {
        Int32 id;
        if (IdDeLinea(lineas[i], tipo, id) && id == Id &&
            (minCampos == 0 || ContarCampos(Recortar(lineas[i])) >= minCampos))
            return static_cast<int64_t>(i);
    }
    return -1;
}

bool TieneCabecera(const TLineasArchivo& lineas) {
    for (const std::string_view l : lineas)
        if (EsLineaCabecera(l)) return true;
    return false;
}

// Every line followed by CR LF, in one write.
template <class Lineas>
bool EscribirLineas(const Lineas& lineas, const fs::path& Path, std::string* Error = nullptr) {
    size_t total = 0;
    for (const auto& l : lineas) total += l.size() + 2;
    std::string bytes;
    bytes.reserve(total);
    for (const auto& l : lineas) {
        bytes += l;
        bytes += "\r\n";
    }
    return AtomicFile::WriteFileAtomic(Path, bytes, Error);
}

}  // namespace

namespace Interno {

std::string_view Recortar(std::string_view s) {
    return RecortarSi(s, [](unsigned char u) { return u <= 0x20; });
}

// Trims like Recortar but keeps the separators of an event's own place, so a
// panel text whose last fields are empty keeps its field count.
std::string_view RecortarLugar(std::string_view s) {
    return RecortarSi(s, [](unsigned char u) { return u <= 0x20 && u != 0x1E && u != 0x1F; });
}

bool EsBlanco(std::string_view s) { return Recortar(s).empty(); }

bool LeerId(std::string_view s, Int32& id) { return NumText::TryParseInt32(Recortar(s), id); }

Int32 LeerEntero(std::string_view s, Int32 def) {
    Int32 v;
    return NumText::TryParseInt32(Recortar(s), v) ? v : def;
}

std::string Entero(int64_t v) { return NumText::FormatInt(v); }

// The trimmed line starts with the kind letter and the field separator.
bool EsLineaDe(std::string_view recortada, char tipo) {
    return recortada.size() >= 2 && recortada[0] == tipo && recortada[1] == SepCampo;
}

// Field n of a trimmed line without splitting all of it (same rules as
// SepararCampos: a separator at the very end opens no field).
bool Campo(std::string_view t, size_t n, std::string_view& out) {
    if (t.empty()) return false;
    size_t inicio = 0;
    for (size_t k = 0; k < n; ++k) {
        const size_t p = t.find(SepCampo, inicio);
        if (p == std::string_view::npos || p + 1 >= t.size()) return false;
        inicio = p + 1;
    }
    const size_t fin = t.find(SepCampo, inicio);
    out = t.substr(inicio, fin == std::string_view::npos ? std::string_view::npos : fin - inicio);
    return true;
}

// Field k of split fields, trimmed; an absent field reads as an empty one.
std::string_view CampoRecortado(const std::vector<std::string>& f, size_t k) {
    return k < f.size() ? Recortar(f[k]) : std::string_view();
}

size_t ContarCampos(std::string_view t) {
    if (t.empty()) return 0;
    const size_t seps = static_cast<size_t>(std::count(t.begin(), t.end(), SepCampo));
    return t.back() == SepCampo ? seps : seps + 1;
}

// Id of a line of the given kind: trimmed, kind letter and separator, field 1
// an integer.
bool IdDeLinea(std::string_view linea, char tipo, Int32& id) {
    const std::string_view t = Recortar(linea);
    std::string_view f;
    return EsLineaDe(t, tipo) && Campo(t, 1, f) && LeerId(f, id);
}

// Raises maxId to the id in field 1 of a trimmed line, when it has one.
void SubirMaxId(std::string_view t, Int32& maxId) {
    Int32 id;
    std::string_view f1;
    if (Campo(t, 1, f1) && LeerId(f1, id) && id > maxId) maxId = id;
}

// The id after maxId; false when the sequence has no room left, so that no
// line gets an id that reads back as none or as another.
bool SiguienteId(Int32 maxId, Int32& nuevo) {
    if (maxId == INT32_MAX) return false;
    nuevo = maxId + 1;
    return true;
}

// A country line: trimmed, split into f (at least three fields) and its id read.
bool LineaPais(std::string_view linea, std::vector<std::string>& f, Int32& id) {
    const std::string_view t = Recortar(linea);
    if (!EsLineaDe(t, 'P')) return false;
    SepararCampos(t, f);
    return f.size() >= 3 && f[0] == "P" && LeerId(f[1], id);
}

std::string AUtf8(std::string_view ansi) { return Win1252::ToUtf8(ansi); }

std::string AAnsi(std::string_view utf8) { return Win1252::FromUtf8(utf8); }

// A name as it will stand in the file: refused when it cannot be written
// exactly or would break the line (the field separator, or any control byte,
// which could end the line).
bool NombreEscribible(std::string_view utf8, bool recortar, std::string& ansi) {
    bool exacto = true;
    ansi = Win1252::FromUtf8(recortar ? Recortar(utf8) : utf8, &exacto);
    if (!exacto) return false;
    for (char c : ansi) {
        const auto u = static_cast<unsigned char>(c);
        if (u == 0xE2 || u < 0x20) return false;
    }
    return true;
}

bool ArchivoExiste(const fs::path& p) {
    if (p.empty()) return false;
    std::error_code ec;
    return fs::exists(p, ec);
}

bool Guardar(TLineasArchivo& lineas, const fs::path& Path) {
    const bool ok = SinExcepciones(
        [&] {
            if (Path.empty()) return false;
            if (EsArchivoQVX(Path) && !TieneCabecera(lineas)) lineas.Insertar(0, TextoCabecera());
            return EscribirLineas(lineas, Path);
        },
        false);
    InvalidarCache();
    return ok;
}

// Drops the line of that kind and id and saves; false when there is none.
bool BorrarLinea(TLineasArchivo& lineas, char tipo, Int32 Id, const fs::path& Path) {
    const int64_t i = BuscarLinea(lineas, tipo, Id);
    if (i < 0) return false;
    lineas.Borrar(static_cast<size_t>(i));
    return Guardar(lineas, Path);
}

// Puts nueva in place of the line of that kind and id and saves; false when
// there is none.
bool ReemplazarLinea(TLineasArchivo& lineas, char tipo, Int32 Id, std::string nueva,
                     const fs::path& Path, size_t minCampos) {
    const int64_t i = BuscarLinea(lineas, tipo, Id, minCampos);
    if (i < 0) return false;
    lineas.Reemplazar(static_cast<size_t>(i), std::move(nueva));
    return Guardar(lineas, Path);
}

}  // namespace Interno

// ===================== Lines and id index =====================

namespace {

// Where the first CR or LF at or after k lies, or n: sixteen bytes at a time.
size_t FinDeLinea(const char* d, size_t k, size_t n) {
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + k));
        const int m =
            _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)));
        if (m != 0) return k + static_cast<size_t>(__builtin_ctz(static_cast<unsigned>(m)));
    }
#endif
    for (; k < n; ++k)
        if (d[k] == '\r' || d[k] == '\n') return k;
    return n;
}

}  // namespace

void TLineasArchivo::Dividir(AtomicFile::TBytes Bytes,
                             const std::function<void(size_t, std::string_view)>& PorLinea) {
    Clear();
    bytes_ = std::move(Bytes);
    const char* const d = bytes_.Data.get();
    const size_t n = bytes_.Size;
    // Room for lines of 48 bytes or more; pages left unused are never touched.
    lineas_.reserve(n / 48 + 16);
    size_t inicio = 0;
    while (inicio < n) {
        const size_t p = FinDeLinea(d, inicio, n);
        lineas_.emplace_back(d + inicio, p - inicio);
        if (PorLinea) PorLinea(lineas_.size() - 1, lineas_.back());
        if (p == n) return;
        inicio = p + 1;
        if (d[p] == '\r' && inicio < n && d[inicio] == '\n') ++inicio;
    }
}

void TLineasArchivo::Clear() {
    lineas_.clear();
    propias_.clear();
    bytes_ = AtomicFile::TBytes{};
}

std::string_view TLineasArchivo::Guardar(std::string Linea) {
    propias_.push_back(std::move(Linea));
    return propias_.back();
}

void TLineasArchivo::Reemplazar(size_t i, std::string Linea) {
    lineas_[i] = Guardar(std::move(Linea));
}

void TLineasArchivo::Insertar(size_t Pos, std::string Linea) {
    const std::string_view v = Guardar(std::move(Linea));
    lineas_.insert(lineas_.begin() + static_cast<std::ptrdiff_t>(Pos), v);
}

void TLineasArchivo::Borrar(size_t i) {
    lineas_.erase(lineas_.begin() + static_cast<std::ptrdiff_t>(i));
}

int64_t TIndiceIds::Buscar(Int32 Id) const {
    const auto it = std::lower_bound(pares_.begin(), pares_.end(), Id,
                                     [](const auto& p, Int32 id) { return p.first < id; });
    return it != pares_.end() && it->first == Id ? it->second : -1;
}

Int32 TIndiceIds::at(Int32 Id) const {
    const int64_t k = Buscar(Id);
    if (k < 0) throw std::out_of_range("TIndiceIds::at");
    return static_cast<Int32>(k);
}

void TIndiceIds::Ordenar() {
    const auto porId = [](const auto& a, const auto& b) { return a.first < b.first; };
    // Files keep their persons in id order: most often there is nothing to sort.
    if (!std::is_sorted(pares_.begin(), pares_.end(), porId))
        std::stable_sort(pares_.begin(), pares_.end(), porId);
    pares_.erase(std::unique(pares_.begin(), pares_.end(),
                             [](const auto& a, const auto& b) { return a.first == b.first; }),
                 pares_.end());
}

// ===================== Format =====================

bool EsArchivoQVX(const fs::path& Path) {
    const std::string t(Recortar(Path.string()));
    return TextUtil::SameText(fs::path(t).extension().string(), ".qvx");
}

std::string TextoCabecera() {
    return "A\xE2"
           "1\xE2"
           "Quorvalind\xE2"
           "1.0\xE2";
}

bool EsLineaCabecera(std::string_view Linea) {
    const std::string_view t = Recortar(Linea);
    return t.size() >= 3 && t[0] == 'A' && t[1] == SepCampo;
}

void AsegurarCabecera(TLineas& Lines) {
    for (const auto& l : Lines)
        if (EsLineaCabecera(l)) return;
    Lines.insert(Lines.begin(), TextoCabecera());
}

void LeerArchivo(const fs::path& Path, TLineasArchivo& Lines,
                 const std::function<void(size_t, std::string_view)>& PorLinea) {
    AtomicFile::TBytes bytes;
    if (Path.empty() || !AtomicFile::ReadFile(Path, bytes, kMaxBytesArchivo)) {
        Lines.Clear();
        throw EArchivoDatos("No se puede abrir el archivo \"" +
                            TextUtil::CitarExterno(Path.string()) + "\".");
    }
    AtomicFile::RemoveStaleTemporaries(Path);
    Lines.Dividir(std::move(bytes), PorLinea);
}

void CargarLineas(const fs::path& Path, TLineas& Lines) {
    Lines.clear();
    TLineasArchivo leidas;
    LeerArchivo(Path, leidas);
    Lines.reserve(leidas.size());
    for (const std::string_view l : leidas) Lines.emplace_back(l);
}

bool GuardarLineas(TLineas& Lines, const fs::path& Path, std::string* Error) {
    if (Error) Error->clear();
    return SinExcepciones(
        [&] {
            if (Path.empty()) return false;
            if (EsArchivoQVX(Path)) AsegurarCabecera(Lines);
            return EscribirLineas(Lines, Path, Error);
        },
        false);
}

void SepararCampos(std::string_view Linea, std::vector<std::string>& Fields) {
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

void SepararPor(std::string_view Texto, char Separador, std::vector<std::string>& Parts) {
    // An empty text has no piece here.
    if (Texto.empty())
        Parts.clear();
    else
        Parts = TextUtil::Split(Texto, Separador);
}

std::string UnirCampos(const std::vector<std::string>& Fields) {
    std::string r;
    for (size_t i = 0; i < Fields.size(); ++i) {
        if (i > 0) r += SepCampo;
        r += Fields[i];
    }
    return r;
}

// General format, 18 significant digits of the extended value, comma.
std::string RealATexto(double Value) {
    if (std::isnan(Value)) return "NAN";
    if (std::isinf(Value)) return Value < 0 ? "-INF" : "INF";
    if (Value == 0) return "0";
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, static_cast<long double>(Value),
                                 std::chars_format::scientific, 17);
    const std::string_view s(buf, static_cast<size_t>(r.ptr - buf));
    const bool negativo = s[0] == '-';
    const size_t e = s.find('e');
    std::string digitos;
    for (size_t i = negativo ? 1 : 0; i < e; ++i)
        if (s[i] != '.') digitos += s[i];
    int exp = 0;
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();

    std::string out = negativo ? "-" : "";
    if (exp >= -5 && exp < 18) {
        if (exp >= 0) {
            const size_t enteros = static_cast<size_t>(exp) + 1;
            if (digitos.size() <= enteros) {
                out += digitos;
                out.append(enteros - digitos.size(), '0');
            } else {
                out += digitos.substr(0, enteros);
                out += ',';
                out += digitos.substr(enteros);
            }
        } else {
            out += "0,";
            out.append(static_cast<size_t>(-exp - 1), '0');
            out += digitos;
        }
    } else {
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

double LeerReal(std::string_view Texto) {
    double v;
    return NumText::TryParseFloatAny(Recortar(Texto), v) ? v : 0;
}

}  // namespace AgeFile
