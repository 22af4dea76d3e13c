#include "RevSolarSucesosForm.h"

#include <chrono>
#include <cmath>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

#include "AgendaProgress.h"
#include "DateTimeRtl.h"
#include "ExceptionGuard.h"
#include "MsgDlg.h"
#include "ReportGridUtils.h"
#include "Rueda.h"
#include "SearchGuard.h"
#include "StringGrid.h"
#include "TextUtil.h"

using namespace RevSolarSucesos;

namespace {

QPointer<TFormRevSolarSucesos> g_instancia;
std::function<double()> g_reloj;
std::function<std::string(QWidget*, const std::string&)> g_elegir;
std::function<void(const std::string&)> g_abrir;

constexpr const char* kTitulo = "Sucesos del año";
constexpr const char* kTituloExportar = "Exportar a Excel";

QString Q(const std::string& s) { return QString::fromStdString(s); }

double Ahora() { return g_reloj ? g_reloj() : DateTimeRtl::NowLocal(); }

std::string ElegirArchivo(QWidget* owner, const std::string& sugerido) {
    if (g_elegir) return g_elegir(owner, sugerido);
    QString f = QFileDialog::getSaveFileName(owner, QString::fromUtf8(kTituloExportar),
                                             Q(sugerido),
                                             QString::fromUtf8("Libro de Excel (*.xlsx)"));
    if (f.isEmpty()) return {};
    if (!f.endsWith(".xlsx", Qt::CaseInsensitive)) f += ".xlsx";
    return f.toStdString();
}

bool AbrirArchivo(const std::string& archivo) {
    if (g_abrir) {
        g_abrir(archivo);
        return true;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(Q(archivo)));
}

// The progress window of one search, and the guard that keeps input to it
// alone while the search runs; a close asked meanwhile stops the search as
// "Detener" does.
class TProgresoGuardado {
public:
    TProgresoGuardado(QWidget* owner, TFormAgendaCalcProgress*& enCurso, const char* titulo)
        : ventana_(new TFormAgendaCalcProgress(owner)), guardia_(owner, ventana_),
          enCurso_(enCurso) {
        ventana_->ProcesarEventos = [this] {
            if (!guardia_.ProcesarEventos()) ventana_->btnDetenerClick();
        };
        enCurso_ = ventana_;
        ventana_->Preparar(titulo, false);
        ventana_->show();
    }
    ~TProgresoGuardado() {
        enCurso_ = nullptr;
        delete ventana_;
    }
    TProgresoGuardado(const TProgresoGuardado&) = delete;
    TProgresoGuardado& operator=(const TProgresoGuardado&) = delete;

    TFormAgendaCalcProgress* operator->() const { return ventana_; }
    TFormAgendaCalcProgress* Ventana() const { return ventana_; }
    bool CierrePedido() const { return guardia_.CierrePedido(); }

private:
    TFormAgendaCalcProgress* ventana_;
    SearchGuard guardia_;
    TFormAgendaCalcProgress*& enCurso_;
};

}  // namespace

TFormRevSolarSucesos::TFormRevSolarSucesos(QWidget* owner) : QDialog(owner) {
    setObjectName("FormRevSolarSucesos");
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QString::fromUtf8("Sucesos del año (Tránsitos sobre cúspides de la RS)"));
    Construir();
    resize(1220, 660);
    RefrescarGrilla();
}

TFormRevSolarSucesos::~TFormRevSolarSucesos() = default;

