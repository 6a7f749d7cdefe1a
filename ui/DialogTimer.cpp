/*
 * Makes toasts on the main thread and runs each through its life: placed, faded in, held, faded
 * out and deleted. A single timer drives Passo, whose phase decides what a tick means and how long
 * the next one takes. The program-wide counter gives each toast its place and hold time, and must
 * go down exactly once per toast, either in Fecha on a click or in the destructor. Toasts delete
 * themselves on closing, so callers keep no pointer to them.
 */
#include "ui/DialogTimer.h"

#include "platform/ui/Aplicacao.h"
#include "ui/Sincroniza.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QTimer>

namespace {
int g_contador = 1; // main thread only

const QColor kLaranja(248, 148, 6);

void mostraToast(const QString& texto, const QColor* cor)
{
    // The lambda captures its arguments by reference, which works because the call returns only
    // after it has run.
    NaThreadPrincipal([&] {
        auto* t = new TFrmTimer(JanelaPrincipal());
        if (cor)
            t->SetCor(*cor);
        t->SetMensagem(texto);
        t->show();
    });
}
} // namespace

IDialogTimer TDialogTimerInfo::New()
{
    return std::make_shared<TDialogTimerInfo>();
}

void TDialogTimerInfo::Show(const QString& AContent)
{
    mostraToast(AContent, nullptr);
}

IDialogTimer TDialogTimerWarning::New()
{
    return std::make_shared<TDialogTimerWarning>();
}

void TDialogTimerWarning::Show(const QString& AContent)
{
    mostraToast(AContent, &kLaranja);
}

int TFrmTimer::Contador()
{
    return g_contador;
}

QPoint TFrmTimer::Posicao(const QSize& principal, bool maximizada, int contador)
{
    const int margem = maximizada ? 17 : 12;
    // For a width of 1000, maximized, with the counter at 3: x = 1000 - 400 - 17 = 583 and y = 35
    // + 2 x 115 = 265.
    return {principal.width() - kLargura - margem, 35 + (contador - 1) * (kAltura + 5)};
}

TFrmTimer::TFrmTimer(QWidget* parent)
    : QWidget(parent, parent ? Qt::Widget : Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
    , lblMessagem(new QLabel(this))
    , imgLogo(new QLabel(this))
    , FTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("FrmTimer"));
    // Closing schedules the deletion, so the object still exists until events are processed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(kLargura, kAltura);
    QFont fonte(QStringLiteral("Segoe UI"));
    setFont(fonte);

    lblMessagem->setObjectName(QStringLiteral("lblMessagem"));
    lblMessagem->setGeometry(69, 31, 322, 48);
    QFont negrito(QStringLiteral("Segoe UI Semibold"));
    negrito.setPixelSize(16);
    lblMessagem->setFont(negrito);
    lblMessagem->setWordWrap(true);
    lblMessagem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblMessagem->setAttribute(Qt::WA_TranslucentBackground);
    imgLogo->setObjectName(QStringLiteral("imgLogo"));
    imgLogo->setGeometry(13, 31, 48, 48);
    imgLogo->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    // The labels cover much of the toast, so presses on them are caught here and close it as well.
    lblMessagem->installEventFilter(this);
    imgLogo->installEventFilter(this);

    // Created: invisible and placed by the counter, which then goes up by one.
    m_alpha = 0;
    if (parent) {
        const bool maximizada = parent->window()->isMaximized();
        move(Posicao(parent->size(), maximizada, g_contador));
    } else {
        const QScreen* tela = QGuiApplication::primaryScreen();
        const QRect area = tela ? tela->availableGeometry() : QRect(0, 0, 1024, 768);
        // Offset by the corner of the available area, which need not be at (0, 0) when a system
        // bar takes up an edge.
        move(area.topLeft() + Posicao(area.size(), false, g_contador));
        setWindowOpacity(0.0);
    }
    // Only after placing, so this toast uses the current place and the next one goes below it.
    ++g_contador;
    lblMessagem->clear();
    QPalette p = lblMessagem->palette();
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, 0));
    lblMessagem->setPalette(p);
    SetCor(Qt::black);
    connect(FTimer, &QTimer::timeout, this, &TFrmTimer::Passo);
}

