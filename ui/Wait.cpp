/*
 * Shows a wait window while work runs on a pool thread, then closes it and cleans up. TWait
 * collects settings, Start launches the work and shows the window, and Final runs on the main
 * thread when the work ends. The window either runs as a modal dialog or is placed inside a
 * control to block. Setters that touch widgets go through NaThreadPrincipal, so the work can
 * report title and progress from its own thread. Final deletes the TWait, so it must be created
 * with new and left alone afterwards.
 */
#include "ui/Wait.h"

#include "platform/ui/Aplicacao.h"
#include "ui/BlockUI.h"
#include "ui/Sincroniza.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>

#include <stdexcept>

namespace {

// The spinning activity indicator: an arc that turns while the window is up.
class Atividade final : public QWidget {
public:
    explicit Atividade(QWidget* pai) : QWidget(pai), m_timer(new QTimer(this))
    {
        setObjectName(QStringLiteral("ActivityIndicator"));
        setFixedSize(48, 48);
        setAttribute(Qt::WA_TranslucentBackground);
        connect(m_timer, &QTimer::timeout, this, [this] {
            // Thirty degrees every 80 ms make a full turn in 12 ticks, just under a second.
            m_angulo = (m_angulo + 30) % 360;
            update();
        });
        m_timer->start(80);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, counter-clockwise; the minus sign makes
        // the arc turn clockwise, and the 270 degree span leaves a quarter open.
        p.drawArc(rect().adjusted(6, 6, -6, -6), -m_angulo * 16, 270 * 16);
    }

private:
    QTimer* m_timer;
    int m_angulo = 0;
};

[[noreturn]] void erroIntervalo()
{
    throw std::out_of_range("Range check error");
}

} // namespace

// ---- Progress -----------------------------------------------------------------------------------

TProgressBarDefault::TProgressBarDefault(QProgressBar* ProgressBar) : FProgressBar(ProgressBar)
{
    NaThreadPrincipal([this] {
        if (FProgressBar)
            FProgressBar->setValue(0);
    });
}

int TProgressBarDefault::GetMax()
{
    int v = 0;
    NaThreadPrincipal([&] { v = FProgressBar ? FProgressBar->maximum() : 0; });
    return v;
}

int TProgressBarDefault::GetPosition()
{
    int v = 0;
    NaThreadPrincipal([&] { v = FProgressBar ? FProgressBar->value() : 0; });
    return v;
}

IProgressBarContract& TProgressBarDefault::SetMax(int Value)
{
    NaThreadPrincipal([&] {
        if (!FProgressBar)
            return;
        FProgressBar->setMaximum(Value);
        FProgressBar->repaint();
    });
    return *this;
}

// Adds to the current position and reveals a hidden bar on the way, as pbWait is until its first
// step. With a maximum of 100, a step of 10 from 95 ends at 100; QProgressBar ignores values
// outside its range, so without the bound the bar would stay at 95.
IProgressBarContract& TProgressBarDefault::Step(int Value)
{
    NaThreadPrincipal([&] {
        if (!FProgressBar)
            return;
        if (!FProgressBar->isVisibleTo(FProgressBar->parentWidget()))
            FProgressBar->show();
        FProgressBar->setValue(qBound(FProgressBar->minimum(), FProgressBar->value() + Value, FProgressBar->maximum()));
        // Paints at once instead of waiting for the event loop, so progress shows even when the
        // main thread itself is busy.
        FProgressBar->repaint();
    });
    return *this;
}

IProgressBarContract& TProgressBarDefault::SetPosition(int Value)
{
    NaThreadPrincipal([&] {
        if (!FProgressBar)
            return;
        FProgressBar->setValue(qBound(FProgressBar->minimum(), Value, FProgressBar->maximum()));
        FProgressBar->repaint();
    });
    return *this;
}

IProgressBarContract& TProgressBarDefault::Show()
{
    NaThreadPrincipal([&] {
        if (FProgressBar)
            FProgressBar->show();
    });
    return *this;
}

IProgressBarContract& TProgressBarDefault::Hide()
{
    NaThreadPrincipal([&] {
        if (FProgressBar)
            FProgressBar->hide();
    });
    return *this;
}

// ---- Window -------------------------------------------------------------------------------------

