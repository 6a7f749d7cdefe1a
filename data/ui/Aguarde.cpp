/*
 * Builds two small frameless wait windows that share a dark gradient, white labels and a thin
 * green gauge. MostraCarregando manages the single FrmAguarde: it makes the window on the first
 * show, updates it on later ones and deletes it on hide, on the GUI thread only. TfrmAguardeVista
 * is a smaller, separate window that settles its caption and bar whenever it is shown.
 */
#include "data/ui/Aguarde.h"

#include "platform/ui/EvGauge.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QTimer>

// A QPointer turns null by itself when the window is destroyed elsewhere, for instance on close,
// so the next show makes a new one instead of using a dead pointer.
QPointer<TFrmAguarde> FrmAguarde;

namespace {
void centraliza(QWidget* w)
{
    // Needs the final size, so constructors call it last. On a 1920x1080 screen at the origin, the
    // 352x56 window lands at (784, 512).
    if (QScreen* s = QGuiApplication::primaryScreen())
        w->move(s->geometry().center() - w->rect().center());
}

void fundo(QWidget* w, QPainter& p)
{
    QLinearGradient g(0, 0, 0, w->height());
    g.setColorAt(0, QColor(70, 72, 76));
    g.setColorAt(1, QColor(30, 31, 33));
    p.fillRect(w->rect(), g);
}

QLabel* rotulo(QWidget* pai, const QString& texto, int px, bool negrito)
{
    auto* l = new QLabel(texto, pai);
    QFont f(QStringLiteral("Tahoma"));
    f.setPixelSize(px);
    f.setBold(negrito);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    return l;
}
} // namespace

TFrmAguarde::TFrmAguarde(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool)
{
    setObjectName(QStringLiteral("FrmAguarde"));
    setWindowTitle(QStringLiteral("Aguarde..."));
    setFixedSize(352, 56);
    setWindowOpacity(220.0 / 255.0);
    Label1 = rotulo(this, QStringLiteral("Aguarde..."), 16, true);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setGeometry(52, 8, 248, 36);
    LbRecNo = rotulo(this, QString(), 11, true);
    LbRecNo->setObjectName(QStringLiteral("LbRecNo"));
    LbRecNo->setAlignment(Qt::AlignRight | Qt::AlignTop);
    LbRecNo->setGeometry(232, 2, 116, 16);
    LbRecNo->hide();
    progresso = new TEvGauge(this);
    progresso->setObjectName(QStringLiteral("progresso"));
    progresso->SetAutoSize(false);
    progresso->SetGaugeStyle(TEvGaugeStyle::gsBar);
    progresso->SetBevelStyle(TEvGaugeBevel::bvNone);
    progresso->SetMargin(0);
    progresso->SetColor(QColor(51, 52, 55));
    progresso->SetBoxColor(QColor(128, 255, 0));
    progresso->SetProgress(0);
    // The gauge fills the bottom two pixel rows: 54 + 2 is the window height of 56.
    progresso->setGeometry(1, 54, 349, 2);
    // The animation in the top-left corner.
    auto* t = new QTimer(this);
    // Twelve frames of 100 ms make one turn in 1.2 s. Only the corner holding the spinner is
    // repainted.
    connect(t, &QTimer::timeout, this, [this] {
        m_quadro = (m_quadro + 1) % 12;
        update(QRect(0, 0, 48, 48));
    });
    t->start(100);
    centraliza(this);
}

TFrmAguarde::~TFrmAguarde() = default;

void TFrmAguarde::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    fundo(this, p);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(24, 28);
    for (int i = 0; i < 12; ++i) {
        // The spoke numbered m_quadro is opaque and each following one loses 18 of alpha. With
        // m_quadro 3, spoke 3 gets 255, spoke 4 gets 237 and spoke 2, the last in the circle, 57.
        // Adding 12 keeps the remainder from going negative.
        const int a = 255 - ((i - m_quadro + 12) % 12) * 18;
        p.setPen(QPen(QColor(128, 255, 0, qMax(30, a)), 3, Qt::SolidLine, Qt::RoundCap));
        p.save();
        p.translate(c);
        p.rotate(i * 30.0);
        p.drawLine(QPointF(0, -8), QPointF(0, -15));
        p.restore();
    }
}

