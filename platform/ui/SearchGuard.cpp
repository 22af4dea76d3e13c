/*
 * Guards form a stack through g_actual and anterior_, each installed as an event filter on the
 * application. The innermost one drops input and collects close requests while ProcesarEventos
 * pumps events, and that call then reports whether a collected close concerns the searching
 * window. The destructor unwinds the stack and either passes the collected closes outward or
 * carries them out.
 */
#include "SearchGuard.h"

#include <algorithm>

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "ExceptionGuard.h"

namespace {
SearchGuard* g_actual = nullptr;

bool EsEntrada(QEvent::Type t) {
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::InputMethod: return true;
    default: return false;
    }
}
}  // namespace

// anterior_ takes the old g_actual before the body replaces it, so guards must end in the reverse
// order of their creation.
SearchGuard::SearchGuard(QWidget* owner, QWidget* permitido)
    : owner_(owner), permitido_(permitido), anterior_(g_actual) {
    g_actual = this;
    if (qApp) qApp->installEventFilter(this);
}

SearchGuard::~SearchGuard() {
    // The filter and g_actual go first: with them in place the close() calls below would be held
    // back again.
    if (qApp) qApp->removeEventFilter(this);
    g_actual = anterior_;
    // A nested search hands its held closes to the scope around it.
    if (anterior_) {
        for (auto& w : cierres_)
            if (w) anterior_->cierres_.push_back(w);
        anterior_->cierrePedido_ = anterior_->cierrePedido_ || cierrePedido_;
        return;
    }
    // Closing one window may destroy another in the list, hence the null test on each pointer.
    for (auto& w : cierres_) {
        if (!w) continue;
        ExceptionGuard::Run(w, [&] { w->close(); });
    }
}

bool SearchGuard::Activo() { return g_actual != nullptr; }

// start() runs the timer's full interval again, so the computation waits for the first timeout
// after the last guard has gone.
bool SearchGuard::Aplazar(QTimer* timer) {
    if (!g_actual || !timer) return false;
    timer->start();
    return true;
}

bool SearchGuard::ProcesarEventos() {
    QApplication::processEvents();
    // The filter sets the flag during processEvents and nothing resets it, so once a close is
    // asked every later pass returns false too.
    return !cierrePedido_;
}

void SearchGuard::ProcesarEventosOCancelar() {
    if (!ProcesarEventos()) throw TCancelado();
}

// Follows QObject parents, so children of the permitted window count, and so do dialogs parented
// to it.
bool SearchGuard::EnPermitido(QObject* o) const {
    if (!permitido_) return false;
    for (; o; o = o->parent())
        if (o == permitido_) return true;
    return false;
}

bool SearchGuard::eventFilter(QObject* watched, QEvent* event) {
    if (g_actual != this) return false;  // the innermost scope decides
    const QEvent::Type t = event->type();
    if (t == QEvent::Close) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || !w->isWindow() || EnPermitido(w)) return false;
        // Repeated clicks on the close button add the window once.
        if (std::find(cierres_.begin(), cierres_.end(), w) == cierres_.end())
            cierres_.emplace_back(w);
        // A window that owns the searching one takes it along when it closes.
        for (QWidget* o = owner_; o; o = o->parentWidget())
            if (w == o || w == o->window()) cierrePedido_ = true;
        // An ignored close event makes QWidget::close() return false and leaves the window open.
        event->ignore();
        return true;
    }
    if (!EsEntrada(t)) return false;
    return !EnPermitido(watched);
}
