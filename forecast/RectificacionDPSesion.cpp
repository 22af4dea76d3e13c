/*
 * Saves and restores a whole rectification session as one binary block, and manages named versions
 * stored beside the main file. Escribir and Leer walk the same fields in the same order, with
 * little-endian numbers and counts or lengths before variable parts, so a change in one needs the
 * same change in the other. Reading goes through a bounds-checked cursor into a temporary session,
 * which replaces the current one only when everything has been read. Ruta, set by a successful
 * Guardar or Cargar, is the base from which version names are built, so one of those has to come
 * first.
 */
#include "RectificacionDPSesion.h"

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "AtomicFile.h"
#include "RectificacionDP.h"
#include "TextUtil.h"

namespace RectificacionDPSesion {

// The codec below copies 8 bytes of significand and 2 of sign and exponent. A long double with
// another layout would compile but write different numbers, so the build stops here instead.
static_assert(std::numeric_limits<Extended>::digits == 64,
              "Extended must be the x87 80-bit format");

// Gives the 10 meaningful bytes, low byte first, and leaves out the padding that sizeof(Extended)
// includes. For 1.0 the significand is 0x8000000000000000 and the exponent word 0x3FFF, so the
// bytes are seven of 00, then 80, FF, 3F.
std::array<Byte, 10> CodificarExt(Extended v) {
    // The value's own bits: a NaN keeps its payload.
    unsigned char rep[sizeof(Extended)];
    std::memcpy(rep, &v, sizeof v);
    uint64_t mantisa = 0;
    std::memcpy(&mantisa, rep, 8);
    uint16_t signoExp = 0;
    std::memcpy(&signoExp, rep + 8, 2);
    std::array<Byte, 10> b{};
    for (int i = 0; i < 8; ++i) b[i] = static_cast<Byte>(mantisa >> (8 * i));
    b[8] = static_cast<Byte>(signoExp);
    b[9] = static_cast<Byte>(signoExp >> 8);
    return b;
}

// Needs 10 readable bytes at b. The padding of the rebuilt value is zeroed, and the bits are
// copied without any arithmetic, so what CodificarExt wrote comes back unchanged.
Extended DecodificarExt(const Byte* b) {
    uint64_t mantisa = 0;
    for (int i = 0; i < 8; ++i) mantisa |= static_cast<uint64_t>(b[i]) << (8 * i);
    const uint16_t signoExp = static_cast<uint16_t>(b[8] | (b[9] << 8));
    unsigned char rep[sizeof(Extended)] = {};
    std::memcpy(rep, &mantisa, 8);
    std::memcpy(rep + 8, &signoExp, 2);
    Extended v;
    std::memcpy(&v, rep, sizeof v);
    return v;
}

namespace {

// ---- writing -------------------------------------------------------------

class TEscritor {
public:
    // Appends to the caller's string and keeps only a reference to it, so the string has to
    // outlive the writer.
    explicit TEscritor(std::string& s) : s_(s) {}
    void U8(Byte v) { s_.push_back(static_cast<char>(v)); }
    void Bool(bool v) { U8(v ? 1 : 0); }
    void U32(uint32_t v) {
        for (int i = 0; i < 4; ++i) U8(static_cast<Byte>(v >> (8 * i)));
    }
    void I32(Int32 v) { U32(static_cast<uint32_t>(v)); }
    // Stores the bit pattern and not a text form, so the double read back is the same to the last
    // bit.
    void F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int i = 0; i < 8; ++i) U8(static_cast<Byte>(u >> (8 * i)));
    }
    void F32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        U32(u);
    }
    void Ext(Extended v) {
        const auto b = CodificarExt(v);
        s_.append(reinterpret_cast<const char*>(b.data()), b.size());
    }
    // The length in bytes goes first and no terminator follows, so "AB" becomes 02 00 00 00 41 42
    // and a NUL inside the text survives.
    void Str(std::string_view t) {
        U32(static_cast<uint32_t>(t.size()));
        s_.append(t);
    }
    void Cuenta(size_t n) { U32(static_cast<uint32_t>(n)); }

private:
    std::string& s_;
};