void TFormRevSolarSucesos::Construir() {
    auto boton = [this](const char* texto, const char* nombre, int x, int y, int w,
                        std::function<void()> accion) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(nombre);
        b->setGeometry(x, y, w, 25);
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this,
                [this, accion] { ExceptionGuard::Run(this, accion); });
        return b;
    };
    auto refrescar = [this] { ExceptionGuard::Run(this, [this] { RefrescarGrilla(); }); };

    lblConteo = new QLabel("Sucesos: 0", this);
    lblConteo->setObjectName("lblConteo");
    lblConteo->setGeometry(8, 8, 280, 16);
    btnCerrar = boton("Cerrar", "btnCerrar", 0, 4, 75, [this] { close(); });
    chkSoloRelacionNatal = new QCheckBox("Solo con relación natal (Rige/Ocupa)", this);
    chkSoloRelacionNatal->setObjectName("chkSoloRelacionNatal");
    chkSoloRelacionNatal->setGeometry(8, 28, 260, 20);
    connect(chkSoloRelacionNatal, &QCheckBox::clicked, this, refrescar);
    btnVerificarRespaldo = boton("Verificar respaldo (DP/DS/AS)", "btnVerificarRespaldo", 300, 26,
                                 180, [this] { VerificarRespaldoClick(); });
    btnBuscarTransitos = boton("Buscar tránsitos tildados", "btnBuscarTransitos", 486, 26, 160,
                               [this] { BuscarTransitosClick(); });
    btnExportarExcel = boton("Exportar a Excel", "btnExportarExcel", 656, 26, 140,
                             [this] { ExportarExcelClick(); });
    lblMes = new QLabel("Mes:", this);
    lblMes->setGeometry(810, 30, 34, 16);
    cbMes = new QComboBox(this);
    cbMes->setObjectName("cbMes");
    cbMes->setGeometry(844, 27, 130, 22);
    for (const char* m : NombresMeses) cbMes->addItem(QString::fromUtf8(m));
    cbMes->setCurrentIndex(0);
    connect(cbMes, &QComboBox::currentIndexChanged, this, refrescar);
    chkSoloHoy = new QCheckBox("Solo hoy", this);
    chkSoloHoy->setObjectName("chkSoloHoy");
    chkSoloHoy->setGeometry(984, 28, 80, 20);
    connect(chkSoloHoy, &QCheckBox::clicked, this, refrescar);

    clbPlanetas = new QListWidget(this);
    clbPlanetas->setObjectName("clbPlanetas");
    for (int p = 1; p <= 12; ++p) {
        auto* it = new QListWidgetItem(QString::fromUtf8(NombresPlanetasRS[p]), clbPlanetas);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
        it->setSizeHint(QSize(86, 17));
    }
    connect(clbPlanetas, &QListWidget::itemChanged, this, refrescar);

    sgSucesos = new TStringGrid(this);
    sgSucesos->setObjectName("sgSucesos");
    sgSucesos->SetColCount(ColumnasSucesos);
    sgSucesos->SetFixedRows(1);
    sgSucesos->SetFixedCols(0);
    sgSucesos->SetRowCount(2);
    sgSucesos->SetDefaultRowHeight(18);
    sgSucesos->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                          goRowSelect);
    for (int c = 0; c < ColumnasSucesos; ++c) sgSucesos->SetColWidth(c, AnchosSucesos[c]);
    sgSucesos->SetDefaultDrawing(false);
    sgSucesos->OnDrawCell = [this](TStringGrid&, int col, int row, const TRect& r,
                                   TGridDrawState s) {
        ExceptionGuard::Run(this, [&] { GrillaDrawCell(col, row, r, s); });
    };
}

void TFormRevSolarSucesos::Ubicar() {
    const int w = width(), h = height();
    btnCerrar->move(w - 8 - btnCerrar->width(), 4);
    clbPlanetas->setGeometry(0, 60, 90, std::max(0, h - 60));
    sgSucesos->setGeometry(90, 60, std::max(0, w - 90), std::max(0, h - 60));
}

void TFormRevSolarSucesos::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    Ubicar();
}

void TFormRevSolarSucesos::CargarDatos(const TCartaData& natal, const TCartaData& rs,
                                       const TPersona& persona, const InfoCasas& cuspides,
                                       double desde, double hasta,
                                       const std::vector<Int32>& planetas,
                                       const TImageList* imagenes) {
    ImagenesGlifos = imagenes;
    Eventos_.clear();
    RigeOcupa.clear();
    Buscado.fill(false);
    CartaNatal = natal;
    Persona = persona;
    CartaRS = rs;
    CuspidesRS = cuspides;
    Desde = desde;
    Hasta = hasta;
    Respaldo = TRespaldos{};
    if (!planetas.empty()) {
        std::array<bool, 13> marcar{};
        for (Int32 p : planetas)
            if (p >= 1 && p <= 12) marcar[static_cast<std::size_t>(p)] = true;
        const QSignalBlocker b(clbPlanetas);
        for (int p = 1; p <= 12; ++p)
            clbPlanetas->item(p - 1)->setCheckState(marcar[static_cast<std::size_t>(p)]
                                                        ? Qt::Checked
                                                        : Qt::Unchecked);
    }
    RefrescarGrilla();
}

