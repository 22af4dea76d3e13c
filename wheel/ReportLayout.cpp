/*
 * Gathers what the printed reports have in common and draws it on a canvas. BeginReport opens the
 * document and readies page 1. BuildPersonHeader collects the chart's details as plain strings
 * from the main form, and DrawPersonHeader paints them and returns the height at which the rest of
 * the page can go on. For tables, TableScale gives the factor for ColumnEdges, and those edges go
 * with the ones of RowEdges to DrawGrid and DrawHeaderCaptions. Nothing is remembered between
 * calls except the font, pen and brush left on the canvas.
 */
#include "ReportLayout.h"

#include <algorithm>
#include <cmath>

#include "DateTimeRtl.h"
#include "FormMainServicios.h"
#include "HistoricoTime.h"
#include "Rueda.h"
#include "RuedaSidePanel.h"
#include "SucesosCalc.h"
#include "TextUtil.h"

namespace ReportLayout {

// The set-up covers page 1 only. TReportDocument makes a new canvas for each page, so after
// NewPage a layout has to fetch Canvas() again, drop the old pointer and call SetupReportCanvas
// itself.
TCanvas* BeginReport(TReportPages& preview) {
    preview.BeginDoc();
    TCanvas* c = preview.Canvas();
    SetupReportCanvas(c);
    return c;
}

void SetupReportCanvas(TCanvas* canvas) {
    if (!canvas) return;
    // Start from a default font, so that an attribute not set below cannot carry over from earlier
    // drawing.
    canvas->Font = TFont{};
    canvas->Font.Name = "MS Sans Serif";
    canvas->Font.Size = 9;
    canvas->Font.Bold = false;
    canvas->Font.Color = clBlack;
    canvas->Brush.Style = TBrushStyle::Clear;
    canvas->Pen.Color = clBlack;
    canvas->Pen.Width = 1;
    canvas->Pen.Style = TPenStyle::Solid;
}

int ReportLineHeight(TCanvas* canvas) {
    if (!canvas) return kMinLineHeight;
    return std::max(canvas->TextExtent("Wg").cy, kMinLineHeight);
}

int HeaderLineStep(TCanvas* canvas) { return std::max(ReportLineHeight(canvas), kMinHeaderStep); }

void DrawReportFooter(TCanvas* canvas, const TReportPages* preview) {
    if (!canvas || !preview) return;
    // The footer keeps the caller's font name and size and overrides weight and colour; the whole
    // font is put back at the end, so a table can go on drawing after it.
    const TFont saved = canvas->Font;
    canvas->Font.Bold = false;
    canvas->Font.Color = clBlack;
    const QString text = ReportFooterText;
    const TSize ext = canvas->TextExtent(text);
    const int h = std::max(ext.cy, kMinLineHeight);
    // The bottom of the text rests on the bottom margin: on paper 21000 high with a line of 200, y
    // is 21000 - 1200 - 200 = 19600. A text too wide to centre starts at the left margin instead.
    const int y = std::max(preview->PaperHeight() - kMargin - h, 0);
    const int x = std::max((preview->PaperWidth() - ext.cx) / 2, kMargin);
    canvas->TextOut(x, y, text);
    canvas->Font = saved;
}

void DrawTextLines(TCanvas* canvas, int x, int y, int step, const std::string& text) {
    if (!canvas) return;
    size_t start = 0;
    // Empty lines draw nothing but still take their step: "A", CR LF, CR LF, "B" puts A at y and B
    // at y + 2 * step. An empty text passes once and draws nothing.
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        const std::string line =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!line.empty()) canvas->TextOut(x, y, QString::fromStdString(line));
        y += step;
        if (end == std::string::npos) break;
        // CR LF is one break.
        start =
            end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
        // A break at the very end closes the last line and does not open another, which
        // TextLineCount relies on.
        if (start == text.size()) break;
    }
}

