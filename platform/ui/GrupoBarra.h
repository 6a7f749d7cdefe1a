#pragma once
// Group bar: groups of buttons stacked vertically, one group open at a time.
#include <QToolBox>

class QPushButton;
class QVBoxLayout;

class TRzGroup : public QWidget {
    Q_OBJECT
public:
    TRzGroup(const QString& caption, QWidget* parent = nullptr);
    QString Caption() const { return m_caption; }
    // A button of the group; `nome` becomes its object name.
    QPushButton* AdicionaItem(const QString& nome, const QString& caption);
    QList<QPushButton*> Itens() const { return m_itens; }

private:
    QString m_caption;
    QVBoxLayout* m_layout;
    QList<QPushButton*> m_itens;
};

class TRzGroupBar : public QToolBox {
    Q_OBJECT
public:
    explicit TRzGroupBar(QWidget* parent = nullptr);
    TRzGroup* AdicionaGrupo(const QString& nome, const QString& caption);
    int GroupCount() const { return count(); }
    TRzGroup* Grupo(int i) const;
    TRzGroup* GrupoPorCaption(const QString& caption) const;
    // Opens the group (closing the open one).
    void AbreGrupo(TRzGroup* g);
    TRzGroup* GrupoAberto() const;
};
