#pragma once
// Tab bar of the open child windows of an MDI area: one tab per child with its icon and a close
// button, a menu button listing the tabs. Empty() fires when the last child is gone.
#include <QPointer>
#include <QWidget>

class QMdiArea;
class QMdiSubWindow;
class QTabBar;
class QToolButton;

class TAbasMdi : public QWidget {
    Q_OBJECT
public:
    explicit TAbasMdi(QWidget* parent = nullptr);
    void Liga(QMdiArea* area);
    QTabBar* Barra() const { return m_barra; }
    QToolButton* BotaoMenu() const { return m_menu; }
    int Quantidade() const;
    QStringList Titulos() const;
    // Adds the child when it has no tab yet (the area's activation does this by itself).
    void Acompanha(QMdiSubWindow* w);

signals:
    void Vazia();

private:
    int IndiceDe(QMdiSubWindow* w) const;
    void Remove(QObject* w);
    QMdiArea* m_area = nullptr;
    QTabBar* m_barra;
    QToolButton* m_menu;
    QList<QPointer<QMdiSubWindow>> m_janelas;
};
