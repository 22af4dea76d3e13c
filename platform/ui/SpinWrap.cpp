/*
 * Turns text changes of linked spin edits into wraps and carries. Assign opens the limits by one
 * at each end so that a step past the end shows up as text; Changed then leads through Cambio to
 * SpinChange, which compares the new number with UltimoValor, calls the owner's handlers and
 * records the result. All links and the suppression counter live in the one Estado(). Code that
 * writes fields under suppression has to call a Sync function afterwards, because UltimoValor is
 * not updated meanwhile.
 */
#include "SpinWrap.h"

#include <algorithm>

#include <QWidget>

#include "ExceptionGuard.h"
#include "NumText.h"

namespace SpinWrap {

// The spin edits keep the widened limits and the tag that Assign gave them.
void TEstadoSpinWrap::Reset() {
    for (auto& l : Links) l->Desconectar();
    Links.clear();
    Supresion = 0;
}

TEstadoSpinWrap& Estado() {
    static TEstadoSpinWrap e;
    return e;
}

int TSpinWrapLink::ValorEnRango() const {
    const int v = Spin ? Spin->Value() : Minimo;
    // A blank reads as Minimo - 1 and is raised to Minimo. The inner max keeps std::clamp defined
    // when Maximo is below Minimo.
    return std::clamp(v, Minimo, std::max(Minimo, Maximo));
}

void TSpinWrapLink::Desconectar() {
    QObject::disconnect(conexion_);
    conexion_ = {};
}

void TSpinWrapLink::Assign() {
    if (!Spin) return;
    // A second Assign would otherwise leave two connections and handle each change twice.
    Desconectar();
    Spin->SetTag(Maximo);
    // For 0..59 the limits become -1..60: a step up from 59 writes 60, which SpinChange sees as
    // over. With a limit of 59 the edit would clamp the step and nothing would change.
    Spin->SetMinValue(Minimo - 1);
    Spin->SetMaxValue(Maximo + 1);
    conexion_ = QObject::connect(Spin.data(), &TSpinEdit::Changed, this, [this] { Cambio(); });
    UltimoValor = ValorEnRango();
}

// The owner's handlers run inside a Qt slot: nothing may leave it.
void TSpinWrapLink::Cambio() {
    QWidget* ventana = Spin ? Spin->window() : nullptr;
    ExceptionGuard::Run(ventana, [this] { SpinChange(); });
}

void TSpinWrapLink::SpinChange() {
    // A suppressed change leaves UltimoValor as it was, and so does a blank or unreadable text
    // below.
    if (Estado().Supresion > 0 || !Spin) return;
    int v = 0;
    if (!TryGetSpinValue(Spin, v)) return;
    TSpinEdit* const s = Spin.data();
    const int anterior = UltimoValor;
    bool over = v > Maximo;
    bool under = v < Minimo;
    // In a range of one value both tests below would match each time, so such a range is left out.
    // In 0..59 a change from 0 to 59 is a wrap down, from 59 to 0 a wrap up.
    if (!over && !under && Minimo != Maximo) {
        // Typing the far end over the near one is a wrap as well.
        if (v == Maximo && anterior == Minimo)
            under = true;
        else if (v == Minimo && anterior == Maximo)
            over = true;
    }
    // Writes made while handling this change must not come back here.
    Desconectar();
    // Becomes null if a handler detaches this link and so destroys it; it must be tested before
    // any member is touched.
    const QPointer<TSpinWrapLink> yo(this);
    const TWrapEvent alEnvolver = OnWrap;  // the handler may re-attach this link
    // Back on the spin edit, also when the handler fails, unless it freed the
    // spin edit or dropped this link.
    const auto reconectar = [&] {
        if (!yo || !Spin || LinkOf(s) != this) return false;
        // A handler that re-attached the link has already connected it, so that connection is
        // dropped first.
        Desconectar();
        conexion_ = QObject::connect(s, &TSpinEdit::Changed, this, [this] { Cambio(); });
        return true;
    };
    try {
        if (over) {
            // With a handler the link writes nothing itself. Seconds going from 59 to 60 call it
            // with true and 59, and the handler must put the edit back in range and carry the
            // minute.
            if (alEnvolver)
                alEnvolver(s, true, anterior);
            else
                s->SetValue(Minimo);
        } else if (under) {
            if (alEnvolver)
                alEnvolver(s, false, anterior);
            else
                s->SetValue(Maximo);
        } else if (EventosDePaso && alEnvolver && v != anterior) {
            // A step inside the range, as from 10 to 11, reports true and 10.
            alEnvolver(s, v >= anterior, anterior);
        }
    } catch (...) {
        // The failed change still counts as handled, so the next one is compared with what the
        // edit now holds. The exception travels on to the guard in Cambio.
        if (reconectar()) UltimoValor = ValorEnRango();
        throw;
    }
    if (!reconectar()) return;
    // The wrap handler may have written the neighbouring spin edits.
    if (OnWrap && (over || under || EventosDePaso)) SyncSpinWrapsOf(s);
    // Recorded before OnChange: the link is connected again, so a write made there re-enters
    // SpinChange and needs the current value to compare with.
    UltimoValor = ValorEnRango();
    if (OnChange) {
        const TNotifyEvent alCambiar = OnChange;  // the handler may re-attach
        alCambiar(s);
    }
}

namespace {

void Attach(TSpinEdit* Spin, int Min, int Max, bool Paso, TWrapEvent OnWrap,
            TNotifyEvent OnChange) {
    if (!Spin) return;
    // An existing link is reused, which keeps one link per spin edit; its range and both handlers
    // are replaced, also by empty ones.
    TSpinWrapLink* l = LinkOf(Spin);
    if (!l) {
        Estado().Links.push_back(std::make_unique<TSpinWrapLink>());
        l = Estado().Links.back().get();
        l->Spin = Spin;
    }
    l->Minimo = Min;
    l->Maximo = Max;
    l->EventosDePaso = Paso;
    l->OnWrap = std::move(OnWrap);
    l->OnChange = std::move(OnChange);
    l->Assign();
}

void Purgar() {
    auto& v = Estado().Links;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& l) { return !l->Spin; }), v.end());
}

}  // namespace

