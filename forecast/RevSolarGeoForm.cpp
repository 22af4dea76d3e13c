#include "RevSolarGeoForm.h"

#include <QApplication>
#include <QDate>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMoveEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "AsistenteOstrelData.h"
#include "CalcAstrol.h"
#include "ExceptionGuard.h"
#include "HistoricoTime.h"
#include "MapPickerForm.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "RevSolarSucesosForm.h"
#include "SearchGuard.h"
#include "SpinEdit.h"
#include "StringGrid.h"

namespace RevSolarGeoForm {

namespace {

QPointer<TRevSolarGeoForm>& Instancia() {
    static QPointer<TRevSolarGeoForm> v;
    return v;
}

QString Q(const std::string& s) { return QString::fromStdString(s); }

class TMapaPicker : public TMapaRS {
public:
    TMapaPicker(QWidget* owner, int x, int y, TMarcadorEvent alElegir)
        : f_(new MapPicker::TFormMapPicker(owner)) {
        // Wide enough to see the candidate meridians against the latitudes.
        f_->Zoom = 5;
        f_->ShowLatGrid = true;
        f_->ShowMeridian = true;
        f_->move(x, y);
        f_->OnPick = [alElegir](MapPicker::TFormMapPicker* s, const std::string& n, double la,
                                double lo, const std::string& p, const std::string& l) {
            if (alElegir) alElegir(s, n, la, lo, p, l);
        };
    }
    ~TMapaPicker() override { delete f_.data(); }
    bool Visible() const override { return f_ && f_->isVisible(); }
    void MostrarPunto(double la, double lo) override {
        if (f_) f_->ShowPoint(la, lo);
    }
    void Centrar(double la, double lo) override {
        if (!f_) return;
        f_->SetCenter(la, lo);
        f_->show();
    }
    void Mover(int dx, int dy) override {
        if (f_) f_->move(f_->pos() + QPoint(dx, dy));
    }
    void AlFrente() override {
        if (f_) f_->raise();
    }

private:
    QPointer<MapPicker::TFormMapPicker> f_;
};

TFabricaMapa& Fabrica() {
    static TFabricaMapa f;
    return f;
}

}  // namespace

void SetMapaForTests(TFabricaMapa fabrica) { Fabrica() = std::move(fabrica); }

TRevSolarGeoForm* GetInstancia() { return Instancia().data(); }

bool ModoPolichActivo(bool PorDefecto) {
    auto* v = GetInstancia();
    return v ? v->Modelo().ModoPolich : PorDefecto;
}

void MostrarRevSolar(QWidget* Owner, const TPersona& Persona, const TDatosNatalesRetorno& Datos,
                     double Latitud, double Longitud, double Zona, const TCallbacksRetorno& cb,
                     const TImageList* ImagenesGlifos, bool ModoPolich) {
    auto* v = GetInstancia();
    if (!v) {
        v = new TRevSolarGeoForm(Owner);
        Instancia() = v;
    }
    auto& m = v->Modelo();
    m.Datos = Datos;
    m.Latitud = Latitud;
    m.Longitud = Longitud;
    m.Zona = Zona;
    m.Callbacks = cb;
    v->AsignarPersona(Persona);
    v->ImagenesGlifos = ImagenesGlifos;
    v->AsignarModo(ModoPolich);
    v->ActualizarReubicacion();
    v->show();
    v->raise();
    v->activateWindow();
}

bool CalcularCartaRSParaRueda(TCartaData& Anillo, const TCartaData& CartaNatal,
                              const TDatosNatalesRetorno& Datos, bool ModoPolich, double Zona,
                              double Longitud, double Latitud, double Momento) {
    if (!HistoricoTime::FechaValida(Momento)) return false;
    auto* v = GetInstancia();
    if (v) v->ReubicarParaRueda(Momento, Latitud, Longitud, Zona);
    return RevSolarGeoForm::CalcularCartaRSParaRueda(Anillo, CartaNatal, Datos, ModoPolich, Zona,
                                                     Longitud, Latitud, Momento,
                                                     v ? &v->Modelo() : nullptr);
}

}  // namespace RevSolarGeoForm

using namespace RevSolarGeoForm;

TRevSolarGeoForm::TRevSolarGeoForm(QWidget* owner) : QDialog(owner) {
    setObjectName("RevSolarGeoForm");
    setAttribute(Qt::WA_DeleteOnClose);
    // A tool window above the main window, not modal.
    setWindowFlags(Qt::Tool);
    setModal(false);
    Construir();
    seAnio->SetValue(QDate::currentDate().year());
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    timer_->setInterval(100);
    connect(timer_, &QTimer::timeout, this,
            [this] { ExceptionGuard::Run(this, [this] { TimerMarcador(); }); });
    RefrescarArmc();
    RefrescarCaption();
}

