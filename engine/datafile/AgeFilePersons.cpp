#include "AgeFile.h"

#include <cmath>

#include "ComunData.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "TextUtil.h"

#include "AgeFileInterno.h"

namespace fs = std::filesystem;

namespace AgeFile {
using namespace Interno;

namespace {

// One millisecond in days: the tolerance of the legacy merge.
constexpr double kUnMilisegundo = 1.0 / DateTimeRtl::MSecsPerDay;

void Limpiar(std::string& s) {
    for (char& c : s) {
        if (c == SepEvento || c == SepCampoEvento || c == SepCampo || c == '\r' || c == '\n')
            c = ' ';
    }
}

// An event from its pieces (title first), file bytes converted to UTF-8.
TPersonaEvent EventoDePiezas(const std::vector<std::string>& p, size_t i) {
    TPersonaEvent e;
    e.Titulo = AUtf8(Recortar(p[i]));
    e.LocID = LeerEntero(p[i + 1], -1);
    e.TipoLugar = LeerEntero(p[i + 2], 0);
    e.Version = LeerEntero(p[i + 3], 0);
    e.FechaHora = LeerReal(p[i + 4]);
    if (e.TipoLugar == 2 && p.size() > i + 5) e.DatosLugar = AUtf8(RecortarLugar(p[i + 5]));
    return e;
}

bool ParsearPorEvento(std::string_view texto, TPersonaEventList& eventos) {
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
            i = 1;
        } else {
            while (i < p.size() && EsBlanco(p[i])) ++i;
        }
        if (p.size() - i < 5) continue;
        eventos.push_back(EventoDePiezas(p, i));
        alguno = true;
    }
    return alguno;
}

bool ParsearPlano(std::string_view texto, TPersonaEventList& eventos) {
    if (texto.find(SepCampoEvento) == std::string_view::npos) return false;
    std::vector<std::string> p;
    SepararPor(texto, SepCampoEvento, p);
    size_t i = 0;
    while (i < p.size() && EsBlanco(p[i])) ++i;
    TPersonaEventList leidos;
    while (p.size() - i >= 7) {
        if (Recortar(p[i + 6]) != std::string_view("\xDF", 1) || EsBlanco(p[i])) return false;
        leidos.push_back(EventoDePiezas(p, i));
        i += 7;
    }
    if (leidos.empty()) return false;
    eventos.insert(eventos.end(), leidos.begin(), leidos.end());
    return true;
}

void ParsearAnidado(std::string_view texto, TPersonaEventList& eventos) {
    if (texto.find(SepCampoEvento) == std::string_view::npos) return;
    std::vector<std::string> piezas, p;
    SepararPor(texto, SepCampoEvento, piezas);
    for (const auto& pieza : piezas) {
        std::string_view s = pieza;
        while (!s.empty() && s.front() == SepEvento) s.remove_prefix(1);
        SepararPor(s, SepEvento, p);
        if (p.size() >= 5 && !EsBlanco(p[0])) eventos.push_back(EventoDePiezas(p, 0));
    }
}

void MezclarLegado(std::string_view texto, TPersonaEventList& eventos) {
    std::vector<std::string> piezas;
    SepararPor(texto, SepLegadoEvento, piezas);
    for (const auto& bruta : piezas) {
        const std::string_view pieza = Recortar(bruta);
        const size_t p1 = pieza.find(SepLegadoParte);
        if (pieza.empty() || p1 == std::string_view::npos) continue;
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
            if (TextUtil::SameText(Recortar(x.Titulo), e.Titulo) &&
                std::fabs(x.FechaHora - e.FechaHora) < kUnMilisegundo) {
                gemelo = &x;
                break;
            }
        }
        if (gemelo) {
            if (gemelo->LocID < 0 && e.LocID >= 0) gemelo->LocID = e.LocID;
        } else {
            eventos.push_back(std::move(e));
        }
    }
}

// Birth moment into date and time of day, the time rounded to the millisecond.
void SepararMomento(double momento, double& fecha, double& hora) {
    fecha = hora = 0;
    if (momento == 0 || !std::isfinite(momento)) return;
    if (std::fabs(momento) > 1.0e9) {
        fecha = std::trunc(momento);
        return;
    }
    constexpr double msPorDia = DateTimeRtl::MSecsPerDay;
    const auto total = static_cast<int64_t>(
        std::nearbyintl(static_cast<long double>(momento) * static_cast<long double>(msPorDia)));
    const int64_t msDia = static_cast<int64_t>(msPorDia);
    fecha = static_cast<double>(total / msDia);
    hora = static_cast<double>((total < 0 ? -total : total) % msDia) / msPorDia;
}

