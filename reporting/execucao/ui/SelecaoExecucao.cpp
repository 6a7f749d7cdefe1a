/*
 * Describes the budget-execution area to the record-selection dialog as data: for each kind, its
 * tab, grid, columns, query and behaviour flags. Small helpers build column lists and default
 * kinds, tiposExecucao adjusts and collects them, and RegistraSelecaoExecucao hands the list to
 * the catalogue with a factory for the data module. Queries are named by pointers to members, so
 * the descriptions exist before any module does and are resolved against the module the dialog
 * passes in. A column's field name must match a field of its query.
 */
#include "reporting/execucao/ui/SelecaoExecucao.h"

#include "reporting/core/ui/CatalogoSelecao.h"
#include "reporting/core/ui/TelaControlador.h"
#include "reporting/core/ui/VisualizarInformacoes.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/RelatoriosExecucao.h"

namespace {
// The dialog's own budget-execution data module; its messages (a row it cannot mark) go to the
// user's screen.
struct TModuloExecucao : TModuloSelecao {
    // The body runs after both members are built, so dm receives the address of a finished object.
    TModuloExecucao() { dm.FMensagens = &dialogos; }
    // Declared before dm so that it is destroyed after it: dm keeps a pointer to it for as long as
    // it lives.
    TDialogosTela dialogos;
    TDMExecucaoOrcamentaria dm;
};

using Consulta = std::unique_ptr<TFDQuery> TDMExecucaoOrcamentaria::*;

// Turns a query member into a function that finds that query in whichever module it is given. The
// one description thus serves every module the factory makes.
std::function<DataSet*(TModuloSelecao&)> dados(Consulta q)
{
    // The cast is unchecked, so these functions must be given modules from this area's own
    // factory. The result is a borrowed pointer; the module keeps the query.
    return [q](TModuloSelecao& m) -> DataSet* { return (static_cast<TModuloExecucao&>(m).dm.*q).get(); };
}

// Field names are plain ASCII and go through Latin-1, while titles carry accents and must be read
// as UTF-8; swapping the two would garble the headings.
std::vector<TColunaSelecao> colunas(std::initializer_list<std::pair<const char*, const char*>> l)
{
    std::vector<TColunaSelecao> r;
    for (const auto& [campo, titulo] : l)
        r.push_back({QString::fromLatin1(campo), QString::fromUtf8(titulo)});
    return r;
}

// Column groups in order, one after the other.
std::vector<TColunaSelecao> junta(std::initializer_list<std::vector<TColunaSelecao>> grupos)
{
    // An empty group adds nothing, which lets callers switch a column off by passing an empty
    // list.
    std::vector<TColunaSelecao> r;
    for (const auto& g : grupos)
        r.insert(r.end(), g.begin(), g.end());
    return r;
}

// The groups the commitment grids share.
std::vector<TColunaSelecao> classificacao()
{
    // A change here reaches the "Empenhos" grid and the three later sends; the "Saldo de Origem
    // Extra(Empenho)" and "Empenhos Restos" grids show the category in columns of their own.
    return colunas({{"CATEGORIA", "Categoria Econômica"},
                    {"GRUPO", "Grupo Natureza"},
                    {"MODALIDADE", "Modalidade de Aplicação"},
                    {"ELEMENTO", "Elemento"},
                    {"DESDOBRO", "Detalhamento do Elemento"}});
}

std::vector<TColunaSelecao> fontes()
{
    // Also used by the extra-origin grid, whereas "Empenhos Restos" reads the same kind of data
    // from FRI, FRG and FRC.
    return colunas({{"FONINDUSO", "Grupo de Destinação de Recursos"},
                    {"FONGRUPO", "Especificação das Destinações de Recursos"},
                    {"FONCODIGO", "Execução Orçamentária (CO)"}});
}

std::vector<TColunaSelecao> historico()
{
    // Every grid that takes this group must have a query that returns HISTO, TPEM and DATAE.
    return colunas({{"HISTO", "Histórico"}, {"TPEM", "Tipo do Empenho"}, {"DATAE", "Data do Empenho"}});
}

// prestaContas = false leaves out PRESTCONT; the extra-origin grid is the one that asks for this.
// The column is added before CATEC_ANT2 so that the order on screen is the same with or without
// it.
std::vector<TColunaSelecao> credor(bool prestaContas = true)
{
    auto r = colunas({{"CODTIP", "Tipo Credor"}, {"CIC", "CIC Credor"}, {"NOME", "Nome Credor"}});
    if (prestaContas)
        r.push_back({QStringLiteral("PRESTCONT"), QStringLiteral("Req. Prestar Contas")});
    r.push_back({QStringLiteral("CATEC_ANT2"), QStringLiteral("CATEC De-Para")});
    return r;
}

// A budget-execution kind: "Registros:" and the period (Enter, Down and Up apply "Filtrar"),
// "Filtrar" reloads the period, "Registros:" sets the state, both mark buttons act.
TTipoSelecao tipo(const char* caption, const char* aba, const char* grade, Consulta q,
                  std::vector<TColunaSelecao> c, TAposRecarga depois = TAposRecarga::MantemFiltro)
{
    // Sets what the kinds have in common and leaves totals, printing and detail grids at the
    // defaults of TTipoSelecao; callers switch those on afterwards. The reload behaviour is a
    // parameter because the kinds differ in it.
    TTipoSelecao t;
    t.caption = QString::fromUtf8(caption);
    t.aba = QString::fromLatin1(aba);
    // The columns are moved into the grid, while the query is stored as a resolver and not as a
    // data set, since no module exists yet.
    t.grade = {QString::fromLatin1(grade), std::move(c), dados(q)};
    t.periodo = true;
    t.filtrar = TFiltrar::RecargaPeriodo;
    t.aposRecarga = depois;
    t.registrosMudou = TRegistrosMudou::Estado;
    return t;
}

// The columns of the three later sends, with the contract, bid or agreement column.
std::vector<TColunaSelecao> colunasPosterior(bool protocolo, std::vector<TColunaSelecao> vinculo)
{
    // The protocol column comes first when asked for, and vinculo sits between the history and the
    // creditor. With protocolo false and an empty vinculo, as for "Empenhos Sem Licitação", both
    // groups vanish and the remaining columns close up.
    return junta({protocolo ? colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"}}) : std::vector<TColunaSelecao>{},
                  colunas({{"CODUNDORC", "Unidade Orçamentária"}, {"NEMPG", "Número do Empenho"}}), classificacao(),
                  fontes(),
                  colunas({{"TIPO_ACAO", "Tipo da Ação"}, {"PROJATIV", "Número do Projeto ou Atividade"}, {"VADEM", "Valor"}}),
                  historico(), vinculo, credor()});
}

// Starts from the ordinary kind and changes two flags: sempreEnviar is turned on and cancelamento
// off. The reload behaviour is not a parameter here, so these kinds keep MantemFiltro.
TTipoSelecao posterior(const char* caption, const char* aba, const char* grade, Consulta q, std::vector<TColunaSelecao> c)
{
    TTipoSelecao t = tipo(caption, aba, grade, q, std::move(c));
    t.sempreEnviar = true;
    t.cancelamento = false;
    return t;
}

TGradeSelecao detalhe(const char* nome, Consulta q, std::vector<TColunaSelecao> c)
{
    // A detail grid has the same three parts as a main one: object name, columns and query
    // resolver.
    return {QString::fromLatin1(nome), std::move(c), dados(q)};
}

// Builds the list anew on each call, in the order of the push_back calls. Each kind is copied into
// the vector, so its flags and details must be set before it is pushed; a change to the local
// variable afterwards would be lost.
std::vector<TTipoSelecao> tiposExecucao()
{
    using D = TDMExecucaoOrcamentaria;
    std::vector<TTipoSelecao> t;

    TTipoSelecao empenho = tipo("Empenhos", "tsEmpenho", "gridEmpenho", &D::qryEmpenho,
                                junta({colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"},
                                                {"RESTO", "Restos"},
                                                {"NEMPG", "Número do Empenho"}}),
                                       classificacao(), fontes(),
                                       colunas({{"PROJATIV", "Número do Projeto ou Atividade"}, {"VADEM", "Valor"}}),
                                       historico(),
                                       colunas({{"PROCLIC", "Licitação"}, {"CONTRATO", "Contrato"}, {"CONVENIO", "Convênio"}}),
                                       credor()}),
                                TAposRecarga::Estado);
    // The one kind here that turns totals on; it is also the one that reloads with
    // TAposRecarga::Estado.
    empenho.totais = true;
    empenho.imprime = true;
    t.push_back(empenho);

    // Uses the single CATEC column in place of the five classification columns, and has no
    // protocol, value or contract column.
    t.push_back(tipo("Saldo de Origem Extra(Empenho)", "tsEmpenhoOrigemEx", "gridEmpenhoOrigem", &D::qryEmpenhoOrigem,
                     junta({colunas({{"CODETALVOR", "Unidade Orçamentária"},
                                     {"NEMPG", "Número do Empenho"},
                                     {"CATEC", "Categoria Econômica"}}),
                            fontes(), colunas({{"PROJATIV", "Número do Projeto ou Atividade"}}), historico(),
                            colunas({{"PROCLIC", "Licitação"}, {"CONVENIO", "Convênio"}}), credor(false)}),
                     TAposRecarga::FiltroDesligado));

    // The classification and sources come from fields of this query's own, such as CATEC_ANT and
    // FRI, so classificacao() and fontes() cannot be reused here.
    TTipoSelecao restos = tipo("Empenhos Restos", "tsEmpenhoRestos", "gridEmpenhoRestos", &D::qryEmpenhoRestos,
                               junta({colunas({{"RESTO", "Restos"},
                                               {"CODETALVOR_ANT", "Unidade Orçamentária(TCE)"},
                                               {"NEMPG", "Número do Empenho"},
                                               {"CATEC_ANT", "Catec Resto"},
                                               {"FRI", "FonInduso"},
                                               {"FRG", "FonGrupo"},
                                               {"FRC", "Execução Orçamentária (CO)"},
                                               {"TIPO_ACAO_RESTO", "Tipo da Ação"},
                                               {"PROJATIV_ANT", "Número do Projeto ou Atividade"}}),
                                      historico(),
                                      colunas({{"PROCLIC", "Licitação"}, {"CONTRATO", "Contrato"}, {"CONVENIO", "Convênio"}}),
                                      credor()}),
                               TAposRecarga::FiltroDesligado);
    // The protocol and the value appear in this detail grid and not in the main one above it.
    restos.detalhes.push_back(detalhe("gridEmpenhoRestosDet", &D::qryEmpenhoRestosDet,
                                      colunas({{"NEMPG", "Empenho"},
                                               {"FICHA", "Ficha"},
                                               {"VADEM", "Valor"},
                                               {"DATAE", "Data"},
                                               {"RETORNO_REGINF", "Protocolo e-Talvor"}})));
    t.push_back(restos);

    // Of the three later sends this is the one with the protocol column, so its query must return
    // RETORNO_REGINF.
    t.push_back(posterior("Empenhos Sem Contrato", "tsEmpenhoSemContrato", "gridEmpenhoSemContrato",
                          &D::qryEmpenhoSemContrato, colunasPosterior(true, colunas({{"CONTRATO", "Contrato"}}))));
    t.push_back(posterior("Empenhos Sem Licitação", "tsEmpenhoSemLicitacao", "gridEmpenhoSemLicitacao",
                          &D::qryEmpenhoSemLicitacao, colunasPosterior(false, {})));
    // The link column names the document the kind is about: CONVENIO here, CONTRATO in the first
    // of the three and none for the bid.
    t.push_back(posterior("Empenhos Sem Convênio", "tsEmpenhoSemConvenio", "gridEmpenhoSemConvenio",
                          &D::qryEmpenhoSemConvenio, colunasPosterior(false, colunas({{"CONVENIO", "Convenio"}}))));

    TTipoSelecao estornoEmpenho = tipo("Estorno de Empenhos", "tsEmpenhoAN", "gridEmpenhoAN", &D::qryEmpenhoAN,
                                       colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"},
                                                {"CODUNDORC", "Unidade Orçamentária"},
                                                {"NEMPG", "Número do Empenho"},
                                                {"NEMPG_ORIGEM", "Número do Estorno"},
                                                {"DATAE", "Data do Empenho"},
                                                {"VADEM", "Valor"}}));
    // Printing is switched on kind by kind: commitments, settlements and payments have it, and so
    // do the reversals of each; the other kinds keep the default.
    estornoEmpenho.imprime = true;
    t.push_back(estornoEmpenho);

    TTipoSelecao liquidacao = tipo("Liquidações", "tsLiquidacao", "gridLiquidacao", &D::qryLiquidacao,
                                   colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"},
                                            {"CODUNDORC", "Unidade Orçamentária"},
                                            {"NEMPG", "Número do Empenho"},
                                            {"DATAE", "Data do Empenho"},
                                            {"NUMSUB", "Sequencial de Liquidação"},
                                            {"VADEM", "Valor"}}));
    liquidacao.imprime = true;
    t.push_back(liquidacao);

    // Field meanings shift between the settlement grid and this one. There DATAE and NUMSUB are
    // titled as the commitment date and the settlement sequence; here those titles belong to
    // DATAE_ORIGEM and NUMSUB_ORIGEM, and the plain names are the reversal's own date and
    // sequence.
    TTipoSelecao estornoLiquidacao = tipo("Estorno de Liquidações", "tsLiquidacaoAN", "gridLiquidacaoAN",
                                          &D::qryLiquidacaoAN,
                                          colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"},
                                                   {"CODUNDORC", "Unidade Orçamentária"},
                                                   {"NEMPG", "Número do Empenho"},
                                                   {"DATAE_ORIGEM", "Data do Empenho"},
                                                   {"NUMSUB_ORIGEM", "Sequencial de Liquidação"},
                                                   {"DATAE", "Data do Estorno"},
                                                   {"NUMSUB", "Sequencial de Estorno"},
                                                   {"PRODU", "Descrição do Motivo"},
                                                   {"VADEM", "Valor"}}));
    estornoLiquidacao.imprime = true;
    t.push_back(estornoLiquidacao);

    // The payment orders, with their parts and the discounts of the selected part below.
    const auto ordens = colunas({{"ORDPGSEQ", "Pagamento"}, {"DTPAG", "Data Pagamento"}, {"VALOR", "Valor"}, {"DESCO", "Desconto"}});
    // The three payment column lists are constants because payments and their reversals both take
    // copies of them, so an edit here changes both kinds.
    const auto partes = colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"},
                                 {"NEMPG", "Empenho"},
                                 {"CODETALVOR", "Unidade (TCE)"},
                                 {"NUMSUB", "Parcela"},
                                 {"VALOR", "Valor"},
                                 {"DESCO", "Desconto"}});
    const auto descontos = colunas({{"FICHAREC", "Ficha"}, {"VALOR", "Valor"}, {"BALCO_TCE", "Conta Contabil"}});
    TTipoSelecao pagamento = tipo("Pagamentos", "tsPagamento", "gridpagamento", &D::qryPagamento, ordens);
    // Order matters to the reader of the dialog: the parts come first, then the discounts that
    // belong to a part.
    pagamento.detalhes = {detalhe("gridPagDet", &D::qryPagDet, partes), detalhe("gridPagDetDesc", &D::qryPagDetDesc, descontos)};
    pagamento.imprime = true;
    t.push_back(pagamento);
    TTipoSelecao estornoPagamento = tipo("Estorno de Pagamentos", "tsPagamentoAN", "gridPagamentoAN", &D::qryPagamentoAN, ordens);
    // The reversal has its own grid names but the same two detail queries as the payments. A field
    // removed from qryPagDet or qryPagDetDesc would therefore be missing in both kinds.
    estornoPagamento.detalhes = {detalhe("gridPagDetAN", &D::qryPagDet, partes),
                                 detalhe("gridPagDetDescAN", &D::qryPagDetDesc, descontos)};
    estornoPagamento.imprime = true;
    t.push_back(estornoPagamento);

    // A flat kind on its own query: no detail grids and no printing flag.
    t.push_back(tipo("Estorno de Pagamentos(Devolução)", "tsPagamentoDA", "gridPagamentoDA", &D::qryPagamentoDA,
                     colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"},
                              {"ORDCRE", "Ordem de Credito(Estorno Pagamento)"},
                              {"DTLAN", "Data Devolução"},
                              {"VALOR", "Valor"}})));
    return t;
}
} // namespace

void RegistraSelecaoExecucao()
{
    // The catalogue gets a factory and not a module, so each call of it yields a separate
    // TModuloExecucao with its own queries and messages.
    RegistraAreaSelecao({QStringLiteral("Execucao"), [] { return std::make_unique<TModuloExecucao>(); }, tiposExecucao()});
    // "&Imprimir" prints the listings of the area's kinds.
    TfrmVisualizarInformacoes::ImprimeListagem = [](DataSet& dados, const QString& nomeEmpresa,
                                                    const QString& dataReferencia, const QString& tipo) {
        // The printer object lives for this one call; tipo is handed on unchanged to choose the
        // listing.
        TDmImprimir().Imprimir(dados, nomeEmpresa, dataReferencia, tipo);
    };
}
