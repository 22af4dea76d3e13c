// The rectification session: its file format on golden bytes, the reader
// that trusts nothing, the save through ".part", versions and names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>

#include <sys/stat.h>
#include <unistd.h>

#include "CalcAstrol.h"
#include "CartasDP.h"
#include "DateTimeRtl.h"
#include "RectificacionDP.h"
#include "RectificacionDPSesion.h"
#include "TextUtil.h"

using namespace RectificacionDPSesion;
namespace fs = std::filesystem;

namespace {

// Takes ints so that values from 0x80 up can be listed without narrowing errors; the cast keeps
// the low eight bits.
std::string Bytes(std::initializer_list<int> b) {
    std::string s;
    for (int v : b) s.push_back(static_cast<char>(v));
    return s;
}

// The whole session as bytes. The tests compare two of these strings to show that a failed
// operation changed nothing the format carries.
std::string Escrito(const TRectifDPSesion& s) {
    std::string d;
    s.Escribir(d);
    return d;
}

std::string LeerArchivo(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void EscribirArchivo(const fs::path& p, std::string_view d) {
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(d.data(), static_cast<std::streamsize>(d.size()));
}

// Compares the encoded bytes, which tells -0.0 from 0.0 and accepts a NaN equal to itself, neither
// of which == does. It also leaves out the padding an Extended may have in memory.
bool MismosBits(Extended a, Extended b) { return CodificarExt(a) == CodificarExt(b); }

// A folder of its own for each test, deleted with its contents when the object goes out of scope.
class CarpetaTemporal {
public:
    CarpetaTemporal() {
        std::string t = (fs::temp_directory_path() / "qv-rdp-XXXXXX").string();
        // mkdtemp replaces the X characters in the string itself, so t must be a writable local
        // buffer.
        dir_ = ::mkdtemp(t.data());
    }
    ~CarpetaTemporal() {
        std::error_code ec;
        // One test removes write permission from the folder, and without restoring it the files
        // inside could not be deleted. The error_code overloads keep the destructor from throwing.
        fs::permissions(dir_, fs::perms::owner_all, ec);
        fs::remove_all(dir_, ec);
    }
    const fs::path& Ruta() const { return dir_; }

private:
    fs::path dir_;
};

// Fields get different values where they can, and Inhabilitado is the opposite of Marcado, so that
// a reader or writer that swaps two neighbours is noticed.
TCandidatoDP Candidato(Int32 ev, Extended darmc, bool marcado) {
    TCandidatoDP c;
    c.SigEsPlaneta = 1;
    c.SigIndice = 3;
    c.PromEsPlaneta = 0;
    c.PromIndice = 10;
    c.Aspecto = 7;
    c.Conversa = 1;
    c.OrbeMin = 1.25L;
    c.DARMC = darmc;
    c.FechaHora = 29221.5 + ev;
    c.EventoId = ev;
    c.Marcado = marcado;
    c.Inhabilitado = !marcado;
    c.GrupoId = ev + 100;
    return c;
}

// Everything the format carries, with the awkward values the tests need.
TRectifDPSesion SesionRica() {
    TRectifDPSesion s;
    s.Etapa = 4;
    s.Persona = "José María Pérez";
    TCartaData entrada = CartasDP::Natal(DateTimeRtl::EncodeDateTime(1975, 6, 14, 15, 20, 0, 0));
    entrada.AnioExplicito = -44;
    CalcAstrol::CalcularCartaB(entrada, s.Natal);
    // Set again on the computed chart, so the negative year is in the session whatever the
    // calculation copies from its input.
    s.Natal.AnioExplicito = -44;
    s.Natal.EsLMT = 1;
    s.Natal.Planetas.at(3).Cuadrante = 3;
    s.Natal.Planetas.at(3).ModoAscension = "AO";
    s.Natal.Planetas.at(4).ModoAscension = "DO";
    s.Natal.Planetas.at(5).Retrogrado = 1;
    // A value no calculation is relied on to produce: the reserved byte must travel through the
    // file unchanged.
    s.Natal.Casas.at(2).Reservado1 = 0xAB;
    s.Natal.CasasAR.at(7).Reservado1 = 0x11;
    s.Clave = 3;
    // 0.1 has no exact binary form, so its low bits would change if the value passed through a
    // double on the way.
    s.FactorPersonalizado = 0.1L;
    s.SistemaCasas = 6;
    s.OrbeGlobal = 2.5L;
    s.Opciones = 0x25;  // {0, 2, 5}
    // The ids skip 2, so an id cannot be confused with a position. The NaN in the second event
    // forces a bitwise comparison.
    s.Eventos = {{1, "Nacimiento de hijo.", 31000.0, 0.5L, true},
                 {3, "Boda", 32000.0, std::numeric_limits<Extended>::quiet_NaN(), false}};
    s.PuntosMedios = {{1, 2, 1000}, {4, 5, 1001}};
    s.Candidatos = {Candidato(1, -123.4L, true), Candidato(3, 77.0L, false)};
    TDPPCGrupo g1;
    g1.Id = 1;
    g1.Candidatos = {Candidato(1, -5.5L, true), Candidato(3, -4.0L, false)};
    g1.FechaHoraMedia = 27559.64;
    g1.DARMCMedio = -4.75L;
    g1.Dispersion = 0.75L;
    g1.EventosDistintos = 2;
    g1.Calidad = 88;
    // A group without candidates, so the format must cope with a zero count nested between other
    // data.
    TDPPCGrupo g2;
    g2.Id = 2;
    g2.FechaHoraMedia = 27559.7;
    s.Grupos = {g1, g2};
    return s;
}

// The sizes are asserted first because the loop indexes both arrays. Extended values are compared
// by bits, plain doubles by value.
void EsperarCandidatosIguales(const TCandidatoArray& a, const TCandidatoArray& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].SigEsPlaneta, b[i].SigEsPlaneta);
        EXPECT_EQ(a[i].SigIndice, b[i].SigIndice);
        EXPECT_EQ(a[i].PromEsPlaneta, b[i].PromEsPlaneta);
        EXPECT_EQ(a[i].PromIndice, b[i].PromIndice);
        EXPECT_EQ(a[i].Aspecto, b[i].Aspecto);
        EXPECT_EQ(a[i].Conversa, b[i].Conversa);
        EXPECT_TRUE(MismosBits(a[i].OrbeMin, b[i].OrbeMin));
        EXPECT_TRUE(MismosBits(a[i].DARMC, b[i].DARMC));
        EXPECT_EQ(a[i].FechaHora, b[i].FechaHora);
        EXPECT_EQ(a[i].EventoId, b[i].EventoId);
        EXPECT_EQ(a[i].Marcado, b[i].Marcado);
        EXPECT_EQ(a[i].Inhabilitado, b[i].Inhabilitado);
        EXPECT_EQ(a[i].GrupoId, b[i].GrupoId);
    }
}

