// Every text whole: each table is painted for real with its widest values
// (359° 59' 59", negatives, KVL quadrants, Rx, am/pm, long names) and every
// text and glyph must lie inside the cell or column it is drawn in; captions
// and labels must get at least their measured size; the main window's docks
// and tool bar hold their controls at the design sizes. Runs under C.UTF-8 and
// es_ES.UTF-8.
#include <array>
#include <functional>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QDockWidget>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QToolBar>

#include "../shell/VentanaReal.h"
#include "../wheel/WheelFixtures.h"
#include "AgendaAstrologica.h"
#include "AgendaRtf.h"
#include "CalcAstrol.h"
#include "CartaActivaMgr.h"
#include "DateTimeRtl.h"
#include "Dispositores.h"
#include "EfemeridesMes.h"
#include "FontMap.h"
#include "FormLunaciones.h"
#include "FormRetorno.h"
#include "FormToleranciasAspectos.h"
#include "GlyphImages.h"
#include "IniFile.h"
#include "JPLEngine.h"
#include "ListProg.h"
#include "MainForm_RuedaView.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "Regencias.h"
#include "RevSolarGeoForm.h"
#include "RuedaSidePanelDraw.h"
#include "Speculum.h"
#include "StringGrid.h"
#include "TablaVectores.h"

namespace fs = std::filesystem;

namespace {

// A canvas that paints for real and keeps, for every text and picture, where
// it went and the clip it was drawn in.
class TCanvasMedidor : public TQtCanvas {
public:
    // One drawn text or picture: the box it took, right and bottom exclusive, and a copy of the
    // clip in force at that moment, which later clip changes do not alter. The fields are filled
    // by position: left, right, clip, top, bottom.
    struct TTrazo {
        QString texto;  // empty for a picture
        int izquierda, derecha;
        TRect clip;
        int arriba = 0, abajo = 0;
    };
    std::vector<TTrazo> trazos;

