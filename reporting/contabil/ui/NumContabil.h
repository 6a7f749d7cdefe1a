#pragma once
// TFrmNumContabil: the dialog "Número de Controle Contábil SICOM". The user picks a month and an
// entity; after the lock checks the month's control numbers are renumbered on a worker thread with
// an attachment of its own (the audit log switched off on it), the progress bar following the run;
// the completion shows the time it took and closes the dialog. A failure is shown and the dialog is
// enabled again. While the run goes on the dialog cannot be closed.
#include "platform/db/Connection.h"

#include <QDialog>
#include <QTime>

#include <memory>
#include <optional>
#include <thread>

class QComboBox;
class TJanelaAguardeTela;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TDmNumContabil;

class TFrmNumContabil : public QDialog {
    Q_OBJECT
public:
    // aBase: the database the worker attaches to (the session's when not given).
    explicit TFrmNumContabil(QWidget* parent = nullptr, std::optional<ConnectionParams> aBase = std::nullopt);
    ~TFrmNumContabil() override;

    QLabel* lblTitulo;
    QComboBox* ComboMes;
    QLineEdit* EdtEmpresa;
    QLabel* NomeEmpresa;
    QToolButton* spEntidade;
    QProgressBar* ProgTotal;
    QLabel* lblStatus;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    QTime HoraInicio;
    QString Mes;
    QString Ug;

    // The event handlers.
    void BtnOkClick();
    void EdtEmpresaExit();
    void spEntidadeClick();
    // True while the worker runs.
    bool Executando() const { return m_trabalhador.joinable(); }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool ValidaTravas();
    void Habilita(bool aSim);
    void Concluido(const QString& aErro);

    std::unique_ptr<TDmNumContabil> m_dados;
    ConnectionParams m_base;
    std::thread m_trabalhador;
    class Barra;
    std::unique_ptr<Barra> m_barra;
    std::unique_ptr<TJanelaAguardeTela> m_janela;
};
