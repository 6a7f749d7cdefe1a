#pragma once
// Status bar panes: plain text panes, clock panes (time or date) and a pane scrolling its text.
#include <QLabel>
#include <QStatusBar>

class QTimer;

// A pane whose text scrolls to the left, one character per step.
class TPainelRolante : public QLabel {
    Q_OBJECT
public:
    explicit TPainelRolante(const QString& texto, QWidget* parent = nullptr);
    QString TextoCompleto() const { return m_texto; }
    void SetTextoCompleto(const QString& t);
    void Passo();                      // one step of the scroll

private:
    QString m_texto;
    int m_inicio = 0;
    QTimer* m_timer;
};

// A pane showing the current time ("h:mm:ss") or the date in the system's long format.
class TPainelRelogio : public QLabel {
    Q_OBJECT
public:
    enum class Tipo { Hora, Data };
    explicit TPainelRelogio(Tipo tipo, QWidget* parent = nullptr);
    void Atualiza();
    static QString Texto(Tipo tipo, const QDateTime& agora);

private:
    Tipo m_tipo;
};

class TBarraStatus : public QStatusBar {
    Q_OBJECT
public:
    explicit TBarraStatus(QWidget* parent = nullptr);
    QLabel* AdicionaPainel(const QString& nome, const QString& texto, int largura = 0);
    TPainelRolante* AdicionaRolante(const QString& nome, const QString& texto);
    TPainelRelogio* AdicionaRelogio(const QString& nome, TPainelRelogio::Tipo tipo);
    QLabel* Painel(const QString& nome) const;
};