    explicit TCanvasMedidor(QPainter& p, const TRect& todo) : TQtCanvas(p), clip_(todo) {}
    void TextOut(int x, int y, const QString& t) override {
        TQtCanvas::TextOut(x, y, t);
        // Blank text is painted but not recorded: it has no visible part to cut. It also keeps an
        // empty texto free to mean a picture.
        if (t.trimmed().isEmpty()) return;
        const TSize e = TextExtent(t);
        trazos.push_back({t, x, x + e.cx, clip_, y, y + e.cy});
    }
    void Draw(int x, int y, const QImage& img, bool blanco, const TRect* clip) override {
        TQtCanvas::Draw(x, y, img, blanco, clip);
        // A picture that comes with its own clip rectangle is left out, because clip_ knows
        // nothing of that rectangle and the box would be compared with the wrong bounds.
        if (!clip) trazos.push_back({QString(), x, x + img.width(), clip_, y, y + img.height()});
    }
    void StretchDraw(const TRect& r, const QImage& img, bool blanco) override {
        TQtCanvas::StretchDraw(r, img, blanco);
        trazos.push_back({QString(), r.Left, r.Right, clip_, r.Top, r.Bottom});
    }
    // clip_ and pila_ follow the painter's own clip, which is saved, narrowed and restored in the
    // same calls. Changing one side without the other would check texts against a clip they were
    // not painted in.
    void SaveClip() override {
        pila_.push_back(clip_);
        TQtCanvas::SaveClip();
    }
    void IntersectClip(const TRect& r) override {
        // With a clip from 0 to 200, a cell from 50 to 90 gives 50 to 90, and one from 180 to 230
        // gives 180 to 200, so a text reaching 210 there counts as cut. Rectangles that do not
        // meet sideways give a Left beyond Right, and a text drawn in such a clip is then
        // reported.
        clip_ = {std::max(clip_.Left, r.Left), std::max(clip_.Top, r.Top),
                 std::min(clip_.Right, r.Right), std::min(clip_.Bottom, r.Bottom)};
        TQtCanvas::IntersectClip(r);
    }
    void RestoreClip() override {
        // A restore without a save leaves the tracked clip as it was, since back() on an empty
        // vector is undefined.
        if (!pila_.empty()) clip_ = pila_.back(), pila_.pop_back();
        TQtCanvas::RestoreClip();
    }

private:
    TRect clip_;
    std::vector<TRect> pila_;
};

std::string Nombre(const TCanvasMedidor::TTrazo& t) {
    return t.texto.isEmpty() ? std::string("(glifo)") : t.texto.toStdString();
}

// The texts and pictures that do not lie inside their clip, one per line.
std::string Cortados(const TCanvasMedidor& c) {
    // Only the sides are compared, and touching the edge is allowed: in a cell [10, 60) a text
    // from 10 to 60 passes and one from 10 to 61 is listed. Callers expect an empty string.
    std::ostringstream s;
    for (const auto& t : c.trazos)
        if (t.izquierda < t.clip.Left || t.derecha > t.clip.Right)
            s << Nombre(t) << " en [" << t.clip.Left << ", " << t.clip.Right << ") ocupa ["
              << t.izquierda << ", " << t.derecha << ")\n";
    return s.str();
}

// The same in both directions, for the texts whose clip ends before limite
// (a cell that the view's edge cuts is left out).
std::string CortadosEnVista(const std::vector<TCanvasMedidor::TTrazo>& trazos, int limite) {
    // The choice of limite decides whether cells at the view's right edge count. In a view 500
    // pixels wide, a clip ending at 500 is skipped with limite 500 and checked with limite 501, so
    // callers pass the width when columns may be cut there and the width plus 1 when none may be.
    std::ostringstream s;
    for (const auto& t : trazos)
        if (t.clip.Right < limite &&
            (t.izquierda < t.clip.Left || t.derecha > t.clip.Right || t.arriba < t.clip.Top ||
             t.abajo > t.clip.Bottom))
            s << Nombre(t) << " en [" << t.clip.Left << ", " << t.clip.Top << ", " << t.clip.Right
              << ", " << t.clip.Bottom << ") ocupa [" << t.izquierda << ", " << t.arriba << ", "
              << t.derecha << ", " << t.abajo << ")\n";
    return s.str();
}

// The grid widened to show every column and row, painted on a measuring
// canvas; returns what was drawn.
std::vector<TCanvasMedidor::TTrazo> PintarGrid(TStringGrid& g, const std::string& png = "") {
    // The size of the whole table: each column or row with its grid line, and the frame on both
    // sides. Three columns of 50 with 1-pixel lines and a 1-pixel frame give 2 + 153 = 155, to
    // which the resize adds 4 to spare.
    int ancho = 2 * g.frameWidth(), alto = 2 * g.frameWidth();
    for (int c = 0; c < g.ColCount(); ++c) ancho += g.ColWidth(c) + g.GridLineWidth();
    for (int r = 0; r < g.RowCount(); ++r) alto += g.RowHeight(r) + g.GridLineWidth();
    // Every cell shows, so no scroll bar takes room from the viewport; a
    // shown grid lays out its viewport as soon as it is resized.
    g.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    g.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A grid without a parent is its own window. One inside a hidden window needs that window
    // shown first, and then itself if it was hidden separately, as a child is visible only when
    // its ancestors are.
    if (!g.window()->isVisible()) g.window()->show();
    if (!g.isVisible()) g.show();
    // The grid keeps this size and the scroll bar policies afterwards, so a test that checks a
    // window's own layout has to do so before calling PintarGrid.
    g.resize(ancho + 4, alto + 4);
    QImage img(g.viewport()->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvasMedidor canvas(p, {0, 0, img.width(), img.height()});
    g.PaintCells(canvas);
    // The painter must let go of the image before it is saved. From here on only the canvas's
    // records are read, as its painter can draw no more.
    p.end();
    if (!png.empty()) {
        fs::create_directories(QV_ARTIFACTS_DIR);
        img.save(QString::fromStdString((fs::path(QV_ARTIFACTS_DIR) / (png + ".png")).string()));
    }
    // A failed EXPECT does not stop the test, so the caller still gets the records and can look
    // for particular texts.
    EXPECT_EQ(Cortados(canvas), "") << g.objectName().toStdString();
    return canvas.trazos;
}

// Only a text drawn whole in one call matches: a shortened one, or one split over two calls, is
// not found. It says nothing about the clip, which is why it goes together with a check for cut
// texts.
bool Dibujado(const std::vector<TCanvasMedidor::TTrazo>& t, const QString& texto) {
    for (const auto& x : t)
        if (x.texto == texto) return true;
    return false;
}

// The program's start routine ran in the tests' main: Liberation Sans and
// the user's decimal separator.
struct Entorno {
    // Each test makes an Entorno first, because the chart state, the list state and the wheel
    // settings are shared by the whole program and would carry over from the test before. The
    // destructor resets the first two again, even when an ASSERT leaves the test early.
    Entorno() {
        EXPECT_TRUE(FontMap::FamilyInstalled("Liberation Sans"));
        JPLEngine::LiberarCatalogo();
        CalcAstrol::Estado().Reiniciar();
        ListProg::Reset();
        Rueda::DefaultRuedaSettings(Rueda::RuedaCfg);
        Rueda::FreeGlyphBitmapCache();
    }
    ~Entorno() {
        CalcAstrol::Estado().Reiniciar();
        ListProg::Reset();
    }
    // The draw callbacks and side panel contexts keep the address of this list, so the Entorno
    // must outlive the grids and canvases that use them; being declared first in the test, it
    // does.
    TImageList glifos = GlyphImages::CreateImgGlifos();
};

// The input writes the longitude as 3.7038 where the event and the calculation further down use
// LongitudEste -3.7038 for the same place, so the sign must be turned when a value is moved
// between them.
TCartaData Carta1985() {
    TCartaData in;
    in.FechaHoraUT = DateTimeRtl::EncodeDateTime(1985, 3, 10, 14, 30, 0, 0);
    in.Latitud = 40.4168;
    in.Longitud = 3.7038;
    in.ModoDeltaT = 1.0;
    TCartaData out;
    CalcAstrol::CalcularCarta(in, out);
    return out;
}

// A chart whose every body shows the widest texts: 359° 59' 59", negative
// latitudes and declinations, quadrant 4 and retrograde.
TCartaData CartaExtrema() {
    TCartaData c = Carta1985();
    // This is 359° 59' 59.4", or 359.99983 in decimal degrees. The 0.4 stays under half a second,
    // so rounding to whole seconds gives 59 and does not carry to 360°, which would be a shorter
    // text.
    const double casi = 359 + 59 / 60.0 + 59.4 / 3600.0;
    for (int p = 1; p <= 12; ++p) {
        RecPlaneta& b = c.Planetas[static_cast<size_t>(p)];
        // Both longitudes lie at the very end of a sign, so the degrees within it take two digits:
        // 359.9998 is 29.9998 past 330, and 29.9999 is in the first sign.
        b.Longitud = p % 2 ? casi : 29.9999;
        b.Latitud = -(89 + 59 / 60.0 + 59.4 / 3600.0);
        b.Declinacion = 89 + 59 / 60.0 + 59.4 / 3600.0;
        b.AscensionRecta = b.DistanciaMeridiana = b.SemiArco = b.Polo = casi;
        b.DiferenciaAscensional = -(89 + 59 / 60.0 + 59.4 / 3600.0);
        b.PosicionCuadrante = casi;
        b.Cuadrante = 4;
        // The label alternates with the longitude, so both AO and DO are painted in the oblique
        // ascension column.
        b.ModoAscension = p % 2 ? "AO" : "DO";
        b.PosicionAscensional = casi;
        b.Retrogrado = 1;
    }
    return c;
}

TEST(TextosEnteros, SpeculumDe1985YValoresExtremos) {
    Entorno e;
    // The ordinary chart checks exact texts against known values; the extreme one checks that the
    // widest texts fit. Each pass builds its own grid, so no width or text is carried over.
    for (const bool extremo : {false, true}) {
        TStringGrid grid;
        grid.setObjectName("sgSpeculum");
        Speculum::SetupSpeculumGrid(&grid);
        grid.OnDrawCell = [&](TStringGrid& g, int c, int r, const TRect& rect, TGridDrawState st) {
            Speculum::DrawSpeculumCell(&g, &e.glifos, c, r, rect, st);
        };
        TCartaData carta = extremo ? CartaExtrema() : Carta1985();
        if (!extremo) {
            // The Sun's KVL that a narrow column once cut to "5° 28' 50" (1)".
            carta.Planetas[1].PosicionCuadrante = 15 + 28 / 60.0 + 50 / 3600.0;
            carta.Planetas[1].Cuadrante = 1;
        }
        // The chart has to be altered before this call, which turns its values into cell texts.
        // OnDrawCell runs later, when PintarGrid paints the grid.
        Speculum::FillSpeculumGrid(&grid, carta);
        const auto t = PintarGrid(grid, extremo ? "textos_speculum_extremo" : "");
        if (!extremo) {
            // The Sun's KVL and the oblique ascension's label, whole.
            EXPECT_EQ(grid.Cell(8, 1), "15° 28' 50\" (1)");
            EXPECT_TRUE(Dibujado(t, "15° 28' 50\" (1)"));
            // Rows 1 to 12 match bodies 1 to 12. The cell's text is read back and then looked for
            // among the drawn texts, so a label that is stored whole but painted shortened fails
            // here.
            for (int r = 1; r <= 12; ++r) {
                const QString oa = QString::fromStdString(grid.Cell(10, r));
                EXPECT_TRUE(oa.startsWith("AO ") || oa.startsWith("DO ")) << oa.toStdString();
                EXPECT_TRUE(Dibujado(t, oa)) << oa.toStdString();
            }
        } else {
            // These come from CartaExtrema: casi with quadrant 4, and a latitude of minus 89° 59'
            // 59.4". The expected text has a space after the minus sign.
            EXPECT_TRUE(Dibujado(t, "359° 59' 59\" (4)"));
            EXPECT_TRUE(Dibujado(t, "- 89° 59' 59\""));
        }
    }
}

TEST(TextosEnteros, TablasDelCuaderno) {
    Entorno e;
    const TCartaData extrema = CartaExtrema();
    const TTablasOrbes orbes = WideOrbs();
    // One table to paint. nombre serves as object name, failure trace and picture name; llenar
    // prepares the grid, sets its OnDrawCell and fills it. OnDrawCell is called after llenar has
    // returned, so the inner lambdas take the grid as an argument and capture only what lives in
    // the test body, such as e.
    struct Caso {
        const char* nombre;
        std::function<void(TStringGrid&)> llenar;
    };
    const double objetivo = DateTimeRtl::EncodeDateTime(2024, 6, 1, 12, 0, 0, 0);
    TCalculoCarta calculo;
    // The natal chart and the target date are set before the calculation, which reads them from
    // this same object. The wrapper types TLatitud, TLongitudEste, TFechaLocal and TZona keep
    // plain numbers from being passed in the wrong order.
    calculo.Radix = Carta1985();
    calculo.FechaObjetivo = objetivo;
    CalcAstrol::CalcularCalculoCarta(calculo, false, CalcAstrol::TLatitud(40.4168),
                                     CalcAstrol::TLongitudEste(-3.7038), CalcAstrol::TFechaLocal(0),
                                     CalcAstrol::TZona(0));
    TMomentoYLugar evento;
    evento.Momento = objetivo;
    evento.Latitud = 40.4168;
    evento.LongitudEste = -3.7038;
    evento.ModoDeltaT = 1.0;
    TVectores vectores;
    // Only the sgDispComp case uses these vectors. They are computed with the same bodies, houses
    // and orbs that FillDispCompGrid gets there, so the table and its vectors belong to one chart.
    CalcAstrol::CalcularVectores(extrema.Planetas, extrema.Casas, extrema.CasasAR, orbes,
                                 vectores);
    const std::vector<Caso> casos = {
        {"sgListProg",
         [&](TStringGrid& g) {
             ListProg::InitGrid(&g);
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState s) {
                 ListProg::DrawCell(&x, &e.glifos, c, r, rc, s);
             };
             ListProg::FillGrid(&g, calculo, evento);
             // Every cell at its widest: 29° 59' 59" retrograde, KVL in quadrant 4.
             auto& tabla = ListProg::Estado().Tabla;
             // The cells are overwritten after FillGrid, which would otherwise put the computed
             // values back, and before PintarGrid paints. Row 0 and column 0 are left as they were
             // filled.
             for (size_t r = 1; r < tabla.size(); ++r)
                 for (size_t c = 1; c < tabla[r].size(); ++c) {
                     auto& celda = tabla[r][c];
                     const bool kvl = c == 3 || c == 6;
                     // 359.9997 is 359° 59' 58.9" and 29.9997 is 29° 59' 58.9": close enough to
                     // the top for the widest digits, yet too far from 60 seconds to carry into
                     // the next degree.
                     celda.Texto = kvl ? ComunData::FormatearGMS(359.9997) + " (4)"
                                       : ComunData::FormatearGMS(29.9997);
                     // Columns 3 and 6 show a KVL with its quadrant in the text and get -1 in
                     // place of a sign; the other columns get sign 11.
                     celda.Signo = kvl ? -1 : 11;
                     celda.Retrogrado = 1;
                     celda.Valida = 1;
                 }
         }},
        {"sgDispositores",
         [&](TStringGrid& g) {
             // InitGrids takes both grids of this part of the program; null stands for the one
             // that the case does not show. The next case does the reverse.
             Dispositores::InitGrids(&g, nullptr);
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState s) {
                 Dispositores::DrawDispositorCell(&x, &e.glifos, c, r, rc, s);
             };
             Dispositores::FillDispositorGrid(&g, extrema.Planetas);
         }},
        {"sgDispComp",
         [&](TStringGrid& g) {
             Dispositores::InitGrids(nullptr, &g);
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState s) {
                 Dispositores::DrawDispCompCell(&x, &e.glifos, c, r, rc, s);
             };
             Dispositores::FillDispCompGrid(&g, vectores, extrema.Planetas, orbes,
                                            extrema.CasasAR, extrema.Casas);
         }},
        {"sgRegencias",
         [&](TStringGrid& g) {
             Regencias::InitGrid(&g);
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState s) {
                 // This DrawCell takes the state before the rectangle, the other way round from
                 // its neighbours.
                 Regencias::DrawCell(&x, &e.glifos, c, r, s, rc);
             };
             Regencias::FillGrid(&g, calculo.Radix, orbes, 0);
         }},
        {"sgEfemerides",
         [&](TStringGrid& g) {
             Efemerides::InitGrid(&g);
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState s) {
                 Efemerides::DrawCell(&x, &e.glifos, c, r, rc, s);
             };
             // September 2025: Saturn and Neptune retrograde, Wednesdays.
             Efemerides::FillGrid(&g, 2025, 9, Efemerides::ModoLongitud);
         }},
        {"sgEfemeridesDeclinacion",
         [&](TStringGrid& g) {
             Efemerides::InitGrid(&g);
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState s) {
                 Efemerides::DrawCell(&x, &e.glifos, c, r, rc, s);
             };
             // The same month as the case before, so the two pictures differ only in the mode:
             // longitude there, declination here.
             Efemerides::FillGrid(&g, 2025, 9, Efemerides::ModoDeclinacion);
         }},
        {"sgVectores",
         [&](TStringGrid& g) {
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState) {
                 TablaVectores::DrawCell(&x, &e.glifos, c, r, rc, false);
             };
             // The extreme chart stands on both sides of the table, under long captions, so
             // headings and values are wide at the same time. No separate set-up call comes before
             // Fill, unlike in the tables above.
             TablaVectores::Fill(&g, extrema, orbes, FullFilter(), false,
                                 "Direccion Primaria Conversa", true, extrema, true,
                                 "Transito Ascensional", 5, 3, extrema);
         }},
        {"sgVectoresKVL",
         [&](TStringGrid& g) {
             g.OnDrawCell = [&](TStringGrid& x, int c, int r, const TRect& rc, TGridDrawState) {
                 TablaVectores::DrawCell(&x, &e.glifos, c, r, rc, false);
             };
             TablaVectores::Fill(&g, extrema, orbes, FullFilter(), false, "Natal KVL", true,
                                 extrema, false, "Transito KVL", 9, 10, extrema);
         }},
    };
    // A new grid for each case keeps the widths and the callback of one table away from the next.
    // The object name is set first because PintarGrid puts it in its failure message.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        TStringGrid grid;
        grid.setObjectName(c.nombre);
        c.llenar(grid);
        PintarGrid(grid, std::string("textos_") + c.nombre);
    }
}

