/*
 * Shows a fixed-size modal dialog that explains why a GeoNames account is needed, takes the user
 * name and stores it through TimezoneOnline. Callers come in through EnsureGeoNamesUser, which
 * opens the dialog only while the stored name is empty and tells them whether to go on. The dialog
 * ends as Accepted only after a successful save, so true means that a name was already known or
 * has just been stored.
 */
#include "FormGeoNamesSetup.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"
#include "TextUtil.h"
#include "TimezoneOnline.h"

TFormGeoNamesSetup::TFormGeoNamesSetup(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName("FormGeoNamesSetup");
    setWindowTitle("Configuracion de Usuario GeoNames");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("Tahoma", 8));
    const int ancho = 480;
    setFixedSize(ancho, 285);

    auto* panel = new QFrame(this);
    panel->setObjectName("pnlCabecera");
    panel->setGeometry(0, 0, ancho, 148);
    panel->setAutoFillBackground(true);
    panel->setBackgroundRole(QPalette::Button);
    const QString sitio = QString::fromStdString(TimezoneOnline::GeoNamesSite());
    // Top in pixels, text, bold and size in points. The loop below makes one label of each entry,
    // so another line of text needs just an entry here and room within the panel's 148 pixels.
    const struct {
        int top;
        QString texto;
        bool negrita;
        int puntos;
    } lineas[] = {
        {12, "Cuenta GeoNames requerida", true, 10},
        {38, "La validacion de zonas horarias historicas (cambio DST) requiere", false, 8},
        {56, "una cuenta gratuita en GeoNames.", false, 8},
        {74, "Si aun no tiene una, registrese gratis en:", false, 8},
        {92, "    " + sitio + "   (sin costo)", true, 8},
        {112, "Luego active los \"Free Web Services\" en su perfil de usuario.", false, 8},
    };
    for (const auto& l : lineas) {
        auto* lbl = new QLabel(l.texto, panel);
        QFont f = FontMap::MapFont("Tahoma", l.puntos);
        f.setBold(l.negrita);
        lbl->setFont(f);
        lbl->move(16, l.top);
        lbl->adjustSize();
    }
    auto* linea = new QFrame(this);
    linea->setFrameShape(QFrame::HLine);
    linea->setFrameShadow(QFrame::Sunken);
    linea->setGeometry(0, 148, ancho, 2);

    auto* lbl = new QLabel("Ingrese su nombre de usuario GeoNames:", this);
    lbl->move(16, 160);
    lbl->adjustSize();
    edit_ = new QLineEdit(this);
    edit_->setObjectName("edtUsuario");
    edit_->setGeometry(16, 177, ancho - 32, 22);
    edit_->setMaxLength(64);
    edit_->setText(QString::fromStdString(TimezoneOnline::GetGeoNamesUser()));

    auto* ok = new QPushButton("Aceptar", this);
    ok->setObjectName("btnAceptar");
    ok->setGeometry(ancho - 218, 218, 96, 28);
    // As the default button it also answers Enter in the name field.
    ok->setDefault(true);
    auto* cancelar = new QPushButton("Cancelar", this);
    cancelar->setObjectName("btnCancelar");
    cancelar->setGeometry(ancho - 112, 218, 96, 28);
    connect(ok, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Aceptar(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);

    // rect().center() is half the dialog's size, so the difference is the top left corner that
    // centres it. Without a primary screen the position is left to the window system.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void TFormGeoNamesSetup::Aceptar() {
    const std::string nombre = TextUtil::Trim(edit_->text().toStdString());
    if (nombre.empty()) {
        MsgDlg::Warning(this, "Ingrese el nombre de usuario GeoNames antes de continuar.");
        edit_->setFocus();
        return;
    }
    if (!TimezoneOnline::SaveGeoNamesUser(nombre)) {
        MsgDlg::Warning(this, "No se pudo guardar el nombre de usuario en geonames_user.txt.");
        edit_->setFocus();
        return;
    }
    accept();
}

namespace FormGeoNamesSetup {

bool EnsureGeoNamesUser() {
    if (!TimezoneOnline::GetGeoNamesUser().empty()) return true;
    // Without an owner the dialog is a top-level window; being a local, it is destroyed on return.
    TFormGeoNamesSetup dlg;
    return dlg.exec() == QDialog::Accepted;
}

}  // namespace FormGeoNamesSetup
