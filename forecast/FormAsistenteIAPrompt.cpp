/*
 * Builds the interpretation prompt for a chart and shows it in a read-only memo, from which a
 * button copies it whole. Mostrar drives the dialog: it constructs it on the stack, fills it
 * through CargarPrompt and then blocks in exec until it is closed. Line ends are converted both
 * ways: CargarPrompt turns CR LF into LF for the memo, and the copy button restores the CR LF.
 */
#include "FormAsistenteIAPrompt.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>

#include "AsistenteIAPrompt.h"
#include "ExceptionGuard.h"
#include "FontMap.h"
#include "MsgDlg.h"

TFormAsistenteIAPrompt::TFormAsistenteIAPrompt(QWidget* owner) : QDialog(owner) {
    setObjectName("FormAsistenteIAPrompt");
    setWindowTitle("Generar prompt de interpretacion (IA)");
    resize(700, 520);
    setFont(FontMap::MapFont("Segoe UI", 8));
    const int w = 700, h = 520;

    memo_ = new QPlainTextEdit(this);
    memo_->setObjectName("memPrompt");
    memo_->setReadOnly(true);
    memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo_->setFont(FontMap::MapFont("Consolas", 9));
    // The memo ends at y = 8 + 472 = 480, 8 pixels above the buttons at 520 - 32 = 488. No layout
    // is used, so the controls do not follow a resize.
    memo_->setGeometry(8, 8, w - 16, h - 48);

    auto* copiar = new QPushButton("Copiar al portapapeles", this);
    copiar->setObjectName("btnCopiar");
    copiar->setGeometry(8, h - 32, 160, 25);
    auto* cerrar = new QPushButton("Cerrar", this);
    cerrar->setObjectName("btnCerrar");
    cerrar->setGeometry(w - 92, h - 32, 84, 25);

    connect(copiar, &QPushButton::clicked, this, [this] {
        ExceptionGuard::Run(this, [this] {
            // The prompt's own CR LF lines, as built.
            QString t = memo_->toPlainText();
            // toPlainText parts lines with a bare LF, so no CR gets doubled here.
            t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
            QGuiApplication::clipboard()->setText(t);
            MsgDlg::Information(this, "Prompt copiado al portapapeles.");
        });
    });
    connect(cerrar, &QPushButton::clicked, this, [this] { close(); });
}

void TFormAsistenteIAPrompt::CargarPrompt(const TCartaData& carta, const std::string& nombre) {
    QString t = QString::fromStdString(AsistenteIAPrompt::Construir(carta, nombre));
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    memo_->setPlainText(t);
    memo_->moveCursor(QTextCursor::Start);
}

namespace FormAsistenteIAPrompt {

void Mostrar(QWidget* owner, const TCartaData& carta, const std::string& nombre) {
    TFormAsistenteIAPrompt f(owner);
    f.CargarPrompt(carta, nombre);
    f.exec();
}

}  // namespace FormAsistenteIAPrompt
