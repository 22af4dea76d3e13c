#include <filesystem>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "ExceptionGuard.h"
#include "MsgDlg.h"
#include "TextUtil.h"

namespace {

struct Recorder {
    std::vector<MsgDlg::TRequest> seen;
    bool answer = false;
    Recorder() {
        MsgDlg::SetHandlerForTests([this](const MsgDlg::TRequest& r) {
            seen.push_back(r);
            return answer;
        });
    }
    ~Recorder() { MsgDlg::SetHandlerForTests(nullptr); }
};

}  // namespace

TEST(MsgDlg, DisplayTextTurnsCrLfAndLoneCrIntoLineBreaks) {
    EXPECT_EQ(MsgDlg::DisplayText("uno\r\ndos\rtres\ncuatro"), "uno\ndos\ntres\ncuatro");
    EXPECT_EQ(MsgDlg::DisplayText("fin\r\n"), "fin\n");
}

TEST(ExceptionGuard, ShowsTheExceptionTextInAWarningTitledQuorvalind) {
    Recorder rec;
    const bool ok = ExceptionGuard::Run(
        nullptr, [] { throw std::runtime_error("Archivo dañado.\r\nLínea 3"); });
    EXPECT_FALSE(ok);
    ASSERT_EQ(rec.seen.size(), 1u);
    EXPECT_EQ(rec.seen[0].Kind, MsgDlg::TKind::Warning);
    EXPECT_EQ(rec.seen[0].Title, "Quorvalind");
    EXPECT_EQ(rec.seen[0].Text, "Archivo dañado.\r\nLínea 3");  // CR LF kept until display

    EXPECT_FALSE(ExceptionGuard::Run(nullptr, [] { throw 42; }));
    ASSERT_EQ(rec.seen.size(), 2u);
    EXPECT_EQ(rec.seen[1].Text, ExceptionGuard::kUnknownError);

    EXPECT_TRUE(ExceptionGuard::Run(nullptr, [] {}));
    EXPECT_EQ(rec.seen.size(), 2u);
}

// The real box: Spanish buttons, "No" by default; answered by a timer.
TEST(MsgDlg, ConfirmationBoxOffersSiAndNo) {
    QStringList buttons;
    QString defaultText;
    Qt::TextFormat formato = Qt::AutoText;
    QObject contexto;  // a late timer dies with this frame
    QTimer::singleShot(0, &contexto, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            formato = box->textFormat();
            for (QAbstractButton* b : box->buttons()) buttons << b->text();
            if (box->defaultButton()) defaultText = box->defaultButton()->text();
            for (QAbstractButton* b : box->buttons())
                if (b->text() == QStringLiteral("Sí")) b->click();
        }
    });
    // Text that looks like markup is shown as it is.
    const bool yes = MsgDlg::Confirm(nullptr, "<b>¿Borrar</b> la carta?");
    EXPECT_EQ(formato, Qt::PlainText);
    EXPECT_TRUE(yes);
    EXPECT_TRUE(buttons.contains(QStringLiteral("Sí")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("No")));
    EXPECT_EQ(defaultText, QStringLiteral("No"));
}

// A path with a right-to-left override, quoted, leaves the message in its
// order: the box shows the override as a visible mark and the rest as written.
TEST(MsgDlg, QuotedOutsideTextKeepsTheMessageInOrder) {
    const std::string texto =
        "El archivo de efemerides JPL " +
        TextUtil::CitarExterno("/home/ana/\u202EQuorvalind/jpl/lnxp1960p2059.421") +
        " esta dañado: el registro 567.";
    QString mostrado;
    QObject contexto;  // a late timer dies with this frame
    QTimer::singleShot(0, &contexto, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(w);
            if (!box || !box->isVisible()) continue;
            mostrado = box->text();
            std::filesystem::create_directories(QV_ARTIFACTS_DIR);
            box->grab().save(QString(QV_ARTIFACTS_DIR) + "/MsgDlg_texto_citado.png");
            box->buttons().front()->click();
        }
    });
    MsgDlg::Warning(nullptr, texto);
    EXPECT_EQ(mostrado.toStdString(), texto);
    EXPECT_FALSE(mostrado.contains(QChar(0x202E)));
}