TRevSolarGeoForm::~TRevSolarGeoForm() {
    timer_->stop();
    mapa_.reset();
    if (Instancia() == this) Instancia() = nullptr;
}

void TRevSolarGeoForm::Construir() {
    resize(520, 560);
    auto* raiz = new QVBoxLayout(this);
    auto boton = [this](const char* texto, const char* nombre, std::function<void()> accion) {
        auto* b = new QPushButton(QString::fromUtf8(texto), this);
        b->setObjectName(nombre);
        connect(b, &QPushButton::clicked, this,
                [this, accion] { ExceptionGuard::Run(this, accion); });
        return b;
    };

    auto* panel2 = new QWidget(this);
    panel2->setObjectName("Panel2");
    auto* f2 = new QHBoxLayout(panel2);
    f2->addWidget(new QLabel("Calcular para:", panel2));
    seAnio = new TSpinEdit(panel2);
    seAnio->setObjectName("seAnio");
    seAnio->SetMinValue(1900);
    seAnio->SetMaxValue(2100);
    f2->addWidget(seAnio);
    btnIterar = boton("Calcular", "btnIterar", [this] { Calcular(); });
    f2->addWidget(btnIterar);
    btnCerrar = new QPushButton("Cerrar", panel2);
    btnCerrar->setObjectName("btnCerrar");
    connect(btnCerrar, &QPushButton::clicked, this, &QWidget::close);
    f2->addWidget(btnCerrar);
    f2->addStretch(1);
    raiz->addWidget(panel2);
    auto* filaArmc = new QHBoxLayout;
    lblArmcTitulo = new QLabel("ARMC de R. S.:", this);
    filaArmc->addWidget(lblArmcTitulo);
    lblArmcRsDmsValor = new QLabel(this);
    lblArmcRsDmsValor->setObjectName("lblArmcRsDmsValor");
    lblArmcRsDmsValor->setStyleSheet("color: navy");
    filaArmc->addSpacing(4);
    filaArmc->addWidget(lblArmcRsDmsValor, 1);
    raiz->addLayout(filaArmc);

    lblDiferencia = new QLabel(this);
    lblDiferencia->setObjectName("lblDiferencia");
    lblDiferencia->setAlignment(Qt::AlignCenter);
    lblDiferencia->hide();
    raiz->addWidget(lblDiferencia);

    auto* panel1 = new QWidget(this);
    panel1->setObjectName("Panel1");
    auto* f1 = new QHBoxLayout(panel1);
    f1->addWidget(new QLabel("Latitud de Referencia (N+):", panel1));
    edtLatRef = new QLineEdit(panel1);
    edtLatRef->setObjectName("edtLatRef");
    edtPasoLatGrados = new QLineEdit("1.0", panel1);
    edtPasoLatGrados->setObjectName("edtPasoLatGrados");
    for (auto* e : {edtLatRef, edtPasoLatGrados})
        connect(e, &QLineEdit::editingFinished, this,
                [this] { ExceptionGuard::Run(this, [this] { ReescribirLatitud(); }); });
    BtnNorte = boton("N", "BtnNorte", [this] { Norte(); });
    btnSur = boton("S", "btnSur", [this] { Sur(); });
    f1->addWidget(edtLatRef);
    f1->addWidget(edtPasoLatGrados);
    f1->addWidget(BtnNorte);
    f1->addWidget(btnSur);
    raiz->addWidget(panel1);

    auto* panel3 = new QWidget(this);
    panel3->setObjectName("Panel3");
    auto* f3 = new QGridLayout(panel3);
    // "Buscar progresiones", "Buscar Fechas" and the prediction button start
    // hidden and nothing shows them again; their windows are in the program.
    Button1 = boton("Buscar progresiones", "Button1",
                    [this] { BuscarProgresiones(); });
    btnMoverMarcador = boton("Ir a Latitud", "btnMoverMarcador", [this] { IrALatitud(); });
    btnLugarFavorable =
        boton("Buscar lugar favorable", "btnLugarFavorable", [this] { BuscarLugarFavorable(); });
    btnBuscarSucesos = boton("Buscar Fechas", "btnBuscarSucesos", [this] { BuscarFechas(); });
    btnPrediccionSucesos = boton(
        "Predicción de sucesos (RS) / Control Ascensional", "btnPrediccionSucesos",
        [this] { PrediccionSucesos(); });
    Button1->hide();
    btnBuscarSucesos->hide();
    btnPrediccionSucesos->hide();
    btnMoverMarcador->hide();
    f3->addWidget(btnLugarFavorable, 0, 0, 1, 2);
    f3->addWidget(Button1, 1, 0);
    f3->addWidget(btnMoverMarcador, 1, 1);
    f3->addWidget(btnBuscarSucesos, 2, 0);
    f3->addWidget(btnPrediccionSucesos, 2, 1);
    f3->addWidget(new QLabel("Objetivos a activar:", panel3), 3, 0);
    clbObjetivos = new QListWidget(panel3);
    clbObjetivos->setObjectName("clbObjetivos");
    // Rows as high as the check box would join the boxes into one ladder
    // along the frame: each item keeps a margin around its box.
    clbObjetivos->setSpacing(2);
    connect(clbObjetivos, &QListWidget::itemChanged, this,
            [this] { ExceptionGuard::Run(this, [this] { RefrescarPanelAscensional(); }); });
    f3->addWidget(clbObjetivos, 4, 0);
    sgResultados = new TStringGrid(panel3);
    sgResultados->setObjectName("sgResultados");
    sgResultados->SetColCount(2);
    sgResultados->SetRowCount(1);
    sgResultados->SetFixedRows(1);
    sgResultados->SetFixedCols(0);
    sgResultados->SetDefaultRowHeight(18);
    sgResultados->SetColWidth(0, 70);
    sgResultados->SetColWidth(1, 100);
    sgResultados->SetOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine |
                             goRowSelect);
    sgResultados->SetCell(0, 0, "Candidata");
    sgResultados->SetCell(1, 0, "Longitud");
    sgResultados->OnSelectCell = [this](TStringGrid&, int, int row, bool&) {
        if (sinSeleccion_) return;
        // After the grid has moved to the row.
        QTimer::singleShot(
            0, this, [this, row] { ExceptionGuard::Run(this, [&] { SeleccionarFila(row); }); });
    };
    f3->addWidget(sgResultados, 4, 1);
    raiz->addWidget(panel3, 1);

    auto* panel4 = new QWidget(this);
    panel4->setObjectName("Panel4");
    auto* f4 = new QVBoxLayout(panel4);
    grpAscensional = new QGroupBox(" Posición Ascensional Natal: ", panel4);
    auto* g = new QGridLayout(grpAscensional);
    for (int i = 0; i < 5; ++i) {
        lblNombres[i] = new QLabel(grpAscensional);
        lblValores[i] = new QLabel(grpAscensional);
        lblValores[i]->setStyleSheet("color: navy");
        lblNombres[i]->setObjectName(QString("lblAscNombre%1").arg(i + 1));
        lblValores[i]->setObjectName(QString("lblAscValor%1").arg(i + 1));
        g->addWidget(lblNombres[i], i, 0);
        g->addWidget(lblValores[i], i, 1);
        lblNombres[i]->hide();
        lblValores[i]->hide();
    }
    f4->addWidget(grpAscensional);
    raiz->addWidget(panel4);
}