const std::string& TextoLegadoPorDefecto() {
    static const std::string t =
        "\xDF-1\xDF\xDF\xDF\xDF\xDF\xDF"
        "0\xDF\xDF";
    return t;
}

}  // namespace

// ===================== Persons =====================

double CombinarFechaHora(double Hora, double Fecha) {
    return HistoricoTime::CombinarFechaHora(Hora, Fecha);
}

bool PersonaTieneFechaHora(const TPersona& Persona) {
    return Persona.AnioAC != 0 || Persona.FechaNac != 0 || Persona.Hora != 0;
}

double FechaHoraPersona(const TPersona& Persona) {
    if (!PersonaTieneFechaHora(Persona)) return 0;
    return CombinarFechaHora(Persona.Hora, Persona.FechaNac);
}

std::string SucesosATexto(const TPersonaEventList& Eventos) {
    std::string r;
    for (const auto& e : Eventos) {
        std::string titulo = AAnsi(Recortar(e.Titulo));
        std::string lugar = e.TipoLugar == 2 ? AAnsi(RecortarLugar(e.DatosLugar)) : "0";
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

void ParsearSucesos(std::string_view Texto, TPersonaEventList& Eventos) {
    Eventos.clear();
    if (EsBlanco(Texto)) return;
    if (ParsearPorEvento(Texto, Eventos)) return;
    Eventos.clear();
    if (ParsearPlano(Texto, Eventos)) return;
    Eventos.clear();
    ParsearAnidado(Texto, Eventos);
}

void AgregarEventoPersona(TPersonaEventList& Eventos, const TPersonaEvent& Evento) {
    Eventos.push_back(Evento);
}

void ParsearPersona(const std::vector<std::string>& Fields, TPersona& Persona) {
    Persona = TPersona{};
    // An absent field reads as an empty one, which gives each field its default.
    const auto campo = [&Fields](size_t k) { return CampoRecortado(Fields, k); };
    Persona.Nombre = AUtf8(campo(2));
    Persona.Apellidos = AUtf8(campo(3));
    Persona.LocID = LeerEntero(campo(4), -1);
    Persona.Sexo = LeerEntero(campo(9), 1);
    SepararMomento(LeerReal(campo(7)), Persona.FechaNac, Persona.Hora);
    const Int32 m = LeerEntero(campo(8), -1);
    if (m >= 0 && m <= 2) Persona.ModoHora = m;
    std::string_view texto = campo(13);
    if (texto.empty() && campo(12).find(SepCampoEvento) != std::string_view::npos)
        texto = campo(12);
    ParsearSucesos(texto, Persona.Eventos);
    MezclarLegado(campo(10), Persona.Eventos);
    Persona.AnioAC = LeerEntero(campo(14), 0);
}

void CompletarLugarPersona(TPersona& Persona, const TAgeLocationList* Lugares) {
    if (!Lugares || Persona.LocID < 0) return;
    TAgeLocation loc;
    if (!BuscarLugarPorId(Lugares, Persona.LocID, loc)) return;
    Persona.Pais = loc.Pais;
    Persona.Lugar = loc.Lugar;
    // A zone whose hours do not fit keeps the default zone fields.
    ZonaEnHorasYMinutos(loc.Zona, Persona.TZHoras, Persona.TZMinutos);
}

bool ZonaEnHorasYMinutos(double Zona, Int32& Horas, Int32& Minutos) {
    if (!(std::fabs(Zona) < 2147483647.0)) return false;
    const ComunData::TGMS hm = ComunData::DescomponerGMS(Zona, ComunData::TPrecisionGMS::Minutos);
    if (hm.Grados > 2147483647) return false;
    Horas = static_cast<Int32>(Zona < 0 ? -hm.Grados : hm.Grados);
    Minutos = hm.Minutos;
    return true;
}

bool LeerPersona(const fs::path& Path, Int32 Id, const TAgeLocationList* Lugares,
                 TPersona& Persona) {
    Persona = TPersona{};
    return SinExcepciones(
        [&] {
            if (!ArchivoExiste(Path)) return false;
            const TLineasArchivo& lineas = CacheMutable(Path);
            std::vector<std::string> f;
            size_t i;
            if (!CamposPersona(lineas, Id, f, i)) return false;
            ParsearPersona(f, Persona);
            CompletarLugarPersona(Persona, Lugares);
            return true;
        },
        false);
}

bool AgregarPersona(const fs::path& Path, const TPersona& Persona) {
    return SinExcepciones(
        [&] {
            std::string nombre, apellidos;
            if (!ArchivoExiste(Path) || !NombreEscribible(Persona.Nombre, true, nombre) ||
                !NombreEscribible(Persona.Apellidos, true, apellidos))
                return false;
            TLineasArchivo& lineas = CacheMutable(Path);
            int64_t ultima = -1, plantilla = -1;
            size_t maxCampos = 0;
            Int32 maxId = 0;
            for (size_t i = 0; i < lineas.size(); ++i) {
                const std::string_view t = Recortar(lineas[i]);
                if (!EsLineaDe(t, 'I')) continue;
                ultima = static_cast<int64_t>(i);
                SubirMaxId(t, maxId);
                const size_t n = ContarCampos(t);
                if (n > maxCampos) {
                    maxCampos = n;
                    plantilla = static_cast<int64_t>(i);
                }
            }
            Int32 nuevo;
            if (!SiguienteId(maxId, nuevo)) return false;
            std::vector<std::string> f;
            if (plantilla >= 0)
                SepararCampos(lineas[static_cast<size_t>(plantilla)], f);
            else
                f = {"I", "0", "", "", "-1", "1", "1", "0", "0", "0"};
            if (f.size() < 15) f.resize(15);
            f[0] = "I";
            f[1] = Entero(nuevo);
            f[2] = nombre;
            f[3] = apellidos;
            f[4] = Entero(Persona.LocID);
            f[5] = "1";
            f[6] = "1";
            f[7] = RealATexto(FechaHoraPersona(Persona));
            f[8] =
                (Persona.ModoHora >= 0 && Persona.ModoHora <= 2) ? Entero(Persona.ModoHora) : "0";
            f[9] = Entero(Persona.Sexo);
            f[10] = TextoLegadoPorDefecto();
            f[11] = TextoLegadoPorDefecto();
            f[12] = std::string(1, SepEvento);
            f[13] = SucesosATexto(Persona.Eventos);
            f[14] = Persona.AnioAC != 0 ? Entero(Persona.AnioAC) : "";
            const size_t pos = ultima >= 0 ? static_cast<size_t>(ultima) + 1 : lineas.size();
            lineas.Insertar(pos, UnirCampos(f));
            return Guardar(lineas, Path);
        },
        false);
}

bool ActualizarPersona(const fs::path& Path, Int32 Id, const TPersona& Persona) {
    return SinExcepciones(
        [&] {
            std::string nombre, apellidos;
            // The rewrite keeps the names untrimmed: check what is written.
            if (!ArchivoExiste(Path) || Id < 0 ||
                !NombreEscribible(Persona.Nombre, false, nombre) ||
                !NombreEscribible(Persona.Apellidos, false, apellidos))
                return false;
            TLineasArchivo& lineas = CacheMutable(Path);
            std::vector<std::string> f;
            size_t i;
            if (!CamposPersona(lineas, Id, f, i)) return false;
            f[2] = nombre;
            f[3] = apellidos;
            f[4] = Entero(Persona.LocID);
            f[7] = RealATexto(FechaHoraPersona(Persona));
            if (f.size() < 15) f.resize(15);
            f[8] = Entero(Persona.ModoHora);
            f[9] = Entero(Persona.Sexo);
            f[13] = SucesosATexto(Persona.Eventos);
            f[10].clear();
            f[14] = Persona.AnioAC != 0 ? Entero(Persona.AnioAC) : "";
            lineas.Reemplazar(i, UnirCampos(f));
            return Guardar(lineas, Path);
        },
        false);
}

bool EliminarPersona(const fs::path& Path, Int32 Id) {
    return Id >= 0 &&
           ConLineas(Path, [&](TLineasArchivo& lineas) { return BorrarLinea(lineas, 'I', Id, Path); });
}

}  // namespace AgeFile