void EsperarCuspidesIguales(const InfoCasas& a, const InfoCasas& b) {
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Longitud, b[i].Longitud);
        EXPECT_EQ(a[i].Signo, b[i].Signo);
        EXPECT_EQ(a[i].Reservado1, b[i].Reservado1);
        EXPECT_EQ(a[i].Regente, b[i].Regente);
    }
}

// Compares what the file carries, field by field, so a failure names the field. Ruta is left out
// because it is not stored.
void EsperarIguales(const TRectifDPSesion& a, const TRectifDPSesion& b) {
    EXPECT_EQ(a.Etapa, b.Etapa);
    EXPECT_EQ(a.Persona, b.Persona);
    const TCartaData &n = a.Natal, &m = b.Natal;
    // dn and dm must list the same fields in the same order: the loop pairs them by index, and
    // that index is what a failure prints. A new field goes in both.
    const double dn[] = {n.FechaHoraUT,
                         n.FechaLocal,
                         n.HoraLocal,
                         n.FechaHoraTT,
                         n.Latitud,
                         n.Longitud,
                         n.Zona,
                         n.ModoDeltaT,
                         n.DeltaT,
                         n.DiaJuliano,
                         n.Oblicuidad,
                         n.TiempoSidereo,
                         n.ARMC,
                         n.Ascendente,
                         n.MedioCielo,
                         n.LongitudSolVerdadero,
                         n.LongitudSolMedio,
                         n.EcuacionTiempo,
                         n.GiroRueda,
                         n.GiroRuedaAR};
    const double dm[] = {m.FechaHoraUT,
                         m.FechaLocal,
                         m.HoraLocal,
                         m.FechaHoraTT,
                         m.Latitud,
                         m.Longitud,
                         m.Zona,
                         m.ModoDeltaT,
                         m.DeltaT,
                         m.DiaJuliano,
                         m.Oblicuidad,
                         m.TiempoSidereo,
                         m.ARMC,
                         m.Ascendente,
                         m.MedioCielo,
                         m.LongitudSolVerdadero,
                         m.LongitudSolMedio,
                         m.EcuacionTiempo,
                         m.GiroRueda,
                         m.GiroRuedaAR};
    for (size_t i = 0; i < std::size(dn); ++i) EXPECT_EQ(dn[i], dm[i]) << "campo natal " << i;
    EXPECT_EQ(n.EsLMT, m.EsLMT);
    EXPECT_EQ(n.AnioExplicito, m.AnioExplicito);
    ASSERT_EQ(n.Planetas.size(), m.Planetas.size());
    for (size_t i = 0; i < n.Planetas.size(); ++i) {
        const RecPlaneta &p = n.Planetas[i], &q = m.Planetas[i];
        // These thirteen values are stored in extended precision, hence the bitwise comparison; ep
        // and eq must also stay in step.
        const Extended ep[] = {p.Longitud,
                               p.Latitud,
                               p.Distancia,
                               p.AscensionRecta,
                               p.Declinacion,
                               p.DistanciaMeridiana,
                               p.DiferenciaAscensional,
                               p.PosicionCuadrante,
                               p.SemiArco,
                               p.Polo,
                               p.DiferenciaAscensionalPolo,
                               p.PosicionAscensional,
                               p.LongitudNormal};
        const Extended eq[] = {q.Longitud,
                               q.Latitud,
                               q.Distancia,
                               q.AscensionRecta,
                               q.Declinacion,
                               q.DistanciaMeridiana,
                               q.DiferenciaAscensional,
                               q.PosicionCuadrante,
                               q.SemiArco,
                               q.Polo,
                               q.DiferenciaAscensionalPolo,
                               q.PosicionAscensional,
                               q.LongitudNormal};
        for (size_t k = 0; k < std::size(ep); ++k)
            EXPECT_TRUE(MismosBits(ep[k], eq[k])) << "planeta " << i << " campo " << k;
        EXPECT_EQ(p.Retrogrado, q.Retrogrado);
        EXPECT_EQ(p.Cuadrante, q.Cuadrante);
        EXPECT_EQ(p.Signo, q.Signo);
        EXPECT_EQ(p.ModoAscension, q.ModoAscension);
    }
    EsperarCuspidesIguales(n.Casas, m.Casas);
    EsperarCuspidesIguales(n.CasasAR, m.CasasAR);
    EXPECT_EQ(a.Clave, b.Clave);
    EXPECT_TRUE(MismosBits(a.FactorPersonalizado, b.FactorPersonalizado));
    EXPECT_EQ(a.SistemaCasas, b.SistemaCasas);
    EXPECT_TRUE(MismosBits(a.OrbeGlobal, b.OrbeGlobal));
    EXPECT_EQ(a.Opciones, b.Opciones);
    ASSERT_EQ(a.Eventos.size(), b.Eventos.size());
    for (size_t i = 0; i < a.Eventos.size(); ++i) {
        EXPECT_EQ(a.Eventos[i].Id, b.Eventos[i].Id);
        EXPECT_EQ(a.Eventos[i].Nombre, b.Eventos[i].Nombre);
        EXPECT_EQ(a.Eventos[i].Fecha, b.Eventos[i].Fecha);
        EXPECT_TRUE(MismosBits(a.Eventos[i].Valor, b.Eventos[i].Valor));
        EXPECT_EQ(a.Eventos[i].Bloqueado, b.Eventos[i].Bloqueado);
    }
    ASSERT_EQ(a.PuntosMedios.size(), b.PuntosMedios.size());
    for (size_t i = 0; i < a.PuntosMedios.size(); ++i) {
        EXPECT_EQ(a.PuntosMedios[i].PlanetaA, b.PuntosMedios[i].PlanetaA);
        EXPECT_EQ(a.PuntosMedios[i].PlanetaB, b.PuntosMedios[i].PlanetaB);
        EXPECT_EQ(a.PuntosMedios[i].Id, b.PuntosMedios[i].Id);
    }
    EsperarCandidatosIguales(a.Candidatos, b.Candidatos);
    ASSERT_EQ(a.Grupos.size(), b.Grupos.size());
    for (size_t i = 0; i < a.Grupos.size(); ++i) {
        const TDPPCGrupo &g = a.Grupos[i], &h = b.Grupos[i];
        EXPECT_EQ(g.Id, h.Id);
        EsperarCandidatosIguales(g.Candidatos, h.Candidatos);
        EXPECT_EQ(g.FechaHoraMedia, h.FechaHoraMedia);
        EXPECT_TRUE(MismosBits(g.DARMCMedio, h.DARMCMedio));
        EXPECT_TRUE(MismosBits(g.Dispersion, h.Dispersion));
        EXPECT_EQ(g.EventosDistintos, h.EventosDistintos);
        EXPECT_EQ(g.Calidad, h.Calidad);
    }
}

