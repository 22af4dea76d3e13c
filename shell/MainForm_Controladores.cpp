// The view and event-panel controllers as far as the window frame needs them.
#include <QImage>
#include <QPainter>
#include <QStackedWidget>

#include "Canvas.h"
#include "MainForm.h"
#include "MainForm_Notebook.h"
#include "MainForm_Pendiente.h"
#include "MainForm_RuedaView.h"
#include "MainForm_Sucesos.h"
#include "Rueda.h"

void TNotebookReportGlue::ResetPages() {
    FormMain->nbkMainInfo->setCurrentIndex(0);
    FormMain->nbkListado->setCurrentIndex(0);
}

void TWheelViewGlue::InitSingleWheel() { SetDoubleWheel(false); }

void TWheelViewGlue::SetDoubleWheel(bool doble) {
    FormMain->RuedaDoble = doble;
    InvalidateWheel();
}

void TWheelViewGlue::InvalidateWheel() {
    if (FormMain->pbxRueda) FormMain->pbxRueda->update();
}

void TWheelViewGlue::PaintWheel() {
    QWidget* caja = FormMain->pbxRueda;
    if (!caja || caja->width() <= 0 || caja->height() <= 0) return;
    QImage imagen(caja->size(), QImage::Format_RGB32);
    imagen.fill(Qt::white);
    {
        QPainter p(&imagen);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        TQtCanvas canvas(p);
        canvas.Font.Name = "MS Sans Serif";
        canvas.Font.Size = 9;
        const TCalculoCarta& c = FormMain->CalculoCarta;
        Rueda::TRuedaOpciones o;
        o.Orbs = FormMain->Tolerancias;
        o.Filter = FormMain->LeerFiltroRueda();
        o.DoubleWheel = FormMain->RuedaDoble;
        o.Outer = &c.Transito;
        o.Glyphs = &FormMain->ImgGlifos;
        o.FillWhite = true;
        Rueda::DrawRueda(&canvas, {0, 0, imagen.width(), imagen.height()}, c.Radix, o);
    }
    QPainter(caja).drawImage(0, 0, imagen);
}