TEST(TextosEnteros, VentanaDeTolerancias) {
    Entorno e;
    TTablasOrbes orbes;
    ComunData::OrbesPorDefecto(orbes);
    // A value with two digits before and two after the decimal point, set before the window is
    // built from this table.
    orbes.TPA[4] = 12.25;
    TFormToleranciasAspectos f(orbes, nullptr);
    f.show();
    // The layout is settled while events are served, so the sizes read below are those of the
    // shown window.
    QApplication::processEvents();
    // findChild searches by base class and name, then dynamic_cast checks the real type. A missing
    // child and one of another type both end as null, which the ASSERT stops on.
    auto* grid = dynamic_cast<TStringGrid*>(f.findChild<QAbstractScrollArea*>("Grid"));
    ASSERT_NE(grid, nullptr);
    // The whole table shows: no column or row hidden behind the edge.
    int ancho = 0, alto = 0;
    for (int c = 0; c < grid->ColCount(); ++c) ancho += grid->ColWidth(c) + grid->GridLineWidth();
    for (int r = 0; r < grid->RowCount(); ++r) alto += grid->RowHeight(r) + grid->GridLineWidth();
    // Compared with the viewport and not with the whole widget, because the frame and any scroll
    // bar take their room outside it.
    EXPECT_LE(ancho, grid->viewport()->width());
    EXPECT_LE(alto, grid->viewport()->height());
    EXPECT_TRUE(f.rect().contains(grid->geometry()));
    for (auto* b : f.findChildren<QAbstractButton*>())
        EXPECT_TRUE(f.rect().contains(b->geometry())) << b->objectName().toStdString();
    // Comes after the size checks because it resizes the grid, which would then no longer have the
    // size the window gave it.
    PintarGrid(*grid);
    fs::create_directories(QV_ARTIFACTS_DIR);
    f.grab().save(QString::fromStdString(
        (fs::path(QV_ARTIFACTS_DIR) / "textos_FormToleranciasAspectos.png").string()));
}

