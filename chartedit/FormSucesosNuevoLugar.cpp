/*
 * Builds the dialog and keeps its rules in functions that work on plain strings and integers.
 * Preparar fills the fields, and a wrap of the minutes goes from the spin handler through
 * PasoMinutos back into both zone fields by EscribirZona. That write raises actualizando_, so a
 * wrap reported in the meantime is ignored. Aceptar copies the widgets into pais_, lugar_ and
 * zona_ and closes the dialog only when Validar returns no message.
 */
#include "FormSucesosNuevoLugar.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

#include "AgeFile.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "FormLugarGeo.h"
#include "GeoDmsSpin.h"
#include "MsgDlg.h"
#include "NumText.h"
#include "SpinEdit.h"
#include "SpinWrap.h"
#include "TextUtil.h"

namespace SucesosNuevoLugar {

// Names are compared trimmed, and an empty name or "*" selects nothing. Adding a country sorts
// Items, so indexes held from before the call no longer apply.
int SeleccionarPais(std::vector<std::string>& Items, std::string_view Pais) {
    const std::string nombre = TextUtil::Trim(Pais);
    if (nombre.empty() || nombre == "*") return -1;
    for (size_t i = 0; i < Items.size(); ++i)
        if (TextUtil::SameText(TextUtil::Trim(Items[i]), nombre)) return static_cast<int>(i);
    Items.push_back(nombre);
    AgeFile::OrdenarLista(Items);
    // Found again by its exact text after the sort.
    const auto it = std::find(Items.begin(), Items.end(), nombre);
    return static_cast<int>(it - Items.begin());
}

// Called for a wrap of the minutes, so the step sets Min instead of adding to it: "5" upward gives
// "6" and 0, downward "4" and 59. At "14" upward the hour stays and Min becomes 59.
void PasoMinutos(std::string& HoraTexto, int& Min, bool Arriba) {
    const std::string t = TextUtil::Trim(HoraTexto);
    int32_t h = 0;
    // An hour text that is no integer counts as 0, so half-typed input can still be stepped.
    if (!NumText::TryParseInt32(t, h)) h = 0;
    const bool menosCero = h == 0 && !t.empty() && t[0] == '-';
    int hi = h;
    // Limited before the step, so a typed 20 counts from 14 and goes down to 13 and 59.
    GeoDmsSpin::ClampTzHM(hi, Min);
    GeoDmsSpin::StepTzMinutes(hi, Min, Arriba);
    HoraTexto = hi == 0 && menosCero ? std::string("-0") : std::to_string(hi);
}

// Expects both texts trimmed, as Aceptar passes them, because a text of spaces would pass the
// empty() tests. The country comes first, so with both missing Foco is Pais.
std::string Validar(const std::string& Pais, const std::string& Lugar, TFoco& Foco) {
    Foco = TFoco::Ninguno;
    if (Pais.empty()) {
        Foco = TFoco::Pais;
        return "Seleccione el país de la lista.";
    }
    if (Pais == "*") {
        Foco = TFoco::Pais;
        return "Seleccione un país válido de la lista.";
    }
    if (Lugar.empty()) {
        Foco = TFoco::Lugar;
        return "Indique el nombre del lugar geográfico.";
    }
    return {};
}

}  // namespace SucesosNuevoLugar

using namespace SucesosNuevoLugar;

namespace {

QFrame* Panel(QWidget* padre, const char* nombre, int y, int alto) {
    auto* p = new QFrame(padre);
    p->setObjectName(nombre);
    p->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // With x 8 and width 311 each panel leaves 8 pixels on both sides of the 327 wide dialog.
    p->setGeometry(8, y, 311, alto);
    return p;
}

QLabel* Etiqueta(QWidget* padre, const char* texto, int x, int y) {
    auto* l = new QLabel(QString::fromUtf8(texto), padre);
    l->move(x, y);
    l->adjustSize();
    return l;
}

}  // namespace