TFrmWait::TFrmWait(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FrmWait"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(400, 110);
    setFont(QFont(QStringLiteral("Segoe UI")));
    ActivityIndicator = new Atividade(this);
    ActivityIndicator->move(17, 29);
    lblTitle = new QLabel(this);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    lblTitle->setWordWrap(true);
    lblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblSubTitle = new QLabel(this);
    lblSubTitle->setObjectName(QStringLiteral("lblSubTitle"));
    lblSubTitle->setGeometry(80, 57, 306, 40);
    lblSubTitle->setWordWrap(true);
    QFont sub(QStringLiteral("Segoe UI Semibold"));
    sub.setPixelSize(13);
    lblSubTitle->setFont(sub);
    QPalette branco = palette();
    branco.setColor(QPalette::WindowText, Qt::white);
    lblTitle->setPalette(branco);
    lblSubTitle->setPalette(branco);
    pbWait = new QProgressBar(this);
    pbWait->setObjectName(QStringLiteral("pbWait"));
    pbWait->setGeometry(0, 105, 400, 5);
    pbWait->setTextVisible(false);
    pbWait->setRange(0, 100);
    pbWait->setValue(0);
    pbWait->setStyleSheet(QStringLiteral("QProgressBar { border: none; background: white; }"
                                         " QProgressBar::chunk { background: rgb(0, 96, 96); }"));
    pbWait->hide();
    // Must come before MostraSubTitulo, which keeps the title's width and changes just its height.
    lblTitle->setGeometry(80, 29, 306, 20);
    MostraSubTitulo(true);
    setWindowOpacity(m_alpha / 255.0);
}

// Also runs when the blocked control is destroyed, since ColocaEm makes the window its child. The
// filter and FBlockUI are released before the callback is called.
TFrmWait::~TFrmWait()
{
    if (FBlockControl)
        FBlockControl->removeEventFilter(this);
    FBlockUI.reset();
    if (FDoOnDestroy)
        FDoOnDestroy();
}

void TFrmWait::SetAlpha(int alpha)
{
    m_alpha = alpha;
    setWindowOpacity(alpha / 255.0);
    update();
}

// Without a subtitle the title gets a larger font and 48 pixels of height, from 29 to 77, which is
// exactly the span of the activity indicator beside it.
void TFrmWait::MostraSubTitulo(bool mostra)
{
    QFont titulo(QStringLiteral("Segoe UI Semibold"));
    titulo.setPointSize(mostra ? 11 : 12);
    lblTitle->setFont(titulo);
    lblSubTitle->setVisible(mostra);
    lblTitle->resize(lblTitle->width(), mostra ? 20 : 48);
}

void TFrmWait::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // As a window the platform applies the opacity; inside a control the alpha is painted.
    p.fillRect(rect(), QColor(0, 0, 0, isWindow() ? 255 : m_alpha));
}

// Inside a control the position is relative to that control: in one of 1000 by 600 the 400 by 110
// window goes to 300, 245. Otherwise it is in screen coordinates, centred on the main window or,
// without one, on the primary screen.
void TFrmWait::Centraliza()
{
    if (FBlockControl) {
        move((FBlockControl->width() - width()) / 2, (FBlockControl->height() - height()) / 2);
        return;
    }
    QRect area;
    if (QWidget* principal = JanelaPrincipal())
        area = principal->frameGeometry();
    else if (const QScreen* tela = QGuiApplication::primaryScreen())
        area = tela->availableGeometry();
    move(area.center() - QPoint(width() / 2, height() / 2));
}

// Turns the dialog into a child of the control. setParent with Qt::Widget drops the window flags,
// so paintEvent takes its alpha branch, and it hides the widget, so the caller has to show it
// again.
void TFrmWait::ColocaEm(QWidget* controle, std::function<void()> aoDestruir)
{
    FBlockControl = controle;
    FDoOnDestroy = std::move(aoDestruir);
    setParent(controle, Qt::Widget);
    setAttribute(Qt::WA_TranslucentBackground, false);
    setAttribute(Qt::WA_NoSystemBackground);
    FBlockUI = TBlockUI::New(controle);
    controle->installEventFilter(this);
    Centraliza();
}

bool TFrmWait::eventFilter(QObject* objeto, QEvent* evento)
{
    // Follows the control's size, and raises the window so that siblings do not cover it.
    if (objeto == FBlockControl && evento->type() == QEvent::Resize) {
        Centraliza();
        raise();
    }
    return QDialog::eventFilter(objeto, evento);
}

// ---- The wait object ----------------------------------------------------------------------------

TWait::TWait(const QString& ATitle) : FWaitForm(new TFrmWait(JanelaPrincipal()))
{
    FWaitForm->lblSubTitle->clear();
    FProgressBar = std::make_shared<TProgressBarDefault>(FWaitForm->pbWait);
    FShowScreen = true;
    SetTitle(ATitle);
}

TWait::~TWait() = default;

TWait& TWait::SetTitle(const QString& ATitle)
{
    NaThreadPrincipal([&] {
        if (!FWaitForm)
            return;
        FWaitForm->lblTitle->setText(ATitle);
        FWaitForm->lblTitle->repaint();
    });
    return *this;
}

