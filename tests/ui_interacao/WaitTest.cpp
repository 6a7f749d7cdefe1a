/*
 * Runs work through TWait and checks which thread each step runs on, when Start returns, and what
 * happens to the wait window. Three ways of waiting are covered: no screen, a modal screen, and a
 * window inside a blocked panel. Only with the modal screen can results be checked right after
 * Start; in the other two the test holds the work with a latch, releases it and then processes
 * events until the final step has run. The tests never delete the TWait they create, and watch its
 * window through a QPointer to see it go.
 */
#include "Apoio.h"
#include "data/AppException.h"
#include "ui/Wait.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

namespace {

// Holds a pool thread until released.
struct Trava {
    // Atomic because the main thread sets it while the work's thread polls it.
    std::atomic<bool> livre{false};
    void espera() const
    {
        while (!livre)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

bool naPrincipal()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread();
}

} // namespace

TEST(WaitTest, WithoutTheScreenStartReturnsAtOnceAndTheFinalStepRunsOnTheMainThread)
{
    JanelaTeste j;
    Trava trava;
    // Starts as true, the opposite of what is expected, so the check also fails if the work never
    // ran.
    std::atomic<bool> trabalhoNaPrincipal{true};
    bool finalNaPrincipal = false;
    int ordem = 0, trabalho = 0, final = 0;
    auto* w = new TWait(QStringLiteral("Aguarde..."));
    // Taken before Start, since the window is destroyed once the wait is over; the QPointer then
    // turns null instead of dangling.
    QPointer<TFrmWait> janela(w->WaitForm());
    w->SetShowScreen(false).SetFinallyProcess([&] {
        finalNaPrincipal = naPrincipal();
        final = ++ordem;
    });
    w->Start([&] {
        // Comes first, so nothing is counted until the test lets go; that makes the check of final
        // == 0 after Start independent of timing.
        trava.espera();
        trabalhoNaPrincipal = naPrincipal();
        // The work and the final step share one counter: the work takes 1 and the final step 2,
        // which proves their order.
        trabalho = ++ordem;
    });
    EXPECT_EQ(final, 0); // Start came back while the work is still held
    EXPECT_FALSE(janela->isVisible()); // never shown
    trava.livre = true;
    ASSERT_TRUE(EsperaAte([&] { return final != 0; }));
    EXPECT_FALSE(trabalhoNaPrincipal);
    EXPECT_TRUE(finalNaPrincipal);
    EXPECT_EQ(trabalho, 1);
    EXPECT_EQ(final, 2);
    EXPECT_TRUE(EsperaAte([&] { return janela.isNull(); }));
}

TEST(WaitTest, TheModalScreenShowsWhileTheWorkRunsAndStartReturnsAfterTheFinalStep)
{
    JanelaTeste j;
    bool visivel = false, subtituloAntes = true, subtituloDepois = false;
    int alturaAntes = 0, alturaDepois = 0, passos = 0;
    QString titulo;
    bool finalizou = false;
    auto* w = new TWait(QStringLiteral("Baixando o arquivo!"));
    w->SetFinallyProcess([&] { finalizou = true; });
    // Only the work set by SetMainProcess runs.
    w->SetMainProcess([&, w] {
        // The work runs off the main thread, so widgets are read inside Synchronize, which has
        // finished when it returns; the locals captured by reference are filled by then.
        TWait::Synchronize([&] {
            TFrmWait* f = w->WaitForm();
            visivel = f->isVisible() && QApplication::activeModalWidget() == f;
            subtituloAntes = f->lblSubTitle->isVisible();
            alturaAntes = f->lblTitle->height();
            titulo = f->lblTitle->text();
        });
        w->SetSubTitle(QStringLiteral("ata.pdf"));
        w->ProgressBar()->Step(10);
        // A second visit to the main thread sees the effect of the two calls above: the subtitle
        // appears, the title shrinks from 48 to 20 pixels to make room, and the bar goes from 0 to
        // 10.
        TWait::Synchronize([&] {
            TFrmWait* f = w->WaitForm();
            subtituloDepois = f->lblSubTitle->isVisible();
            alturaDepois = f->lblTitle->height();
            passos = f->pbWait->value();
        });
    });
    bool outro = false;
    // Blocks until the final step is done, so everything below is checked without waiting. The
    // function given here is ignored because SetMainProcess has already set the work.
    w->Start([&] { outro = true; });
    EXPECT_TRUE(finalizou);
    EXPECT_FALSE(outro);
    EXPECT_TRUE(visivel);
    EXPECT_EQ(titulo, QStringLiteral("Baixando o arquivo!"));
    EXPECT_FALSE(subtituloAntes);
    EXPECT_EQ(alturaAntes, 48);
    EXPECT_TRUE(subtituloDepois);
    EXPECT_EQ(alturaDepois, 20);
    EXPECT_EQ(passos, 10);
    ProcessaEventos();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST(WaitTest, AnExceptionOfTheWorkIsShownAndTheFinalStepStillRuns)
{
    JanelaTeste j;
    QStringList mostradas;
    // Captures the message text instead of opening a dialog, which would wait for a user.
    SetMessageSink([&](const QString&, const QString& texto, MsgKind) { mostradas.append(texto); });
    bool finalizou = false;
    auto* w = new TWait(QStringLiteral("Aguarde..."));
    w->SetFinallyProcess([&] { finalizou = true; }).Start([] { throw std::runtime_error("A pasta sumiu"); });
    // The sink refers to a local list, so it is removed before that list goes out of scope.
    SetMessageSink({});
    EXPECT_TRUE(finalizou);
    ASSERT_EQ(mostradas.size(), 1);
    EXPECT_TRUE(mostradas[0].contains(QStringLiteral("A pasta sumiu"))) << mostradas[0].toStdString();
}

TEST(WaitTest, WidthAlphaAndProgressOfTheWindow)
{
    JanelaTeste j;
    auto* w = new TWait(QStringLiteral("Aguarde..."));
    TFrmWait* f = w->WaitForm();
    f->move(300, 200);
    w->SetWidth(600);
    // The window grows around its centre: from 400 to 600 wide, x moves left by half the
    // difference, 300 - 100 = 200.
    EXPECT_EQ(f->x(), 200);
    EXPECT_EQ(f->width(), 600);
    // Valid values run from 0 to 255; one past either end throws.
    EXPECT_THROW(w->SetAlphaBlendValue(256), std::out_of_range);
    EXPECT_THROW(w->SetAlphaBlendValue(-1), std::out_of_range);
    w->SetAlphaBlendValue(90);
    EXPECT_EQ(f->Alpha(), 90);

    IProgressBar p = w->ProgressBar();
    // The window itself is not shown, so isVisible would be false in any case; isVisibleTo asks
    // about the bar's own state.
    EXPECT_FALSE(f->pbWait->isVisibleTo(f));
    EXPECT_EQ(p->GetMax(), 100);
    p->Step(10);
    EXPECT_TRUE(f->pbWait->isVisibleTo(f));
    EXPECT_EQ(p->GetPosition(), 10);
    // The position stops at the maximum: 0 + 10 with a maximum of 5 gives 5.
    p->SetPosition(0).SetMax(5).Step(10);
    EXPECT_EQ(p->GetPosition(), 5);
    p->Hide();
    EXPECT_FALSE(f->pbWait->isVisibleTo(f));
    QPointer<TFrmWait> janela(f);
    // Empty work, run only so that the wait ends and its window is released.
    w->SetShowScreen(false).Start([] {});
    ASSERT_TRUE(EsperaAte([&] { return janela.isNull(); }));
}

TEST(WaitTest, InsideABlockControlTheWindowStaysCentredAndGivesThePanelBack)
{
    JanelaTeste j;
    auto* painel = new QFrame(j.janela.get());
    painel->setGeometry(0, 0, 600, 400);
    auto* edit = new QLineEdit(painel);
    painel->show();
    Trava trava;
    bool finalizou = false;
    auto* w = new TWait(QStringLiteral("Aguarde..."));
    QPointer<TFrmWait> f(w->WaitForm());
    // With a block control Start returns while the work is still held, so the blocked state can be
    // examined below.
    w->SetBlockControl(painel).SetFinallyProcess([&] { finalizou = true; }).Start([&] { trava.espera(); });
    ASSERT_FALSE(f.isNull());
    EXPECT_EQ(f->parentWidget(), painel);
    EXPECT_TRUE(f->isVisible());
    // Centred in the panel: (100, 145) at 600 x 400, then (200, 195) after the resize to 800 x
    // 500.
    EXPECT_EQ(f->pos(), QPoint((600 - 400) / 2, (400 - 110) / 2));
    EXPECT_FALSE(edit->isEnabled());
    painel->resize(800, 500);
    EXPECT_EQ(f->pos(), QPoint((800 - 400) / 2, (500 - 110) / 2));
    trava.livre = true;
    // The final step writes to a local of this test, so the test must not return before it has
    // run.
    ASSERT_TRUE(EsperaAte([&] { return finalizou; }));
    ProcessaEventos();
    EXPECT_TRUE(f.isNull());
    EXPECT_TRUE(edit->isEnabled());
}