void TRevSolarGeoForm::AsignarPersona(const TPersona& p) {
    m_.AsignarPersona(p);
    RefrescarArmc();
    RefrescarCaption();
    if (m_.Callbacks.OnPrepararDatosNatales) RefrescarDiferencia();
}

void TRevSolarGeoForm::AsignarModo(bool polich) {
    if (m_.AsignarModo(polich)) lblArmcRsDmsValor->clear();
    RefrescarCaption();
}

void TRevSolarGeoForm::AsignarCartaNatal(const TCartaData& c) {
    m_.AsignarCartaNatal(c);
    LlenarObjetivos();
    RefrescarPanelAscensional();
    edtLatRef->setText(Q(TextoLatitud(c.Latitud)));
}

void TRevSolarGeoForm::Reiniciar() {
    m_.Reiniciar();
    lblDiferencia->clear();
    lblArmcRsDmsValor->clear();
}

void TRevSolarGeoForm::ActualizarReubicacion() {
    m_.ActualizarReubicacion();
    RefrescarDiferencia();
    if (m_.HayCartaRS) RefrescarArmc();
}

bool TRevSolarGeoForm::ReubicarParaRueda(double momento, double lat, double lon, double zona) {
    if (!m_.Reubicar(momento, lat, lon, zona)) return false;
    RefrescarDiferencia();
    RefrescarArmc();
    return true;
}

