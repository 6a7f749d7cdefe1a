#pragma once
// The kind catalogue of the record-selection dialog (TfrmVisualizarInformacoes): one row per record
// kind, with its caption, the data set of its area's data module, its grids and columns, its
// filter bar and what "Filtrar", "Registros:" and the mark buttons do. The dialog reads the rows;
// it never branches on a kind's caption.
//
// Each area owns the rows of its own kinds and adds them in one step, without touching the rows of
// the other areas:
//   1. in the area's screen library, a source file (reporting/execucao/ui/SelecaoExecucao.cpp is
//      the model) with a TModuloSelecao that holds the area's data module and a function that
//      registers the area:
//          void RegistraSelecaoPlanejamento()
//          {
//              RegistraAreaSelecao({QStringLiteral("Planejamento"),
//                                   [] { return std::make_unique<TModuloPlanejamento>(); },
//                                   {{"PPA - Plano Plurianual", "tsPPA", {"gridPPA", {...}, dados}, ...}}});
//          }
//   2. the area's send screen calls that function when it is made (registering again is harmless).
// The filter families below are all the dialog knows; a kind picks one of each.
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class DataSet;

// An area's data module as the dialog holds it: made with the dialog, freed with it.
class TModuloSelecao {
public:
    virtual ~TModuloSelecao() = default;
};

// What a kind's preparation sees of the dialog.
struct TContextoSelecao {
    QString vEmpresa;
    bool FCancela = false;
    int exercicio = 0; // the session's exercise year
};

struct TColunaSelecao {
    QString campo;
    QString titulo;
};

struct TGradeSelecao {
    QString nome;                        // object name ("gridEmpenho")
    std::vector<TColunaSelecao> colunas; // after the check column of a selection grid; all of a detail grid
    std::function<DataSet*(TModuloSelecao&)> dados;
};

// The masked number box of a filter bar.
enum class TCaixaNumero {
    Nenhuma,
    Licitacao, // "Licitacação", six digits, slash, two-digit year
    Contrato,  // "Contrato:", four digits, slash, two-digit year
};

// What "Filtrar" does.
enum class TFiltrar {
    Nenhum,
    RecargaPeriodo,             // close; EMPRESA, DATA and DATA2 (the tab's dates) bound; open
    NumeroAnoEstado,            // the number, else the year, then the state of "Registros:"
    ContratoAnoDetalhadoEstado, // the contract, else the year, else the detailed number, then the state
    ContratoAnoDetalhado,       // as above without the state
    ContratoTermo,              // the contract and the term, each when filled
    CodigoContrato,             // the contract alone
    RecargaEntidade,            // close; EMPRESA bound; open
    RecargaCadastro,            // as RecargaEntidade, then the current-exercise condition when ticked
};

// What a period reload leaves of the data set's filter.
enum class TAposRecarga { MantemFiltro, Estado, FiltroDesligado };

// What a change of "Registros:" does.
enum class TRegistrosMudou {
    Nenhum,
    Estado,      // the state alone, replacing any other condition
    ComoFiltrar, // the same combined condition as "Filtrar"
    AnoEEstado,  // the current-exercise condition (when ticked) and the state
};

struct TTipoSelecao {
    QString caption; // vTipo: the tab's caption and the TIPO text of the kind lists
    QString aba;     // object name of the tab ("tsEmpenho")
    TGradeSelecao grade;
    std::vector<TGradeSelecao> detalhes; // detail grids below, fed by dsDet and dsDet2
    bool cancelamento = true;            // may be opened with FCancela True

    // Filter bar.
    bool registros = true;         // "Registros:"
    bool periodo = false;          // "Data:" ... "Até" (Enter, Down and Up apply "Filtrar")
    TCaixaNumero numero = TCaixaNumero::Nenhuma;
    bool numeroSaida = false;      // leaving the number box completes it
    bool numeroTeclas = false;     // Enter, Down and Up complete it and apply "Filtrar"
    bool numeroVaiParaTermo = false; // ... or complete it and move to the term box
    bool termo = false;            // "Termo:" (completed when left)
    bool ano = false;              // "Ano:"
    bool anoTeclas = false;        // Enter, Down and Up in the year box apply "Filtrar"
    bool contratoDetalhado = false; // "Nº Contrato Detalhado"
    bool exercicioAtual = false;   // "Apenas do Exercicio atual", ticked at start
    QString campoAno;              // field the current-exercise condition compares ("ANODIV")
    QString nota;
    bool botaoFiltrar = true;
    bool marcarTodos = true;       // "Marcar todos" / "Desmarcar todos" act

    // Behaviour.
    TFiltrar filtrar = TFiltrar::Nenhum;
    TAposRecarga aposRecarga = TAposRecarga::MantemFiltro;
    TRegistrosMudou registrosMudou = TRegistrosMudou::Estado;
    bool sempreEnviar = false;        // later sends: always ENVIAR and "Não enviados"
    bool anoDoExercicio = false;      // year box := exercise year when opened
    bool anoBloqueadoCancela = false; // cancel mode above 2025: year box := exercise year, disabled
    bool totais = false;              // footer totals TOTAL_SELECIONADO and TOTAL_ENVIADO
    bool imprime = false;             // "&Imprimir" prints the kind's listing
    bool empresaAntesDeAbrir = false; // EMPRESA := vEmpresa before the data set is opened
    // Run before the data set is opened (year-dependent loads, repairs); may be empty.
    std::function<void(TModuloSelecao&, const TContextoSelecao&)> preparacao;
};

struct TAreaSelecao {
    QString nome; // "Execucao", "Planejamento", "Atos", "Contabil"
    std::function<std::unique_ptr<TModuloSelecao>()> criaModulo;
    std::vector<TTipoSelecao> tipos;
};

// Adds an area's rows; an area registered again replaces its own rows only.
void RegistraAreaSelecao(TAreaSelecao area);
// Removes an area's rows (tests).
void RemoveAreaSelecao(const QString& nome);
const std::vector<TAreaSelecao>& AreasSelecao();