int TextLineCount(const std::string& text) {
    if (text.empty()) return 0;
    int n = 1;
    for (size_t i = 0; i < text.size(); ++i) {
        // The CR of a CR LF pair is passed over and its LF counted, so the pair adds one line. A
        // break in the last position adds none: "A", CR LF, "B", LF counts 2.
        const bool crlf = text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n';
        if ((text[i] == '\n' || text[i] == '\r') && !crlf && i + 1 < text.size()) ++n;
    }
    return n;
}

std::string LineaNombre(const std::string& nombre) {
    const std::string t = TextUtil::Trim(nombre);
    return "Nombre: " + (t.empty() ? std::string("(sin persona)") : t);
}

std::string ReportCaption(const std::string& shortForm, const std::string& fullTitle,
                          const std::string& nombre) {
    const std::string t = TextUtil::Trim(nombre);
    return t.empty() ? fullTitle : shortForm + " | " + t;
}

namespace {

// Date and time of day of the event moment M at zone z (hours).
void EventDateTime(TFormMainServicios& host, double M, double z, double& fecha, double& hora) {
    // Three sources are tried in turn: M shifted by the zone and split into date and time, then
    // the calendar parts decoded from M, and last the fields of the panel.
    if (HistoricoTime::FechaValida(M) && SucesosCalc::EsPosterior1900(M)) {
        const double local = HistoricoTime::SumarHoras(z, M);
        fecha = DateTimeRtl::DateOf(local);
        hora = DateTimeRtl::TimeOf(local);
        return;
    }
    int32_t y = 0, m = 0, d = 0;
    double t = 0;
    TDateTime f = 0;
    // The order of the tests matters: y, m and d are encoded only once the decoding has succeeded,
    // and fecha and hora are written only when every step has.
    if (HistoricoTime::FechaValida(M) && HistoricoTime::DecodificarFechaHora(M, z, y, m, d, t) &&
        DateTimeRtl::TryEncodeDate(y, m, d, f)) {
        fecha = f;
        hora = t;
        return;
    }
    TFechaPanel fp;
    // Date and time fall back separately. Whichever the panel cannot supply is taken from M
    // itself, without the zone shift.
    fecha = host.GetFechaPanelYMD(fp) && DateTimeRtl::TryEncodeDate(fp.Anio, fp.Mes, fp.Dia, f)
                ? f
                : DateTimeRtl::DateOf(M);
    THoraPanel hp;
    hora = host.GetHoraPanelHMS(hp) ? SucesosCalc::CodificarHora(hp.Hora, hp.Minuto, hp.Segundo, 0)
                                    : DateTimeRtl::TimeOf(M);
}

}  // namespace

