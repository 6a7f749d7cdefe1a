/*
 * Builds a tool box whose pages are groups of flat buttons. AdicionaGrupo creates a page and
 * AdicionaItem fills it, while the lookups go by page index or tab text. Qt parents own the
 * widgets; m_itens just records the buttons in order.
 */
#include "platform/ui/GrupoBarra.h"

#include <QPushButton>
#include <QVBoxLayout>

TRzGroup::TRzGroup(const QString& caption, QWidget* parent)
    : QWidget(parent)
    , m_caption(caption)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(4, 4, 4, 4);
    m_layout->setSpacing(2);
    // The stretch holds the buttons at the top and must stay the last layout item, as AdicionaItem
    // inserts before it.
    m_layout->addStretch(1);
}

QPushButton* TRzGroup::AdicionaItem(const QString& nome, const QString& caption)
{
    auto* b = new QPushButton(caption, this);
    b->setObjectName(nome);
    b->setFlat(true);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 4px; }"));
    m_layout->insertWidget(m_layout->count() - 1, b);
    m_itens << b;
    return b;
}

TRzGroupBar::TRzGroupBar(QWidget* parent)
    : QToolBox(parent)
{
    setObjectName(QStringLiteral("RzGroupBar"));
}

TRzGroup* TRzGroupBar::AdicionaGrupo(const QString& nome, const QString& caption)
{
    auto* g = new TRzGroup(caption, this);
    g->setObjectName(nome);
    addItem(g, caption);
    return g;
}

TRzGroup* TRzGroupBar::Grupo(int i) const
{
    // An index out of range gives null.
    return qobject_cast<TRzGroup*>(widget(i));
}

TRzGroup* TRzGroupBar::GrupoPorCaption(const QString& caption) const
{
    // With duplicate captions the first page wins.
    for (int i = 0; i < count(); ++i)
        if (itemText(i) == caption)
            return Grupo(i);
    return nullptr;
}

void TRzGroupBar::AbreGrupo(TRzGroup* g)
{
    const int i = indexOf(g);
    // A group that is not in this bar leaves the open one as it is.
    if (i >= 0)
        setCurrentIndex(i);
}

TRzGroup* TRzGroupBar::GrupoAberto() const
{
    return Grupo(currentIndex());
}