std::vector<Int32> TFormRevSolarSucesos::Marcados() const {
    std::vector<Int32> r;
    for (int p = 1; p <= 12; ++p)
        if (clbPlanetas->item(p - 1)->checkState() == Qt::Checked) r.push_back(p);
    return r;
}

TFiltroSucesos TFormRevSolarSucesos::Filtro() const {
    TFiltroSucesos f;
    for (Int32 p : Marcados()) f.Marcados[static_cast<std::size_t>(p)] = true;
    f.SoloRelacionNatal = chkSoloRelacionNatal->isChecked();
    f.Mes = cbMes->currentIndex();
    f.SoloHoy = chkSoloHoy->isChecked();
    if (f.SoloHoy) f.Hoy = Ahora();
    return f;
}

void TFormRevSolarSucesos::RefrescarGrilla() {
    const std::vector<TFilaSuceso> filas =
        FilasSucesos(Eventos_, RigeOcupa, Respaldo, Filtro(), CartaRS.Zona, Desde);
    sgSucesos->BeginUpdate();
    sgSucesos->ClearCells();
    const int n = static_cast<int>(filas.size());
    sgSucesos->SetRowCount(std::max(n + 1, sgSucesos->FixedRows() + 1));
    for (int c = 0; c < ColumnasSucesos; ++c) sgSucesos->SetCell(c, 0, TitulosSucesos[c]);
    PlanetaDeFila.assign(static_cast<std::size_t>(sgSucesos->RowCount()), 0);
    SignoDeFila.assign(static_cast<std::size_t>(sgSucesos->RowCount()), -1);
    for (int i = 0; i < n; ++i) {
        const TFilaSuceso& f = filas[static_cast<std::size_t>(i)];
        PlanetaDeFila[static_cast<std::size_t>(i + 1)] = f.Planeta;
        SignoDeFila[static_cast<std::size_t>(i + 1)] = f.Signo;
        for (int c = 0; c < ColumnasSucesos; ++c)
            sgSucesos->SetCell(c, i + 1, f.Celdas[static_cast<std::size_t>(c)]);
    }
    // A column grows to its widest text: a time with its "[Rx]", a header.
    sgSucesos->FitColsToCells(2 + 2);
    sgSucesos->EndUpdate(true);
    lblConteo->setText(Q(TextoConteo(filas.size(), Eventos_.size())));
}

void TFormRevSolarSucesos::GrillaDrawCell(int col, int row, const TRect& rect, unsigned state) {
    TCanvas* cv = sgSucesos->Canvas();
    if (!cv) return;
    if (ReportGridUtils::DrawGridCell(sgSucesos, col, row, rect, false)) return;
    const bool sel = (state & gdSelected) || ((state & gdFocused) && row == sgSucesos->Row());
    ReportGridUtils::FillGridCell(sgSucesos, rect, sel ? ColorRGB(255, 255, 0) : clWindow);
    const std::size_t r = static_cast<std::size_t>(row);
    const Int32 p = r < PlanetaDeFila.size() ? PlanetaDeFila[r] : 0;
    if (col == 0 && ImagenesGlifos && p >= 1 && p <= 12) {
        const int y = rect.Top + (rect.Height() - 20) / 2;
        const int x = rect.Left + 3;
        Rueda::DrawGlyph(cv, TRect{x, y, x + 20, y + 20}, ImagenesGlifos, p + 11,
                         Rueda::RuedaCfg.PlanetColor[static_cast<std::size_t>(p)]);
        const Int32 s = SignoDeFila[r];
        if (s >= 0 && s <= 11)
            Rueda::DrawGlyph(cv, TRect{x + 22, y, x + 42, y + 20}, ImagenesGlifos, s,
                             ComunData::ColorElementoB(s));
        return;
    }
    ReportGridUtils::DrawCellText(sgSucesos, col, row, rect, false);
}