// Each cusp takes 4 + 1 + 1 + 1 = 7 bytes, the figure TamCuspide gives the reader.
void EscribirCuspides(TEscritor& w, const InfoCasas& casas) {
    w.Cuenta(casas.size());
    for (const TCuspide& c : casas) {
        w.F32(c.Longitud);
        w.U8(c.Signo);
        w.U8(c.Reservado1);
        w.U8(c.Regente);
    }
}

// The order of these lists is the file format. LeerNatal repeats them one for one, and swapping
// two fields of the same type in only one place would still load, with the values exchanged.
void EscribirNatal(TEscritor& w, const TCartaData& n) {
    for (double v :
         {n.FechaHoraUT, n.FechaLocal, n.HoraLocal, n.FechaHoraTT, n.Latitud, n.Longitud, n.Zona})
        w.F64(v);
    w.Bool(n.EsLMT != 0);
    w.I32(n.AnioExplicito);
    for (double v : {n.ModoDeltaT, n.DeltaT, n.DiaJuliano, n.Oblicuidad, n.TiempoSidereo, n.ARMC,
                     n.Ascendente, n.MedioCielo, n.LongitudSolVerdadero, n.LongitudSolMedio,
                     n.EcuacionTiempo, n.GiroRueda, n.GiroRuedaAR})
        w.F64(v);
    w.Cuenta(n.Planetas.size());
    for (const RecPlaneta& p : n.Planetas) {
        for (Extended v :
             {p.Longitud, p.Latitud, p.Distancia, p.AscensionRecta, p.Declinacion,
              p.DistanciaMeridiana, p.DiferenciaAscensional, p.PosicionCuadrante, p.SemiArco,
              p.Polo, p.DiferenciaAscensionalPolo, p.PosicionAscensional, p.LongitudNormal})
            w.Ext(v);
        w.Bool(p.Retrogrado != 0);
        w.U8(p.Cuadrante);
        w.U8(p.Signo);
        w.Str(p.ModoAscension);
    }
    EscribirCuspides(w, n.Casas);
    EscribirCuspides(w, n.CasasAR);
}

// A candidate has a fixed size: 1+4+1+4+1+1 for the two points, aspect and sense, 10+10+8 for the
// numbers, 4+1+1+4 for the rest, 50 bytes in all. TamCandidato must follow any change here.
void EscribirCandidato(TEscritor& w, const TCandidatoDP& c) {
    w.U8(c.SigEsPlaneta);
    w.I32(c.SigIndice);
    w.U8(c.PromEsPlaneta);
    w.I32(c.PromIndice);
    w.U8(c.Aspecto);
    w.U8(c.Conversa);
    w.Ext(c.OrbeMin);
    w.Ext(c.DARMC);
    w.F64(c.FechaHora);
    w.I32(c.EventoId);
    w.Bool(c.Marcado);
    w.Bool(c.Inhabilitado);
    w.I32(c.GrupoId);
}

// ---- reading -------------------------------------------------------------

// Smallest sizes on disk, against which every count is checked before
// anything is allocated.
constexpr size_t TamEvento = 4 + 4 + 8 + 10 + 1;
constexpr size_t TamPuntoMedio = 12;
constexpr size_t TamCandidato = 50;
// The size of a group with no candidates, 44 bytes: the second 4 is its candidate count.
constexpr size_t TamGrupo = 4 + 4 + 8 + 10 + 10 + 4 + 4;
// Thirteen 10-byte values, three single bytes and the length of an empty ModoAscension: 137 bytes.
constexpr size_t TamPlaneta = 13 * 10 + 1 + 1 + 1 + 4;
constexpr size_t TamCuspide = 7;

