/*
 * Builds the panes of a status bar and keeps the moving ones current. The scrolling pane and the
 * clock pane each run their own QTimer, owned by the pane, and rewrite their label text on every
 * timeout. TBarraStatus creates the panes as permanent widgets and gives each an object name, by
 * which Painel finds it again.
 */
#include "platform/ui/BarraStatus.h"

#include "platform/ui/Idioma.h"

#include <QDateTime>
#include <QLocale>
#include <QTimer>

TPainelRolante::TPainelRolante(const QString& texto, QWidget* parent)
    : QLabel(parent)
    , m_texto(texto)
    , m_timer(new QTimer(this))
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setMinimumWidth(200);
    setText(texto);
    m_timer->setInterval(150);
    connect(m_timer, &QTimer::timeout, this, &TPainelRolante::Passo);
    m_timer->start();
}

void TPainelRolante::SetTextoCompleto(const QString& t)
{
    m_texto = t;
    // Starts the new text from its first character instead of the offset reached in the old one.
    m_inicio = 0;
    setText(t);
}

// Rotates the text with five blanks as the gap between its end and its next start. "AB" makes a
// ring of 7 characters; at m_inicio 1 it shows "B", the blanks, then "A", and after 6 the offset
// returns to 0.
void TPainelRolante::Passo()
{
    if (m_texto.isEmpty())
        return;
    const QString volta = m_texto + QStringLiteral("     ");
    m_inicio = (m_inicio + 1) % volta.size();
    setText(volta.mid(m_inicio) + volta.left(m_inicio));
}

TPainelRelogio::TPainelRelogio(Tipo tipo, QWidget* parent)
    : QLabel(parent)
    , m_tipo(tipo)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    auto* t = new QTimer(this);
    t->setInterval(1000);
    connect(t, &QTimer::timeout, this, &TPainelRelogio::Atualiza);
    t->start();
    // Fills the pane now; the first timeout comes only after a second.
    Atualiza();
}

QString TPainelRelogio::Texto(Tipo tipo, const QDateTime& agora)
{
    if (tipo == Tipo::Hora)
        return agora.time().toString(QStringLiteral("H:mm:ss"));
    return LocalePortugues().toString(agora.date(), QLocale::LongFormat);
}

void TPainelRelogio::Atualiza()
{
    setText(Texto(m_tipo, QDateTime::currentDateTime()));
}

TBarraStatus::TBarraStatus(QWidget* parent)
    : QStatusBar(parent)
{
    setSizeGripEnabled(false);
}

QLabel* TBarraStatus::AdicionaPainel(const QString& nome, const QString& texto, int largura)
{
    auto* l = new QLabel(texto, this);
    l->setObjectName(nome);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setAlignment(Qt::AlignCenter);
    if (largura > 0)
        l->setMinimumWidth(largura);
    addPermanentWidget(l);
    return l;
}

TPainelRolante* TBarraStatus::AdicionaRolante(const QString& nome, const QString& texto)
{
    auto* l = new TPainelRolante(texto, this);
    l->setObjectName(nome);
    // Stretch 1 gives this pane the spare width, which the other panes do not claim.
    addPermanentWidget(l, 1);
    return l;
}

TPainelRelogio* TBarraStatus::AdicionaRelogio(const QString& nome, TPainelRelogio::Tipo tipo)
{
    auto* l = new TPainelRelogio(tipo, this);
    l->setObjectName(nome);
    addPermanentWidget(l);
    return l;
}

QLabel* TBarraStatus::Painel(const QString& nome) const
{
    // Also finds scrolling and clock panes, as both derive from QLabel; null when no label has
    // that name.
    return findChild<QLabel*>(nome);
}
