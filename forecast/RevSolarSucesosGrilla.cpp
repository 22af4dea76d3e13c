// The events grid's rows and the spreadsheet's header texts.
#include <cmath>
#include <cstdio>

#include "AgendaRtf.h"
#include "ComunData.h"
#include "DateTimeRtl.h"
#include "NumText.h"
#include "RevSolarSucesos.h"
#include "TextUtil.h"

namespace RevSolarSucesos {

const std::array<const char*, ColumnasSucesos> TitulosSucesos = {
    "Planeta",     "Ángulo",      "Casa",     "Rige/Ocupa?", "Inicio (HL)",
    "Exacto (HL)", "Fin (HL)",    "Duración", "Progresión que respalda"};
const std::array<int, ColumnasSucesos> AnchosSucesos = {50, 55, 40, 80, 155, 155, 155, 100, 260};
const std::array<const char*, 13> NombresMeses = {
    "Todos", "Enero", "Febrero", "Marzo",      "Abril",   "Mayo",     "Junio",
    "Julio", "Agosto", "Septiembre", "Octubre", "Noviembre", "Diciembre"};

namespace {

bool EnMes(const AgendaBarrido::TEventoAgenda& e, int mes, int anio) {
    // A return's year spans two calendar years.
    for (int y : {anio, anio + 1}) {
        double a = 0, b = 0;
        if (!DateTimeRtl::TryEncodeDate(y, mes, 1, a)) continue;
        if (!DateTimeRtl::TryEncodeDate(mes == 12 ? y + 1 : y, mes == 12 ? 1 : mes + 1, 1, b))
            continue;
        if (IntervalosSolapan(e.Inicio, e.Fin, a, b)) return true;
    }
    return false;
}

std::string TextoRespaldo(const TRevSolarProgresionEventos& lista,
                          const AgendaBarrido::TEventoAgenda& e, double zona) {
    std::string r;
    for (const TRevSolarProgresionEvento& q : lista) {
        if (q.Tipo < 1 || q.Tipo > 4 || !IntervalosSolapan(q.Inicio, q.Fin, e.Inicio, e.Fin))
            continue;
        if (!r.empty()) r += ", ";
        r += std::string(AbreviaturasProgresiones[static_cast<std::size_t>(q.Tipo)]) + ": " +
             AgendaRtf::FormatoFechaHoraLocal(zona, q.Inicio) + " - " +
             AgendaRtf::FormatoFechaHoraLocal(zona, q.Fin);
    }
    return r;
}

// Degrees, minutes (truncated) and seconds (rounded), carried upwards.
std::string GradosMinutosSegundos(double v, const char* hemisferio) {
    const ComunData::TGMS g = ComunData::DescomponerGMS(v);
    char b[128];
    std::snprintf(b, sizeof b, "%lld°%.2d'%.2d\" %s", static_cast<long long>(g.Grados), g.Minutos,
                  g.Segundos, hemisferio);
    return b;
}

}  // namespace

std::vector<TFilaSuceso> FilasSucesos(const TArrEventos& Eventos, const std::vector<bool>& RigeOcupa,
                                      const TRespaldos& Respaldos, const TFiltroSucesos& Filtro,
                                      double ZonaRS, double Desde) {
    std::vector<TFilaSuceso> filas;
    const int anio = AnioDe(Desde);
    const double hoy = std::floor(Filtro.Hoy);
    for (std::size_t i = 0; i < Eventos.size(); ++i) {
        const AgendaBarrido::TEventoAgenda& e = Eventos[i];
        const Int32 p = e.Movil;
        const bool cuerpo = p >= 1 && p <= 12;
        const bool rige = i < RigeOcupa.size() && RigeOcupa[i];
        if (!cuerpo || !Filtro.Marcados[static_cast<std::size_t>(p)]) continue;
        if (Filtro.SoloRelacionNatal && !rige) continue;
        if (Filtro.Mes >= 1 && Filtro.Mes <= 12 && !EnMes(e, Filtro.Mes, anio)) continue;
        if (Filtro.SoloHoy && !IntervalosSolapan(e.Inicio, e.Fin, hoy, hoy + 1)) continue;

        TFilaSuceso f;
        f.Planeta = p;
        f.Signo = ComunData::SignoDeLongitudD(static_cast<double>(e.PosPartil));
        f.Celdas[0] = NombresPlanetasRS[static_cast<std::size_t>(p)];
        f.Celdas[1] = e.Vector >= 0 && e.Vector <= 12 ? NombresVectoresRS[static_cast<std::size_t>(e.Vector)] : "";
        f.Celdas[2] = "C" + std::to_string(e.Blanco);
        f.Celdas[3] = rige ? "Sí" : "";
        f.Celdas[4] = AgendaRtf::FormatoFechaHoraLocal(ZonaRS, e.Inicio);
        f.Celdas[5] = AgendaRtf::FormatoFechaHoraLocal(ZonaRS, e.Partil);
        f.Celdas[6] = AgendaRtf::FormatoFechaHoraLocal(ZonaRS, e.Fin);
        if (e.Retrogrado) f.Celdas[6] += " [Rx]";
        f.Celdas[7] = TextoDuracion(e.Fin - e.Inicio);
        if (Respaldos.Hecho[static_cast<std::size_t>(p)])
            f.Celdas[8] = TextoRespaldo(Respaldos.Lista[static_cast<std::size_t>(p)], e, ZonaRS);
        filas.push_back(std::move(f));
    }
    return filas;
}

int AnioDe(double Fecha) {
    int y = 0, m = 0, d = 0;
    if (!std::isfinite(Fecha) || !DateTimeRtl::DecodeDate(Fecha, y, m, d)) return 0;
    return y;
}

std::string TextoConteo(std::size_t Mostrados, std::size_t Total) {
    return "Sucesos: " + std::to_string(Mostrados) + " de " + std::to_string(Total);
}

std::string TiposPresentes(const TRevSolarProgresionEventos& Lista) {
    std::string r;
    for (Int32 t = 1; t <= 4; ++t) {
        bool hay = false;
        for (const TRevSolarProgresionEvento& q : Lista) hay = hay || q.Tipo == t;
        if (!hay) continue;
        if (!r.empty()) r += ", ";
        r += NombresProgresiones[static_cast<std::size_t>(t)];
    }
    return r;
}

std::string TextoVerificacion(Integer Planetas, const std::string& Informe, double Segundos) {
    return "Planetas con respaldo: " + std::to_string(Planetas) + "\r\n\r\n" +
           (Informe.empty() ? std::string("  (ninguno)\r\n") : Informe) +
           "\r\nDuración: " + NumText::FormatScreen(Segundos, 2) + " s";
}

std::string TextoLatitud(double Latitud) {
    return GradosMinutosSegundos(Latitud, Latitud >= 0 ? "N" : "S");
}

std::string TextoLongitud(double Longitud) {
    return GradosMinutosSegundos(Longitud, Longitud > 0 ? "W" : "E");
}

std::array<std::string, 4> EncabezadoHoja(const TPersona& Persona, const TCartaData& CartaNatal,
                                          double Desde) {
    std::string nombre =
        TextUtil::Trim(TextUtil::Trim(Persona.Nombre) + " " + TextUtil::Trim(Persona.Apellidos));
    if (nombre.empty()) nombre = "(sin nombre)";
    std::string lugar = TextUtil::Trim(Persona.Lugar);
    const std::string pais = TextUtil::Trim(Persona.Pais);
    if (!pais.empty()) lugar += (lugar.empty() ? "" : ", ") + pais;
    const double z = CartaNatal.Zona;
    const std::string zona = (z >= 0 ? "+" : "") + NumText::FormatScreen(z, 2);
    const double nacimiento = CartaNatal.FechaLocal + CartaNatal.HoraLocal;
    return {"Tránsitos sobre cúspides de Casas de la RS " + std::to_string(AnioDe(Desde)),
            "Persona: " + nombre,
            "Nacimiento: " + DateTimeRtl::FormatDateTime("dd/mm/yyyy hh:nn am/pm", nacimiento) +
                "  (TZ " + zona + ")",
            "Lugar: " + lugar + "  (Lat " + TextoLatitud(CartaNatal.Latitud) + ", Lon " +
                TextoLongitud(CartaNatal.Longitud) + ")"};
}

}  // namespace RevSolarSucesos
