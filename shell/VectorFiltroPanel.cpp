/*
 * Builds the vector filter's check boxes, wires them to one refresh callback and turns their state
 * into a TFiltroAgenda. CrearControles makes the widgets and returns pointers to them;
 * ConectarCheckBoxes then sets the starting ticks and connects the handlers, and LeerFiltro reads
 * the boxes whenever asked. Object names link the steps, since the starting ticks are chosen by
 * name. The caller's guarda flag is raised while code changes many boxes, so that its callback can
 * ignore those changes.
 */
#include "VectorFiltroPanel.h"

#include <tuple>

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "ComunData.h"

namespace VectorFiltroPanel {

namespace {

// A box that was not created reads as 0, the same as an unticked one.
Byte Marcada(const QCheckBox* caja) { return caja && caja->isChecked() ? 1 : 0; }

std::string NombreAngulo(int k) {
    return "chkVectorAngulo" + std::to_string(ComunData::AnguloAspecto(k));
}

}  // namespace

// Leaves out Principales and ImagenVector, so ConectarCheckBoxes neither resets nor wires those
// two. Entries may be null, and callers check for that.
std::vector<QCheckBox*> TControlesFiltro::CajasDelFiltro() const {
    std::vector<QCheckBox*> v(Casas.begin(), Casas.end());
    v.insert(v.end(), Planetas.begin(), Planetas.end());
    v.insert(v.end(), Vectores.begin(), Vectores.end());
    v.insert(v.end(), {PlanetaPlaneta, PlanetaCasa, CasaPlaneta, CasaCasa});
    return v;
}

// The rfind at position 0 is a starts-with test, so every angle box starts ticked along with P-P
// and P-C; cusps, planets, C-P and C-C start clear. The spellings must match the names given in
// CrearControles.
bool MarcadoInicial(const std::string& nombre) {
    return nombre == "chkModoPlanetalPlaneta" || nombre == "chkModoPlanetalCasa" ||
           nombre.rfind("chkVectorAngulo", 0) == 0;
}

TFiltroAgenda LeerFiltro(const TControlesFiltro& c) {
    TFiltroAgenda f;
    for (int i = 0; i < 12; ++i) {
        // Index i belongs to the box numbered i + 1: chkPlaneta1 fills Planetas[0].
        f.Planetas[i] = Marcada(c.Planetas[i]);
        f.Casas[i] = Marcada(c.Casas[i]);
    }
    for (int k = 0; k < ComunData::NumAspectos; ++k) f.VectoresAngulo[k] = Marcada(c.Vectores[k]);
    f.ModoPlanetaPlaneta = Marcada(c.PlanetaPlaneta);
    f.ModoPlanetaCasa = Marcada(c.PlanetaCasa);
    f.ModoCasaPlaneta = Marcada(c.CasaPlaneta);
    f.ModoCasaCasa = Marcada(c.CasaCasa);
    return f;
}

void MarcarGrupo(const std::vector<QCheckBox*>& cajas, bool valor,
                 const std::function<void()>& alCambiar, bool& guarda) {
    // The boxes still call their handler on each change; it is for the callback to test guarda and
    // return early. The flag is not saved but set to false at the end, even if it was true on
    // entry, so guarded sections must not be nested.
    guarda = true;
    try {
        for (QCheckBox* caja : cajas)
            if (caja) caja->setChecked(valor);
    } catch (...) {
        guarda = false;
        throw;
    }
    guarda = false;
    // One refresh for the whole group.
    if (alCambiar) alCambiar();
}

void ConectarCheckBoxes(const TControlesFiltro& c, bool& guarda,
                        const std::function<void()>& alCambiar) {
    // The old handlers are gone before setChecked runs, but the boxes wired earlier in the loop
    // are live; the guard covers whatever they might trigger.
    guarda = true;
    for (QCheckBox* caja : c.CajasDelFiltro()) {
        if (!caja) continue;
        // The box has one handler: wiring again replaces it.
        QObject::disconnect(caja, &QCheckBox::toggled, nullptr, nullptr);
        caja->setChecked(MarcadoInicial(caja->objectName().toStdString()));
        // toggled, not clicked: boxes set by code (a group, the agenda) refresh
        // too unless the guard holds them.
        QObject::connect(caja, &QCheckBox::toggled, caja, [alCambiar](bool) {
            if (alCambiar) alCambiar();
        });
    }
    guarda = false;
}

// ---------------------------------------------------------------------------
// Layout on the docked window's client, 278 x 207 at design size.

namespace {

QCheckBox* Caja(QWidget* padre, const QString& nombre, const QString& texto, int x, int y, int ancho) {
    auto* c = new QCheckBox(texto, padre);
    c->setObjectName(nombre);
    c->setGeometry(x, y, ancho, 16);
    return c;
}

// Makes a titled group with its T and N buttons stacked at the left edge, at y 14 and 31. The two
// buttons are handed back through the reference parameters, which the loop fills by address.
QGroupBox* Grupo(QWidget* padre, const char* nombre, const char* titulo, int y, int alto,
                 const char* todos, const char* ninguno, QToolButton*& botonTodos,
                 QToolButton*& botonNinguno) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo), padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setGeometry(2, y, 274, alto);
    int by = 14;
    for (const auto& [n, t, b] :
         {std::tuple{todos, "T", &botonTodos}, std::tuple{ninguno, "N", &botonNinguno}}) {
        *b = new QToolButton(g);
        (*b)->setObjectName(QString::fromLatin1(n));
        (*b)->setText(QString::fromLatin1(t));
        (*b)->setGeometry(4, by, 18, 16);
        by += 17;
    }
    return g;
}

}  // namespace

