#pragma once
// TfrmMotivoDescricao: the modal dialog in which the user types the justification of a
// cancellation. The caller sets the caption and maxLengthMemoMotivoDescricao (0: no limit), shows
// it modally and reads memoMotivoDescricao when the result is OK.
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

class TfrmMotivoDescricao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmMotivoDescricao(QWidget* parent = nullptr);

    // The most characters the box takes; 0 when created, which means no limit.
    int maxLengthMemoMotivoDescricao = 0;

    QLabel* pnlTitulo;
    QPlainTextEdit* memoMotivoDescricao;
    QPushButton* btnConfirmar;
    QPushButton* btnCancelar;

    // The limit the box applies now (set from maxLengthMemoMotivoDescricao when shown).
    int LimiteAtual() const { return m_limite; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void AplicaLimite();
    int m_limite = 0;
};
