// Spin links: wraps, carries through the owner's handler, suppression and
// freed spin edits.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "MsgDlg.h"
#include "SpinEdit.h"
#include "SpinWrap.h"

namespace {

// The arguments of one call to a carry handler: the direction of the move and the value the spin
// had before it.
struct TLlamada {
    bool Arriba;
    int Anterior;
};

// The links live in one state shared by the whole process, so it is emptied before and after each
// test. Spins declared in a test body are destroyed before ventana_, their parent, which therefore
// never deletes them itself.
class SpinWrapTest : public testing::Test {
protected:
    void SetUp() override { SpinWrap::Estado().Reset(); }
    void TearDown() override { SpinWrap::Estado().Reset(); }
    QWidget ventana_;
};

TEST_F(SpinWrapTest, TextIsTheTruthBlankAndBeyondTheLimits) {
    TSpinEdit s(&ventana_);
    s.SetMinValue(0);
    s.SetMaxValue(59);
    int cambios = 0;
    QObject::connect(&s, &TSpinEdit::Changed, [&] { ++cambios; });
    s.SetText("");
    s.SetText("75");
    s.SetText("75");  // no change, no signal
    EXPECT_EQ(cambios, 2);
    EXPECT_EQ(s.Text(), "75");
    int v = -1;
    EXPECT_TRUE(SpinWrap::TryGetSpinValue(&s, v));
    EXPECT_EQ(v, 75);
    s.SetValue(75);  // SetValue keeps the limits
    EXPECT_EQ(s.Text(), "59");

    // Unreadable in different ways: blank, letters, trailing letters and a number too large for an
    // int. v still holds 75 on the first pass, so reading 0 proves that a failed call overwrites
    // it.
    for (const char* t : {"", "  ", "abc", "5x", "99999999999"}) {
        s.SetText(t);
        EXPECT_FALSE(SpinWrap::TryGetSpinValue(&s, v)) << t;
        EXPECT_EQ(v, 0) << t;
    }
    s.SetText(" 12 ");
    EXPECT_TRUE(SpinWrap::TryGetSpinValue(&s, v));
    EXPECT_EQ(v, 12);
    EXPECT_FALSE(SpinWrap::TryGetSpinValue(nullptr, v));
}

TEST_F(SpinWrapTest, MinuteLinkCallsTheCarryHandlerOrRunsRound) {
    TSpinEdit conMano(&ventana_), sinMano(&ventana_);
    std::vector<TLlamada> llamadas;
    int cambios = 0;
    // Attaching for 0 to 59 sets the limits one step beyond each end, -1 and 60, so an arrow can
    // reach the value that reveals a wrap. The tag keeps the top value.
    SpinWrap::AttachSpinWrap(
        &conMano, 59,
        [&](TSpinEdit* s, bool arriba, int anterior) {
            llamadas.push_back({arriba, anterior});
            s->SetValue(arriba ? 0 : 59);
        },
        [&](TSpinEdit*) { ++cambios; });
    SpinWrap::AttachSpinWrap(&sinMano, 59);
    EXPECT_EQ(conMano.MinValue(), -1);
    EXPECT_EQ(conMano.MaxValue(), 60);
    EXPECT_EQ(conMano.Tag(), 59);

    conMano.SetValue(59);
    // Reaching 59 can itself be taken as a wrap, as the typed case below shows, so the records
    // start afresh here.
    llamadas.clear();
    cambios = 0;
    conMano.stepBy(1);
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_TRUE(llamadas[0].Arriba);
    EXPECT_EQ(llamadas[0].Anterior, 59);
    EXPECT_EQ(conMano.Text(), "0");
    EXPECT_EQ(cambios, 1);  // the handler's own write is not a second change

    // Typing 59 over 0 is a downward wrap.
    llamadas.clear();
    // Both values lie within the range, so the wrap is recognised by the jump from one end to the
    // other, not by passing a limit.
    conMano.SetText("59");
    ASSERT_EQ(llamadas.size(), 1u);
    EXPECT_FALSE(llamadas[0].Arriba);
    EXPECT_EQ(llamadas[0].Anterior, 0);

    // Without a handler the spin runs round both ways.
    sinMano.SetValue(59);
    // 59 + 1 gives 60, which becomes 0; then 0 - 1 gives -1, which becomes 59. The step from 30
    // stays inside the range and is left alone.
    sinMano.stepBy(1);
    EXPECT_EQ(sinMano.Text(), "0");
    sinMano.stepBy(-1);
    EXPECT_EQ(sinMano.Text(), "59");
    sinMano.SetText("30");
    sinMano.stepBy(1);
    EXPECT_EQ(sinMano.Text(), "31");
}

TEST_F(SpinWrapTest, StepEventsSuppressionAndUnreadableText) {
    TSpinEdit s(&ventana_);
    std::vector<TLlamada> llamadas;
    // With true, the handler hears of ordinary steps too, not just wraps: 0 to 3 is reported as up
    // from 0, then 3 to 2 as down from 3.
    SpinWrap::AttachSpinWrap(&s, -12, 14, true, [&](TSpinEdit*, bool a, int ant) {
        llamadas.push_back({a, ant});
    });
    s.SetValue(3);
    s.SetValue(2);
    ASSERT_EQ(llamadas.size(), 2u);
    EXPECT_TRUE(llamadas[0].Arriba);
    EXPECT_EQ(llamadas[0].Anterior, 0);
    EXPECT_FALSE(llamadas[1].Arriba);
    EXPECT_EQ(llamadas[1].Anterior, 3);

    llamadas.clear();
    s.SetText("-");  // half-typed: ignored
    s.SetText("");
    EXPECT_TRUE(llamadas.empty());
    {
        SpinWrap::TSuspension sus;
        s.SetText("20");  // beyond, but links are suppressed
    }
    // Ending the suspension does not make up for the missed change: the text stays at 20 and no
    // handler runs.
    EXPECT_TRUE(llamadas.empty());
    EXPECT_EQ(s.Text(), "20");
    SpinWrap::EndSpinWrapUpdate();  // never below 0
    EXPECT_EQ(SpinWrap::Estado().Supresion, 0);
    // Syncing takes the remembered value from the text but keeps it within the range, so 20 is
    // stored as 14.
    SpinWrap::SyncSpinWrapsOf(&ventana_);
    EXPECT_EQ(SpinWrap::LinkOf(&s)->UltimoValor, 14);
}

TEST_F(SpinWrapTest, ReattachKeepsOneLinkAndFreedSpinsAreForgotten) {
    auto s = std::make_unique<TSpinEdit>(&ventana_);
    int a = 0, b = 0;
    SpinWrap::AttachSpinWrap(s.get(), 9, [&](TSpinEdit*) { ++a; });
    // The second attach replaces the first, so only b's handler hears the change to 4.
    SpinWrap::AttachSpinWrap(s.get(), 9, [&](TSpinEdit*) { ++b; });
    EXPECT_EQ(SpinWrap::Estado().Links.size(), 1u);
    s->SetValue(4);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);