TEST(TextosEnteros, HorasDeLaAgenda) {
    Entorno e;
    QWidget principal;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's list
    // of children. In the other order the parent would try to delete an object that lives on the
    // stack.
    QWidget pagina(&principal);
    THostAgenda host;
    host.Host = &principal;
    // The agenda asks its host for what it needs through these callbacks. Here they answer at once
    // with fixed values, so no dialog waits for a user; the page they hand out is a local of this
    // test.
    host.GetCartaNatal = [](TCartaData& c) { c = Carta1985(); };
    host.HayCartaActiva = [] { return true; };
    host.LeerFiltro = [](TFiltroAgenda& f) { f = FullFilter(); };
    host.GetTolerancias = [](TTablasOrbes& o) { o = WideOrbs(); };
    host.GetLugarSuceso = [](double& lat, double& lon) { lat = 40.4, lon = -3.7; };
    host.ConfirmarLugarSuceso = [] { return true; };
    host.RefrescarVista = [] {};
    host.GetNombrePersona = [](std::string& n) { n = "Prueba"; };
    host.GetZonaHoraria = [] { return 0.0; };
    host.GetPaginaAgenda = [&] { return &pagina; };
    host.EsModoAgenda = [] { return false; };
    AgendaAstrologica::MostrarAgendaEnHost(host);
    auto* v = AgendaAstrologica::GetInstancia();
    ASSERT_NE(v, nullptr);
    auto* grid = dynamic_cast<TStringGrid*>(v->findChild<QAbstractScrollArea*>("sgTe"));
    ASSERT_NE(grid, nullptr);
    // Times of every month before and after noon, and a long duration.
    grid->SetRowCount(25);
    for (int m = 1; m <= 12; ++m)
        for (int h : {0, 12}) {
            // Two rows a month, midnight and noon: month 1 fills rows 1 and 2, month 12 fills rows
            // 23 and 24. With the heading in row 0 that makes the 25 rows set above.
            const int r = 2 * m - 1 + h / 12;
            const std::string t = AgendaRtf::FormatoFechaHoraLocal(
                0, DateTimeRtl::EncodeDateTime(2028, m, 28, h, 59, 59, 0));
            for (int c : {1, 3, 5}) grid->SetCell(c, r, t);
            grid->SetCell(7, r, AgendaRtf::FormatoDuracion(731.999));
        }
    // Only the texts were replaced, so they are checked against the column widths that the agenda
    // itself set.
    const auto t = PintarGrid(*grid);
    // The last row's time, built again with the same formatter instead of written out, so the
    // check does not depend on the locale the test runs under.
    EXPECT_TRUE(Dibujado(t, QString::fromStdString(AgendaRtf::FormatoFechaHoraLocal(
                                0, DateTimeRtl::EncodeDateTime(2028, 12, 28, 12, 59, 59, 0)))));
    // The instance outlives this function unless it is released, while the host's callbacks refer
    // to locals such as pagina.
    AgendaAstrologica::LiberarInstancia();
}