void TFormRevSolarSucesos::BuscarTransitosClick() {
    if (Progreso) return;
    std::vector<Int32> a;
    for (Int32 p : Marcados())
        if (!Buscado[static_cast<std::size_t>(p)]) a.push_back(p);
    if (a.empty()) {
        const std::vector<Int32> b = Marcados();
        if (b.empty()) return MsgDlg::Information(this, "No hay planetas tildados.");
        if (!MsgDlg::Confirm(this,
                             "Los planetas tildados ya se habían buscado antes.\r\n¿Repetir la "
                             "búsqueda de todas formas? (se reemplazan sus resultados actuales)",
                             "Buscar tránsitos tildados"))
            return;
        a = b;
        std::array<bool, 13> quitar{};
        for (Int32 p : a) quitar[static_cast<std::size_t>(p)] = true;
        TArrEventos quedan;
        std::vector<bool> rige;
        for (std::size_t i = 0; i < Eventos_.size(); ++i) {
            const Int32 m = Eventos_[i].Movil;
            if (m >= 1 && m <= 12 && quitar[static_cast<std::size_t>(m)]) continue;
            quedan.push_back(Eventos_[i]);
            rige.push_back(i < RigeOcupa.size() && RigeOcupa[i]);
        }
        Eventos_ = std::move(quedan);
        RigeOcupa = std::move(rige);
    }

    QPointer<TFormRevSolarSucesos> yo(this);
    TArrEventos nuevos;
    std::string error;
    bool cierre = false;
    {
        TProgresoGuardado busqueda(this, Progreso, "Buscando tránsitos sobre cúspides de la RS...");
        TFormAgendaCalcProgress* progreso = busqueda.Ventana();
        try {
            BarrerTransitosCuspidesRS(
                CartaRS, CuspidesRS, a, Desde, 366,
                [progreso](double f, Integer n) {
                    progreso->Actualizar(f, static_cast<int>(n));
                    return !progreso->Detenido;
                },
                nuevos);
        } catch (const std::exception& ex) {
            nuevos.clear();
            error = ex.what();
        }
        cierre = busqueda.CierrePedido();
    }
    if (!yo) return;
    if (!error.empty()) MsgDlg::Error(this, "Error en el barrido:\r\n" + error, kTitulo);
    for (const auto& e : nuevos) {
        Eventos_.push_back(e);
        RigeOcupa.push_back(RigeUOcupa(CartaNatal, e.Movil, e.Blanco));
    }
    for (Int32 p : a) Buscado[static_cast<std::size_t>(p)] = true;

    if (!cierre) {
        TProgresoGuardado progreso(this, Progreso, "Calculando progresiones de respaldo...");
        std::vector<TPuntoRespaldo> puntos;
        for (Int32 p : a)
            if (!Respaldo.Hecho[static_cast<std::size_t>(p)]) puntos.push_back({p, false});
        TFormAgendaCalcProgress* v = progreso.Ventana();
        const std::vector<TRespaldoPunto> r = CalcularRespaldos(
            CartaNatal, puntos, Desde, Hasta, [&](Integer hechos, Integer, Integer registros) {
                v->Actualizar(static_cast<double>(hechos) / static_cast<double>(a.size()),
                              static_cast<int>(registros));
                return !v->Detenido;
            });
        int c = 0;
        for (std::size_t k = 0; k < r.size() && r[k].Hecho; ++k) {
            const std::size_t p = static_cast<std::size_t>(puntos[k].Indice);
            Respaldo.Lista[p] = r[k].Lista;
            Respaldo.Hecho[p] = true;
            c += static_cast<int>(r[k].Lista.size());
        }
        progreso->Actualizar(1.0, c);
    }
    if (!yo) return;
    RefrescarGrilla();
}

