/*
 * Checks the toasts' placement, stacking, colours, fade and closing, first through the static
 * formulas and then on real toasts inside a test window. The toast counter is shared by the whole
 * program, so each test that opens toasts ends by checking that it is back at 1, the value the
 * next one starts from. Timers and deferred deletion advance only while events are processed,
 * which the tests do explicitly between steps.
 */
#include "Apoio.h"
#include "ui/DialogTimer.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QMouseEvent>
#include <QThread>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

QList<TFrmTimer*> toasts(QWidget* janela)
{
    // The search is recursive and also finds a toast that has closed but is not deleted yet, so
    // events must be processed before a closed one drops out.
    return janela->findChildren<TFrmTimer*>();
}

void clica(QWidget* w)
{
    const QPointF ponto(10, 10);
    QMouseEvent e(QEvent::MouseButtonPress, ponto, w->mapToGlobal(ponto), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // Delivered synchronously and straight to the widget, so the effect can be checked on the next
    // line. A press is enough, as toasts react to it without a release.
    QApplication::sendEvent(w, &e);
}

} // namespace

TEST(ToastTest, PlacementAndHoldFollowTheCounter)
{
    const QSize principal(1000, 700);
    const struct {
        bool maximizada;
        int contador;
        QPoint posicao;
    } casos[] = {
        {false, 1, {1000 - 400 - 12, 35}},
        {true, 1, {1000 - 400 - 17, 35}},
        {false, 2, {1000 - 400 - 12, 35 + 115}},
        {false, 3, {1000 - 400 - 12, 35 + 230}},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TFrmTimer::Posicao(principal, c.maximizada, c.contador), c.posicao) << c.contador;
    EXPECT_EQ(TFrmTimer::TempoEspera(2), 2500);
    EXPECT_EQ(TFrmTimer::TempoEspera(3), 3500);
}

TEST(ToastTest, ToastsStackDownwardsAndAClickGivesThePlaceBack)
{
    JanelaTeste j;
    ASSERT_EQ(TFrmTimer::Contador(), 1);
    TDialogs::TimerInfo(QStringLiteral("Arquivo enviado"));
    ASSERT_EQ(toasts(j.janela.get()).size(), 1);
    TFrmTimer* primeiro = toasts(j.janela.get())[0];
    EXPECT_EQ(primeiro->GetMensagem(), QStringLiteral("Arquivo enviado"));
    EXPECT_EQ(primeiro->pos(), QPoint(1000 - 400 - 12, 35));
    EXPECT_EQ(primeiro->size(), QSize(400, 110));
    // The counter was 1 when the toast was placed and 2 when it was shown, hence a hold of 2 x
    // 1000 + 500 = 2500 ms.
    EXPECT_EQ(primeiro->FormCount(), 2);
    EXPECT_EQ(primeiro->TempoEspera(), 2500);
    EXPECT_EQ(primeiro->Cor(), QColor(Qt::black));
    EXPECT_EQ(primeiro->Alpha(), 0);

    // A warning from another thread: handed to the main thread, orange, one place lower.
    QThread* outra = QThread::create([] { TDialogs::TimerWarning(QStringLiteral("Atenção")); });
    outra->start();
    // The other thread waits for the main thread to make the toast, so events must be processed
    // here; a plain wait() would block both.
    ASSERT_TRUE(EsperaAte([&] { return outra->isFinished(); }));
    delete outra;
    TFrmTimer* segundo = nullptr;
    for (TFrmTimer* t : toasts(j.janela.get()))
        if (t != primeiro)
            segundo = t;
    ASSERT_NE(segundo, nullptr);
    EXPECT_EQ(segundo->pos(), QPoint(1000 - 400 - 12, 35 + 115));
    EXPECT_EQ(segundo->TempoEspera(), 3500);
    EXPECT_EQ(segundo->Cor(), QColor(248, 148, 6));
    EXPECT_EQ(TFrmTimer::Contador(), 3);

    // Fading in goes up to 200, in steps of 10, never 255.
    int maior = 0;
    ASSERT_TRUE(EsperaAte([&] {
        maior = std::max(maior, primeiro->Alpha());
        EXPECT_EQ(primeiro->Alpha() % 10, 0);
        return primeiro->Alpha() >= 200;
    }, 3000));
    // The condition never holds, so this just lets 200 ms pass, well within the 2500 ms hold, to
    // see that the alpha stays put.
    EsperaAte([] { return false; }, 200);
    EXPECT_EQ(primeiro->Alpha(), 200);

    // A click closes the first at once and gives its place back; the next takes the second's place.
    QPointer<TFrmTimer> fechado(primeiro);
    clica(primeiro);
    EXPECT_EQ(TFrmTimer::Contador(), 2);
    EXPECT_FALSE(primeiro->isVisible());
    // Closing only schedules the deletion; after this call the raw pointer must not be used.
    ProcessaEventos();
    EXPECT_TRUE(fechado.isNull());
    TDialogs::TimerInfo(QStringLiteral("Terceiro"));
    TFrmTimer* terceiro = nullptr;
    for (TFrmTimer* t : toasts(j.janela.get()))
        if (t != segundo)
            terceiro = t;
    ASSERT_NE(terceiro, nullptr);
    EXPECT_EQ(terceiro->pos(), segundo->pos());
    EXPECT_EQ(TFrmTimer::Contador(), 3);

    // Toasts that go with their window give their places back.
    j.janela.reset();
    // The second and third toasts are destroyed with their parent without having been clicked, so
    // their destructors take the counter from 3 to 1.
    EXPECT_EQ(TFrmTimer::Contador(), 1);
}

TEST(ToastTest, AToastClosesByItselfAfterItsHold)
{
    JanelaTeste j;
    TDialogs::TimerInfo(QStringLiteral("Pronto"));
    QPointer<TFrmTimer> t(toasts(j.janela.get()).value(0));
    ASSERT_FALSE(t.isNull());
    // About one second in, 2.5 s held and one second out.
    EXPECT_TRUE(EsperaAte([&] { return t.isNull(); }, 8000));
    EXPECT_EQ(TFrmTimer::Contador(), 1);
}
