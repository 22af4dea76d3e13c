#include "VectorFiltroPanel.h"

#include <QCheckBox>
#include <QFont>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

#include "ComunData.h"

namespace VectorFiltroPanel {

namespace {

bool EmpiezaCon(const QString& nombre, const std::string& prefijo) {
    return nombre.startsWith(QString::fromStdString(prefijo), Qt::CaseSensitive);
}

Byte Marcada(const QWidget* form, const std::string& nombre) {
    // Any other kind of component of that name reads as not ticked.
    const auto* caja = qobject_cast<const QCheckBox*>(
        form->findChild<const QObject*>(QString::fromStdString(nombre)));
    return caja && caja->isChecked() ? 1 : 0;
}

std::string NombreAngulo(int k) {
    return "chkVectorAngulo" + std::to_string(ComunData::AnguloAspecto(k));
}

const char* const kPrefijosConectados[] = {"chkCasa", "chkPlaneta", "chkVectorAngulo", "chkModo"};

}  // namespace

bool MarcadoInicial(const std::string& nombre) {
    return nombre == "chkModoPlanetalPlaneta" || nombre == "chkModoPlanetalCasa" ||
           nombre.rfind("chkVectorAngulo", 0) == 0;
}

TFiltroAgenda LeerFiltro(const QWidget* form) {
    TFiltroAgenda f;
    for (int i = 1; i <= 12; ++i) {
        f.Planetas[i - 1] = Marcada(form, "chkPlaneta" + std::to_string(i));
        f.Casas[i - 1] = Marcada(form, "chkCasa" + std::to_string(i));
    }
    for (int k = 0; k < ComunData::NumAspectos; ++k) f.VectoresAngulo[k] = Marcada(form, NombreAngulo(k));
    f.ModoPlanetaPlaneta = Marcada(form, "chkModoPlanetalPlaneta");
    f.ModoPlanetaCasa = Marcada(form, "chkModoPlanetalCasa");
    f.ModoCasaPlaneta = Marcada(form, "chkModoCasaPlaneta");
    f.ModoCasaCasa = Marcada(form, "chkModoCasaCasa");
    return f;
}

void MarcarPorPrefijo(QWidget* form, const std::string& prefijo, bool valor,
                      const std::function<void()>& alCambiar, bool& guarda) {
    guarda = true;
    try {
        for (QCheckBox* caja : form->findChildren<QCheckBox*>())
            if (EmpiezaCon(caja->objectName(), prefijo)) caja->setChecked(valor);
    } catch (...) {
        guarda = false;
        throw;
    }
    guarda = false;
    // One refresh for the whole group.
    if (alCambiar) alCambiar();
}

void ConectarCheckBoxes(QWidget* form, bool& guarda, const std::function<void()>& alCambiar) {
    guarda = true;
    for (QCheckBox* caja : form->findChildren<QCheckBox*>()) {
        const QString nombre = caja->objectName();
        bool conectada = false;
        for (const char* p : kPrefijosConectados) conectada = conectada || EmpiezaCon(nombre, p);
        if (!conectada) continue;
        // The box has one handler: wiring again replaces it.
        QObject::disconnect(caja, &QCheckBox::toggled, nullptr, nullptr);
        caja->setChecked(MarcadoInicial(nombre.toStdString()));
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

QGroupBox* Grupo(QWidget* padre, const char* nombre, const char* titulo, int y, int alto,
                 const char* todos, const char* ninguno) {
    auto* g = new QGroupBox(QString::fromUtf8(titulo), padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setGeometry(2, y, 274, alto);
    int by = 14;
    for (const auto& [n, t] : {std::pair{todos, "T"}, std::pair{ninguno, "N"}}) {
        auto* b = new QToolButton(g);
        b->setObjectName(QString::fromLatin1(n));
        b->setText(QString::fromLatin1(t));
        b->setGeometry(4, by, 18, 16);
        by += 17;
    }
    return g;
}

}  // namespace

void CrearControles(QWidget* panel) {
    QFont f = panel->font();
    f.setPointSize(7);
    panel->setFont(f);

    auto* cuenta = new QLabel(QStringLiteral("Vectores: 0"), panel);
    cuenta->setObjectName(QStringLiteral("lblVectoresCount"));
    cuenta->setGeometry(4, 1, 270, 14);

    QGroupBox* casas = Grupo(panel, "gbCuspides", "Cuspides", 15, 50, "sbsSeleccionarTodasCasas",
                             "sbsDeseleccionarTodasCasas");
    for (int i = 1; i <= 12; ++i)
        Caja(casas, QStringLiteral("chkCasa%1").arg(i), QString::number(i), 26 + ((i - 1) % 6) * 41,
             14 + ((i - 1) / 6) * 17, 40);

    static const char* const kPlanetas[] = {"Sol", "Lun", "Mer", "Ven", "Mar", "Jup",
                                            "Sat", "Ura", "Nep", "Plu", "Nod", "Rue"};
    QGroupBox* planetas = Grupo(panel, "gbPlanetas", "Planetas", 66, 50,
                                "sbsSeleccionarTodosPlanetas", "sbsDeseleccionarTodosPlanetas");
    for (int i = 1; i <= 12; ++i)
        Caja(planetas, QStringLiteral("chkPlaneta%1").arg(i), QString::fromLatin1(kPlanetas[i - 1]),
             26 + ((i - 1) % 6) * 41, 14 + ((i - 1) / 6) * 17, 40);

    QGroupBox* vectores = Grupo(panel, "gbVectores", "Vectores", 117, 68,
                                "sbsSeleccionarTodosVectores", "sbsDeseleccionarTodosVectores");
    for (int k = 0; k < ComunData::NumAspectos; ++k) {
        const int a = ComunData::AnguloAspecto(k);
        Caja(vectores, QString::fromStdString(NombreAngulo(k)), QStringLiteral("%1°").arg(a),
             26 + (k % 5) * 49, 14 + (k / 5) * 17, 48);
    }

    const std::pair<const char*, const char*> modos[] = {{"chkModoPlanetalPlaneta", "P-P"},
                                                         {"chkModoPlanetalCasa", "P-C"},
                                                         {"chkModoCasaPlaneta", "C-P"},
                                                         {"chkModoCasaCasa", "C-C"}};
    int x = 6;
    for (const auto& [n, t] : modos) {
        Caja(panel, QString::fromLatin1(n), QString::fromLatin1(t), x, 188, 44);
        x += 44;
    }
    // Always on: the table shows the principal vectors.
    QCheckBox* principales =
        Caja(panel, QStringLiteral("chkVectoresPrincipales"), QStringLiteral("Vect. principales"),
             6, 206, 110);
    principales->setChecked(true);
    principales->setVisible(false);
    Caja(panel, QStringLiteral("chkImagenVector"), QStringLiteral("Imagen vector"), 184, 188, 92);
}

}  // namespace VectorFiltroPanel