TControlesFiltro CrearControles(QWidget* panel) {
    TControlesFiltro controles;
    QFont f = panel->font();
    f.setPointSize(7);
    panel->setFont(f);

    auto* cuenta = controles.Cuenta = new QLabel(QStringLiteral("Vectores: 0"), panel);
    cuenta->setObjectName(QStringLiteral("lblVectoresCount"));
    cuenta->setGeometry(4, 1, 270, 14);

    QGroupBox* casas =
        Grupo(panel, "gbCuspides", "Cuspides", 15, 50, "sbsSeleccionarTodasCasas",
              "sbsDeseleccionarTodasCasas", controles.TodasCasas, controles.NingunaCasa);
    // Two rows of six. Box 8 has index 7, so column 1 and row 1: x = 26 + 41 = 67, y = 14 + 17 =
    // 31. The first 26 pixels are left to the T and N buttons.
    for (int i = 1; i <= 12; ++i)
        controles.Casas[i - 1] = Caja(casas, QStringLiteral("chkCasa%1").arg(i), QString::number(i),
                                      26 + ((i - 1) % 6) * 41, 14 + ((i - 1) / 6) * 17, 40);

    // The order fixes which filter entry each label controls, because LeerFiltro goes by index
    // alone.
    static const char* const kPlanetas[] = {"Sol", "Lun", "Mer", "Ven", "Mar", "Jup",
                                            "Sat", "Ura", "Nep", "Plu", "Nod", "Rue"};
    QGroupBox* planetas =
        Grupo(panel, "gbPlanetas", "Planetas", 66, 50, "sbsSeleccionarTodosPlanetas",
              "sbsDeseleccionarTodosPlanetas", controles.TodosPlanetas, controles.NingunPlaneta);
    for (int i = 1; i <= 12; ++i)
        controles.Planetas[i - 1] = Caja(planetas, QStringLiteral("chkPlaneta%1").arg(i),
                                         QString::fromLatin1(kPlanetas[i - 1]),
                                         26 + ((i - 1) % 6) * 41, 14 + ((i - 1) / 6) * 17, 40);

    QGroupBox* vectores =
        Grupo(panel, "gbVectores", "Vectores", 117, 68, "sbsSeleccionarTodosVectores",
              "sbsDeseleccionarTodosVectores", controles.TodosVectores, controles.NingunVector);
    // Five to a row: k = 7 lands in column 2, row 1, at x = 124 and y = 31. The group's height of
    // 68 holds three rows, so a sixteenth aspect, at y = 65, would need a taller group.
    for (int k = 0; k < ComunData::NumAspectos; ++k) {
        // Label and object name both come from this angle, so they agree for each k.
        const int a = ComunData::AnguloAspecto(k);
        controles.Vectores[k] =
            Caja(vectores, QString::fromStdString(NombreAngulo(k)), QStringLiteral("%1°").arg(a),
                 26 + (k % 5) * 49, 14 + (k / 5) * 17, 48);
    }

    // Each entry carries the address of the field its new box goes into. The first two names are
    // the ones MarcadoInicial ticks.
    const std::tuple<const char*, const char*, QCheckBox**> modos[] = {
        {"chkModoPlanetalPlaneta", "P-P", &controles.PlanetaPlaneta},
        {"chkModoPlanetalCasa", "P-C", &controles.PlanetaCasa},
        {"chkModoCasaPlaneta", "C-P", &controles.CasaPlaneta},
        {"chkModoCasaCasa", "C-C", &controles.CasaCasa}};
    int x = 6;
    for (const auto& [n, t, caja] : modos) {
        *caja = Caja(panel, QString::fromLatin1(n), QString::fromLatin1(t), x, 188, 44);
        // The boxes start at 6, 50, 94 and 138; the last ends at 182, just before the image box at
        // 184.
        x += 44;
    }
    // Always on: the table shows the principal vectors.
    QCheckBox* principales =
        Caja(panel, QStringLiteral("chkVectoresPrincipales"), QStringLiteral("Vect. principales"),
             6, 206, 110);
    principales->setChecked(true);
    principales->setVisible(false);
    controles.Principales = principales;
    controles.ImagenVector = Caja(panel, QStringLiteral("chkImagenVector"),
                                  QStringLiteral("Imagen vector"), 184, 188, 92);
    // The panel owns the widgets through Qt parenting, so these pointers are valid only as long as
    // it lives.
    return controles;
}

}  // namespace VectorFiltroPanel