// Every control at least its measured size and inside its window.
void ControlesEnteros(QWidget* v) {
    // Hidden widgets are skipped, as their geometry may not have been laid out. A button or label
    // must reach its full preferred width, because a narrower one cuts its text, while in height
    // the minimum hint is enough.
    for (auto* w : v->findChildren<QWidget*>()) {
        if (!w->isVisible()) continue;
        const bool texto = qobject_cast<QAbstractButton*>(w) || qobject_cast<QLabel*>(w);
        if (texto) {
            EXPECT_GE(w->width(), w->sizeHint().width()) << w->objectName().toStdString();
            EXPECT_GE(w->height(), w->minimumSizeHint().height()) << w->objectName().toStdString();
        }
        // A widget's own position is relative to its parent, so mapTo turns it into the window's
        // coordinates. Without it, a control inside a nested panel would be compared with the
        // wrong edges.
        const QRect r(w->mapTo(v, QPoint(0, 0)), w->size());
        EXPECT_TRUE(v->rect().contains(r)) << w->objectName().toStdString();
    }
}

TEST(TextosEnteros, RetornoLunarYLunaciones) {
    Entorno e;
    // Answers message boxes with false in place of showing them, so none can block the test. It
    // stays in force until it is taken away in the last line.
    MsgDlg::SetHandlerForTests([](const MsgDlg::TRequest&) { return false; });
    TPersona persona;
    persona.Nombre = "Ana";
    persona.FechaNac = DateTimeRtl::EncodeDate(1985, 6, 1);
    FormRetorno::MostrarRetorno(Retornos::TCuerpo::Luna, nullptr, persona, {}, 0, 0, 0, {});
    FormLunaciones::MostrarLunaciones(nullptr, 40, -3, 1, {});
    // The casts give both pointers one type, which the braced list needs. Each window is checked
    // for null inside the loop, before its name is read.
    for (QWidget* v : {static_cast<QWidget*>(FormRetorno::GetInstancia(Retornos::TCuerpo::Luna)),
                       static_cast<QWidget*>(FormLunaciones::GetInstancia())}) {
        ASSERT_NE(v, nullptr);
        SCOPED_TRACE(v->objectName().toStdString());
        QApplication::processEvents();
        ControlesEnteros(v);
        fs::create_directories(QV_ARTIFACTS_DIR);
        v->grab().save(QString::fromStdString(
            (fs::path(QV_ARTIFACTS_DIR) / ("textos_" + v->objectName().toStdString() + ".png"))
                .string()));
    }
    // Both windows are reached through global instances, so they are deleted here and the next
    // test starts without them, while the message handler is still in place.
    delete FormRetorno::GetInstancia(Retornos::TCuerpo::Luna);
    delete FormLunaciones::GetInstancia();
    MsgDlg::SetHandlerForTests(nullptr);
}