void TRevSolarGeoForm::RefrescarCaption() { setWindowTitle(Q(m_.Titulo())); }

void TRevSolarGeoForm::RefrescarArmc() { lblArmcRsDmsValor->setText(Q(m_.TextoArmc())); }

void TRevSolarGeoForm::RefrescarDiferencia() {
    if (!m_.RefrescarDiferencia()) return;
    lblDiferencia->setText(Q(RevSolarGeo::FormatoDiferenciaSol(m_.Diferencia)));
    lblDiferencia->setStyleSheet(
        RevSolarGeo::DiferenciaMenorQueSegundo(m_.Diferencia) ? "color: blue" : "color: red");
}

void TRevSolarGeoForm::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    ExceptionGuard::Run(this, [this] { RefrescarDiferencia(); });
}

void TRevSolarGeoForm::moveEvent(QMoveEvent* e) {
    QDialog::moveEvent(e);
    // The map follows this window.
    if (posConocida_ && mapa_) {
        const QPoint d = e->pos() - ultimaPos_;
        mapa_->Mover(d.x(), d.y());
    }
    ultimaPos_ = e->pos();
    posConocida_ = true;
}

void TRevSolarGeoForm::Calcular() {
    if (m_.Ocupado) return;
    HistoricoTime::AvisarAnterior1900(seAnio->Value(), m_.AvisoAnterior1900);
    if (!AgeFile::PersonaTieneFechaHora(m_.Persona)) {
        MsgDlg::Information(this, TextoSinFecha);
        return;
    }
    if (OnConfirmarLugar && !OnConfirmarLugar()) return;
    m_.ResultadoNuevo = !m_.ResultadoValido;
    bool hecho = false;
    {
        // No input reaches any window until the search ends; a close waits.
        SearchGuard guardia(this);
        QPointer<TRevSolarGeoForm> yo(this);
        m_.Ocupado = true;
        struct Libre {
            TRevSolarGeoForm* f;
            ~Libre() { f->m_.Ocupado = false; }
        } libre{this};
        try {
            m_.PrepararDatos();
            lblDiferencia->setStyleSheet("color: red");
            guardia.ProcesarEventosOCancelar();
            ActualizarReubicacion();
            const int anio = seAnio->Value();
            hecho = m_.Calcular(anio, [this, &guardia, yo](Integer, Extended d) {
                m_.Diferencia = d;
                lblDiferencia->setText(Q(RevSolarGeo::FormatoDiferenciaSol(d)));
                guardia.ProcesarEventosOCancelar();
                if (!yo) throw SearchGuard::TCancelado();
            });
        } catch (const SearchGuard::TCancelado&) {
            hecho = false;
        }
        if (hecho) {
            RefrescarArmc();
            RefrescarDiferencia();
        }
        if (guardia.CierrePedido()) hecho = false;  // the window goes; no result handed on
    }
    if (!hecho) return;
    if (m_.Callbacks.OnResultado) m_.Callbacks.OnResultado(this);
    m_.HayCartaRS = true;
    RefrescarArmc();
}

void TRevSolarGeoForm::LlenarObjetivos() {
    const QSignalBlocker b(clbObjetivos);
    clbObjetivos->clear();
    for (int k : m_.ObjetivosDisponibles()) {
        auto* it = new QListWidgetItem(Q(NombreObjetivo(k)), clbObjetivos);
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Unchecked);
        it->setData(Qt::UserRole, k);
    }
}

std::vector<int> TRevSolarGeoForm::Marcados() const {
    std::vector<int> r;
    for (int i = 0; i < clbObjetivos->count(); ++i)
        if (clbObjetivos->item(i)->checkState() == Qt::Checked)
            r.push_back(clbObjetivos->item(i)->data(Qt::UserRole).toInt());
    return r;
}

void TRevSolarGeoForm::RefrescarPanelAscensional() {
    const auto filas = m_.PanelAscensional(Marcados());
    for (int i = 0; i < 5; ++i) {
        const bool hay = i < static_cast<int>(filas.size());
        lblNombres[i]->setVisible(hay);
        lblValores[i]->setVisible(hay);
        if (hay) {
            lblNombres[i]->setText(Q(filas[i].first));
            lblValores[i]->setText(Q(filas[i].second));
        }
    }
}

double TRevSolarGeoForm::LatitudReferencia() const {
    return RevSolarGeoForm::LatitudReferencia(edtLatRef->text().toStdString(),
                                              m_.CartaNatal.Latitud);
}