    SpinWrap::DetachSpinWrap(s.get());
    EXPECT_EQ(SpinWrap::LinkOf(s.get()), nullptr);
    s->SetValue(5);
    EXPECT_EQ(b, 1);

    SpinWrap::AttachSpinWrap(s.get(), 9);
    // The spin is destroyed with its link still attached. The sync that follows must not touch it,
    // and no link may remain.
    s.reset();
    SpinWrap::SyncAllSpinWraps();
    EXPECT_TRUE(SpinWrap::Estado().Links.empty());
    SpinWrap::AttachSpinWrap(nullptr, 9);  // nothing happens
    EXPECT_TRUE(SpinWrap::Estado().Links.empty());
}

TEST_F(SpinWrapTest, HandlerThatDropsOrReattachesItsLink) {
    TSpinEdit s(&ventana_);
    int cambios = 0;
    // The carry handler removes the very link that is calling it. The change handler belonged to
    // that link, so it must not run afterwards.
    SpinWrap::AttachSpinWrap(
        &s, 59, [&](TSpinEdit* e, bool, int) { SpinWrap::DetachSpinWrap(e); },
        [&](TSpinEdit*) { ++cambios; });
    s.SetValue(60);
    EXPECT_TRUE(SpinWrap::Estado().Links.empty());
    EXPECT_EQ(cambios, 0);

    // Re-attached from inside its own handler: still one connection.
    SpinWrap::AttachSpinWrap(&s, 59, [&](TSpinEdit* e, bool, int) {
        SpinWrap::AttachSpinWrap(e, 59, [&](TSpinEdit*) { ++cambios; });
    });
    s.SetValue(0);
    s.SetValue(60);
    s.SetValue(30);
    // Three writes give three notices; a connection left over from the earlier link would push the
    // count higher.
    EXPECT_EQ(cambios, 3);
    EXPECT_EQ(s.Text(), "30");
}

