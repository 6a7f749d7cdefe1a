#pragma once
// TfrmVisualizarInformacoes: the record-selection dialog of every reporting area. For one record
// kind of one entity the user ticks which records go to the court (send mode) or which sent ones
// are to be cancelled (cancel mode). A tick posts the row, and the area's data module marks the
// record's protocol row at once; the dialog hands nothing else back, so closing it, whichever
// way, neither confirms nor undoes anything.
//
// The kinds, their data sets, grids, filter bars and filters come from the catalogue
// (CatalogoSelecao.h); the dialog makes one instance of every registered area's data module.
// Typed filters become predicates on the data set or bound parameters, never text put into SQL
// or into a filter expression.
//
//     TfrmVisualizarInformacoes f(this);
//     f.vTipo = "Empenhos"; f.vEmpresa = "1"; f.vNomeEmpresa = nome; f.vOrigem = "Execucao";
//     f.DataFiltro = "01/03/2025"; f.DataFiltro2 = "31/03/2025"; f.FCancela = false;
//     f.exec();
#include "reporting/core/ui/CatalogoSelecao.h"

#include <QColor>
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DataSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TEvDateEdit;
class TZOMPDBGridConsulta;

class TfrmVisualizarInformacoes : public QDialog {
    Q_OBJECT
public:
    static const QString kNaoEnviados; // "Não enviados"
    static const QString kEnviados;    // "Enviados"
    static const QString kTodos;       // "Todos"
    static const QString kJaEnviado;   // "Este registro já foi armazenado e não pode ser enviado novamente!"
    static const QString kJaCancelado; // "Este registro já foi cancelado!"

    // Makes the data module of every registered area.
    explicit TfrmVisualizarInformacoes(QWidget* parent = nullptr);
    ~TfrmVisualizarInformacoes() override;

    // Inputs, set before showing.
    QString vTipo;
    QString vEmpresa;
    QString vNomeEmpresa;
    QString vOrigem;
    QString DataFiltro;
    QString DataFiltro2;
    bool FCancela = false;

    // One kind's tab and its controls; boxes the kind's filter bar lacks are null.
    struct TAba {
        const TTipoSelecao* tipo = nullptr;
        TModuloSelecao* modulo = nullptr;
        QWidget* pagina = nullptr;
        QComboBox* cbTipo = nullptr;
        TEvDateEdit* dataIni = nullptr;
        TEvDateEdit* dataFim = nullptr;
        QLineEdit* numero = nullptr;
        QLineEdit* termo = nullptr;
        QLineEdit* ano = nullptr;
        QLineEdit* detalhado = nullptr;
        QCheckBox* exercicioAtual = nullptr;
        QPushButton* btnFiltrar = nullptr;
        QPushButton* btnSelTudo = nullptr;
        QPushButton* btnDesSelTudo = nullptr;
        TZOMPDBGridConsulta* grid = nullptr;
        std::vector<TZOMPDBGridConsulta*> detalhes;
    };

    QTabWidget* RzPageControl1;
    QLabel* lblTitulo;
    QLabel* lblTotalSelecionado;
    QLabel* lblTotalEnviado;
    QPushButton* btnImprimir;
    QPushButton* btnOK;
    DataSet* ds = nullptr;     // the kind's data set
    DataSet* dsDet = nullptr;  // its detail data sets, when it has them
    DataSet* dsDet2 = nullptr;

    // The tab of a kind caption; null when no registered kind has it.
    TAba* Aba(const QString& caption);
    // The tab of vTipo.
    TAba* AbaAtual() { return Aba(vTipo); }
    const std::vector<std::unique_ptr<TAba>>& Abas() const { return m_abas; }

    // Shows only the tab captioned vNome and makes it the active one.
    void HabilitaTabSheet(const QString& vNome);
    // Sets the check field of every listed row of the grid to tipo ("S" or "N"); in send mode rows
    // already sent are left alone.
    void AlterarStatusEnvio(TZOMPDBGridConsulta* grid, const QString& tipo);

    // Event handlers (the buttons and boxes of the tab of vTipo call them).
    void FormShow();
    void btnFiltrarClick();
    void cbTipoChange();
    void btnSelTudoClick();
    void btnDesSelTudoClick();
    void btnImprimirClick();
    void ckExercicioAtualClick();
    // Before a click toggles a tick: false (after the message) abandons it.
    bool gridCellClick(const QModelIndex& index);
    // Leaving a number box of the tab: completes it and applies "Filtrar" when it holds a number.
    void SaiNumero(QLineEdit* caixa);

    // The number box text completed with zeros and the exercise's year when its year part is
    // blank ("123/" -> "000123/26" for six digits in 2026); unchanged otherwise.
    static QString CompletaNumero(const QString& texto, int digitos, int exercicio);
    // Text colour of a listed row: green for a row done in the dialog's mode, black otherwise.
    QColor CorTexto(int linha) const;
    // The check field of the mode: ENVIAR or CANCELAR.
    QString CampoCheck() const;
    bool ModoCancelamento() const;

    // Prints a kind's listing (the budget-execution area installs it when it registers its kinds):
    // data set, entity name, the tab's start date and the kind. Without it "&Imprimir" does nothing.
    static std::function<void(DataSet& dados, const QString& nomeEmpresa, const QString& dataReferencia,
                              const QString& tipo)>
        ImprimeListagem;
    // The exercise year the number boxes complete with (client record); tests may fix it.
    static std::function<int()> ExercicioCliente;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void MontaTela();
    TAba* CriaAba(const TTipoSelecao& t, TModuloSelecao* m);
    void AplicaFiltro(TAba& a, bool comEstado);
    void Recarrega(TAba& a);
    void RecarregaGrades();
    void AtualizaTotais();
    void Completa(TAba& a, QLineEdit* caixa, bool filtra);

    std::vector<std::pair<const TAreaSelecao*, std::unique_ptr<TModuloSelecao>>> m_modulos;
    std::vector<std::unique_ptr<TAba>> m_abas;
};