class TLector {
public:
    // Keeps a view of the data, not a copy, so the buffer has to stay alive while reading.
    explicit TLector(std::string_view d) : d_(d) {}
    [[noreturn]] static void Corrupto() { throw ESesionRDP(TextoCorrupto); }
    const Byte* Tomar(size_t n) {
        // Compared against what is left instead of adding n to pos_, which could wrap for a huge
        // n. The subtraction itself cannot, because pos_ moves only after this test and so never
        // passes the end.
        if (n > d_.size() - pos_) Corrupto();
        const Byte* p = reinterpret_cast<const Byte*>(d_.data()) + pos_;
        pos_ += n;
        return p;
    }
    Byte U8() { return *Tomar(1); }
    // Any byte other than 0 reads as true.
    bool Bool() { return U8() != 0; }
    uint32_t U32() {
        const Byte* p = Tomar(4);
        return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
               (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
    }
    Int32 I32() { return static_cast<Int32>(U32()); }
    double F64() {
        const Byte* p = Tomar(8);
        uint64_t u = 0;
        for (int i = 0; i < 8; ++i) u |= static_cast<uint64_t>(p[i]) << (8 * i);
        double v;
        std::memcpy(&v, &u, 8);
        return v;
    }
    float F32() {
        const uint32_t u = U32();
        float v;
        std::memcpy(&v, &u, 4);
        return v;
    }
    Extended Ext() { return DecodificarExt(Tomar(10)); }
    std::string Str() {
        const uint32_t n = U32();
        // Tomar checks the length against the bytes left before the string is built, so a corrupt
        // length throws without a large allocation.
        const Byte* p = Tomar(n);
        return std::string(reinterpret_cast<const char*>(p), n);
    }
    // A count whose records cannot fit in the bytes left is refused at once.
    size_t Cuenta(size_t tamMinimo) {
        const uint32_t n = U32();
        // Dividing avoids the overflow that n * tamMinimo might bring. With 100 bytes left and a
        // minimum of 50, a count of 2 passes and 3 is refused. Passing means only that the records
        // could fit: longer ones still run into the check in Tomar.
        if (n > (d_.size() - pos_) / tamMinimo) Corrupto();
        return n;
    }

private:
    std::string_view d_;
    size_t pos_ = 0;
};

void LeerCuspides(TLector& r, InfoCasas& casas) {
    casas.resize(r.Cuenta(TamCuspide));
    for (TCuspide& c : casas) {
        // Starts from the defaults, so any member that the file does not carry has a known value.
        c = TCuspide{};
        c.Longitud = r.F32();
        c.Signo = r.U8();
        c.Reservado1 = r.U8();
        c.Regente = r.U8();
    }
}

// Mirror of EscribirNatal, using pointers so that the same field lists can be filled in a loop.
void LeerNatal(TLector& r, TCartaData& n) {
    for (double* v : {&n.FechaHoraUT, &n.FechaLocal, &n.HoraLocal, &n.FechaHoraTT, &n.Latitud,
                      &n.Longitud, &n.Zona})
        *v = r.F64();
    n.EsLMT = r.Bool() ? 1 : 0;
    n.AnioExplicito = r.I32();
    for (double* v : {&n.ModoDeltaT, &n.DeltaT, &n.DiaJuliano, &n.Oblicuidad, &n.TiempoSidereo,
                      &n.ARMC, &n.Ascendente, &n.MedioCielo, &n.LongitudSolVerdadero,
                      &n.LongitudSolMedio, &n.EcuacionTiempo, &n.GiroRueda, &n.GiroRuedaAR})
        *v = r.F64();
    n.Planetas.resize(r.Cuenta(TamPlaneta));
    for (RecPlaneta& p : n.Planetas) {
        for (Extended* v :
             {&p.Longitud, &p.Latitud, &p.Distancia, &p.AscensionRecta, &p.Declinacion,
              &p.DistanciaMeridiana, &p.DiferenciaAscensional, &p.PosicionCuadrante, &p.SemiArco,
              &p.Polo, &p.DiferenciaAscensionalPolo, &p.PosicionAscensional, &p.LongitudNormal})
            *v = r.Ext();
        p.Retrogrado = r.Bool() ? 1 : 0;
        p.Cuadrante = r.U8();
        p.Signo = r.U8();
        p.ModoAscension = r.Str();
    }
    LeerCuspides(r, n.Casas);
    LeerCuspides(r, n.CasasAR);
}

TCandidatoDP LeerCandidato(TLector& r) {
    TCandidatoDP c;
    c.SigEsPlaneta = r.U8();
    c.SigIndice = r.I32();
    c.PromEsPlaneta = r.U8();
    c.PromIndice = r.I32();
    c.Aspecto = r.U8();
    c.Conversa = r.U8();
    c.OrbeMin = r.Ext();
    c.DARMC = r.Ext();
    c.FechaHora = r.F64();
    c.EventoId = r.I32();
    c.Marcado = r.Bool();
    c.Inhabilitado = r.Bool();
    c.GrupoId = r.I32();
    return c;
}

// Serves both the session's own list and the list inside each group, which share one layout: a
// count and then the records.
void LeerCandidatos(TLector& r, TCandidatoArray& lista) {
    lista.resize(r.Cuenta(TamCandidato));
    for (TCandidatoDP& c : lista) c = LeerCandidato(r);
}

// ---- files ---------------------------------------------------------------

// Through the program's atomic save: a folder, a FIFO or a read-only file in
// the target's place is refused and nothing is left beside it. A ".part"
// file left by an older save goes first.
void GuardarPorParte(const TRectifDPSesion& s, const std::filesystem::path& destino,
                     const char* textoReemplazo) {
    // The session is serialised in full before the disk is touched.
    std::string datos;
    s.Escribir(datos);
    const std::string parte = destino.string() + ".part";
    struct stat st {};
    // lstat does not follow links and only a regular file is removed, so a link or folder that
    // happens to bear the ".part" name stays where it is.
    if (::lstat(parte.c_str(), &st) == 0 && S_ISREG(st.st_mode)) ::unlink(parte.c_str());
    std::string error;
    if (!AtomicFile::WriteFileAtomic(destino, datos, &error))
        throw ESesionRDP(textoReemplazo + TextUtil::CitarExterno(destino.string()) + " (" + error +
                         ")");
}

// Has to run before the name is joined to Ruta, as GuardarVersion and RecuperarVersion do.
void ValidarNombreVersion(std::string_view nombre) {
    // A separator would name another folder; a NUL would cut the name short.
    if (nombre.find('/') != std::string_view::npos || nombre.find('\0') != std::string_view::npos)
        throw ESesionRDP("Nombre de version invalido.");
}

bool EmpiezaSinCaso(std::string_view texto, std::string_view prefijo) {
    // The length test comes first: a text shorter than the prefix cannot match.
    return texto.size() >= prefijo.size() &&
           TextUtil::SameText(texto.substr(0, prefijo.size()), prefijo);
}

}  // namespace