TFrmTimer::~TFrmTimer()
{
    FTimer->stop();
    // Fecha has already given the place back when FHided is set. A toast that faded out, or went
    // with its parent, gives it back here.
    if (!FHided)
        --g_contador;
}

QString TFrmTimer::GetMensagem() const
{
    return lblMessagem->text();
}

void TFrmTimer::SetMensagem(const QString& AValue)
{
    lblMessagem->setText(AValue);
    lblMessagem->repaint();
}

void TFrmTimer::SetCor(const QColor& cor)
{
    m_cor = cor;
    update();
}

void TFrmTimer::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Showing the toast again must not restart the fade or change its hold.
    if (m_fase != Fase::Criado)
        return;
    // The counter already includes this toast, so the first one reads 2 and holds for 2500 ms;
    // lower toasts hold longer.
    FFormCount = g_contador;
    m_fase = Fase::Entrando;
    FTimer->start(kPassoMs);
}

void TFrmTimer::Passo()
{
    switch (m_fase) {
    case Fase::Entrando:
        m_alpha += 10;
        raise();
        // Reached on the 20th tick, after about one second. Restarting the timer with the hold
        // time makes the next tick the end of the hold.
        if (m_alpha >= kAlfaMaximo) {
            m_fase = Fase::Segurando;
            FTimer->start(TempoEspera());
        }
        break;
    case Fase::Segurando:
        m_fase = Fase::Saindo;
        FTimer->start(kPassoMs);
        break;
    case Fase::Saindo:
        m_alpha = qMax(0, m_alpha - 10);
        if (m_alpha == 0) {
            FTimer->stop();
            m_fase = Fase::Fechado;
            // Returns straight after closing, as there is nothing left to paint. The place in the
            // stack is given back by the destructor.
            close();
            return;
        }
        break;
    case Fase::Criado:
    case Fase::Fechado:
        FTimer->stop();
        return;
    }
    // A top-level toast fades through the window's opacity; a child has none and fades through the
    // alpha used in paintEvent.
    if (isWindow())
        setWindowOpacity(m_alpha / 255.0);
    QPalette p = lblMessagem->palette();
    // Scaled so the text becomes fully opaque when the box stops at 200: alpha 100 gives 100 x 255
    // / 200 = 127, and 200 gives 255.
    p.setColor(QPalette::WindowText, QColor(255, 255, 255, qMin(255, m_alpha * 255 / kAlfaMaximo)));
    lblMessagem->setPalette(p);
    repaint();
}

void TFrmTimer::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QColor fundo = m_cor;
    // Opaque for a top-level toast, whose window opacity already carries the fade; using the alpha
    // here too would apply it twice.
    fundo.setAlpha(isWindow() ? 255 : m_alpha);
    p.fillRect(rect(), fundo);
}

void TFrmTimer::Fecha()
{
    if (FHided)
        return;
    // Given back now rather than at the later deletion, so a toast made in between can take the
    // place. FHided keeps the destructor and a second click from lowering the counter again.
    --g_contador;
    FHided = true;
    FTimer->stop();
    m_fase = Fase::Fechado;
    hide();
    close();
}

void TFrmTimer::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Fecha();
}

bool TFrmTimer::eventFilter(QObject* objeto, QEvent* evento)
{
    if ((objeto == lblMessagem || objeto == imgLogo) && evento->type() == QEvent::MouseButtonPress) {
        Fecha();
        // Consumes the press, so it does not travel on to the toast itself.
        return true;
    }
    return QWidget::eventFilter(objeto, evento);
}