void TFormRevSolarSucesos::VerificarRespaldoClick() {
    if (Progreso) return;
    QPointer<TFormRevSolarSucesos> yo(this);
    const auto inicio = std::chrono::steady_clock::now();
    int n = 0;
    std::string informe;
    {
        TProgresoGuardado progreso(this, Progreso, "Verificando respaldo DP/DS/AS...");
        const std::vector<Int32> marcados = Marcados();
        const QSignalBlocker bloqueo(clbPlanetas);
        std::vector<TPuntoRespaldo> puntos;
        for (Int32 p : marcados) puntos.push_back({p, false});
        TFormAgendaCalcProgress* v = progreso.Ventana();
        const std::vector<TRespaldoPunto> r = CalcularRespaldos(
            CartaNatal, puntos, Desde, Hasta, [&](Integer hechos, Integer con, Integer) {
                const std::size_t h = static_cast<std::size_t>(hechos);
                v->Actualizar(h < marcados.size() ? (marcados[h] - 1) / 12.0 : 1.0,
                              static_cast<int>(con));
                return !v->Detenido;
            });
        for (std::size_t k = 0; k < r.size() && r[k].Hecho; ++k) {
            const Int32 p = marcados[k];
            const std::size_t i = static_cast<std::size_t>(p);
            Respaldo.Lista[i] = r[k].Lista;
            Respaldo.Hecho[i] = true;
            const bool hay = !Respaldo.Lista[i].empty();
            clbPlanetas->item(p - 1)->setCheckState(hay ? Qt::Checked : Qt::Unchecked);
            if (!hay) continue;
            ++n;
            informe += std::string("  ") + NombresPlanetasRS[i] + ": " +
                       TiposPresentes(Respaldo.Lista[i]) + "\r\n";
        }
        progreso->Actualizar(1.0, n);
    }
    if (!yo) return;
    const double segundos =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count();
    MsgDlg::Information(this, TextoVerificacion(n, informe, segundos),
                        "Verificar respaldo (DP/DS/AS)");
    RefrescarGrilla();
}

void TFormRevSolarSucesos::ExportarExcelClick() {
    if (Progreso) return;
    bool hay = false;
    for (Int32 p : PlanetaDeFila) hay = hay || p != 0;
    if (!hay)
        return MsgDlg::Information(this, "No hay sucesos para exportar (la grilla está vacía).");
    const std::string archivo =
        ElegirArchivo(this, "Sucesos del año RS " + std::to_string(AnioDe(Desde)) + ".xlsx");
    if (archivo.empty()) return;
    std::vector<std::vector<std::string>> grilla;
    for (int r = 0; r < sgSucesos->RowCount(); ++r) {
        std::vector<std::string> fila;
        for (int c = 0; c < sgSucesos->ColCount(); ++c) fila.push_back(sgSucesos->Cell(c, r));
        grilla.push_back(std::move(fila));
    }
    std::string error;
    if (!EscribirXlsx(archivo, EncabezadoHoja(Persona, CartaNatal, Desde), grilla, error))
        return MsgDlg::Error(this, "No se pudo guardar la planilla:\r\n" + error,
                             kTituloExportar);
    if (!AbrirArchivo(archivo))
        MsgDlg::Information(this,
                            "La planilla se guardó en:\r\n" + TextUtil::CitarExterno(archivo) +
                                "\r\npero no se pudo abrir.",
                            kTituloExportar);
}

namespace RevSolarSucesosForm {

TFormRevSolarSucesos* GetInstancia() { return g_instancia.data(); }

void MostrarSucesosRS(QWidget* Owner, const TCartaData& CartaNatal, const TCartaData& CartaRS,
                      const TPersona& Persona, const InfoCasas& CuspidesRS, double Desde,
                      double Hasta, const std::vector<Int32>& Planetas,
                      const TImageList* ImagenesGlifos) {
    TFormRevSolarSucesos* v = g_instancia.data();
    // A search in progress keeps its data: the window only comes forward.
    if (!v || !v->Ocupado()) {
        if (!v) {
            v = new TFormRevSolarSucesos(Owner);
            g_instancia = v;
        }
        v->CargarDatos(CartaNatal, CartaRS, Persona, CuspidesRS, Desde, Hasta, Planetas,
                       ImagenesGlifos);
        if (QScreen* s = QApplication::primaryScreen()) {
            const QRect g = s->geometry();
            v->move(g.left() + (g.width() - v->width()) / 2,
                    g.top() + (g.height() - v->height()) / 2);
        }
    }
    v->show();
    v->raise();
    v->activateWindow();
}

void SetRelojForTests(std::function<double()> reloj) { g_reloj = std::move(reloj); }

void SetElegirArchivoForTests(
    std::function<std::string(QWidget* owner, const std::string& sugerido)> elegir) {
    g_elegir = std::move(elegir);
}

void SetAbrirArchivoForTests(std::function<void(const std::string& archivo)> abrir) {
    g_abrir = std::move(abrir);
}

}  // namespace RevSolarSucesosForm