// Appends to salida without clearing it, so the caller passes an empty string to get a valid file.
// Ruta is not written, since it tells where the session lives and not what it holds.
void TRectifDPSesion::Escribir(std::string& salida) const {
    TEscritor w(salida);
    salida.append("RDP1");
    w.U32(2);
    w.U8(Etapa);
    w.Str(Persona);
    EscribirNatal(w, Natal);
    w.U8(Clave);
    w.Ext(FactorPersonalizado);
    w.I32(SistemaCasas);
    w.Ext(OrbeGlobal);
    // Only the low six option bits are stored, and Leer applies the same mask: 0x7F is written as
    // 0x3F.
    w.U32(Opciones & 0x3F);
    w.Cuenta(Eventos.size());
    for (const TRectifDPEvento& e : Eventos) {
        w.I32(e.Id);
        w.Str(e.Nombre);
        w.F64(e.Fecha);
        w.Ext(e.Valor);
        w.Bool(e.Bloqueado);
    }
    w.Cuenta(PuntosMedios.size());
    for (const TPuntoMedioSesion& p : PuntosMedios) {
        w.I32(p.PlanetaA);
        w.I32(p.PlanetaB);
        w.I32(p.Id);
    }
    w.Cuenta(Candidatos.size());
    for (const TCandidatoDP& c : Candidatos) EscribirCandidato(w, c);
    w.Cuenta(Grupos.size());
    for (const TDPPCGrupo& g : Grupos) {
        w.I32(g.Id);
        w.Cuenta(g.Candidatos.size());
        // Group members are written out in full, not as references into Candidatos, so the two
        // lists are independent after a load.
        for (const TCandidatoDP& c : g.Candidatos) EscribirCandidato(w, c);
        w.F64(g.FechaHoraMedia);
        w.Ext(g.DARMCMedio);
        w.Ext(g.Dispersion);
        w.I32(g.EventosDistintos);
        w.I32(g.Calidad);
    }
}

