#pragma once
// The wait windows: TFrmAguarde (title, counter "3 de 10" and a thin gauge; driven by the central
// data modules' ShowCarregando) and TfrmAguardeVista (shown while the court's attachments tool starts).
#include <QPointer>
#include <QWidget>

class QLabel;
class TEvGauge;

class TFrmAguarde : public QWidget {
    Q_OBJECT
public:
    explicit TFrmAguarde(QWidget* parent = nullptr);
    ~TFrmAguarde() override;
    QLabel* Label1;
    QLabel* LbRecNo;
    TEvGauge* progresso;

protected:
    void paintEvent(QPaintEvent*) override;
    void closeEvent(QCloseEvent* e) override;

private:
    int m_quadro = 0;
};

// The instance ShowCarregando works on; empty while no wait window exists.
extern QPointer<TFrmAguarde> FrmAguarde;

// Shows, updates or hides the wait window (the hook installed as Tdm::TelaCarregando); called off
// the GUI thread, it does nothing.
void MostraCarregando(bool Visible, const QString& Titulo, int Parte, int Total, int SizeLabel1);

class TfrmAguardeVista : public QWidget {
    Q_OBJECT
public:
    explicit TfrmAguardeVista(QWidget* parent = nullptr);
    QLabel* lblCaption;
    QLabel* Lmens1;
    TEvGauge* PROGRESS;

protected:
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent*) override;
};