// The header is cleared first, but Titulo is already set when a chart with fewer than 13 bodies is
// refused. Callers must go by the result, not by whether the fields hold text.
bool BuildPersonHeader(TFormMainServicios* host, TReportPersonHeader& h,
                       const std::function<double()>& Ahora) {
    h = TReportPersonHeader{};
    if (!host) return false;
    TCalculoCarta set;
    host->GetCartaActiva(set);
    const bool evento = host->FechaSucesoMarcada();
    const TCartaData& carta = evento ? set.Transito : set.Radix;
    h.Titulo = evento ? "Transito Ecliptico" : "Natal Ecliptica";
    if (carta.Planetas.size() < 13) return false;

    const bool activa = host->HayCartaActiva();
    if (activa)
        host->GetNombreCompleto(h.Nombre);
    else
        h.Nombre = "Carta del Dia";
    h.LineaNombre = LineaNombre(h.Nombre);

    if (evento) {
        // This comes before GetMomentoSuceso is read below, so that the date and time lines come
        // from the updated event.
        host->ActualizarSucesoDesdePanel();
        double z = carta.Zona;
        // A zone of 0 counts as not given, and the panel's zone takes its place in the time and
        // coordinates lines too.
        if (std::fabs(z) < 1e-9) z = host->GetZonaHorariaPanel();
        double fecha = 0, hora = 0;
        EventDateTime(*host, host->GetMomentoSuceso(), z, fecha, hora);
        // Decided once from the event's date and passed to both the time and the coordinates line,
        // so the two agree.
        const bool lmt = RuedaSidePanel::UsesLMT(carta, fecha);
        h.LineaFecha = RuedaSidePanel::FormatDateLine(0, fecha);
        h.LineaHora = RuedaSidePanel::FormatTimeLine(lmt, z, hora);
        if (host->LugarPanelIdentificado()) {
            std::string pais, lugar;
            host->GetPaisYLugarPanel(pais, lugar);
            h.LineaLugar =
                RuedaSidePanel::FormatPlaceLine(TextUtil::Trim(lugar), "", TextUtil::Trim(pais));
        } else {
            h.LineaLugar = "Greenwich";
        }
        h.LineaCoordenadas =
            RuedaSidePanel::FormatCoordinatesLine(true, lmt, z, carta.Longitud, carta.Latitud);
    } else {
        // Only this branch fills the age line; for an event it stays empty and DrawPersonHeader
        // leaves no gap for it.
        h.LineaEdad = Ahora ? RuedaSidePanel::FormatAgeLine(carta, Ahora)
                            : RuedaSidePanel::FormatAgeLine(carta);
        const bool lmt = RuedaSidePanel::UsesLMT(carta, carta.FechaLocal);
        h.LineaFecha = RuedaSidePanel::FormatDateLine(carta.AnioExplicito, carta.FechaLocal);
        h.LineaHora = RuedaSidePanel::FormatTimeLine(lmt, carta.Zona, carta.HoraLocal);
        std::string lugar, pais;
        // With an active chart the place is looked up through the person's LocID. Without one,
        // only coordinates within 1e-6 of 0, 0 get a name; others print with an empty place and
        // country.
        if (activa) {
            TCarta persona;
            host->GetPersonaActiva(persona);
            host->GetPaisYLugar(persona.LocID, lugar, pais);
        } else if (std::fabs(carta.Latitud) < 1e-6 && std::fabs(carta.Longitud) < 1e-6) {
            lugar = "Greenwich";
            pais = "Reino Unido";
        }
        h.LineaLugar = RuedaSidePanel::FormatPlaceLine(lugar, "", pais);
        h.LineaCoordenadas = RuedaSidePanel::FormatCoordinatesLine(true, lmt, carta.Zona,
                                                                   carta.Longitud, carta.Latitud);
    }
    h.LineaCarta = "Carta ecliptica";
    h.LineaCasas = "Casas: Topocentricas";
    return true;
}

int DrawPersonHeader(TCanvas* canvas, const TReportPersonHeader& h, const std::string& subtitulo) {
    const int step = HeaderLineStep(canvas);
    // Starts one step too high, because line() steps before it writes. With a step of 420 the
    // lines fall at 1200, 1620, 2040; eight lines without age or sub-title return 4140, the top of
    // the last line, so the caller still has to step past it.
    int y = kMargin - step;
    const auto line = [&](const std::string& s) {
        y += step;
        canvas->TextOut(kMargin, y, QString::fromStdString(s));
    };
    line(h.Titulo);
    line(h.LineaNombre);
    if (!TextUtil::Trim(h.LineaEdad).empty()) line(h.LineaEdad);
    line(h.LineaFecha);
    line(h.LineaHora);
    line(h.LineaLugar);
    line(h.LineaCoordenadas);
    line(h.LineaCarta);
    line(h.LineaCasas);
    if (!subtitulo.empty()) line(subtitulo);
    return y;
}

