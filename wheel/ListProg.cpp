#include "ListProg.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <exception>

#include <QLabel>

#include "CalcAstrol.h"
#include "CalcAstron.h"
#include "DateTimeRtl.h"
#include "HistoricoTime.h"
#include "ImageList.h"
#include "NumText.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "SucesosCalc.h"
#include "WheelGlyphs.h"

namespace ListProg {

namespace {

using CalcAstrol::TFechaLocal;
using CalcAstrol::TFechaNacimiento;
using CalcAstrol::TFechaObjetivo;
using CalcAstrol::TLatitud;
using CalcAstrol::TOblicuidad;
using CalcAstrol::TZona;

constexpr int kN = ComunData::LongitudArregloCarta;
constexpr int kMinGlifo = 20;
constexpr int kAnchos[kColumnas] = {50, 110, 110, 90, 110, 110, 90, 90, 90, 110, 110, 110};
const char* const kCabeceras[kColumnas] = {"",
                                           "Natal Ecliptica",
                                           "Natal Ascensional",
                                           "Natal KVL",
                                           "Trans. Ecliptico",
                                           "Trans. Ascensional",
                                           "Trans. KVL",
                                           "DirP Directa",
                                           "DirP Conversa",
                                           "Dir. Secundaria",
                                           "Arco Solar",
                                           "Radix Transcurrido"};
const char* const kCRLF = "\r\n";
constexpr TColor kMarcada = ColorRGB(255, 255, 0);
constexpr TColor kPar = ColorRGB(237, 237, 237);
constexpr TColor kImpar = ColorRGB(255, 255, 255);

using TTabla = std::array<std::array<TListProgPrintCell, kColumnas>, kFilas>;

template <class T>
bool Tiene13(const std::vector<T>& v) {
    return static_cast<int>(v.size()) >= kN;
}

TListProgPrintCell Zodiacal(Extended pos, Byte retro) {
    TListProgPrintCell c;
    if (!ComunData::EsNumeroValido(pos)) return c;
    Extended grado;
    ComunData::SignoYGrado(pos, c.Signo, grado);
    c.Texto = ComunData::FormatearGradoEnSigno(grado);
    c.Retrogrado = retro;
    c.Valida = 1;
    return c;
}

TListProgPrintCell KVL(Extended valor, int cuadrante) {
    TListProgPrintCell c;
    if (!ComunData::EsNumeroValido(valor)) return c;
    c.Texto = ComunData::FormatearGMS(static_cast<double>(valor));
    if (cuadrante >= 1 && cuadrante <= 4) c.Texto += " (" + NumText::FormatInt(cuadrante) + ")";
    c.Valida = 1;
    return c;
}

// Which position of a body a column shows, and whether its retrograde flag goes with it.
enum class TPosicion { Longitud, Ascensional };

// One zodiac column: bodies in rows 1..12, the given cusp circle in rows 13..24.
void Columna(TTabla& t, int col, const InfoPlanetas& cuerpos, const InfoCasas& cuspides,
             TPosicion pos, bool conRetro) {
    for (int i = 1; i <= 12; ++i) {
        auto& cuerpo = t[static_cast<size_t>(i)][static_cast<size_t>(col)];
        auto& cuspide = t[static_cast<size_t>(i + 12)][static_cast<size_t>(col)];
        cuerpo = {};
        cuspide = {};
        if (Tiene13(cuerpos)) {
            const RecPlaneta& b = cuerpos[static_cast<size_t>(i)];
            cuerpo = Zodiacal(pos == TPosicion::Longitud ? b.Longitud : b.PosicionAscensional,
                              conRetro ? b.Retrogrado : Byte(0));
        }
        if (Tiene13(cuspides)) cuspide = Zodiacal(cuspides[static_cast<size_t>(i)].Longitud, 0);
    }
}

void ColumnaKVL(TTabla& t, int col, const InfoPlanetas& cuerpos) {
    for (int i = 1; i <= 12; ++i) {
        auto& cuerpo = t[static_cast<size_t>(i)][static_cast<size_t>(col)];
        cuerpo = {};
        if (Tiene13(cuerpos)) {
            const RecPlaneta& b = cuerpos[static_cast<size_t>(i)];
            cuerpo = KVL(b.PosicionCuadrante, b.Cuadrante);
        }
        t[static_cast<size_t>(i + 12)][static_cast<size_t>(col)] =
            KVL(CalcAstrol::PesoAngularDeCasa(i), CalcAstrol::CuadranteDeCasa(i));
    }
}

void Vaciar(TTabla& t, int desde, int hasta) {
    for (auto& fila : t)
        for (int c = desde; c <= hasta; ++c) fila[static_cast<size_t>(c)] = {};
}

// Radix frame columns 1..3 or transit columns 4..6 of one chart's arrays.
void Terna(TTabla& t, int primera, const InfoPlanetas& cuerpos, const InfoCasas& casas,
           const InfoCasas& casasAR) {
    Columna(t, primera, cuerpos, casas, TPosicion::Longitud, true);
    Columna(t, primera + 1, cuerpos, casasAR, TPosicion::Ascensional, true);
    ColumnaKVL(t, primera + 2, cuerpos);
}

CalcAstrol::TArmcRadix ArmcRadix(const TCartaData& radix) {
    return CalcAstrol::TArmcRadix(Tiene13(radix.CasasAR)
                                      ? Extended(radix.CasasAR[ComunData::cMedioCielo].Longitud)
                                      : Extended(radix.ARMC));
}

bool RadixUtil(const TCartaData& radix) { return Tiene13(radix.Planetas) && Tiene13(radix.Casas); }

// Columns 7..10 computed from the radix for the target moment, with the
// Naibod and solar arcs.
void Direcciones(TTabla& t, const TCartaData& radix, double objetivo, Extended& arcoNaibod,
                 Extended& arcoSolar) {
    Vaciar(t, 7, 10);
    arcoNaibod = arcoSolar = 0;
    if (!SucesosCalc::FechaValidaD(objetivo)) return;
    const TLatitud lat(radix.Latitud);
    const TOblicuidad obl(radix.Oblicuidad);
    const TFechaNacimiento nacimiento(CalcAstrol::FechaNacimientoDeCarta(radix));
    InfoPlanetas planetas;
    InfoCasas casas, casasAR;
    Extended arcoConverso = 0;
    CalcAstrol::CalcularDireccionNaibod(radix.Planetas, radix.Casas, radix.CasasAR, arcoNaibod,
                                        casasAR, casas, planetas, lat, obl, nacimiento,
                                        TFechaObjetivo(objetivo));
    // A directed chart needs the radix's right-ascension circle.
    if (Tiene13(radix.CasasAR)) {
        Columna(t, 7, planetas, casas, TPosicion::Longitud, false);
        CalcAstrol::CalcularDireccionNaibodConversa(radix.Planetas, radix.Casas, radix.CasasAR,
                                                    arcoConverso, casasAR, casas, planetas, lat,
                                                    obl, nacimiento, TFechaObjetivo(objetivo));
        Columna(t, 8, planetas, casas, TPosicion::Longitud, false);
    }
    InfoPlanetas progresados;
    CalcAstrol::CalcularProgresionSecundaria(radix, progresados, casas, casasAR, TZona(0),
                                             TFechaLocal(0), TFechaObjetivo(objetivo));
    if (!Tiene13(progresados)) return;
    Columna(t, 9, progresados, casas, TPosicion::Longitud, true);
    CalcAstrol::CalcularArcoSolar(radix.Planetas, progresados, radix.Casas, arcoSolar, casasAR,
                                  casas, planetas, ArmcRadix(radix), obl, lat, radix.CasasAR);
    Columna(t, 10, planetas, casas, TPosicion::Longitud, true);
}

void RadixTranscurrido(TTabla& t, const TCalculoCarta& calculo) {
    Vaciar(t, 11, 11);
    const TCartaData& s = calculo.DireccionARMC;
    if (Tiene13(s.Planetas)) Columna(t, 11, s.Planetas, s.CasasAR, TPosicion::Ascensional, true);
}

// Columns 7..11: from the chart set's slots when they are all filled, else computed.
void Moviles(TTabla& t, const TCalculoCarta& calculo, double objetivo) {
    const bool llenos = Tiene13(calculo.DireccionNaibod.Planetas) &&
                        Tiene13(calculo.DireccionNaibodConversa.Planetas) &&
                        Tiene13(calculo.ProgresionSecundaria.Planetas) &&
                        Tiene13(calculo.ArcoSolar.Planetas);
    if (llenos) {
        // Directed bodies carry no motion of their own: no retrograde marks.
        Columna(t, 7, calculo.DireccionNaibod.Planetas, calculo.DireccionNaibod.Casas,
                TPosicion::Longitud, false);
        Columna(t, 8, calculo.DireccionNaibodConversa.Planetas,
                calculo.DireccionNaibodConversa.Casas, TPosicion::Longitud, false);
        Columna(t, 9, calculo.ProgresionSecundaria.Planetas, calculo.ProgresionSecundaria.Casas,
                TPosicion::Longitud, true);
        Columna(t, 10, calculo.ArcoSolar.Planetas, calculo.ArcoSolar.Casas, TPosicion::Longitud,
                true);
    } else {
        Extended arcoNaibod, arcoSolar;
        Direcciones(t, calculo.Radix, objetivo, arcoNaibod, arcoSolar);
    }
    RadixTranscurrido(t, calculo);
}

// Days between two date-times of the calendar convention, on the continuous count.
double Continuo(double fecha) {
    const double dia = std::trunc(fecha);
    return dia + std::fabs(fecha - dia);
}

std::string Dos(int v) { return NumText::FormatInt(v, 2); }

// Birth and target moment of the information text; false when either is not a date.
bool Momentos(const TCalculoCarta& calculo, double& nacimiento, double& objetivo) {
    const TCartaData& r = calculo.Radix;
    nacimiento = SucesosCalc::EsPosterior1900(r.FechaHoraTT) ? r.FechaHoraTT : r.FechaHoraUT;
    objetivo = calculo.FechaObjetivo;
    return SucesosCalc::FechaValidaD(nacimiento) && SucesosCalc::FechaValidaD(objetivo);
}

std::string LineaEdad(const TCalculoCarta& calculo, double nacimiento, double objetivo,
                      double& dias) {
    const TCartaData& r = calculo.Radix;
    long long anios = 0, meses = 0, resto = 0;
    if (r.AnioExplicito != 0) {
        dias = objetivo + 2415018.5 - r.DiaJuliano;
        anios = static_cast<long long>(std::trunc(dias / CalcAstrol::DiasPorAnio));
        const double sinAnios = dias - anios * CalcAstrol::DiasPorAnio;
        meses = static_cast<long long>(std::trunc(sinAnios / 30.436875));
        resto = static_cast<long long>(std::trunc(sinAnios - meses * 30.436875));
    } else {
        Word a, m, d;
        CalcAstron::DiferenciaFechas(nacimiento, objetivo, a, m, d);
        anios = a, meses = m, resto = d;
        dias = Continuo(objetivo) - Continuo(nacimiento);
    }
    return "Edad: " + NumText::FormatInt(anios) + " años " + NumText::FormatInt(meses) + " meses " +
           NumText::FormatInt(resto) + " días [" + NumText::FormatScreen(dias, 4) + " días]";
}

// "Fecha ..." and "Hora ..." of the secondary progression; empty when no date results.
void LineasProgresion(const TCalculoCarta& calculo, double dias, double objetivo,
                      std::string& fecha, std::string& hora) {
    const TCartaData& r = calculo.Radix;
    fecha.clear(), hora.clear();
    if (r.AnioExplicito != 0) {
        const double jd = dias / CalcAstrol::DiasPorAnio + r.DiaJuliano;
        if (!std::isfinite(jd)) return;
        Int32 anio;
        Word mes, dia;
        CalcAstron::FechaDeDiaJuliano(jd, anio, mes, dia);
        double tiempo = (jd + 0.5) - std::trunc(jd + 0.5);
        if (tiempo < 0) tiempo += 1;
        const std::string inicio = Dos(dia) + " " + DateTimeRtl::ShortMonthName(mes) + " ";
        if (anio > 0)
            fecha = inicio + NumText::FormatInt(anio);
        else if (anio == 0)
            fecha = inicio + "1 AC";
        else
            fecha =
                inicio + NumText::FormatInt(std::llabs(static_cast<long long>(anio)) + 1) + " AC";
        hora = DateTimeRtl::FormatDateTime("hh:nn:ss", tiempo) + " TU";
        return;
    }
    // The same progressed moment as the secondary-progression column.
    const double local = CalcAstrol::SumarHorasFecha(r.FechaHoraUT, CalcAstrol::THoras(r.Zona));
    if (!SucesosCalc::FechaValidaD(local)) return;
    double progresado;
    if (local >= 0 && objetivo >= 0) {
        progresado = local + (objetivo - local) / CalcAstrol::DiasPorAnio;
    } else {
        const double base = Continuo(local);
        progresado = HistoricoTime::NormalizarFechaHora(base + (Continuo(objetivo) - base) /
                                                                   CalcAstrol::DiasPorAnio);
    }
    progresado = CalcAstrol::SumarHorasFecha(progresado, CalcAstrol::THoras(-r.Zona));
    if (!SucesosCalc::FechaValidaD(progresado)) return;
    fecha = DateTimeRtl::FormatDateTime("mmm dd yyyy", progresado);
    hora = DateTimeRtl::FormatDateTime("hh:nn:ss", progresado) + " TU";
}

// Glyph side: the measured size, at least 20.
int Lado(TCanvas* canvas, const TImageList* glyphs, int n) {
    return std::max(Rueda::MeasureGlyph(canvas, glyphs, n), kMinGlifo);
}

bool ConRetro(int col) {
    return col == 1 || col == 2 || col == 4 || col == 5 || col == 9 || col == 10;
}

}  // namespace

TEstado& Estado() {
    static TEstado estado;
    return estado;
}

void Reset() { Estado() = TEstado{}; }

bool HasData() { return Estado().HasData; }

std::string RowLabel(int row) {
    return row >= 13 && row <= 24 ? "Casa " + NumText::FormatInt(row - 12) : std::string();
}

namespace {

// The narrowest each column can be with its widest real cell whole: a degree
// within the sign with its sign and retrograde glyphs, or a KVL value with
// its quadrant, and its header.
std::array<int, kColumnas> AnchosContenido(TStringGrid* grid) {
    std::array<int, kColumnas> w{};
    const std::string grados = ComunData::FormatearGMS(29 + 59 / 60.0 + 59 / 3600.0);
    for (int c = 0; c < kColumnas; ++c) {
        const bool kvl = c == 3 || c == 6;
        const QString cabecera = c == 0 ? QString::fromStdString(RowLabel(24)) : kCabeceras[c];
        int celda = 0;
        if (c > 0)
            celda = kvl ? ReportGridUtils::PositionCellWidth(
                              grid, nullptr, ReportGridUtils::WidestDegrees() + " (4)", false, false)
                        : ReportGridUtils::PositionCellWidth(grid, nullptr, grados, true,
                                                             ConRetro(c));
        else
            celda = kMinGlifo + 8;
        w[static_cast<size_t>(c)] = std::max(celda, grid->TextWidth(cabecera) + 8);
    }
    return w;
}

}  // namespace

void InitGrid(TStringGrid* grid) {
    if (!grid) return;
    ReportGridUtils::SetupTableGrid(grid, kFilas, 1, kCabeceras, kAnchos);
    const auto contenido = AnchosContenido(grid);
    for (int c = 0; c < kColumnas; ++c)
        ReportGridUtils::GrowColumn(grid, c, contenido[static_cast<size_t>(c)]);
}

void AjustarAnchos(TStringGrid* grid) {
    if (!grid || grid->ColCount() != kColumnas) return;
    // Where the page cannot hold the columns at their set widths they take
    // their contents' widths, so that as many as fit show whole.
    const auto contenido = AnchosContenido(grid);
    std::array<int, kColumnas> w{};
    int total = 0;
    for (int c = 0; c < kColumnas; ++c) {
        const size_t k = static_cast<size_t>(c);
        w[k] = std::max(kAnchos[c], contenido[k]);
        total += w[k] + grid->GridLineWidth();
    }
    if (total > grid->viewport()->width()) w = contenido;
    for (int c = 0; c < kColumnas; ++c)
        if (grid->ColWidth(c) != w[static_cast<size_t>(c)])
            grid->SetColWidth(c, w[static_cast<size_t>(c)]);
}

void ComputeAll(const TCalculoCarta& calculo, const TMomentoYLugar& evento) {
    TEstado& e = Estado();
    e.HasData = false;
    e.Tabla = {};
    const TCartaData& radix = calculo.Radix;
    if (!RadixUtil(radix)) return;
    try {
        double objetivo = 0;
        if (SucesosCalc::FechaValidaD(evento.Momento))
            objetivo = evento.Momento;
        else if (SucesosCalc::FechaValidaD(calculo.FechaObjetivo))
            objetivo = calculo.FechaObjetivo;
        const bool valido = objetivo != 0;
        CalcAstrol::TEstadoCartas& estado = CalcAstrol::Estado();
        if (valido && !estado.ModoRevSolar)
            CalcAstrol::FijarCartaActivaYExterna(radix, CalcAstrol::TFechaUT(objetivo),
                                                 TLatitud(evento.Latitud),
                                                 CalcAstrol::TLongitudEste(evento.LongitudEste));
        else
            CalcAstrol::FijarCartaActiva(radix);

        if (Tiene13(estado.PlanetasActivos))
            Terna(e.Tabla, 1, estado.PlanetasActivos, estado.CasasActivas, estado.CasasARActivas);
        else
            Terna(e.Tabla, 1, radix.Planetas, radix.Casas, radix.CasasAR);
        if (Tiene13(estado.PlanetasExternos))
            Terna(e.Tabla, 4, estado.PlanetasExternos, estado.CasasExternas,
                  estado.CasasARExternas);
        else
            Terna(e.Tabla, 4, calculo.Transito.Planetas, calculo.Transito.Casas,
                  calculo.Transito.CasasAR);

        if (!valido) objetivo = calculo.FechaObjetivo;
        Extended arcoNaibod, arcoSolar;
        Direcciones(e.Tabla, radix, objetivo, arcoNaibod, arcoSolar);
        RadixTranscurrido(e.Tabla, calculo);
        e.HasData = true;
    } catch (const std::exception&) {
        // A chart the calculator refuses leaves no list.
        e.Tabla = {};
        e.HasData = false;
    }
}

void Compute(TStringGrid* grid, const TCalculoCarta& calculo, const TMomentoYLugar& evento) {
    TEstado& e = Estado();
    if (!e.HasData || !SucesosCalc::FechaValidaD(evento.Momento)) return;
    try {
        CalcAstrol::TEstadoCartas& estado = CalcAstrol::Estado();
        if (estado.ModoRevSolar) {
            if (Tiene13(estado.PlanetasExternos))
                Terna(e.Tabla, 4, estado.PlanetasExternos, estado.CasasExternas,
                      estado.CasasARExternas);
            else if (Tiene13(calculo.Transito.Planetas))
                Terna(e.Tabla, 4, calculo.Transito.Planetas, calculo.Transito.Casas,
                      calculo.Transito.CasasAR);
        } else {
            CalcAstrol::CalcularCartaExternaB(CalcAstrol::TFechaUT(evento.Momento),
                                              TLatitud(evento.Latitud),
                                              CalcAstrol::TLongitudEste(evento.LongitudEste),
                                              CalcAstrol::TModoDeltaT(calculo.Radix.ModoDeltaT));
            if (!estado.CartaExternaValida || !Tiene13(estado.CartaExterna.Planetas)) return;
            const TCartaData& x = estado.CartaExterna;
            Terna(e.Tabla, 4, x.Planetas, x.Casas, x.CasasAR);
        }
        Moviles(e.Tabla, calculo, evento.Momento);
    } catch (const std::exception&) {
        // A moment the calculator refuses leaves no list, never another moment's values.
        e.Tabla = {};
        e.HasData = false;
    }
    if (grid) grid->viewport()->update();
}

void FillGrid(TStringGrid* grid, const TCalculoCarta& calculo, const TMomentoYLugar& evento) {
    if (!grid) return;
    ReportGridUtils::BeginGridRedraw(grid);
    InitGrid(grid);
    AjustarAnchos(grid);
    for (int r = 0; r < kFilas; ++r)
        for (int c = 0; c < kColumnas; ++c) grid->SetObject(c, r, 0);
    ComputeAll(calculo, evento);
    for (int r = 1; r < kFilas; ++r) {
        grid->SetCell(0, r, RowLabel(r));
        for (int c = 1; c < kColumnas; ++c) grid->SetCell(c, r, "");
    }
    ReportGridUtils::EndGridRedraw(grid, true);
}

bool BuildPrintRows(const TCalculoCarta& calculo, std::span<TListProgPrintRow> rows,
                    const TMomentoYLugar& evento) {
    if (rows.size() < 24) return false;
    ComputeAll(calculo, evento);
    const TEstado& e = Estado();
    if (!e.HasData) return false;
    for (int r = 1; r <= 24; ++r) {
        TListProgPrintRow& fila = rows[static_cast<size_t>(r - 1)];
        fila.Etiqueta = RowLabel(r);
        for (int c = 1; c <= 11; ++c)
            fila.Celdas[static_cast<size_t>(c - 1)] =
                e.Tabla[static_cast<size_t>(r)][static_cast<size_t>(c)];
    }
    return true;
}

std::string InfoText(const TCalculoCarta& calculo) {
    double nacimiento, objetivo;
    if (!Momentos(calculo, nacimiento, objetivo)) return {};
    const TCartaData& r = calculo.Radix;
    double dias = 0;
    std::string texto = LineaEdad(calculo, nacimiento, objetivo, dias);

    Extended arcoNaibod = 0, arcoSolar = 0;
    try {
        TTabla columnas;  // cells default-constructed
        Direcciones(columnas, r, objetivo, arcoNaibod, arcoSolar);
    } catch (const std::exception&) {
        // Nothing lost: the arcs read 0 when the progressed chart cannot be
        // computed, and the list itself is empty for such a chart.
    }
    texto += kCRLF;
    texto += "Arco Dirección Primaria: " +
             ComunData::FormatearGMS(static_cast<double>(CalcAstron::Normalizar360(arcoNaibod)));
    texto += kCRLF;
    texto += "Arco Solar: " +
             ComunData::FormatearGMS(static_cast<double>(CalcAstron::Normalizar360(arcoSolar)));

    std::string fecha, hora;
    LineasProgresion(calculo, dias, objetivo, fecha, hora);
    if (!fecha.empty()) {
        texto += kCRLF;
        texto += "Fecha Dirección Secundaria: " + fecha;
        texto += kCRLF;
        texto += "Hora Dirección Secundaria: " + hora;
    }
    return texto;
}

void UpdateCaptions(QLabel* title, QLabel* info, const TCalculoCarta& calculo,
                    const std::string& name) {
    if (title) {
        const QString trimmed = QString::fromStdString(name).trimmed();
        title->setText(trimmed.isEmpty() ? QStringLiteral("Listado de Progresiones")
                                         : QStringLiteral("Listado de Progresiones | ") + trimmed);
    }
    // A label breaks lines at LF; the CR of the shared text would show.
    if (info)
        info->setText(QString::fromStdString(InfoText(calculo))
                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void GridClick(TStringGrid* grid, int col, int row) {
    if (!grid || col < 0 || col >= kColumnas || row < 1 || row >= kFilas) return;
    if (col >= grid->ColCount() || row >= grid->RowCount()) return;
    grid->SetObject(col, row, grid->Object(col, row) ? 0 : 1);
    grid->viewport()->update();
}

void DrawCell(TStringGrid* grid, const TImageList* glyphs, int col, int row, const TRect& rect,
              TGridDrawState state) {
    TCanvas* canvas = grid ? grid->Canvas() : nullptr;
    if (!canvas) return;
    const bool foco = (state & gdFocused) != 0;
    if (row == 0) {
        ReportGridUtils::DrawGridCell(grid, col, row, rect, false);
        ReportGridUtils::DrawFocusFrame(grid, rect, foco);
        return;
    }
    const bool marcada = grid->Object(col, row) != 0;
    ReportGridUtils::FillGridCell(grid, rect, marcada ? kMarcada : (row % 2 == 0 ? kPar : kImpar));
    const int alto = rect.Height();
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Font.Color = clWindowText;
    const int hTexto = ReportGridUtils::TextHeightWg(canvas);
    if (col == 0) {
        if (row >= 1 && row <= 12) {
            if (glyphs) {
                const int lado = Lado(canvas, glyphs, WheelGlyphs::GlifoDeCuerpo(row));
                const int x = rect.Left + (rect.Width() - lado) / 2,
                          y = rect.Top + (alto - lado) / 2;
                Rueda::DrawGlyph(canvas, TRect{x, y, x + lado, y + lado}, glyphs,
                                 WheelGlyphs::GlifoDeCuerpo(row), clNavy);
            }
        } else {
            const QString t = QString::fromStdString(grid->Cell(col, row));
            if (!t.isEmpty()) canvas->TextOut(rect.Left + 4, rect.Top + (alto - hTexto) / 2, t);
        }
    } else if (col < kColumnas && row < kFilas && Estado().HasData) {
        const TListProgPrintCell& c =
            Estado().Tabla[static_cast<size_t>(row)][static_cast<size_t>(col)];
        if (c.Valida)
            ReportGridUtils::DrawPositionCell(canvas, glyphs, rect, c.Texto, c.Signo,
                                              c.Retrogrado && row <= 12 && ConRetro(col), clMaroon);
    }
    ReportGridUtils::DrawFocusFrame(grid, rect, foco);
}

}  // namespace ListProg