void TRectifDPSesion::Leer(std::string_view datos) {
    TLector r(datos);
    // Steps over the four magic bytes so that the version comes next. Data shorter than that fails
    // here with the corrupt-file text, before the magic is compared.
    r.Tomar(4);
    if (datos.substr(0, 4) != "RDP1")
        throw ESesionRDP("Archivo de sesion RectificacionDP invalido (magic).");
    const uint32_t version = r.U32();
    if (version == 1)
        throw ESesionRDP(
            "Sesion en formato viejo (v1, solo cuspide->planeta). No es compatible con esta "
            "version "
            "(v2, direcciones generalizadas cuspide/planeta/planeta-planeta). Vuelva a cargar los "
            "eventos en una sesion nueva.");
    // The number is shown as signed, so a field of FF FF FF FF is reported as -1.
    if (version != 2)
        throw ESesionRDP("Version de sesion RectificacionDP no soportada: " +
                         std::to_string(static_cast<int32_t>(version)));

    // Everything is read into a separate session. An exception at any point below leaves the
    // current one as it was, and at the end the current Ruta is carried over, because the file
    // does not contain it.
    TRectifDPSesion n;
    n.Etapa = r.U8();
    n.Persona = r.Str();
    LeerNatal(r, n.Natal);
    n.Clave = r.U8();
    n.FactorPersonalizado = r.Ext();
    n.SistemaCasas = r.I32();
    n.OrbeGlobal = r.Ext();
    n.Opciones = static_cast<TOpcionesDP>(r.U32() & 0x3F);
    n.Eventos.resize(r.Cuenta(TamEvento));
    for (TRectifDPEvento& e : n.Eventos) {
        e.Id = r.I32();
        e.Nombre = r.Str();
        e.Fecha = r.F64();
        e.Valor = r.Ext();
        e.Bloqueado = r.Bool();
    }
    n.PuntosMedios.resize(r.Cuenta(TamPuntoMedio));
    for (TPuntoMedioSesion& p : n.PuntosMedios) {
        p.PlanetaA = r.I32();
        p.PlanetaB = r.I32();
        p.Id = r.I32();
    }
    LeerCandidatos(r, n.Candidatos);
    // The count is checked against the size of empty groups, and LeerCandidatos then checks each
    // inner count against the bytes still left.
    n.Grupos.resize(r.Cuenta(TamGrupo));
    for (TDPPCGrupo& g : n.Grupos) {
        g.Id = r.I32();
        LeerCandidatos(r, g.Candidatos);
        g.FechaHoraMedia = r.F64();
        g.DARMCMedio = r.Ext();
        g.Dispersion = r.Ext();
        g.EventosDistintos = r.I32();
        g.Calidad = r.I32();
    }
    // Bytes after the last group are not part of the session.
    n.Ruta = std::move(Ruta);
    *this = std::move(n);
}

void TRectifDPSesion::Guardar(const std::filesystem::path& ruta) {
    GuardarPorParte(*this, ruta, "No se pudo reemplazar el archivo de sesion: ");
    // Reached only when the write succeeded, since GuardarPorParte throws otherwise. From here on,
    // versions belong to this file.
    Ruta = ruta.string();
}

// Ruta changes last, so a file that cannot be read or parsed leaves both the session and its path
// untouched.
void TRectifDPSesion::Cargar(const std::filesystem::path& ruta) {
    std::string datos;
    if (!AtomicFile::ReadFile(ruta, datos, LimiteArchivo))
        throw ESesionRDP("No se pudo leer el archivo " + TextUtil::CitarExterno(ruta.string()));
    Leer(datos);
    Ruta = ruta.string();
}

// The suffix goes after the full file name: "caso.rdp" and "uno" give "caso.rdp.rdpv-uno", in the
// same folder.
std::string TRectifDPSesion::RutaVersion(std::string_view nombre) const {
    return Ruta + ".rdpv-" + std::string(nombre);
}

// Writes the present state beside the base file and leaves Ruta alone, so later versions hang from
// the same base and not from this one.
void TRectifDPSesion::GuardarVersion(std::string_view nombre) {
    if (Ruta.empty())
        throw ESesionRDP(
            "GuardarVersion requiere un Guardar/Cargar previo (ruta base no definida).");
    ValidarNombreVersion(nombre);
    GuardarPorParte(*this, RutaVersion(nombre), "No se pudo reemplazar el archivo de version: ");
}

