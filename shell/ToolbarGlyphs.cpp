/*
 * Resizes a row of toolbar buttons into squares and paints each one's icon onto an opaque pixmap
 * of the button's size. ApplyToolbarGlyphs measures the buttons, gets their new places from
 * Disponer, which works on plain rectangles without widgets, then applies geometry and icons.
 * Geometry goes first because AplicarIcono sizes the drawing from the button's current width and
 * height. Last, the neighbouring controls move right by the width gained.
 */
#include "ToolbarGlyphs.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <system_error>

#include <QAbstractButton>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include "AppVersion.h"
#include "TextUtil.h"

namespace ToolbarGlyphs {

namespace fs = std::filesystem;

namespace {
// In the default rounding mode ties go to the even number: 12.5 gives 12 and 13.5 gives 14.
int Redondear(double x) { return static_cast<int>(std::nearbyint(x)); }
}  // namespace

TDisposicion Disponer(int altoCliente, bool padreEsPanel, const std::vector<TCaja>& botones) {
    TDisposicion d;
    if (botones.empty()) return d;
    const int size = std::max(16, padreEsPanel ? altoCliente : botones.front().Height);
    int left = botones.front().Left, right = botones.front().Left + botones.front().Width;
    for (const auto& b : botones) {
        left = std::min(left, b.Left);
        right = std::max(right, b.Left + b.Width);
    }
    // A button taller than the client starts at 0 instead of at a negative top.
    const int top = std::max(0, (altoCliente - size) / 2);
    int x = left;
    for (size_t i = 0; i < botones.size(); ++i) {
        d.Botones.push_back({x, top, size, size});
        x += size + 1;
    }
    d.Izquierda = left;
    // x is one gap past the last button, hence the -1. Two 20-wide buttons at 0 and 21 in a panel
    // 30 high become 30 wide at 0 and 31; x ends at 62, the old right edge was 41, so the shift is
    // 20. A row that shrinks gives 0.
    d.Desplazamiento = std::max(0, x - 1 - right);
    return d;
}

int LadoIcono(int w, int h) {
    const int side = std::max(12, std::max(w, h));
    return std::max(8, Redondear(side * 0.8));
}

// Fits the width first, then the height if that overflows. A 24 x 48 picture for 26 would be 52
// high, so it is scaled by 26/48 to 13 x 26. iw and ih must not be 0.
void TamanoIcono(int iw, int ih, int objetivo, int& w, int& h) {
    double scale = static_cast<double>(objetivo) / iw;
    if (ih * scale > objetivo) scale = static_cast<double>(objetivo) / ih;
    w = std::max(1, Redondear(iw * scale));
    h = std::max(1, Redondear(ih * scale));
}

std::string RutaIcono(const std::string& appDir, const std::string& relativa) {
    std::string rel = TextUtil::Trim(relativa);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    std::error_code ec;
    // No separator is added, so appDir has to end with one or rel begin with one.
    const std::string primera = appDir + rel;
    if (fs::exists(primera, ec)) return primera;
    const fs::path arriba = fs::weakly_canonical(fs::path(appDir) / ".." / rel, ec);
    if (!ec && fs::exists(arriba, ec)) return arriba.string();
    return primera;
}

namespace {

void AplicarIcono(QAbstractButton* boton, const std::string& ruta) {
    std::error_code ec;
    if (!fs::exists(ruta, ec)) return;
    if (auto* tb = qobject_cast<QToolButton*>(boton)) {
        tb->setAutoRaise(true);
        tb->setToolButtonStyle(Qt::ToolButtonIconOnly);
    }
    boton->setChecked(false);
    boton->setText(QString());
    QWidget* padre = boton->parentWidget();
    // The pixmaps are filled with this colour before drawing, so transparent parts of the icon
    // show the surface behind the button.
    const QColor fondo = qobject_cast<QFrame*>(padre)
                             ? padre->palette().color(padre->backgroundRole())
                             : boton->palette().color(QPalette::Button);
    const QIcon icono(QString::fromStdString(ruta));
    const QPixmap fuente = icono.pixmap(48, 48);
    if (fuente.isNull()) return;
    QPixmap base(48, 48);
    base.fill(fondo);
    {
        // The inner block ends the painter before base is read as a source below.
        QPainter p(&base);
        p.drawPixmap(QRect(0, 0, 48, 48), fuente);
    }
    const int side = std::max(12, std::max(boton->width(), boton->height()));
    int w = 0, h = 0;
    TamanoIcono(base.width(), base.height(), LadoIcono(boton->width(), boton->height()), w, h);
    QPixmap glifo(side, side);
    glifo.fill(fondo);
    {
        QPainter p(&glifo);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(QRect((side - w) / 2, (side - h) / 2, w, h), base);
    }
    boton->setIcon(QIcon(glifo));
    boton->setIconSize(QSize(side, side));
}

}  // namespace

void ApplyToolbarGlyphs(const std::vector<QAbstractButton*>& botones,
                        const std::vector<std::string>& rutas) {
    if (botones.empty() || !botones.front() || !botones.front()->parentWidget()) return;
    QWidget* padre = botones.front()->parentWidget();
    std::vector<TCaja> cajas;
    // Positions are relative to the parent, so the buttons must be non-null and share the first
    // one's parent.
    for (auto* b : botones) cajas.push_back({b->x(), b->y(), b->width(), b->height()});
    const TDisposicion d =
        Disponer(padre->contentsRect().height(), qobject_cast<QFrame*>(padre) != nullptr, cajas);
    for (size_t i = 0; i < botones.size(); ++i) {
        QAbstractButton* b = botones[i];
        const TCaja& c = d.Botones[i];
        b->setGeometry(c.Left, c.Top, c.Width, c.Height);
        // Buttons beyond the end of rutas, or with a blank path, get their new geometry only.
        if (i < rutas.size() && !TextUtil::Trim(rutas[i]).empty())
            AplicarIcono(b, RutaIcono(AppVersion::AppDir(), rutas[i]));
    }
    if (d.Desplazamiento > 0) {
        for (QObject* o : padre->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            // The buttons already have their final places and must not be shifted as well. On a
            // second run at the same height their old and new right edges agree, so the shift is 0
            // and the neighbours stay.
            if (!w || std::find(botones.begin(), botones.end(), w) != botones.end()) continue;
            if (w->x() > d.Izquierda) w->move(w->x() + d.Desplazamiento, w->y());
        }
    }
}

}  // namespace ToolbarGlyphs
