#pragma once
// TFrmPesqGenerica: modal pick of one code from a fixed list held in the program. The caller sets
// FormVindo to the list's key, shows the dialog modally and, on OK, reads CodigoString of the
// current row of qryTipo; the description is only shown. Each showing rebuilds the list.
//
//     TFrmPesqGenerica f;
//     f.FormVindo = QStringLiteral("FrmManutencao(TemaTransversal)");
//     if (f.exec() == QDialog::Accepted)
//         codigo = f.qryTipo->FieldByName("CodigoString").AsString();
#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

class MemDataSet;
class QLabel;
class QPushButton;
class QTableView;
class TDataSetModel;

// One row of a fixed list; a cross-cutting theme item whose wording the program does not hold has
// an empty description and is listed and pickable all the same.
struct TItemPesqGenerica {
    QString codigo;
    QString descricao;
};

class TFrmPesqGenerica : public QDialog {
    Q_OBJECT
public:
    static const QString kNaturezaPolitica; // "FrmManutencao(NaturezaPolitica)"
    static const QString kTemaTransversal;  // "FrmManutencao(TemaTransversal)"

    explicit TFrmPesqGenerica(QWidget* parent = nullptr);
    ~TFrmPesqGenerica() override;

    QString FormVindo;
    std::unique_ptr<MemDataSet> qryTipo;

    QLabel* PnTitulo;
    QTableView* gridpesquisa;
    QPushButton* BtnOk;
    QPushButton* BtnCancel;

    // The lists in their fixed order.
    static const std::vector<TItemPesqGenerica>& ListaNaturezaPolitica();
    static const std::vector<TItemPesqGenerica>& ListaTemaTransversal();

    // Fills qryTipo for FormVindo (what a showing does).
    void FormShow();
    void BtnCancelClick();
    TDataSetModel* Modelo() const { return m_modelo; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    TDataSetModel* m_modelo;
};
