/*
 * Builds the catalogue rows that describe each legal-acts kind to the record-selection dialog and
 * registers them together with a factory for the module they read from. A row is plain data:
 * caption, tab and grid names, columns, filter choices and a function that finds its data set. The
 * rows are made at registration, before a module exists, so they hold pointers to members of
 * TDmAtosJuridicos and resolve them on the module passed in later. Helpers layer the settings:
 * tipo sets the common ones, licitacao and porContrato add those of their family, and tiposAtos
 * adjusts single kinds before copying them into the list.
 */
#include "reporting/atos/ui/SelecaoAtos.h"

#include "reporting/atos/DmAtosJuridicos.h"
#include "reporting/core/ui/CatalogoSelecao.h"

namespace {
// The dialog's own legal-acts controller: its kind queries and their marking.
struct TModuloAtos : TModuloSelecao {
    // Held by value, so the queries live exactly as long as the module; data set pointers handed
    // out by dados must not outlive it.
    TDmAtosJuridicos dm;
};

using Consulta = std::unique_ptr<TFDQuery> TDmAtosJuridicos::*;

// Turns a query member into the function a row stores. The downcast is unchecked, so these rows
// may only be used with a module made by the factory in RegistraSelecaoAtos.
std::function<DataSet*(TModuloSelecao&)> dados(Consulta q)
{
    // Only the member pointer is captured; the query is looked up at each call, so one replaced in
    // the controller is picked up. The result is a borrowed pointer, null while the controller
    // holds no query there.
    return [q](TModuloSelecao& m) -> DataSet* { return (static_cast<TModuloAtos&>(m).dm.*q).get(); };
}

// Makes columns from pairs of field name and title, in the order given. The title is read as UTF-8
// because it carries accents; the field name must stay within Latin-1.
std::vector<TColunaSelecao> colunas(std::initializer_list<std::pair<const char*, const char*>> l)
{
    std::vector<TColunaSelecao> r;
    for (const auto& [campo, titulo] : l)
        r.push_back({QString::fromLatin1(campo), QString::fromUtf8(titulo)});
    return r;
}

// Joins column groups in argument order, which becomes the column order of the row. An empty group
// adds nothing, and convenio relies on that to leave a column out.
std::vector<TColunaSelecao> junta(std::initializer_list<std::vector<TColunaSelecao>> grupos)
{
    std::vector<TColunaSelecao> r;
    for (const auto& g : grupos)
        r.insert(r.end(), g.begin(), g.end());
    return r;
}

// A group of a single column, kept apart so that each kind decides whether to show it: the
// homologation, agreement and new-publication kinds, among others, leave it out.
const auto protocolo = [] { return colunas({{"RETORNO_REGINF", "Protocolo e-Talvor"}}); };

// The bid columns after the process number, from the administrative process on.
std::vector<TColunaSelecao> processo()
{
    // Kept separate from detalhesLicitacao because the new publication of a homologation shows
    // these columns without the details.
    return colunas({{"PROCESSO", "Proc. Administrativo"},
                    {"PROCESSO_ANO", "Ano Proc. Adm."},
                    {"ANOMOD", "Ano Mod."},
                    {"CODMOD", "Cód. Mod."},
                    {"DESCMOD", "Modalidade"},
                    {"NUMPRO", "Nº Mod."},
                    {"MASCMOD", "Mod. Formatada"}});
}
std::vector<TColunaSelecao> detalhesLicitacao()
{
    // Shared by the five bidding kinds that show the full bid. A field added here must therefore
    // be supplied by the query of each of them.
    return colunas({{"ARTIGO_INCISO", "Artigo/Inciso"},
                    {"OBRA", "Obra/Serv.Eng."},
                    {"CARONA", "Carona"},
                    {"CHAMADAPUB", "Cham.Pub."},
                    {"REGPRECO", "Reg. Preço"},
                    {"CONTROLE_ATA_RP", "Nº Controle Ata Reg. Preço"},
                    {"DISCR", "Objeto"},
                    {"DATAE", "Dt. Edital / Ratificação"},
                    {"HORABE", "Hr. Edital / Ratificação"},
                    {"DTREAL", "Dt.Realização"},
                    {"HORREAL", "Hr.Realiz."},
                    {"TIPOLIC", "Tipo"},
                    {"QTD_LOTES", "Qtd. Lotes"},
                    {"QTD_ITENS", "Qtd. Itens"},
                    {"DTENC", "Dt. Encerramento"},
                    {"HORENC", "Hr. Encerramento"},
                    {"CODTCE", "Código da Licitação (TC)"},
                    {"TEM_COTALC147", "Cota LC147"},
                    {"TRANSPARENCIA", "Portal Transp."},
                    {"MULT_ENTIDADE", "Várias Entidades"}});
}
std::vector<TColunaSelecao> ugProcesso()
{
    // The direct purchases by accreditation do not use this group: they place the supplier between
    // these two columns and so spell out all three.
    return colunas({{"EMPRESA", "UG"}, {"PROCLIC", "Proc. Licitatório"}});
}
std::vector<TColunaSelecao> contrato()
{
    // The contract's own code is not in this group. Callers put CODIGO in front of it, and the
    // amendments also place TERMO between the two.
    return colunas({{"CONTRATONUM", "Nº Detalhado Contrato"},
                    {"PROCLIC", "Proc. Licitatório"},
                    {"NUMLICMOD", "Nº Mod. Lic."},
                    {"CODIF", "Fornec."},
                    {"NOME", "Fornecedor"},
                    {"VIGENF", "Vigência Final"},
                    {"DTADITAMENTO", "Aditamento"},
                    {"DTASSI", "Assinatura"},
                    {"OBJETO", "Objeto"},
                    {"VALCON", "Valor"},
                    {"DTPUBL", "Publicação"},
                    {"MODALI", "Modalidade"},
                    {"TIPO_CONTRATO", "Tipo do Contrato"}});
}
std::vector<TColunaSelecao> convenio(bool termo)
{
    // With termo the column TERMO comes right after the agreement number; without it an empty
    // group takes its place, so both kinds share the remaining columns and their order.
    return junta({colunas({{"NUMCONV", "Número do Convênio"}}),
                  termo ? colunas({{"TERMO", "Termo"}}) : std::vector<TColunaSelecao>{},
                  colunas({{"TIPO", "Tipo do Convênio"},
                           {"NOME", "Descrição"},
                           {"DATA", "Data da Assinatura"},
                           {"DTVENC", "Data do Fim da Vigência"},
                           {"VALOR", "Valor do Convênio"}})});
}

// A legal-acts kind: its query for the entity given before it is opened, "Registros:" changing the
// state alone unless said.
TTipoSelecao tipo(const char* caption, const char* aba, const char* grade, Consulta q, std::vector<TColunaSelecao> c)
{
    // Fields not assigned here keep the defaults of TTipoSelecao. The family helpers and tiposAtos
    // write over this result afterwards, so a value set here is a starting point, not a guarantee.
    TTipoSelecao t;
    t.caption = QString::fromUtf8(caption);
    t.aba = QString::fromLatin1(aba);
    t.grade = {QString::fromLatin1(grade), std::move(c), dados(q)};
    t.empresaAntesDeAbrir = true;
    t.registrosMudou = TRegistrosMudou::Estado;
    return t;
}

// A bidding kind: bid number (completed when left; with keys unless said) and year boxes filter
// with the state; the year box starts at the exercise year.
TTipoSelecao licitacao(const char* caption, const char* aba, const char* grade, Consulta q,
                       std::vector<TColunaSelecao> c, const char* nota, bool teclas = true)
{
    // Starts from tipo and then replaces its registrosMudou: the state is part of this family's
    // filter, so a change of "Registros:" goes the same way as the filter instead of changing the
    // state alone.
    TTipoSelecao t = tipo(caption, aba, grade, q, std::move(c));
    t.numero = TCaixaNumero::Licitacao;
    t.numeroSaida = true;
    t.numeroTeclas = teclas;
    t.ano = true;
    t.anoTeclas = true;
    t.nota = QString::fromUtf8(nota);
    t.filtrar = TFiltrar::NumeroAnoEstado;
    t.registrosMudou = TRegistrosMudou::ComoFiltrar;
    t.anoDoExercicio = true;
    return t;
}

// A contract kind filtered by the contract box (completed when left).
TTipoSelecao porContrato(const char* caption, const char* aba, const char* grade, Consulta q,
                         std::vector<TColunaSelecao> c, TFiltrar filtrar)
{
    // The filter is a parameter because the contract kinds combine the box with different things:
    // term, year, detailed number or state. registrosMudou stays as tipo set it, and a kind that
    // wants otherwise must change it itself.
    TTipoSelecao t = tipo(caption, aba, grade, q, std::move(c));
    t.numero = TCaixaNumero::Contrato;
    t.numeroSaida = true;
    t.filtrar = filtrar;
    return t;
}

// Returns the kinds in the order they are pushed. push_back copies the row, so every adjustment to
// a local row has to come before its push_back; a later one would not reach the list.
std::vector<TTipoSelecao> tiposAtos()
{
    using D = TDmAtosJuridicos;
    // The notes are UTF-8 literals that licitacao converts; a kind without a note passes an empty
    // text.
    const char* notaDispensa = "*Serviço utilizado para enviar licitações que não são de dispensa e inexegibilidade";
    const char* notaPrePublicadas = "*Só será listado apenas as Licitações que já foram Pré-Publicadas";
    const char* notaEncerradas = "*Só será listado licitações Encerradas";
    std::vector<TTipoSelecao> t;

    t.push_back(licitacao("Pré Publicação Licitação", "tsPrePubLicitacao", "gridPrePubLicitacao", &D::qryPrePubLicitacao,
                          junta({protocolo(), ugProcesso(), processo(), detalhesLicitacao()}), notaDispensa));
    t.push_back(licitacao("Publicação Licitação", "tsPubLicitacao", "gridPubLicitacao", &D::qryPubLicitacao,
                          junta({protocolo(), ugProcesso(),
                                 colunas({{"NROPUBL", "N° Publicação"}, {"DTPUB", "Dt. Publicação"}}), processo(),
                                 detalhesLicitacao()}),
                          notaPrePublicadas));
    // The final false switches off numeroTeclas, so of the rows made by licitacao this is the one
    // whose number box does not work with keys. It also has no protocol column.
    t.push_back(licitacao("Homologação de Licitação", "tsHomologacaoLicitacao", "gridHomologaLicitacao",
                          &D::qryHomologacaoLic, junta({ugProcesso(), processo(), detalhesLicitacao()}), notaEncerradas,
                          false));
    t.push_back(licitacao("Compras Diretas: Dispensa/Inexigibilidade", "tsComprasDiretas", "gridCompraDireta",
                          &D::qryCompraDireta, junta({protocolo(), ugProcesso(), processo(), detalhesLicitacao()}), ""));
    t.push_back(licitacao("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)", "tsComprasDiretasCredenciamento",
                          "gridCompraDiretaCred", &D::qryCompraDiretaCred,
                          junta({protocolo(), colunas({{"EMPRESA", "UG"}, {"CODIF", "Fornecedor"}, {"PROCLIC", "Proc. Licitatório"}}),
                                 processo(), detalhesLicitacao()}),
                          ""));

    // Built from tipo rather than licitacao although it has the same number and year boxes: it
    // takes no note, keeps the default filtrar and anoDoExercicio, and leaves "Registros:"
    // changing the state alone. The box settings are therefore repeated by hand.
    TTipoSelecao ocorrencia = tipo("Ocorrência Licitação", "tsOcorrenciaLicitacao", "gridOcorrencias", &D::qryOcorrencia,
                                   junta({protocolo(), ugProcesso(),
                                          colunas({{"DT_OCORRENCIA", "Data Ocorrencia"},
                                                   {"DESC_OCORRENCIA", "Descrição Ocorrencia"}})}));
    ocorrencia.numero = TCaixaNumero::Licitacao;
    ocorrencia.numeroSaida = true;
    ocorrencia.numeroTeclas = true;
    ocorrencia.ano = true;
    ocorrencia.anoTeclas = true;
    t.push_back(ocorrencia);

    TTipoSelecao contratos = porContrato("Contratos", "tsContratos", "gridContrato", &D::qryContrato,
                                         junta({protocolo(), colunas({{"CODIGO", "Contrato"}}), contrato()}),
                                         TFiltrar::ContratoAnoDetalhadoEstado);
    // Adds the year and detailed-number boxes that the filter ContratoAnoDetalhadoEstado needs. As
    // that filter includes the state, registrosMudou is moved from tipo's Estado to ComoFiltrar.
    contratos.numeroTeclas = true;
    contratos.ano = true;
    contratos.contratoDetalhado = true;
    contratos.registrosMudou = TRegistrosMudou::ComoFiltrar;
    contratos.anoBloqueadoCancela = true;
    t.push_back(contratos);

    // Amendments come first, then apostilles. Both are filtered by contract and term and share the
    // settings after the conditional; they differ in names, query and columns, and in marcarTodos,
    // which is true for amendments and false for apostilles.
    for (const bool aditamento : {true, false}) {
        TTipoSelecao a = aditamento
                             ? porContrato("Aditamentos do Contrato", "tsContratosAditamento", "gridContratoAditamento",
                                           &D::qryContratoAditamento,
                                           junta({protocolo(), colunas({{"CODIGO", "Contrato"}, {"TERMO", "Termo"}}),
                                                  contrato()}),
                                           TFiltrar::ContratoTermo)
                             : porContrato("Apostilamento do Contrato", "tsApostilamento", "gridContratoApostilamento",
                                           &D::qryContratosApostilamento,
                                           junta({protocolo(), colunas({{"CODIGO", "Contrato"},
                                                                        {"TERMO", "Termo"},
                                                                        {"CONTRATONUM", "Nº Detalhado Contrato"}})}),
                                           TFiltrar::ContratoTermo);
        // The number box leads on to the term box, so this setting and termo belong together.
        a.numeroVaiParaTermo = true;
        a.termo = true;
        a.marcarTodos = aditamento;
        t.push_back(a);
    }

    TTipoSelecao conv = tipo("Convênios", "tsConvenio", "gridConvenio", &D::qryConvenio, convenio(false));
    // Agreements have no number or year box here, so the filter is RecargaEntidade, which depends
    // on the entity and not on a typed value.
    conv.filtrar = TFiltrar::RecargaEntidade;
    t.push_back(conv);
    TTipoSelecao convAd = tipo("Convênios Aditamento", "tsConvenioAditamento", "gridConvenioAditamento",
                               &D::qryConvenioAditamento, convenio(true));
    convAd.filtrar = TFiltrar::RecargaEntidade;
    // The one kind in this list that turns cancelamento off; the others keep the default.
    convAd.cancelamento = false;
    t.push_back(convAd);

    // A two-level kind: the main grid has one line per month with its number of records, and the
    // records themselves appear in the detail grid added below.
    TTipoSelecao obra = tipo("Situação da Obra ou Serviço de Engenharia", "tsSituacaoObra", "gridSituacaoObra",
                             &D::qrySituacaoObra, colunas({{"MES_DET", "Mês"}, {"TOTAL", "Qtd. De Registros"}}));
    // The detail query goes through dados like the main one, so both grids read from the same
    // module instance.
    obra.detalhes.push_back({QStringLiteral("gridSituacaoObraDet"),
                             colunas({{"TIPO_SITUACAO", "Situação"},
                                      {"DT_SITUACAO", "Data"},
                                      {"CONTRATO", "Contrato"},
                                      {"CONTRATONUM", "Contrato Detalhado"},
                                      {"DESC_SITUACAO", "Descrição"},
                                      {"VALOR_ATUAL_CONTRATO", "Valor Atual do Contrato"}}),
                             dados(&D::qrySituacaoObraDet)});
    // With the "Registros:" choice off there is nothing to react to, so the Estado set by tipo is
    // replaced by Nenhum.
    obra.registros = false;
    obra.filtrar = TFiltrar::RecargaEntidade;
    obra.registrosMudou = TRegistrosMudou::Nenhum;
    obra.marcarTodos = false;
    t.push_back(obra);

    // Filtered by the contract code alone, so neither a year nor a term box is switched on.
    TTipoSelecao medicao = porContrato("Medição Contrato", "tsContratoMedicao", "gridContratoMedicao",
                                       &D::qryContratoMedicao,
                                       colunas({{"CODIGO", "Contrato"},
                                                {"CONTRATONUM", "Contrato Detalhado"},
                                                {"SEQMEDOBRA", "Seq. Medicao"},
                                                {"DTMED", "Data"},
                                                {"VALOR", "Valor"},
                                                {"OBS", "Descrição"}}),
                                       TFiltrar::CodigoContrato);
    medicao.marcarTodos = false;
    t.push_back(medicao);

    TTipoSelecao novaLic = licitacao("Nova Publicação de Homologação de Licitação", "tsNovaPubLicitacao",
                                     "gridNovaPubLicitacao", &D::qryNovaPublicacaoLic,
                                     junta({ugProcesso(),
                                            colunas({{"NROPUBL", "N° Publicação"}, {"DTPUB", "Dt. Publicação"}}),
                                            processo()}),
                                     "");
    // Undoes what licitacao has just set: the year box stays but does not start at the exercise
    // year. It has to follow the call, which would otherwise set it again.
    novaLic.anoDoExercicio = false;
    t.push_back(novaLic);

    // The filter has no state part, unlike that of the contracts kind, so registrosMudou is left
    // as tipo set it.
    TTipoSelecao pubContrato = porContrato("Nova Publicação de Contrato", "tsPubContrato", "gridContratoPub",
                                           &D::qryPublicacaoContrato,
                                           colunas({{"CODIGO", "Contrato"},
                                                    {"CONTRATONUM", "Nº Detalhado Contrato"},
                                                    {"DTPUB", "Data Publicação"}}),
                                           TFiltrar::ContratoAnoDetalhado);
    pubContrato.numeroTeclas = true;
    pubContrato.ano = true;
    pubContrato.contratoDetalhado = true;
    // A preparation step that runs ReparaPublicacoesContrato on the dialog's own controller. It
    // captures nothing and ignores the context; the cast has the same precondition as in dados.
    pubContrato.preparacao = [](TModuloSelecao& m, const TContextoSelecao&) {
        static_cast<TModuloAtos&>(m).dm.ReparaPublicacoesContrato();
    };
    t.push_back(pubContrato);
    return t;
}
} // namespace

void RegistraSelecaoAtos()
{
    // Each call of the factory makes a fresh TModuloAtos, so modules share no query or marking,
    // while the rows are built once here. Factory and rows must stay paired, because the casts in
    // the rows assume this module type.
    RegistraAreaSelecao({QStringLiteral("Atos"), [] { return std::make_unique<TModuloAtos>(); }, tiposAtos()});
}