TEST_F(SpinWrapTest, AHandlerThatThrowsIsShownNotPropagated) {
    std::vector<std::string> avisos;
    // Stands in for the message box and collects the texts. It refers to the local avisos, so it
    // is removed again at the end of the test.
    MsgDlg::SetHandlerForTests([&](const MsgDlg::TRequest& r) {
        avisos.push_back(r.Text);
        return true;
    });
    TSpinEdit s(&ventana_);
    SpinWrap::AttachSpinWrap(&s, 59,
                             [](TSpinEdit*) { throw std::runtime_error("Valor imposible."); });
    s.SetValue(5);
    TSpinEdit t(&ventana_);
    int vueltas = 0;
    SpinWrap::AttachSpinWrap(&t, 59, [&](TSpinEdit*, bool, int) {
        // Only the first wrap throws; later ones are just counted, which shows whether the link
        // survived the failure.
        if (++vueltas == 1) throw std::runtime_error("Acarreo imposible.");
    });
    t.SetValue(60);
    ASSERT_EQ(avisos.size(), 2u);
    EXPECT_EQ(avisos[0], "Valor imposible.");
    EXPECT_EQ(avisos[1], "Acarreo imposible.");
    // The links still work afterwards.
    s.SetValue(60);
    // The spin has no carry handler, so 60 still runs round to 0. Its change handler throws again,
    // which adds the third notice.
    EXPECT_EQ(s.Text(), "0");
    EXPECT_EQ(avisos.size(), 3u);
    t.SetValue(0);  // from 59 (kept within the range after the failure): a wrap
    t.SetValue(-1);
    // One wrap for each write: 60 passes the top, 0 follows the kept 59, and -1 passes the bottom.
    EXPECT_EQ(vueltas, 3);
    MsgDlg::SetHandlerForTests({});
}

TEST_F(SpinWrapTest, SetSpinValueAndWrapByTag) {
    TSpinEdit s(&ventana_);
    s.SetMinValue(1);
    s.SetMaxValue(31);
    // SetValue would have cut 40 down to 31.
    SpinWrap::SetSpinValue(&s, 40);  // beyond its limits: written as text
    EXPECT_EQ(s.Text(), "40");
    SpinWrap::SetSpinValue(&s, 7);
    EXPECT_EQ(s.Text(), "7");

    s.SetMinValue(-1);
    s.SetMaxValue(24);
    // The tag holds the top of the range, 23, and the limits leave one step beyond each end for
    // the wrap to show.
    s.SetTag(23);
    const struct {
        const char* antes;
        const char* despues;
    } casos[] = {{"24", "0"}, {"-1", "23"}, {"12", "12"}, {"", ""}};
    for (const auto& c : casos) {
        s.SetText(c.antes);
        SpinWrap::WrapSpinByTag(&s);
        EXPECT_EQ(s.Text(), c.despues) << c.antes;
    }
    // A negative tag means no wrapping, so the same 24 now stays.
    s.SetTag(-1);
    s.SetText("24");
    SpinWrap::WrapSpinByTag(&s);
    EXPECT_EQ(s.Text(), "24");
}

}  // namespace