// Returns the text of the session error. The fixed text for no error makes a missing throw show up
// as a readable mismatch, and an exception of another type escapes and fails the test.
std::string MensajeDe(const std::function<void()>& f) {
    try {
        f();
    } catch (const ESesionRDP& e) {
        return e.what();
    }
    return "(sin error)";
}

}  // namespace

// Ten bytes: a 64-bit mantissa with its leading 1 stored, low byte first, then 16 bits with the
// sign on top and the exponent biased by 16383. For 3.0 = 1.5 * 2 the mantissa starts at 0xC0 and
// the exponent is 16384, 0x4000; for -2.0 the sign turns 0x4000 into 0xC000.
TEST(ExtendedX87, BytesCalculadosAMano) {
    struct Caso {
        Extended valor;
        std::string bytes;
    };
    const Caso casos[] = {
        {0.0L, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x00})},
        {-0.0L, Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80})},
        {1.0L, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
        {0.5L, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFE, 0x3F})},
        {-2.0L, Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0})},
        {3.0L, Bytes({0, 0, 0, 0, 0, 0, 0, 0xC0, 0x00, 0x40})},
        // 0.1 = 0xCCCCCCCCCCCCCCCD x 2^-67, rounded to nearest.
        {0.1L, Bytes({0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
        {std::numeric_limits<Extended>::infinity(), Bytes({0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F})},
        // Smallest subnormal: mantissa 1, exponent field 0.
        {std::numeric_limits<Extended>::denorm_min(), Bytes({1, 0, 0, 0, 0, 0, 0, 0, 0, 0})},
    };
    for (const Caso& c : casos) {
        const auto b = CodificarExt(c.valor);
        EXPECT_EQ(std::string(b.begin(), b.end()), c.bytes) << static_cast<double>(c.valor);
        const Extended v = DecodificarExt(reinterpret_cast<const Byte*>(c.bytes.data()));
        // With ==, the case of -0.0 would pass even if the sign were lost.
        EXPECT_TRUE(MismosBits(v, c.valor)) << static_cast<double>(c.valor);
    }
    // A NaN keeps its payload.
    const std::string nan = Bytes({0x34, 0x12, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0xFF});
    // Sign set, exponent all ones, quiet bit set and 0x1234 in the low mantissa bits; the whole
    // pattern must survive decoding and encoding.
    const Extended v = DecodificarExt(reinterpret_cast<const Byte*>(nan.data()));
    EXPECT_TRUE(std::isnan(v));
    const auto b = CodificarExt(v);
    EXPECT_EQ(std::string(b.begin(), b.end()), nan);
}

// Fixes the layout with a session that holds nothing, so each offset used by later tests can be
// derived from these sizes.
TEST(SesionRDPArchivo, SesionNuevaVaciaEnBytesExactos) {
    TRectifDPSesion s;
    const std::string d = Escrito(s);
    // Header, Etapa, empty Persona, natal block (7 f64, bool, u32, 13 f64, three
    // zero counts), Clave, factor, system, orb, options, four zero counts.
    ASSERT_EQ(d.size(), 8u + 1 + 4 + (7 * 8 + 1 + 4 + 13 * 8 + 12) + 1 + 10 + 4 + 10 + 4 + 16);
    // The magic, version 2 in four bytes with the low one first, then Etapa 0 and a length of 0
    // for Persona.
    EXPECT_EQ(d.substr(0, 13), Bytes({'R', 'D', 'P', '1', 2, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Offset 190: 13 bytes up to the end of the empty Persona, plus a natal block of 177 without
    // bodies or cusps.
    const size_t tras = 13 + 177;
    // Clave 0, factor 1.0, system 0 and orb 1.0; the bytes 0x80 0xFF 0x3F close each 1.0.
    EXPECT_EQ(d.substr(tras, 1 + 10 + 4 + 10),
              Bytes({0, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F, 0,   0,
                     0, 0, 0, 0, 0, 0, 0, 0, 0,    0x80, 0xFF, 0x3F}));
    // A new session has options 0 to 4 on and option 5 off, followed by the four zero counts.
    EXPECT_EQ(d.substr(d.size() - 20), Bytes({0x1F, 0, 0, 0}) + std::string(16, '\0'));
}

// Reads back what was written and compares it twice: by fields, to name a difference, and by
// bytes, to catch one the field list does not include.
TEST(SesionRDPArchivo, SesionRicaIdaYVuelta) {
    const TRectifDPSesion s = SesionRica();
    ASSERT_EQ(s.Natal.Planetas.size(), 13u);
    const std::string d = Escrito(s);
    TRectifDPSesion leida;
    // Reading from memory has no path to record, so the earlier Ruta must survive.
    leida.Ruta = "/se/queda";
    leida.Leer(d);
    EsperarIguales(s, leida);
    EXPECT_EQ(leida.Ruta, "/se/queda");
    EXPECT_EQ(Escrito(leida), d);
}

TEST(SesionRDPArchivo, BooleanosYOpcionesSeNormalizan) {
    TRectifDPSesion s;
    s.Eventos = {{1, "x", 30000.0, 0, true}};
    std::string d = Escrito(s);
    // Events follow the options word and their count; Bloqueado is the last byte.
    const size_t bloqueado = d.size() - 13;
    ASSERT_EQ(d[bloqueado], 1);
    // A byte other than 0 or 1: it must read as true and be written back as 1.
    d[bloqueado] = 5;
    // 13 + 177 + 25 = 215, the low byte of the options word.
    const size_t opciones = 13 + 177 + 25;
    struct Caso {
        Byte guardado;
        Byte leido;
    };
    // Bits above 5 are dropped while reading, so 0xFF becomes 0x3F and 0x40 becomes 0.
    for (const Caso c : {Caso{0x3F, 0x3F}, Caso{0xFF, 0x3F}, Caso{0x40, 0x00}}) {
        d[opciones] = static_cast<char>(c.guardado);
        TRectifDPSesion r;
        r.Leer(d);
        EXPECT_EQ(r.Opciones, c.leido);
        EXPECT_TRUE(r.Eventos.at(0).Bloqueado);
        EXPECT_EQ(Escrito(r)[bloqueado], 1);
    }
}

TEST(SesionRDPArchivo, MagiaYVersionRechazadas) {
    std::string base = Escrito(TRectifDPSesion{});
    struct Caso {
        size_t pos;
        char byte;
        std::string mensaje;
    };
    // Position 3 is the last character of the magic and position 4 the low byte of the version.
    // Version 1 gets a message of its own; other unknown versions are reported by number.
    const Caso casos[] = {
        {3, '0', "Archivo de sesion RectificacionDP invalido (magic)."},
        {4, 1,
         "Sesion en formato viejo (v1, solo cuspide->planeta). No es compatible con esta "
         "version (v2, direcciones generalizadas cuspide/planeta/planeta-planeta). Vuelva "
         "a cargar los eventos en una sesion nueva."},
        {4, 3, "Version de sesion RectificacionDP no soportada: 3"},
    };
    for (const Caso& c : casos) {
        std::string d = base;
        d[c.pos] = c.byte;
        // Starts from a full session, so a reader that cleared or filled fields before checking
        // the header would be noticed.
        TRectifDPSesion s = SesionRica();
        const std::string antes = Escrito(s);
        EXPECT_EQ(MensajeDe([&] { s.Leer(d); }), c.mensaje);
        EXPECT_EQ(Escrito(s), antes);
    }
}

// Leer must work out the whole file before it changes the session: whatever the length at which
// the data ends, the previous content stays.
TEST(SesionRDPArchivo, ArchivoCortadoNoTocaLaSesion) {
    const std::string d = Escrito(SesionRica());
    TRectifDPSesion s;
    s.Persona = "En mano";
    s.Eventos = {{7, "Viaje", 30000.0, 0, false}};
    const std::string antes = Escrito(s);
    // Tries each shorter length, from 0 to one byte less than the file, so a cut falls inside each
    // field as well as between fields.
    for (size_t n = 0; n < d.size(); ++n) {
        const std::string m = MensajeDe([&] { s.Leer(std::string_view(d).substr(0, n)); });
        // An assertion, so that one broken length does not print thousands of failures.
        ASSERT_EQ(m, TextoCorrupto) << "cortado en " << n;
    }
    EXPECT_EQ(Escrito(s), antes);

    // Through a file: Ruta stays too. Bytes after the last group are ignored.
    CarpetaTemporal dir;
    const fs::path p = dir.Ruta() / "cortada.rdp";
    EscribirArchivo(p, d.substr(0, d.size() / 2));
    s.Ruta = "/otra.rdp";
    // Cargar may record the path only after the content has been accepted.
    EXPECT_EQ(MensajeDe([&] { s.Cargar(p); }), TextoCorrupto);
    EXPECT_EQ(s.Ruta, "/otra.rdp");
    EXPECT_EQ(Escrito(s), antes);
    EscribirArchivo(p, d + "basura");
    s.Cargar(p);
    EXPECT_EQ(s.Ruta, p.string());
    // The trailing text is not kept: writing the session again gives the original bytes.
    EXPECT_EQ(Escrito(s), d);
}

// A count read from the file must be checked against the bytes left before memory is reserved for
// it; otherwise a few bytes could ask for gigabytes.
TEST(SesionRDPArchivo, CuentasEnormesRechazadasEnseguida) {
    const std::string base = Escrito(TRectifDPSesion{});
    // The four counts close the file: events, midpoints, candidates and groups, four bytes each.
    const size_t cuentaEventos = base.size() - 16;
    auto Parchear = [&](size_t pos, uint32_t v) {
        std::string d = base;
        // The format stores integers with the low byte first.
        for (int i = 0; i < 4; ++i) d[pos + i] = static_cast<char>(v >> (8 * i));
        // The padding puts real bytes after the altered count, so the refusal comes from the size
        // of the count and not from a file that ends there.
        d.resize(300, '\0');
        return d;
    };
    // Offset 178: the natal block starts at 13, and 7 doubles, a bool, a 32-bit integer and 13
    // more doubles take 165 bytes.
    const size_t cuentaPlanetas = 13 + 7 * 8 + 1 + 4 + 13 * 8;
    const std::string casos[] = {
        Parchear(cuentaEventos, 0xFFFFFFFFu),       // events
        Parchear(cuentaEventos + 4, 0x7FFFFFFFu),   // midpoints
        Parchear(cuentaEventos + 8, 0xFFFFFFFFu),   // candidates
        Parchear(cuentaEventos + 12, 0x10000000u),  // groups
        Parchear(9, 0x7FFFFFFFu),                   // Persona's length
        Parchear(cuentaPlanetas, 0xFFFFFFFFu),      // bodies
        Parchear(cuentaPlanetas + 4, 0xFFFFFFFFu),  // cusps
    };
    for (const std::string& d : casos) {
        TRectifDPSesion s;
        EXPECT_EQ(MensajeDe([&] { s.Leer(d); }), TextoCorrupto);
    }
}

// The outer spaces go first, and an empty remainder gives the fixed name. Then each byte that is
// not an ASCII letter, a digit, a space, a hyphen or an underscore turns into an underscore; é
// takes two bytes in UTF-8, so it leaves two.
TEST(SesionRDPArchivo, NombrePropuesto) {
    struct Caso {
        std::string persona, nombre;
    };
    const Caso casos[] = {
        {"", "sesion_rectificacion.rdp"},   {"   ", "sesion_rectificacion.rdp"},
        {"José María", "Jos__ Mar__a.rdp"}, {"  Ana-Luz_2 ", "Ana-Luz_2.rdp"},
        {"a/b\\c.d", "a_b_c_d.rdp"},
    };
    for (const Caso& c : casos) {
        TRectifDPSesion s;
        s.Persona = c.persona;
        EXPECT_EQ(s.NombrePropuesto(), c.nombre) << c.persona;
    }
}

TEST(SesionRDPGuardar, ReemplazaParteViejaYNoDejaNinguna) {
    CarpetaTemporal dir;
    const fs::path p = dir.Ruta() / "ana.rdp";
    EscribirArchivo(p, "vieja");
    // A leftover from an interrupted save: it must neither block the new one nor leave its x bytes
    // in the final file.
    EscribirArchivo(p.string() + ".part", std::string(5000, 'x'));
    TRectifDPSesion s = SesionRica();
    s.Guardar(p);
    EXPECT_EQ(s.Ruta, p.string());
    EXPECT_EQ(LeerArchivo(p), Escrito(s));
    EXPECT_FALSE(fs::exists(p.string() + ".part"));
}

// A folder, a FIFO or a read-only file in the target's place is refused,
// stays as it was, and nothing is left beside it.
TEST(SesionRDPGuardar, DestinoQueNoEsUnArchivoNormalNoSeToca) {
    const struct {
        const char* caso;
        std::function<void(const fs::path&)> preparar;
    } casos[] = {
        {"carpeta", [](const fs::path& p) { fs::create_directories(p / "dentro"); }},
        {"fifo", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
        {"solo lectura",
         [](const fs::path& p) {
             // On POSIX a rename asks for write permission on the folder, not on the file it
             // replaces, so the read-only mode alone would not stop the replacement.
             EscribirArchivo(p, "contenido previo");
             fs::permissions(p, fs::perms::owner_read, fs::perm_options::replace);
         }},
    };
    for (const auto& c : casos) {
        CarpetaTemporal dir;
        const fs::path p = dir.Ruta() / "ana.rdp";
        c.preparar(p);
        // symlink_status looks at the entry itself, without following a link, so a replaced entry
        // shows as a change of type.
        const auto tipo = fs::symlink_status(p).type();
        TRectifDPSesion s = SesionRica();
        EXPECT_THROW(s.Guardar(p), ESesionRDP) << c.caso;
        // The second attempt shows that the first refusal left nothing behind that changes the
        // outcome.
        EXPECT_THROW(s.Guardar(p), ESesionRDP) << c.caso;
        EXPECT_TRUE(s.Ruta.empty()) << c.caso;
        EXPECT_EQ(fs::symlink_status(p).type(), tipo) << c.caso;
        // The content is read for the regular file alone; opening the FIFO for reading would wait
        // for a writer.
        if (tipo == fs::file_type::regular) {
            EXPECT_EQ(LeerArchivo(p), "contenido previo");
        }
        // Lists the whole folder instead of looking for one name, so a temporary file with an
        // unexpected name is caught too.
        std::vector<std::string> hay;
        for (const auto& e : fs::directory_iterator(dir.Ruta()))
            hay.push_back(e.path().filename().string());
        EXPECT_EQ(hay, std::vector<std::string>{"ana.rdp"}) << c.caso;
        // rfind at position 0 tests how the message begins; the reason after the parenthesis is
        // left unchecked because it depends on the system.
        EXPECT_EQ(MensajeDe([&] { s.Guardar(p); })
                      .rfind("No se pudo reemplazar el archivo de sesion: " +
                                 TextUtil::CitarExterno(p.string()) + " (",
                             0),
                  0u)
            << c.caso;
    }
}

// Here the target is writable, but no new file can be created beside it. The save must fail before
// it touches the existing content.
TEST(SesionRDPGuardar, CarpetaDeSoloLectura) {
    CarpetaTemporal dir;
    const fs::path p = dir.Ruta() / "ana.rdp";
    EscribirArchivo(p, "contenido previo");
    fs::permissions(dir.Ruta(), fs::perms::owner_read | fs::perms::owner_exec);
    // Root, for one, can write in spite of the mode, and then the failure expected below would not
    // happen.
    if (::access(dir.Ruta().c_str(), W_OK) == 0)
        GTEST_SKIP() << "el usuario escribe en carpetas de solo lectura";
    TRectifDPSesion s;
    EXPECT_THROW(s.Guardar(p), ESesionRDP);
    EXPECT_EQ(LeerArchivo(p), "contenido previo");
    EXPECT_FALSE(fs::exists(p.string() + ".part"));
}

// Versions live beside the base file, so saving or recovering one without a path is an error,
// while listing them simply gives an empty list.
TEST(SesionRDPVersiones, SinRutaYNombresInvalidos) {
    TRectifDPSesion s;
    EXPECT_EQ(MensajeDe([&] { s.GuardarVersion("a"); }),
              "GuardarVersion requiere un Guardar/Cargar previo (ruta base no definida).");
    EXPECT_EQ(MensajeDe([&] { s.RecuperarVersion("a"); }),
              "RecuperarVersion requiere un Guardar/Cargar previo (ruta base no definida).");
    EXPECT_TRUE(s.ListarVersiones().empty());
    // Setting the path is enough for these checks: the names are refused before a file is needed.
    s.Ruta = "/tmp/x.rdp";
    // A version is the base path followed by .rdpv- and its name.
    EXPECT_EQ(s.RutaVersion("antes"), "/tmp/x.rdp.rdpv-antes");
    // A slash in a name would lead to another folder, so both operations refuse it.
    EXPECT_EQ(MensajeDe([&] { s.GuardarVersion("../b"); }), "Nombre de version invalido.");
    EXPECT_EQ(MensajeDe([&] { s.RecuperarVersion("a/b"); }), "Nombre de version invalido.");
}

TEST(SesionRDPVersiones, ListaSinMayusculasYRecuperaLoListado) {
    CarpetaTemporal dir;
    const fs::path p = dir.Ruta() / "ana.rdp";
    TRectifDPSesion s = SesionRica();
    s.Guardar(p);
    s.GuardarVersion("uno");
    TRectifDPSesion otra;
    otra.Persona = "Otra";
    // The base name is in capitals here: it must still count as a version of ana.rdp.
    EscribirArchivo(dir.Ruta() / "ANA.RDP.rdpv-dos", Escrito(otra));
    // Three entries that must not be listed: a folder, a version with an empty name and a version
    // of another session.
    fs::create_directory(dir.Ruta() / "ana.rdp.rdpv-x");
    EscribirArchivo(dir.Ruta() / "ana.rdp.rdpv-", "sin nombre");
    EscribirArchivo(dir.Ruta() / "beto.rdp.rdpv-tres", "de otra sesion");
    std::vector<std::string> v = s.ListarVersiones();
    // The order of a directory listing is not specified, so the names are sorted before comparing.
    std::sort(v.begin(), v.end());
    EXPECT_EQ(v, (std::vector<std::string>{"dos", "uno"}));

    // RutaVersion would give a lower-case path that does not exist on a case-sensitive disk, so
    // recovery has to find the entry the listing found.
    s.RecuperarVersion("dos");
    EXPECT_EQ(s.Persona, "Otra");
    // Ruta stays on the base file after a recovery; pointing it at the version would make the next
    // save overwrite that version.
    EXPECT_EQ(s.Ruta, p.string());
    s.RecuperarVersion("uno");
    // Version uno was taken right after the save, so it must match the base file byte for byte.
    EXPECT_EQ(Escrito(s), LeerArchivo(p));
    EXPECT_FALSE(fs::exists(s.RutaVersion("uno") + ".part"));
}

TEST(SesionRDPPuntosMedios, RestaurarRenumeraPorPosicion) {
    TRectifDPSesion s;
    s.PuntosMedios = {{1, 2, 1005}, {3, 9, 1009}};
    // The registry is shared by the whole process. This extra point must disappear, or the
    // restored ones would not start at 1000.
    RectificacionDP::RegistrarPuntoMedio(7, 8);
    s.RestaurarPuntosMedios();
    EXPECT_EQ(s.PuntosMedios[0].Id, 1000);
    // Ids follow the position in the list: the stored 1005 and 1009 become 1000 and 1001.
    EXPECT_EQ(s.PuntosMedios[1].Id, 1001);
    const auto& reg = RectificacionDP::Registro().Puntos;
    ASSERT_EQ(reg.size(), 2u);
    EXPECT_EQ(reg[1].PlanetaA, 3);
    EXPECT_EQ(reg[1].PlanetaB, 9);
    // Leaves the shared registry empty for the tests that run afterwards.
    RectificacionDP::LimpiarPuntosMedios();
}

// A file written by an independent writer (tests/fuzz/make_corpus.py).
TEST(SesionRDPArchivo, LeeElArchivoDeOtroEscritor) {
    const fs::path p = fs::path(QV_SOURCE_DIR) / "tests/fuzz/corpus/sesionrdp/rich.rdp";
    TRectifDPSesion s;
    s.Cargar(p);
    EXPECT_EQ(s.Persona, "José María");
    EXPECT_EQ(s.Etapa, 4);
    ASSERT_EQ(s.Natal.Planetas.size(), 13u);
    EXPECT_EQ(s.Natal.Planetas[3].Longitud, 91.5L);
    EXPECT_EQ(s.Natal.Planetas[3].Retrogrado, 1);
    EXPECT_EQ(s.Natal.Planetas[3].ModoAscension, "AO");
    EXPECT_EQ(s.Natal.CasasAR.at(12).Signo, 1);
    EXPECT_EQ(s.Clave, 3);
    EXPECT_EQ(s.FactorPersonalizado, static_cast<Extended>(0.1));  // written from a double
    EXPECT_EQ(s.SistemaCasas, 6);
    EXPECT_EQ(s.Opciones, 0x3F);
    ASSERT_EQ(s.Eventos.size(), 2u);
    EXPECT_EQ(s.Eventos[1].Nombre, "Boda");
    EXPECT_TRUE(s.Eventos[1].Bloqueado);
    ASSERT_EQ(s.Candidatos.size(), 2u);
    // -123.4 is not exact in binary, so the expected value goes through a double, as it does for
    // the factor above; -4.75 and 91.5 are exact and need no cast.
    EXPECT_EQ(s.Candidatos[0].DARMC, static_cast<Extended>(-123.4));
    ASSERT_EQ(s.Grupos.size(), 2u);
    EXPECT_EQ(s.Grupos[0].Candidatos.at(1).DARMC, -4.0L);
    EXPECT_EQ(s.Grupos[0].DARMCMedio, -4.75L);
    EXPECT_EQ(s.Grupos[0].Calidad, 88);
    // Written back, only the options word changes: bits above 5 are dropped.
    std::string original = LeerArchivo(p);
    // Offset 2216. Persona takes 12 bytes, since é and í count double. Each of the 13 bodies has
    // 13 extended values of 10 bytes, three single bytes and a two-letter text with a four-byte
    // length, 139 in total; the two lists of 13 cusps use 7 bytes per entry. The last 25 run from
    // Clave to the orb.
    original[13 + 12 + 177 + 13 * (13 * 10 + 3 + 6) + 2 * 13 * 7 + 25] = 0x3F;
    EXPECT_EQ(Escrito(s), original);
}