// Tables are stretched to the page but not shrunk: on paper 29700 wide, a base of 20000 gives
// 27300 / 20000 = 1.365, while a base of 30000 would give 0.91 and gets 1.
double TableScale(int paperWidth, int base) {
    if (base <= 0) return 1.0;
    const double s = static_cast<double>(paperWidth - 2 * kMargin) / base;
    return s < 1.0 ? 1.0 : s;
}

// Each width is rounded by itself, ties to even, so neighbouring cells share an exact edge. Widths
// 1001 and 1003 at scale 1.5 become 1502 and 1504, giving edges 1200, 2702, 4206: one more edge
// than widths.
std::vector<int> ColumnEdges(const std::vector<int>& widths, double scale) {
    std::vector<int> xs{kMargin};
    for (int w : widths) xs.push_back(xs.back() + static_cast<int>(std::nearbyint(w * scale)));
    return xs;
}

// Gives rows + 2 edges, and data row r starts at ys[r + 1]. From top 5000 with a header of 520 and
// two rows of 400: 5000, 5520, 5920, 6320.
std::vector<int> RowEdges(int top, int headerHeight, int rowHeight, int rows) {
    std::vector<int> ys{top, top + headerHeight};
    for (int r = 0; r < rows; ++r) ys.push_back(ys.back() + rowHeight);
    return ys;
}

void DrawGrid(TCanvas* canvas, const std::vector<int>& xs, const std::vector<int>& ys) {
    if (!canvas || xs.empty() || ys.empty()) return;
    // Colour and style stay the caller's; the width remains 1 afterwards.
    canvas->Pen.Width = 1;
    for (int y : ys) canvas->Line(xs.front(), y, xs.back(), y);
    for (int x : xs) canvas->Line(x, ys.front(), x, ys.back());
}

void DrawCentered(TCanvas* canvas, const TRect& cell, const QString& text) {
    if (!canvas || text.isEmpty()) return;
    const TSize ext = canvas->TextExtent(text);
    // A text wider than its cell gets a negative offset and sticks out on both sides: 1200 in a
    // cell of 1000 starts 100 to the left. FitFontToWidth can be called first to avoid that.
    canvas->TextOut(cell.Left + (cell.Width() - ext.cx) / 2,
                    cell.Top + (cell.Height() - ext.cy) / 2, text);
}

TRect GlyphBox(TCanvas* canvas, const TImageList* glyphs, const TRect& cell, int n) {
    // The floor of 19 is applied last and wins over the cell: a cell 10 wide still gets a box of
    // 19, starting 4 to its left.
    const int w = std::max(
        std::min({cell.Width(), cell.Height(), Rueda::MeasureGlyph(canvas, glyphs, n)}), 19);
    const int x = cell.Left + (cell.Width() - w) / 2;
    return {x, cell.Top, x + w, cell.Bottom};
}

int GlyphSquareSide(TCanvas* canvas, const TImageList* glyphs, int n, int cellHeight) {
    // Here the cap wins over the floor: a glyph measuring 120 gets 170 in a cell 400 high, but 130
    // in one 200 high. The cell must be higher than 70 for a usable side.
    return std::min(std::max(Rueda::MeasureGlyph(canvas, glyphs, n), 170), cellHeight - 70);
}

// The smaller size stays on the canvas, so the caller restores the font when later text needs the
// old one. A text still too wide at minSize is left that way.
void FitFontToWidth(TCanvas* canvas, const QString& text, int width, int minSize) {
    if (!canvas) return;
    while (canvas->Font.Size > minSize && canvas->TextExtent(text).cx > width) --canvas->Font.Size;
}

void DrawHeaderCaptions(TCanvas* canvas, const std::vector<int>& xs, int top, int height,
                        const std::vector<QString>& captions) {
    // Caption k needs edges k and k + 1, so captions beyond the last column are dropped.
    for (size_t k = 0; k < captions.size() && k + 1 < xs.size(); ++k)
        DrawCentered(canvas, {xs[k], top, xs[k + 1], top + height}, captions[k]);
}

}  // namespace ReportLayout
