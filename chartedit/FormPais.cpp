/*
 * Builds a fixed-size dialog with one name field. "Guardar" stores the trimmed text in datos_ and
 * closes with OK, while "Cancelar" closes without touching datos_.
 */
#include "FormPais.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "ExceptionGuard.h"
#include "FontMap.h"
#include "TextUtil.h"

void TPaisDatos::Guardar(const std::string& texto) { Nombre = TextUtil::Trim(texto); }

TFormPais::TFormPais(QWidget* AOwner) : QDialog(AOwner) {
    setObjectName("FormPais");
    setWindowTitle("Crear País");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFont(FontMap::MapFont("MS Sans Serif", 8));
    setFixedSize(245, 127);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xF2, 0xF2, 0xF2));
    setPalette(pal);
    setAutoFillBackground(true);

    auto* lbl = new QLabel("Nombre:", this);
    lbl->setObjectName("lblNombre");
    lbl->move(16, 24);
    lbl->adjustSize();
    edtNombre_ = new QLineEdit(this);
    edtNombre_->setObjectName("edtNombre");
    edtNombre_->setGeometry(16, 42, 213, 22);
    lbl->setBuddy(edtNombre_);

    auto* ok = new QPushButton("Guardar", this);
    ok->setObjectName("btnDeAcuerdo");
    ok->setGeometry(56, 84, 81, 27);
    ok->setDefault(true);
    auto* cancelar = new QPushButton("Cancelar", this);
    cancelar->setObjectName("btnCancelar");
    cancelar->setGeometry(148, 84, 81, 27);
    // Qt does not support exceptions thrown out of a slot, hence Guardar runs inside
    // ExceptionGuard.
    connect(ok, &QPushButton::clicked, this,
            [this] { ExceptionGuard::Run(this, [this] { Guardar(); }); });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    edtNombre_->setFocus();

    // Centring needs the final size, so it follows setFixedSize: at 245 x 127 the corner lies 122
    // and 63 pixels from the screen's centre.
    if (const QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Accepts an empty name too, so OK alone does not mean that a name was given.
void TFormPais::Guardar() {
    datos_.Guardar(edtNombre_->text().toStdString());
    accept();
}