void TFrmAguarde::closeEvent(QCloseEvent* e)
{
    // Inside an MDI subwindow, closing also destroys the widget; the attribute is set in time
    // because Qt consults it after this handler.
    if (qobject_cast<QMdiSubWindow*>(parentWidget()))
        setAttribute(Qt::WA_DeleteOnClose);
    QWidget::closeEvent(e);
}

void MostraCarregando(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1)
{
    // The window lives on the GUI thread; a run on a worker shows its own progress instead.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    if (!Visible) {
        // Deleting instead of hiding means the next show starts with default font and gauge.
        // Hiding without a window is harmless.
        delete FrmAguarde.data();
        FrmAguarde = nullptr;
        return;
    }
    if (!FrmAguarde)
        FrmAguarde = new TFrmAguarde();
    TFrmAguarde* f = FrmAguarde;
    // Changing window flags hides a visible window, so show() must come afterwards.
    f->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    QFont fonte = f->Label1->font();
    if (SizeLabel1 > 0)
        fonte.setPointSize(SizeLabel1);
    f->Label1->setFont(fonte);
    f->Label1->setText(Titulo);
    f->show();
    if (Total > 0 || Parte > 0) {
        f->progresso->setVisible(true);
        f->LbRecNo->setVisible(true);
    } else {
        // Without counts the gauge is reset, so a later phase does not inherit old numbers.
        f->progresso->setVisible(false);
        f->progresso->SetMinValue(0);
        f->progresso->SetMaxValue(0);
        f->progresso->SetProgress(0);
        f->LbRecNo->setVisible(false);
        f->LbRecNo->clear();
    }
    // Zero leaves the earlier value in place: after Total 200, a call with just Parte 50 keeps 200
    // as the maximum. The label therefore reads the gauge, not the arguments.
    if (Total > 0)
        f->progresso->SetMaxValue(Total);
    if (Parte > 0)
        f->progresso->SetProgress(Parte);
    if (!f->progresso->isHidden())
        f->LbRecNo->setText(QString::number(f->progresso->Progress()) + QStringLiteral(" de ")
                            + QString::number(f->progresso->MaxValue()));
    // Lets the window paint while the caller keeps the GUI thread busy. Other pending events run
    // too and may close the window, so f must not be used after this.
    QCoreApplication::processEvents();
}

TfrmAguardeVista::TfrmAguardeVista(QWidget* parent)
    : QWidget(parent, Qt::FramelessWindowHint | Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("frmAguardeVista"));
    setFixedSize(187, 45);
    setWindowOpacity(220.0 / 255.0);
    lblCaption = rotulo(this, QString(), 13, true);
    lblCaption->setObjectName(QStringLiteral("lblCaption"));
    lblCaption->setAlignment(Qt::AlignCenter);
    lblCaption->setGeometry(2, 4, 183, 18);
    Lmens1 = rotulo(this, QString(), 11, false);
    Lmens1->setObjectName(QStringLiteral("Lmens1"));
    Lmens1->setAlignment(Qt::AlignCenter);
    Lmens1->setGeometry(2, 22, 183, 16);
    PROGRESS = new TEvGauge(this);
    PROGRESS->setObjectName(QStringLiteral("PROGRESS"));
    PROGRESS->SetAutoSize(false);
    PROGRESS->SetGaugeStyle(TEvGaugeStyle::gsBar);
    PROGRESS->SetBevelStyle(TEvGaugeBevel::bvNone);
    PROGRESS->SetMargin(0);
    PROGRESS->SetColor(Qt::black);
    PROGRESS->SetBoxColor(QColor(128, 255, 0));
    PROGRESS->SetProgress(0);
    // A maximum of 1 marks that no range was given; showEvent hides the bar in that case.
    PROGRESS->SetMaxValue(1);
    PROGRESS->setGeometry(2, 41, 183, 2);
    centraliza(this);
}

void TfrmAguardeVista::showEvent(QShowEvent* e)
{
    // Replaces a caption set before showing; the gauge's range, by contrast, must be set
    // beforehand for the bar to appear.
    lblCaption->setText(QStringLiteral("Aguarde..."));
    PROGRESS->setVisible(PROGRESS->MaxValue() != 1);
    QWidget::showEvent(e);
}

void TfrmAguardeVista::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    fundo(this, p);
}
