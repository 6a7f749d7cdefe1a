/*
 * Keeps a tab bar and the child windows of an MDI area in step, in both directions. m_janelas and
 * the tabs of m_barra are parallel: index i means the same window in both, so they must be added
 * to and removed from together, and tabs must not become movable. Activating a window adds its tab
 * if needed and selects it; selecting a tab activates its window. Windows leave through Remove,
 * when closed or destroyed.
 */
#include "platform/ui/AbasMdi.h"

#include <QHBoxLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabBar>
#include <QToolButton>

TAbasMdi::TAbasMdi(QWidget* parent)
    : QWidget(parent)
    , m_barra(new QTabBar(this))
    , m_menu(new QToolButton(this))
{
    setObjectName(QStringLiteral("ftMenu"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    m_barra->setTabsClosable(true);
    m_barra->setExpanding(false);
    m_barra->setDocumentMode(true);
    m_barra->setElideMode(Qt::ElideRight);
    m_menu->setArrowType(Qt::DownArrow);
    m_menu->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_menu);
    m_menu->setMenu(menu);
    // Refilled each time it opens, so it shows the titles and icons of that moment.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        for (int i = 0; i < m_janelas.size(); ++i) {
            QMdiSubWindow* w = m_janelas.at(i);
            if (!w)
                continue;
            QAction* a = menu->addAction(w->windowIcon(), w->windowTitle());
            connect(a, &QAction::triggered, this, [this, w] {
                if (m_area && w)
                    m_area->setActiveSubWindow(w);
            });
        }
    });
    l->addWidget(m_barra, 1);
    l->addWidget(m_menu);
    // The comparison with currentSubWindow ends the round trip: activating a window selects its
    // tab, which must not activate the window again.
    connect(m_barra, &QTabBar::currentChanged, this, [this](int i) {
        if (m_area && i >= 0 && i < m_janelas.size() && m_janelas.at(i) && m_area->currentSubWindow() != m_janelas.at(i))
            m_area->setActiveSubWindow(m_janelas.at(i));
    });
    // Only asks the window to close. The tab goes later through Remove, so a window that refuses
    // to close keeps it.
    connect(m_barra, &QTabBar::tabCloseRequested, this, [this](int i) {
        if (i >= 0 && i < m_janelas.size() && m_janelas.at(i))
            m_janelas.at(i)->close();
    });
}

void TAbasMdi::Liga(QMdiArea* area)
{
    m_area = area;
    connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
        if (!w)
            return;
        // The tab must exist first, otherwise IndiceDe would give -1.
        Acompanha(w);
        m_barra->setCurrentIndex(IndiceDe(w));
    });
}

int TAbasMdi::IndiceDe(QMdiSubWindow* w) const
{
    for (int i = 0; i < m_janelas.size(); ++i)
        if (m_janelas.at(i) == w)
            return i;
    return -1;
}

void TAbasMdi::Acompanha(QMdiSubWindow* w)
{
    if (!w || IndiceDe(w) >= 0)
        return;
    // Goes before addTab, because the first tab added becomes current and emits currentChanged at
    // once, and that handler looks the window up here.
    m_janelas << w;
    const int i = m_barra->addTab(w->windowIcon(), w->windowTitle());
    m_barra->setTabToolTip(i, w->windowTitle());
    connect(w, &QMdiSubWindow::windowTitleChanged, this, [this, w](const QString& t) {
        // Looked up at each change, since removing an earlier tab shifts the index.
        const int k = IndiceDe(w);
        if (k >= 0)
            m_barra->setTabText(k, t);
    });
    connect(w, &QObject::destroyed, this, [this](QObject* o) { Remove(o); });
    connect(w, &QMdiSubWindow::windowStateChanged, this, [this, w] {
        // A child that was closed but not yet destroyed leaves the bar at once.
        if (!w->isVisible() && w->testAttribute(Qt::WA_DeleteOnClose))
            Remove(w);
    });
}

void TAbasMdi::Remove(QObject* w)
{
    for (int i = 0; i < m_janelas.size(); ++i) {
        // On destroyed the QPointer is already null and no longer equals w, so the null test is
        // what finds the entry.
        if (m_janelas.at(i).data() == w || m_janelas.at(i).isNull()) {
            m_janelas.removeAt(i);
            m_barra->removeTab(i);
            --i;
        }
    }
    if (m_janelas.isEmpty())
        emit Vazia();
}

int TAbasMdi::Quantidade() const
{
    return static_cast<int>(m_janelas.size());
}

QStringList TAbasMdi::Titulos() const
{
    QStringList t;
    for (int i = 0; i < m_barra->count(); ++i)
        t << m_barra->tabText(i);
    return t;
}