// Names come in the order the folder yields them, not sorted. Without a base path the list is
// empty, and a folder that cannot be read gives no exception, just the names gathered so far.
std::vector<std::string> TRectifDPSesion::ListarVersiones() const {
    namespace fs = std::filesystem;
    std::vector<std::string> nombres;
    if (Ruta.empty()) return nombres;
    const fs::path base(Ruta);
    fs::path carpeta = base.parent_path();
    // A bare file name has an empty parent, which the iterator could not open, so the current
    // folder is named explicitly.
    if (carpeta.empty()) carpeta = ".";
    const std::string prefijo = base.filename().string() + ".rdpv-";
    std::error_code ec;
    for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
        std::error_code ec2;
        // Uses its own error code so that trouble with one entry does not end the loop, which
        // stops on ec.
        if (it->is_directory(ec2)) continue;
        const std::string nombre = it->path().filename().string();
        // Strictly longer than the prefix, so a file with nothing after ".rdpv-" is not listed.
        // The part returned keeps its case as it is on disk.
        if (nombre.size() > prefijo.size() && EmpiezaSinCaso(nombre, prefijo))
            nombres.push_back(nombre.substr(prefijo.size()));
    }
    return nombres;
}

// Replaces the contents of the session with those of the version. Leer preserves Ruta, so it still
// points to the base file and the other versions remain reachable.
void TRectifDPSesion::RecuperarVersion(std::string_view nombre) {
    namespace fs = std::filesystem;
    if (Ruta.empty())
        throw ESesionRDP(
            "RecuperarVersion requiere un Guardar/Cargar previo (ruta base no definida).");
    ValidarNombreVersion(nombre);
    // The listing matched the prefix ignoring case: open the entry it saw.
    fs::path archivo = RutaVersion(nombre);
    std::error_code ec;
    // The exact path wins, and the folder is scanned only when it is absent. The scan ignores case
    // in the prefix but not in the name: with base "Caso.rdp", the file "caso.rdp.rdpv-A" is found
    // for "A" and not for "a". With no match the exact path stays, and the error below names it.
    if (!fs::exists(archivo, ec)) {
        const fs::path base(Ruta);
        fs::path carpeta = base.parent_path();
        if (carpeta.empty()) carpeta = ".";
        const std::string prefijo = base.filename().string() + ".rdpv-";
        for (fs::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
            const std::string n = it->path().filename().string();
            if (n.size() > prefijo.size() && EmpiezaSinCaso(n, prefijo) &&
                std::string_view(n).substr(prefijo.size()) == nombre) {
                archivo = it->path();
                break;
            }
        }
    }
    std::string datos;
    if (!AtomicFile::ReadFile(archivo, datos, LimiteArchivo))
        throw ESesionRDP("No se pudo leer el archivo " + TextUtil::CitarExterno(archivo.string()));
    Leer(datos);
}

// Rebuilds the process-wide registry from this session, dropping what was registered before. The
// saved ids are replaced by new ones in list order, 1000, 1001 and so on. Leer does not touch the
// registry, so it matches a loaded session only after this call.
void TRectifDPSesion::RestaurarPuntosMedios() {
    RectificacionDP::LimpiarPuntosMedios();
    for (TPuntoMedioSesion& p : PuntosMedios)
        p.Id = RectificacionDP::RegistrarPuntoMedio(p.PlanetaA, p.PlanetaB);
}

// Works byte by byte and keeps ASCII letters, digits, space, hyphen and underscore. Dots and
// slashes become underscores, so the name can add neither a folder nor an extension, and a letter
// that takes two bytes in UTF-8 becomes two underscores.
std::string TRectifDPSesion::NombrePropuesto() const {
    std::string s = Persona;
    for (char& c : s) {
        const unsigned char u = static_cast<unsigned char>(c);
        const bool vale = u == ' ' || u == '-' || u == '_' || (u >= '0' && u <= '9') ||
                          (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!vale) c = '_';
    }
    // Only spaces need trimming, because other white space is already an underscore. The search
    // from the end must succeed once the first one has.
    const size_t a = s.find_first_not_of(' ');
    s = a == std::string::npos ? std::string() : s.substr(a, s.find_last_not_of(' ') - a + 1);
    // Covers an empty Persona and one made only of spaces, which would otherwise give a bare
    // ".rdp".
    if (s.empty()) s = NombrePorDefecto;
    return s + ".rdp";
}

}  // namespace RectificacionDPSesion