void TRevSolarGeoForm::ReescribirLatitud() {
    edtLatRef->setText(Q(TextoLatitud(LatitudReferencia())));
}

void TRevSolarGeoForm::MoverLatitud(bool norte) {
    const double v = RevSolarGeoForm::MoverLatitud(
        LatitudReferencia(), PasoLatitud(edtPasoLatGrados->text().toStdString()), norte);
    edtLatRef->setText(Q(TextoLatitud(v)));
    PonerMarcador();
    timer_->start();
}

void TRevSolarGeoForm::SeleccionarFila(int fila) {
    if (fila < 1 || fila > static_cast<int>(m_.Candidatas.size())) return;
    PonerMarcador();
    timer_->start();
}

void TRevSolarGeoForm::PonerMarcador() {
    const int fila = sgResultados->Row();
    if (fila < 1 || fila > static_cast<int>(m_.Candidatas.size()) || !mapa_) return;
    const double lat = LatitudReferencia();
    const double lon = static_cast<double>(m_.Candidatas[fila - 1]);
    if (mapa_->Visible())
        mapa_->MostrarPunto(lat, lon);
    else
        mapa_->Centrar(lat, lon);
    mapa_->AlFrente();
    activateWindow();
}

void TRevSolarGeoForm::TimerMarcador() {
    if (SearchGuard::Aplazar(timer_)) return;
    const int fila = sgResultados->Row();
    if (fila < 1 || fila > static_cast<int>(m_.Candidatas.size())) return;
    if (OnMarcador)
        OnMarcador(this, "", LatitudReferencia(), static_cast<double>(m_.Candidatas[fila - 1]), "",
                   "");
}

void TRevSolarGeoForm::IrALatitud() {
    PonerMarcador();
    TimerMarcador();
}

void TRevSolarGeoForm::Marcador(QObject* sender, const std::string& nombre, double lat, double lon,
                                const std::string& pais, const std::string& localidad) {
    if (OnMarcador) OnMarcador(sender, nombre, lat, lon, pais, localidad);
}

void TRevSolarGeoForm::BuscarLugarFavorable() {
    const std::string msg = m_.BuscarLugarFavorable(Marcados());
    if (!msg.empty()) {
        MsgDlg::Information(this, msg);
        return;
    }
    sgResultados->BeginUpdate();
    sgResultados->SetRowCount(13);
    for (int i = 0; i < 12; ++i) {
        sgResultados->SetCell(0, i + 1, AsistenteOstrelData::NombresSignos[i]);
        sgResultados->SetCell(1, i + 1, RevSolarLugarFavorable::TextoCandidata(m_.Candidatas[i]));
    }
    // Columns grow to their widest text; the given widths are the least.
    sgResultados->FitColsToCells(2 + 2);
    sgResultados->EndUpdate(true);
    const bool reusar = mapa_ && mapa_->Visible();
    if (!reusar) {
        // A map that fails says so; the grid is filled already.
        ExceptionGuard::Run(this, [this] {
            mapa_.reset();
            const QRect g = frameGeometry();
            auto alElegir = [this](QObject* s, const std::string& n, double la, double lo,
                                   const std::string& p, const std::string& l) {
                ExceptionGuard::Run(this, [&] { Marcador(s, n, la, lo, p, l); });
            };
            mapa_ = Fabrica()
                        ? Fabrica()(this, g.right() + 10, g.top(), alElegir)
                        : std::make_unique<TMapaPicker>(this, g.right() + 10, g.top(), alElegir);
        });
        sinSeleccion_ = true;
        sgResultados->SetCurrent(0, 1);
        sinSeleccion_ = false;
        ExceptionGuard::Run(this, [this] { PonerMarcador(); });
    }
    sgResultados->setFocus();
}

void TRevSolarGeoForm::BuscarFechas() {
    if (!m_.HayCartaRS) return MsgDlg::Information(this, TextoCalculePrimero);
    if (m_.CuspidesRS.size() < 13) return MsgDlg::Information(this, TextoSinCuspides);
    std::vector<Int32> planetas;
    for (int k : Marcados())
        if (k >= 1 && k <= 12) planetas.push_back(k);
    if (planetas.empty()) return MsgDlg::Information(this, TextoSinPlanetasObjetivo);
    RevSolarSucesosForm::MostrarSucesosRS(this, m_.CartaNatal, m_.CartaRS, m_.Persona,
                                          m_.CuspidesRS, m_.MomentoRS, m_.MomentoRS + 366,
                                          planetas, ImagenesGlifos);
}