TEST(TextosEnteros, PanelLateral) {
    Entorno e;
    TSidePanelContext c;
    c.TipoCarta = 1;
    c.Titulo = RuedaSidePanel::ChartKindTitle(5);
    // Far longer than the column. The name is the one text here that must be shortened, and the
    // end of the test looks for its ellipsis.
    c.Nombre = "María de los Ángeles Fernández de Córdoba y Villalobos-Santisteban";
    c.FechaLocal = DateTimeRtl::EncodeDate(2028, 9, 27);  // a Wednesday
    c.HoraLocal = DateTimeRtl::EncodeTime(12, 59, 59, 0);
    c.Lugar = "San Cristóbal de las Casas del Valle de Jovel";
    c.Pais = "Estados Unidos Mexicanos";
    c.Latitud = -89.99999;
    c.Longitud = 179.99999;
    // Minus 12.75 hours is written -12:45, since 0.75 of an hour is 45 minutes; the zone check at
    // the end looks for this text.
    c.Zona = -12.75;
    c.LongitudOeste = true;
    c.Carta = CartaExtrema();
    c.CartaValida = true;
    c.Carta.ARMC = 359.9999;
    c.Glifos = &e.glifos;
    const int ancho = RuedaSidePanel::ColumnTextWidth();
    // The height matters only for the picture: Cortados compares the sides alone, so a line below
    // 400 would not be reported.
    QImage img(1600, 400, QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvasMedidor canvas(p, {0, 0, img.width(), img.height()});
    TRect r, izq, der;
    RuedaSidePanel::ContentRect({0, 0, 1600, 400}, r);
    RuedaSidePanel::LeftColumnRect(r, ancho, izq);
    RuedaSidePanel::RightColumnRect(r, true, der, ancho);
    // Only the sides of the columns are under test. Starting both at the top leaves the headers
    // room for the y of 8 they are given below.
    izq.Top = der.Top = 0;
    canvas.SaveClip();
    canvas.IntersectClip(izq);
    // The header returns the height at which it ended, and the block starts there, so the two must
    // be drawn in this order.
    int y = RuedaSidePanel::DrawInnerHeader(&canvas, RuedaSidePanel::kMargenX, 8, c);
    int yBloque = 0;
    RuedaSidePanel::DrawInnerBlock(&canvas, RuedaSidePanel::kMargenX, y, yBloque, c);
    // The clip must go back to the whole image before the right column is drawn; otherwise its
    // rectangle would be intersected with the left column's and its texts would be wrongly
    // reported.
    canvas.RestoreClip();
    TSidePanelExtContext x;
    // The outer header has a context type of its own, so the widest values of the first are copied
    // field by field.
    x.Valido = x.CartaValida = true;
    x.TipoCarta = 4;
    x.Titulo = RuedaSidePanel::ChartKindTitle(4);
    x.Nombre = c.Nombre;
    x.FechaLocal = c.FechaLocal;
    x.HoraLocal = c.HoraLocal;
    x.Lugar = c.Lugar;
    x.Pais = c.Pais;
    x.Latitud = c.Latitud;
    x.Longitud = c.Longitud;
    x.Zona = c.Zona;
    x.LongitudOeste = true;
    x.Carta = c.Carta;
    x.Glifos = &e.glifos;
    int derecha = 0;
    canvas.SaveClip();
    canvas.IntersectClip(der);
    RuedaSidePanel::DrawOuterHeader(&canvas, der, 8, derecha, x);
    canvas.RestoreClip();
    p.end();
    fs::create_directories(QV_ARTIFACTS_DIR);
    img.save(QString::fromStdString((fs::path(QV_ARTIFACTS_DIR) / "textos_panel.png").string()));
    EXPECT_EQ(Cortados(canvas), "");
    // Cortados also returns an empty string when nothing was drawn. These two flags prove that the
    // long lines were painted: the zone whole, with or without "LMT", and the name with its start
    // kept and an ellipsis, U+2026, at the end.
    bool zona = false, nombre = false;
    for (const auto& t : canvas.trazos) {
        zona = zona || t.texto.endsWith("(TZ: LMT -12:45)") || t.texto.endsWith("(TZ: -12:45)");
        nombre = nombre || (t.texto.startsWith("Nombre: María") && t.texto.endsWith(QChar(0x2026)));
    }
    EXPECT_TRUE(zona);
    EXPECT_TRUE(nombre);
}

// The real main window at the design sizes: no control of a dock or of the
// tool bar reaches past its edge, and every table of the notebook fits.
class VentanaPrincipalTextos : public VentanaReal {};

TEST_F(VentanaPrincipalTextos, DocksBarraYTablasALasMedidasDeDiseno) {
    Activar(ana_);
    for (const auto& [w, h] : {std::pair{1148, 779}, std::pair{1600, 1000}}) {
        SCOPED_TRACE(std::to_string(w));
        form_->resize(w, h);
        // Events are served for a moment so that the docks take their new sizes before they are
        // measured. The same wait follows the later resizes and page changes.
        Esperar(50);
        std::vector<QWidget*> marcos;
        for (auto* d : form_->findChildren<QDockWidget*>())
            if (d->isVisible()) marcos.push_back(d);
        for (auto* t : form_->findChildren<QToolBar*>())
            if (t->isVisible()) marcos.push_back(t);
        // Without this, a window with no visible dock or tool bar would pass, as the loop below
        // would have nothing to check.
        EXPECT_FALSE(marcos.empty());
        for (QWidget* m : marcos)
            for (auto* c : m->findChildren<QWidget*>()) {
                // A child that is a window, such as a popup, has a place of its own on the screen
                // and is not bound by the frame's edge.
                if (!c->isVisible() || c->isWindow()) continue;
                // Inside a scroll area only its viewport's edge counts.
                const QRect r(c->mapTo(m, QPoint(0, 0)), c->size());
                bool enScroll = false;
                // The walk starts at the parent, so a scroll area placed straight in the frame is
                // still checked, and only what lies inside it is excused. Such content may be
                // wider than the area and be reached by scrolling.
                for (QWidget* p = c->parentWidget(); p && p != m; p = p->parentWidget())
                    enScroll = enScroll || p->inherits("QAbstractScrollArea");
                if (enScroll) continue;
                // QRect::right() is the last pixel inside, left + width - 1: a control at 0 and
                // 200 wide in a frame of 200 ends at 199, which is allowed.
                EXPECT_LE(r.right(), m->width() - 1)
                    << m->objectName().toStdString() << " / " << c->objectName().toStdString();
                // A list shows its longest entry whole.
                if (auto* lista = qobject_cast<QComboBox*>(c)) {
                    EXPECT_GE(lista->width(), lista->sizeHint().width())
                        << lista->objectName().toStdString();
                }
            }
    }
    // Each page of the notebook with the active chart's values.
    for (const char* nombre : {"nbkMainInfo", "nbkListado"}) {
        auto* paginas = form_->findChild<QStackedWidget*>(nombre);
        ASSERT_NE(paginas, nullptr) << nombre;
        for (int i = 0; i < paginas->count(); ++i) {
            // Each page must be the current one before its grids are looked for, because grids on
            // the other pages are not visible and would be skipped.
            paginas->setCurrentIndex(i);
            Esperar(30);
            // The grid class has no meta-object of its own: cast each scroll area.
            for (auto* a : paginas->currentWidget()->findChildren<QAbstractScrollArea*>()) {
                auto* g = dynamic_cast<TStringGrid*>(a);
                if (!g || !g->isVisible()) continue;
                SCOPED_TRACE(g->objectName().toStdString());
                PintarGrid(*g);
            }
        }
    }
}


// The window sizes of the laptops most in use and of a larger screen.
const std::pair<int, int> kPantallas[] = {{1366, 768}, {1600, 1000}};

std::string Medida(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

void GuardarImagen(const QImage& img, const std::string& nombre) {
    fs::create_directories(QV_ARTIFACTS_DIR);
    img.save(QString::fromStdString((fs::path(QV_ARTIFACTS_DIR) / (nombre + ".png")).string()));
}

// The grid painted as it stands in its page, scrolled as it is; what was drawn.
std::vector<TCanvasMedidor::TTrazo> PintarVista(TStringGrid& g, const std::string& png) {
    // Unlike PintarGrid, this neither resizes the grid nor checks anything: the size and scroll
    // position of the page are what is under test, and the caller picks the limite that suits the
    // table.
    QImage img(g.viewport()->size(), QImage::Format_ARGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    TCanvasMedidor canvas(p, {0, 0, img.width(), img.height()});
    g.PaintCells(canvas);
    p.end();
    GuardarImagen(img, png);
    return canvas.trazos;
}

// hasta is included, and the count starts at column 0. With columns of 50 and 1-pixel lines, hasta
// 2 gives 3 * 51 = 153.
int AnchoColumnas(const TStringGrid& g, int hasta) {
    int w = 0;
    for (int c = 0; c <= hasta; ++c) w += g.ColWidth(c) + g.GridLineWidth();
    return w;
}

// The left column of the wheel page with the start-up chart, and with the
// same chart given all four rows of "Emociones" (its tallest form): every
// line whole, the last one included.
TEST_F(VentanaPrincipalTextos, ColumnaLateralEnteraConLaCartaDeInicio) {
    // A maximised window might not take the sizes asked for below, so it is first put back to its
    // normal state.
    form_->setWindowState(Qt::WindowNoState);
    ASSERT_FALSE(form_->HayCartaActiva());
    // The start-up chart has to come first, since the second pass replaces the chart in the
    // window.
    for (const bool cuatroFilas : {false, true}) {
        if (cuatroFilas) {
            // Ascensional positions: Sun in Leo, Moon in Capricorn, Mars in
            // Cancer, Jupiter in Cancer: domicile, exile, fall, exaltation.
            // The chart of the moment cast again (the same data file opened)
            // with them.
            CartaActivaMgr::SetTrasRadixForTests([](TCartaData& radix) {
                // With signs of 30 degrees, 130 is 10 degrees into Leo (120 to 150), 280 is 10
                // into Capricorn (270 to 300), and 100 and 105 lie in Cancer (90 to 120). The size
                // is tested first because the bodies are indexed directly.
                if (radix.Planetas.size() < 13) return;
                for (const auto& [b, pos] : {std::pair{1, 130.0}, std::pair{2, 280.0},
                                             std::pair{5, 100.0}, std::pair{6, 105.0}})
                    radix.Planetas[static_cast<size_t>(b)].PosicionAscensional = pos;
            });
            form_->CambiarArchivoDatos(form_->GetArchivoDatos());
            // The hook is removed as soon as the chart has been cast, so that charts cast later
            // keep their own positions.
            CartaActivaMgr::SetTrasRadixForTests({});
            const auto p = form_->GetCartaNatal().Planetas;
            ASSERT_GE(p.size(), 13u);
            // The set keeps each mark once, however many bodies share it. With 0 taken out, four
            // different marks must be left, one for each row; otherwise the column would not have
            // its tallest form and the second pass would prove little.
            std::set<Integer> marcas;
            for (int b = 1; b <= 12; ++b)
                marcas.insert(RuedaSidePanel::DignityMark(b, p[static_cast<size_t>(b)], true));
            marcas.erase(0);
            ASSERT_EQ(marcas.size(), 4u);
            form_->RefrescarRueda();
        }
        for (const auto& [w, h] : kPantallas) {
            const std::string caso = (cuatroFilas ? "cuatro_filas_" : "inicio_") + Medida(w, h);
            SCOPED_TRACE(caso);
            form_->resize(w, h);
            Esperar(50);
            QWidget* pbx = form_->pbxRueda;
            QImage img(pbx->size(), QImage::Format_ARGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            TCanvasMedidor canvas(p, {0, 0, img.width(), img.height()});
            // The wheel is painted on the measuring canvas instead of the screen, at the size its
            // box has after the resize, so the records show the layout of that window size.
            form_->WheelViewGlue->PaintWheelOn(canvas, img.width(), img.height());
            p.end();
            GuardarImagen(img, "textos_panel_" + caso);
            // The width plus 1 lets no clip be skipped: a text drawn with no narrower clip has the
            // whole image as its bounds and must fit there, in height as well as in width.
            EXPECT_EQ(CortadosEnVista(canvas.trazos, img.width() + 1), "");
            EXPECT_TRUE(Dibujado(canvas.trazos, "Trascendentes"));
        }
    }
}

// The vectors table and the progression list in their pages: the single
// table and the double one where the page holds it show every column whole,
// "Rx" included; the progression list shows whole columns up to "Arco Solar"
// on the smaller screen and all of them on the larger one.
TEST_F(VentanaPrincipalTextos, TablaDeVectoresYProgresionesEnSuPagina) {
    Activar(ana_);
    form_->setWindowState(Qt::WindowNoState);
    auto* tabla = Hijo<TStringGrid>("sgTablaVectores");
    auto* prog = Hijo<TStringGrid>("sgListProg");
    for (const auto& [w, h] : kPantallas) {
        form_->resize(w, h);
        Esperar(50);
        for (const bool doble : {false, true}) {
            const std::string caso = (doble ? "doble_" : "simple_") + Medida(w, h);
            SCOPED_TRACE(caso);
            // The wheel is chosen before the table is opened, because it decides between the
            // single and the double form. The ASSERT stops the test if either order is not carried
            // out, as the old table would be measured again.
            ASSERT_TRUE(Ordenar(*form_, doble ? "sbsRuedaDoble" : "sbsRuedaInt"));
            ASSERT_TRUE(Ordenar(*form_, "mniReporteMatrizVectores"));
            Esperar(50);
            // The double table needs more than a 1366-pixel window has
            // beside the detail panel: it scrolls there.
            if (doble && w < 1600) continue;
            EXPECT_LE(AnchoColumnas(*tabla, tabla->ColCount() - 1), tabla->viewport()->width());
            const auto t = PintarVista(*tabla, "textos_sgTablaVectores_" + caso);
            // The columns were just found to fit, so the width plus 1 includes the last one, even
            // when it ends right at the edge.
            EXPECT_EQ(CortadosEnVista(t, tabla->viewport()->width() + 1), "");
            EXPECT_TRUE(Dibujado(t, "Rx"));
            // The panel beside the table must keep at least 200 pixels, so the table cannot pass
            // by taking its room.
            EXPECT_GE(Hijo<QWidget>("pnlDetAspLat")->width(), 200);
        }
        // The loop above ended with the double wheel, so the single one is put back before the
        // list is opened.
        ASSERT_TRUE(Ordenar(*form_, "sbsRuedaInt"));
        ASSERT_TRUE(Ordenar(*form_, "mniReporteListProg"));
        Esperar(50);
        SCOPED_TRACE("sgListProg " + Medida(w, h));
        const int enteras = w < 1600 ? 10 : prog->ColCount() - 1;  // 10: "Arco Solar"
        EXPECT_LE(AnchoColumnas(*prog, enteras), prog->viewport()->width());
        // Column 1 as the first scrolled column means that the list stands at its start, so the
        // widths added up above are those of the columns in view.
        EXPECT_EQ(prog->LeftCol(), 1);
        const auto t = PintarVista(*prog, "textos_sgListProg_" + Medida(w, h));
        // Here the width itself is the limit: on the smaller screen a column after number 10 may
        // be cut by the edge and is left out, while whole columns before it are checked.
        EXPECT_EQ(CortadosEnVista(t, prog->viewport()->width()), "");
        EXPECT_TRUE(Dibujado(t, "Rx"));
    }
    EXPECT_TRUE(mensajes_.empty()) << testing::PrintToString(mensajes_);
}

// Every target of the solar-return window shows its whole check box: clear
// of the list's edge and of the boxes above and below, at its design size and
// larger.
TEST_F(VentanaPrincipalTextos, CasillasDeLosObjetivosDeLaRevolucionSolar) {
    Activar(ana_);
    Menu("mniHerramientasRevSolar");
    auto* v = RevSolarGeoForm::GetInstancia();
    ASSERT_NE(v, nullptr) << testing::PrintToString(mensajes_);
    auto* lista = v->findChild<QListWidget*>("clbObjetivos");
    ASSERT_NE(lista, nullptr);
    // A fixed count, so an empty or shorter list cannot pass the loop below unnoticed.
    ASSERT_EQ(lista->count(), 24);
    for (const auto& [w, h] : {std::pair{520, 560}, std::pair{900, 800}}) {
        SCOPED_TRACE(Medida(w, h));
        v->resize(w, h);
        Esperar(30);
        QRect anterior;
        for (int i = 0; i < lista->count(); ++i) {
            QListWidgetItem* it = lista->item(i);
            // The box is not looked for in a picture. The style is asked where it would place it,
            // with an option filled in for this row; the two features tell it that the row has
            // both a check box and a text.
            QStyleOptionViewItem o;
            o.initFrom(lista->viewport());
            o.rect = lista->visualItemRect(it);
            o.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
            o.text = it->text();
            const QRect caja = lista->style()->subElementRect(
                QStyle::SE_ItemViewItemCheckIndicator, &o, lista->viewport());
            // Rows scrolled out of view are skipped and do not become anterior, so the gaps are
            // measured between rows that show.
            if (!o.rect.intersects(lista->viewport()->rect())) continue;
            EXPECT_GE(caja.left(), 2) << it->text().toStdString();
            EXPECT_TRUE(o.rect.contains(caja)) << it->text().toStdString();
            if (!anterior.isNull()) {
                // bottom() is the last pixel inside the box, hence the minus 1: a box ending at 20
                // and the next starting at 23 leave 23 - 20 - 1 = 2 free pixels, the least
                // allowed.
                EXPECT_GE(caja.top() - anterior.bottom() - 1, 2) << i;
            }
            anterior = caja;
        }
        GuardarImagen(v->grab().toImage(), "textos_RevSolarGeoForm_" + Medida(w, h));
    }
    delete v;
}

// Message boxes raised over the main window, and the return windows, are at
// least as wide as their titles in a window manager's bold title font with
// the icon and three buttons of a 24-pixel bar and its margins.
int AnchoTituloNegrita(const QString& titulo) {
    QFont f = QApplication::font("QMdiSubWindowTitleBar");
    f.setBold(true);
    // Four squares of 24, for the icon and three buttons, and 24 more for the margins make 120: a
    // title 300 pixels wide asks for a window of at least 420.
    return QFontMetrics(f).horizontalAdvance(titulo) + 4 * 24 + 24;
}

TEST_F(VentanaPrincipalTextos, CajasYVentanasTanAnchasComoSuTitulo) {
    Activar(ana_);
    PaginaSucesos();
    Hijo<QAbstractButton>("sbsRuedaDoble")->click();
    Menu("mniHerramientasRetornoVenus");
    TFormRetorno* venus = FormRetorno::GetInstancia(Retornos::TCuerpo::Venus);
    ASSERT_NE(venus, nullptr) << testing::PrintToString(mensajes_);
    Esperar(30);
    EXPECT_EQ(venus->windowTitle(), "Retorno de Venus Geometrico - Ana Real");
    EXPECT_GE(venus->width(), AnchoTituloNegrita(venus->windowTitle()));
    // A longer name widens it; a shorter one gives the width back.
    const int corto = venus->width();
    TPersona larga;
    larga.Nombre = "Ana";
    larga.Apellidos = "García Pérez";
    venus->AsignarPersona(larga);
    EXPECT_EQ(venus->windowTitle(), "Retorno de Venus Geometrico - Ana García Pérez");
    EXPECT_GE(venus->width(), AnchoTituloNegrita(venus->windowTitle()));
    GuardarImagen(venus->grab().toImage(), "textos_FormVenusReturn");
    TPersona ana;
    ana.Nombre = "Ana";
    ana.Apellidos = "Real";
    // The same name as at the start gives the same title, so the width must come back exactly and
    // not merely be large enough.
    venus->AsignarPersona(ana);
    EXPECT_EQ(venus->width(), corto);
    delete venus;

    // The real boxes: the test's handler is taken away while they show.
    MsgDlg::SetHandlerForTests({});
    const char* titulos[] = {"Transitos eclipticos", "Direccion secundaria P-P",
                             "Retorno de Venus Geometrico - Ana García Pérez", "Quorvalind"};
    int n = 0;
    for (const char* t : titulos) {
        const QString titulo = QString::fromUtf8(t);
        SCOPED_TRACE(t);
        // The timer is tied to this object: if it has not fired when the pass ends, it is dropped
        // along with it and cannot write to the locals it captured by reference.
        QObject contexto;
        int ancho = 0;
        // Set before the box opens, because Information returns only once the box is closed. The
        // timer fires while the box waits, measures and saves it, then clicks its first button;
        // without that click the test would hang.
        QTimer::singleShot(50, &contexto, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* caja = qobject_cast<QMessageBox*>(w);
                if (!caja || !caja->isVisible()) continue;
                ancho = caja->width();
                GuardarImagen(caja->grab().toImage(), "textos_caja_" + std::to_string(++n));
                caja->buttons().front()->click();
            }
        });
        MsgDlg::Information(form_.get(), "Calculo terminado.", t);
        // ancho is still 0 if the timer found no visible box, so a box that never showed fails
        // here too.
        EXPECT_GE(ancho, AnchoTituloNegrita(titulo));
    }
}

}  // namespace
