#pragma once
// What the notebook's files share: the pages of the two notebooks, the
// vectors table's movement filters and its width beside the detail panel, and
// a grid's repaint.
#include <algorithm>
#include <array>

#include <QScrollBar>
#include <QStackedWidget>

#include "RtlTypes.h"
#include "StringGrid.h"

namespace MainForm_Notebook {

// Pages of the two notebooks.
constexpr int kPaginaRueda = 0, kPaginaTabla = 1, kPaginaMatriz = 2, kPaginaListados = 3;
constexpr int kListProg = 0, kListSpeculum = 1, kListResumen = 2, kListGraficos = 3,
              kListDispositores = 4, kListEfemerides = 5, kListAgenda = 6;

inline bool PaginaEs(const QStackedWidget* s, int p) { return s && s->currentIndex() == p; }

struct TBotonFiltro {
    const char* Nombre;
    const char* Titulo;
    Extended Grados;
};

inline const std::array<TBotonFiltro, 11>& FiltrosMovimiento() {
    static const std::array<TBotonFiltro, 11> f = {{
        {"rbTablaOrbeMovTodos", "Sin filtro", 999.0L},
        {"rbTablaOrbeMovFiltrar", "00° 03' 00\"", 0.05L},
        {"rbTablaOrbeMovFiltrar2", "00° 08' 00\"", 2.0L / 15.0L},
        {"rbTablaOrbeMovFiltrar6", "00° 10' 00\"", 1.0L / 6.0L},
        {"rbTablaOrbeMovFiltrar10", "00° 15' 00\"", 0.25L},
        {"rbTablaOrbeMovFiltrar3", "00° 30' 00\"", 0.5L},
        {"rbTablaOrbeMovFiltrar4", "00° 59' 08\"", 59.0L / 60.0L + 8.0L / 3600.0L},
        {"rbTablaOrbeMovFiltrar5", "01° 00' 00\"", 1.0L},
        {"rbTablaOrbeMovFiltrar7", "01° 30' 00\"", 1.5L},
        {"rbTablaOrbeMovFiltrar8", "02° 00' 00\"", 2.0L},
        {"rbTablaOrbeMovFiltrar9", "03° 00' 00\"", 3.0L},
    }};
    return f;
}

inline void Repintar(TStringGrid* g) {
    if (g) g->viewport()->update();
}

// The vectors table shows every column whole where the page allows: the
// detail panel beside it gives up to a fifth of its width.
constexpr int kAnchoDetalle = 260, kAnchoDetalleMin = 208;

inline void RepartirTablaYDetalle(TStringGrid* g) {
    QWidget* det = g ? g->parentWidget()->findChild<QWidget*>("pnlDetAspLat") : nullptr;
    if (!det) return;
    int tabla = 2 * g->frameWidth(), alto = 2 * g->frameWidth();
    for (int c = 0; c < g->ColCount(); ++c) tabla += g->ColWidth(c) + g->GridLineWidth();
    for (int r = 0; r < g->RowCount(); ++r) alto += g->RowHeight(r) + g->GridLineWidth();
    if (alto > g->height()) tabla += g->verticalScrollBar()->sizeHint().width();
    const int ancho = g->parentWidget()->width() - tabla;
    det->setFixedWidth(std::clamp(ancho, kAnchoDetalleMin, kAnchoDetalle));
}

}  // namespace MainForm_Notebook