// The overloads fill in what is left out: minimum 0, no step events, empty handlers. Without
// OnWrap, SpinChange turns the value itself, so with Max 59 a 60 becomes 0 and -1 becomes 59.
void AttachSpinWrap(TSpinEdit* Spin, int Max) { Attach(Spin, 0, Max, false, {}, {}); }
void AttachSpinWrap(TSpinEdit* Spin, int Max, TNotifyEvent OnChange) {
    Attach(Spin, 0, Max, false, {}, std::move(OnChange));
}
void AttachSpinWrap(TSpinEdit* Spin, int Max, TWrapEvent OnWrap) {
    Attach(Spin, 0, Max, false, std::move(OnWrap), {});
}
void AttachSpinWrap(TSpinEdit* Spin, int Max, TWrapEvent OnWrap, TNotifyEvent OnChange) {
    Attach(Spin, 0, Max, false, std::move(OnWrap), std::move(OnChange));
}
void AttachSpinWrap(TSpinEdit* Spin, int Min, int Max, TWrapEvent OnWrap, TNotifyEvent OnChange) {
    Attach(Spin, Min, Max, false, std::move(OnWrap), std::move(OnChange));
}
void AttachSpinWrap(TSpinEdit* Spin, int Min, int Max, bool EventosDePaso, TWrapEvent OnWrap) {
    Attach(Spin, Min, Max, EventosDePaso, std::move(OnWrap), {});
}
void AttachSpinWrap(TSpinEdit* Spin, int Min, int Max, bool EventosDePaso, TWrapEvent OnWrap,
                    TNotifyEvent OnChange) {
    Attach(Spin, Min, Max, EventosDePaso, std::move(OnWrap), std::move(OnChange));
}

TSpinWrapLink* LinkOf(const TSpinEdit* Spin) {
    // Links of freed spin edits hold null and would match a null argument.
    if (!Spin) return nullptr;
    for (auto& l : Estado().Links)
        if (l->Spin == Spin) return l.get();
    return nullptr;
}

void ReattachSpinWrap(TSpinEdit* Spin) {
    // Puts back the limits and the tag from the stored range and reads UltimoValor anew.
    if (TSpinWrapLink* l = LinkOf(Spin)) l->Assign();
}

void DetachSpinWrap(TSpinEdit* Spin) {
    if (!Spin) return;
    auto& v = Estado().Links;
    for (auto& l : v)
        if (l->Spin == Spin) l->Desconectar();
    v.erase(std::remove_if(v.begin(), v.end(), [Spin](const auto& l) { return l->Spin == Spin; }),
            v.end());
}

// Calls nest by counting; a surplus End is ignored below, so the counter cannot go negative.
void BeginSpinWrapUpdate() { ++Estado().Supresion; }
void EndSpinWrapUpdate() {
    if (Estado().Supresion > 0) --Estado().Supresion;
}

void SyncAllSpinWraps() { SyncSpinWrapsOf(nullptr); }

void SyncSpinWrapsOf(const QWidget* Control) {
    // Not purged while a link is handling its change: it is still on the stack.
    const QWidget* ventana = Control ? Control->window() : nullptr;
    for (auto& l : Estado().Links)
        if (l->Spin && (!ventana || l->Spin->window() == ventana))
            l->UltimoValor =
                std::clamp(l->Spin->Value(), l->Minimo, std::max(l->Minimo, l->Maximo));
    // Links of freed spin edits are dropped only on a full sync; SpinChange passes its own edit
    // and so never gets here.
    if (!Control) Purgar();
}

// Tells a blank apart from a number, which Value() cannot do because it answers MinValue for both.
bool TryGetSpinValue(const TSpinEdit* Spin, int& Valor) {
    Valor = 0;
    if (!Spin) return false;
    const QByteArray t = Spin->Text().trimmed().toUtf8();
    int32_t v = 0;
    if (!NumText::TryParseInt32(std::string_view(t.constData(), static_cast<size_t>(t.size())), v))
        return false;
    Valor = v;
    return true;
}

void SetSpinValue(TSpinEdit* Spin, int Valor) {
    if (!Spin) return;
    // For limits -1..60 a 75 is written as text, where SetValue would turn it into 60.
    if (Valor >= Spin->MinValue() && Valor <= Spin->MaxValue())
        Spin->SetValue(Valor);
    else
        Spin->SetText(QString::number(Valor));
}

void WrapSpinByTag(TSpinEdit* Spin) {
    int v = 0;
    // Needs no link, just the tag as maximum and 0 as minimum. With tag 59 a 60 becomes 0 and -1
    // becomes 59; a blank stays.
    if (!Spin || Spin->Tag() < 0 || !TryGetSpinValue(Spin, v)) return;
    if (v > Spin->Tag())
        Spin->SetValue(0);
    else if (v < 0)
        Spin->SetValue(Spin->Tag());
}

}  // namespace SpinWrap
