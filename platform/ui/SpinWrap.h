#pragma once
// Spin links: a linked spin edit runs round at the ends of its range and
// tells its owner of the wrap (or of every step), so that the owner can carry
// into the next field (seconds into minutes, minutes into hours...).
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

#include "SpinEdit.h"

class QWidget;

namespace SpinWrap {

using TNotifyEvent = std::function<void(TSpinEdit* Sender)>;
using TWrapEvent = std::function<void(TSpinEdit* Sender, bool Arriba, int Anterior)>;

class TSpinWrapLink : public QObject {
public:
    QPointer<TSpinEdit> Spin;  // null once the spin edit is freed
    int Minimo = 0;
    int Maximo = 0;
    int UltimoValor = 0;  // after the last handled change, within Minimo..Maximo
    TNotifyEvent OnChange;
    TWrapEvent OnWrap;
    bool EventosDePaso = false;  // OnWrap for every step inside the range too

    // Links the spin edit: limits one beyond each end, tag = Maximo.
    void Assign();
    void Desconectar();

private:
    void Cambio();
    void SpinChange();
    int ValorEnRango() const;
    QMetaObject::Connection conexion_;
};

// The unit's state: every link (at most one per spin edit) and the
// suppression counter.
struct TEstadoSpinWrap {
    std::vector<std::unique_ptr<TSpinWrapLink>> Links;
    int Supresion = 0;
    void Reset();
};
TEstadoSpinWrap& Estado();

void AttachSpinWrap(TSpinEdit* Spin, int Max);
void AttachSpinWrap(TSpinEdit* Spin, int Max, TNotifyEvent OnChange);
void AttachSpinWrap(TSpinEdit* Spin, int Max, TWrapEvent OnWrap);
void AttachSpinWrap(TSpinEdit* Spin, int Max, TWrapEvent OnWrap, TNotifyEvent OnChange);
void AttachSpinWrap(TSpinEdit* Spin, int Min, int Max, TWrapEvent OnWrap, TNotifyEvent OnChange);
void AttachSpinWrap(TSpinEdit* Spin, int Min, int Max, bool EventosDePaso, TWrapEvent OnWrap);
void AttachSpinWrap(TSpinEdit* Spin, int Min, int Max, bool EventosDePaso, TWrapEvent OnWrap,
                    TNotifyEvent OnChange);
void ReattachSpinWrap(TSpinEdit* Spin);
void DetachSpinWrap(TSpinEdit* Spin);
// The link of a spin edit, or nullptr.
TSpinWrapLink* LinkOf(const TSpinEdit* Spin);

void BeginSpinWrapUpdate();
void EndSpinWrapUpdate();
// Scope form of the two above.
struct TSuspension {
    TSuspension() { BeginSpinWrapUpdate(); }
    ~TSuspension() { EndSpinWrapUpdate(); }
    TSuspension(const TSuspension&) = delete;
    TSuspension& operator=(const TSuspension&) = delete;
};

void SyncAllSpinWraps();
// Links whose spin edit lies on the window of Control; all links for nullptr.
void SyncSpinWrapsOf(const QWidget* Control);

// The trimmed text as an integer; false (and 0) when absent, blank or not a number.
bool TryGetSpinValue(const TSpinEdit* Spin, int& Valor);
// The value when within the edit's own limits, otherwise the number as text.
void SetSpinValue(TSpinEdit* Spin, int Valor);
// With a tag T >= 0: a value above T becomes 0, a negative one T.
void WrapSpinByTag(TSpinEdit* Spin);

}  // namespace SpinWrap