TFormSucesosNuevoLugar::TFormSucesosNuevoLugar(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName("FormSucesosNuevoLugar");
    setWindowTitle(QString::fromUtf8("País y lugar"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    setFixedSize(327, 347);

    QFrame* arriba = Panel(this, "pnlLugar", 8, 132);
    Etiqueta(arriba, "País:", 16, 14)->setObjectName("lblPais");
    cbPais_ = new QComboBox(arriba);
    cbPais_->setObjectName("cbPais");
    cbPais_->setEditable(false);
    cbPais_->setGeometry(16, 32, 165, 24);
    Etiqueta(arriba, "Lugar:", 16, 70)->setObjectName("lblLugar");
    edtLugar_ = new QLineEdit(arriba);
    edtLugar_->setObjectName("edtLugar");
    edtLugar_->setGeometry(16, 88, 254, 22);

    QFrame* zona = Panel(this, "pnlZona", 146, 127);
    Etiqueta(zona, "TZ:", 16, 12)->setObjectName("lblTZ");
    Etiqueta(zona, "Hora:", 16, 44)->setObjectName("lblHora");
    seTZHora_ = new TSpinEdit(zona);
    seTZHora_->setObjectName("seTZHora");
    seTZHora_->setGeometry(64, 40, 64, 24);
    seTZHora_->SetMinValue(-12);
    seTZHora_->SetMaxValue(14);
    Etiqueta(zona, "Min:", 16, 84)->setObjectName("lblMin");
    seTZMin_ = new TSpinEdit(zona);
    seTZMin_->setObjectName("seTZMin");
    seTZMin_->setGeometry(64, 80, 64, 24);
    // Only the direction is used from the arguments; MinutosEnvueltos reads both fields again.
    SpinWrap::AttachSpinWrap(seTZMin_, 59,
                             [this](TSpinEdit*, bool Arriba, int) { MinutosEnvueltos(Arriba); });

    btnAceptar_ = new QPushButton("Aceptar", this);
    btnAceptar_->setObjectName("btnAceptar");
    btnAceptar_->setGeometry(206, 275, 90, 25);
    btnAceptar_->setDefault(true);
    auto* cancelar = new QPushButton("Cancelar", this);
    cancelar->setObjectName("btnCancelar");
    cancelar->setGeometry(206, 307, 90, 25);
    connect(btnAceptar_, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Aceptar(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    if (AOwner) move(AOwner->window()->geometry().center() - rect().center());
}

void TFormSucesosNuevoLugar::Preparar(const std::string& Pais, const std::string& Lugar,
                                      double ZonaHoras) {
    setWindowTitle(QString::fromUtf8("País y lugar"));
    btnAceptar_->setText("Aceptar");
    std::vector<std::string> items;
    // The items are taken out, completed and put back, so that the row from SeleccionarPais
    // matches the refilled box; -1 leaves no country selected.
    for (int i = 0; i < cbPais_->count(); ++i) items.push_back(cbPais_->itemText(i).toStdString());
    const int sel = SeleccionarPais(items, Pais);
    cbPais_->clear();
    for (const auto& s : items) cbPais_->addItem(QString::fromStdString(s));
    cbPais_->setCurrentIndex(sel);
    edtLugar_->setText(QString::fromStdString(TextUtil::Trim(Lugar)));
    const FormLugarGeo::TZonaHM z = FormLugarGeo::ZonaACampos(ZonaHoras);
    EscribirZona(z.Hora, z.Min);
}

void TFormSucesosNuevoLugar::EscribirZona(const std::string& HoraTexto, int Min) {
    actualizando_ = true;
    {
        // The suspension ends with this inner block, before the wraps are synchronised;
        // actualizando_ stays set over both steps.
        const SpinWrap::TSuspension s;
        // Written as text because an integer cannot hold "-0".
        seTZHora_->SetText(QString::fromStdString(HoraTexto));
        seTZMin_->SetValue(Min);
    }
    SpinWrap::SyncSpinWrapsOf(this);
    actualizando_ = false;
}

std::string TFormSucesosNuevoLugar::HoraTexto() const { return seTZHora_->Text().toStdString(); }

int TFormSucesosNuevoLugar::Minutos() const {
    int m = 0;
    SpinWrap::TryGetSpinValue(seTZMin_, m);
    return m;
}

void TFormSucesosNuevoLugar::MinutosEnvueltos(bool Arriba) {
    if (actualizando_) return;
    std::string h = HoraTexto();
    int m = Minutos();
    PasoMinutos(h, m, Arriba);
    EscribirZona(h, m);
}

void TFormSucesosNuevoLugar::Aceptar() {
    // Without a selected row the name is empty, which Validar refuses. The results are filled
    // before the check, so they count as accepted only once accept() has run.
    pais_ = cbPais_->currentIndex() >= 0 ? TextUtil::Trim(cbPais_->currentText().toStdString())
                                         : std::string();
    lugar_ = TextUtil::Trim(edtLugar_->text().toStdString());
    zona_ = FormLugarGeo::CamposAZona(HoraTexto(), Minutos());
    TFoco foco;
    const std::string msg = Validar(pais_, lugar_, foco);
    if (!msg.empty()) {
        MsgDlg::Warning(this, msg);
        if (foco == TFoco::Pais)
            cbPais_->setFocus();
        else
            edtLugar_->setFocus();
        return;
    }
    accept();
}