// Brings the subtitle back after HideSubTitle as well.
TWait& TWait::SetSubTitle(const QString& ASubTitle)
{
    NaThreadPrincipal([&] {
        if (!FWaitForm)
            return;
        FWaitForm->lblSubTitle->setText(ASubTitle);
        FWaitForm->lblSubTitle->repaint();
        FWaitForm->MostraSubTitulo(true);
    });
    return *this;
}

TWait& TWait::HideSubTitle()
{
    NaThreadPrincipal([&] {
        if (FWaitForm)
            FWaitForm->MostraSubTitulo(false);
    });
    return *this;
}

// Accepts 0 to 255. Other values throw std::out_of_range, which NaThreadPrincipal passes back to
// the caller even from another thread, and the check is made whether or not the window still
// exists.
TWait& TWait::SetAlphaBlendValue(int AValue)
{
    NaThreadPrincipal([&] {
        if (AValue < 0 || AValue > 255)
            erroIntervalo();
        if (FWaitForm)
            FWaitForm->SetAlpha(AValue);
    });
    return *this;
}

TWait& TWait::SetWidth(int AWidth)
{
    NaThreadPrincipal([&] {
        if (!FWaitForm)
            return;
        // Moves by half the difference to keep the centre: growing from 400 to 500 at x = 300
        // gives x = 250.
        FWaitForm->move(FWaitForm->x() + (FWaitForm->width() - AWidth) / 2, FWaitForm->y());
        FWaitForm->setFixedWidth(AWidth);
    });
    return *this;
}

TWait& TWait::SetBlockControl(QWidget* AWinControl)
{
    FBlockControl = AWinControl;
    return *this;
}

TWait& TWait::SetMainProcess(std::function<void()> AMainProcedure)
{
    FMainProcess = std::move(AMainProcedure);
    return *this;
}

TWait& TWait::SetFinallyProcess(std::function<void()> AFinnalyProcedure)
{
    FFinnalyProcess = std::move(AFinnalyProcedure);
    return *this;
}

TWait& TWait::SetShowScreen(bool AValue)
{
    FShowScreen = AValue;
    return *this;
}

QString TWait::Content() const
{
    return FWaitForm ? FWaitForm->lblTitle->text() : QString();
}

void TWait::Synchronize(const std::function<void()>& AProcess)
{
    NaThreadPrincipal(AProcess);
}

// A procedure given to SetMainProcess wins over AProcess. Call it on the main thread, as it may
// run the dialog's loop, and do not touch the object afterwards.
void TWait::Start(std::function<void()> AProcess)
{
    std::function<void()> trabalho = FMainProcess ? FMainProcess : std::move(AProcess);
    // Copied before the work is launched, because Final deletes the object that holds the setting.
    const bool mostra = FShowScreen;
    ExecutaEmSegundoPlano(std::move(trabalho), [this] { Final(); });
    if (mostra)
        ShowWaitForm(); // the object may be gone once this returns
}

// Final can run inside exec or processEvents and delete this object, so no member is used after
// either call and the window is held in a local guarded pointer.
void TWait::ShowWaitForm()
{
    QPointer<TFrmWait> janela = FWaitForm;
    if (!janela)
        return;
    if (janela->lblSubTitle->text().isEmpty())
        janela->MostraSubTitulo(false);
    if (!FBlockControl) {
        janela->Centraliza();
        janela->exec(); // until the final step closes it
        return;
    }
    janela->ColocaEm(FBlockControl, {});
    janela->show();
    janela->raise();
    // Lets the window appear now, as this path has no modal loop of its own.
    QCoreApplication::processEvents();
}

// Order matters: the window goes first, so the finally procedure runs without it; the object
// deletes itself next, and an exception from that procedure is rethrown last, using just the local
// erro, for ExecutaEmSegundoPlano to hand on.
void TWait::Final()
{
    if (FShowScreen && FWaitForm) {
        if (FBlockControl)
            delete FWaitForm.data();
        else
            FWaitForm->close();
    }
    std::exception_ptr erro;
    try {
        if (FFinnalyProcess)
            FFinnalyProcess();
    } catch (...) {
        erro = std::current_exception();
    }
    FProgressBar.reset();
    if (FWaitForm) {
        FWaitForm->close();
        // close need not destroy the window: while exec is still on the stack, Qt suspends
        // delete-on-close, so the pointer is tested again.
        if (FWaitForm)
            FWaitForm->deleteLater();
    }
    delete this;
    if (erro)
        std::rethrow_exception(erro);
}
