// The controller's data: its connection, the kind lists, the record data sets with their details,
// the marking of protocol rows when a row is posted, and the small queries of the send screen.
#include "reporting/execucao/DmExecucaoOrcamentaria.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/LogDB.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/DmExecucaoSql.h"
#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "reporting/execucao/EtalvorJsonEmpenhoPosterior.h"
#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"
#include "reporting/execucao/EtalvorJsonEstornoLiquidacao.h"
#include "reporting/execucao/EtalvorJsonEstornoPagamento.h"
#include "reporting/execucao/EtalvorJsonLiquidacao.h"
#include "reporting/execucao/EtalvorJsonPagamento.h"

namespace {
#define Q QStringLiteral

// The VISUALIZAR field is declared with 69 characters, exactly the length of this markup. A longer
// icon needs a larger field.
const QString kVisualizar = Q("<i class=\"fa fa-search\" style=\"color: #006060; font-size: 15px;\"></i>");

// Each entry holds the label shown, the protocol table and the type. Contagem compares the last
// two with TABELA and TIPO1 of TCE_PROTOCOLO, so they must be spelt as stored there.
const std::vector<TListaTipos::Tipo> kTiposEnvio = {
    {"Empenhos", "DESPES", ""},
    {"Empenhos Restos", "DESPES", "RESTO"},
    {"Estorno de Empenhos", "DESPES", "AN"},
    {"Liquidações", "VIEWLIQ", ""},
    {"Estorno de Liquidações", "VIEWLIQ", "AN"},
    {"Pagamentos", "ORDPAG", ""},
    {"Estorno de Pagamentos", "ORDPAG", "AN"},
    {"Estorno de Pagamentos(Devolução)", "ORDPAG", "AN"},
};
// Here the third value is the name of a mark column of TCE_PROTOCOLO, not a TIPO1.
// QtdMarcadoAjuste relies on that to find the row of each count.
const std::vector<TListaTipos::Tipo> kTiposAjuste = {
    {"Empenhos Sem Contrato", "DESPES", "CONTRATO"},
    {"Empenhos Sem Licitação", "DESPES", "LICITACAO"},
    {"Empenhos Sem Convênio", "DESPES", "CONVENIO"},
};
// Copies the sending kinds without the last one, so seven of the eight remain. It must stay below
// kTiposEnvio, as constants of one source file are initialised in the order they are written, and
// an entry added at the end of that list would become the one left out.
const std::vector<TListaTipos::Tipo> kTiposCancela(kTiposEnvio.begin(), kTiposEnvio.end() - 1);

QString texto(DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsString();
}

qint64 chave(DataSet& d, const char* campo)
{
    return d.FieldByName(QLatin1String(campo)).AsLargeInt();
}

FieldDef campo(const char* nome, FieldType tipo, int tamanho = 0)
{
    FieldDef d;
    d.name = QLatin1String(nome);
    d.type = tipo;
    d.size = tamanho;
    return d;
}

// The mark columns of a record set take the user's ticks; nothing of a record set is required.
void LiberaMarcas(DataSet& d)
{
    for (Field* f : d.AllFields()) {
        f->Required = false;
        if (f->FieldName() == u"ENVIAR" || f->FieldName() == u"CANCELAR")
            f->ReadOnly = false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kind lists

TListaTipos::TListaTipos(std::function<Connection&()> aConexao, std::vector<Tipo> aTipos)
    : FConexao(std::move(aConexao))
    , FTipos(std::move(aTipos))
{
    CreateParam(Q("EMPRESA"));
    // The order of these fields is the order of the values that InternalOpen puts in each row. A
    // field added or moved here needs the same change there.
    for (const FieldDef& d : {campo("ENVIAR", FieldType::VarChar, 1), campo("TIPO", FieldType::VarChar, 60),
                              campo("VISUALIZAR", FieldType::VarChar, 69), campo("TABELA", FieldType::VarChar, 30),
                              campo("TIPO_ENV", FieldType::VarChar, 10), campo("EMPRESA", FieldType::Integer),
                              campo("QTDENVIAR", FieldType::Integer)})
        AddFieldDef(d);
}

// The rows are built in memory; the database is asked only whether the entity exists. A null or
// unknown entity gives an open but empty list.
void TListaTipos::InternalOpen()
{
    const QVariant empresa = ParamByName(Q("EMPRESA")).Value();
    std::vector<std::vector<QVariant>> linhas;
    if (!empresa.isNull()
        && !FConexao().selectOne(Q("SELECT FIRST 1 EMPRESA FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                 {{Q("EMPRESA"), empresa}})
                .isEmpty()) {
        const int numero = static_cast<int>(dbvalue::toInt64(empresa));
        // Each kind starts unticked and with a count of 0. The counts are filled in afterwards by
        // the QtdMarcado methods, and a kind they find no group for keeps the 0.
        for (const Tipo& t : FTipos)
            linhas.push_back({Q("N"), QString::fromUtf8(t.tipo), kVisualizar, QString::fromLatin1(t.tabela),
                              QString::fromLatin1(t.tipoEnv), numero, 0});
    }
    SetRows(std::move(linhas));
}

// ---------------------------------------------------------------------------------------------
// Construction

TDMExecucaoOrcamentaria::TDMExecucaoOrcamentaria(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FSessao(aCnx, aCadCli, aFluxoZOMP)
{
    Inicializa();
}

// FSessao is the first member, so it is built before FZomp_Usuario exists. The lambda therefore
// reads the user when it is called, not now, and it must not be called until Inicializa has filled
// the field.
TDMExecucaoOrcamentaria::TDMExecucaoOrcamentaria(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP)
    : FSessao(aBase, aFluxoZOMP, [this] { return FZomp_Usuario; })
{
    Inicializa();
}

TDMExecucaoOrcamentaria::~TDMExecucaoOrcamentaria()
{
    // Builders and data sets go before the connection they work on (FSessao, the first member).
    _JsonCancela.reset();
    _JsonEstornoPagamento.reset();
    _JsonEstornoLiquidacao.reset();
    _JsonEstornoEmpenho.reset();
    _JsonPagamento.reset();
    _JsonLiquidacao.reset();
    _JsonEmpenhoSemConvenio.reset();
    _JsonEmpenhoSemLicitacao.reset();
    _JsonEmpenhoSemContrato.reset();
    _JsonEmpenho.reset();
    // These are the data sets that Inicializa makes with consulta, each working on the address of
    // the session's connection. One added there belongs here too, or its release is left to the
    // order of the members.
    for (auto* q : {&qryEmpenho, &qryEmpenhoRestos, &qryEmpenhoRestosDet, &qryEmpenhoAN, &qryLiquidacao, &qryLiquidacaoAN,
                    &qryEmpenhoSemContrato, &qryEmpenhoSemLicitacao, &qryEmpenhoSemConvenio, &qryPagamento,
                    &qryPagamentoAN, &qryPagDet, &qryPagDetDesc, &qryPagamentoDA, &qryEmpenhoOrigem,
                    &qryMonitorExecucao, &qryaux})
        q->reset();
    qryEnvio.reset();
    qryEnvioAjuste.reset();
    qryCancela.reset();
    _dmeTalvor.reset();
}

ConnectionParams TDMExecucaoOrcamentaria::ConexaoDaSessao()
{
    return TSessaoControlador::ConexaoDaSessao();
}

Connection& TDMExecucaoOrcamentaria::Conexao()
{
    return FSessao.Conexao();
}

TCadCli& TDMExecucaoOrcamentaria::CadCli()
{
    return FSessao.CadCli();
}

void TDMExecucaoOrcamentaria::Inicializa()
{
    FZomp_Usuario = ZOMP_Usuario;
    _dmeTalvor = std::make_unique<TdmeTalvor>(&Conexao());
    // The lists receive a function instead of a connection and call it each time they open.
    auto conexao = [this]() -> Connection& { return Conexao(); };
    qryEnvio = std::make_unique<TListaTipos>(conexao, kTiposEnvio);
    qryEnvioAjuste = std::make_unique<TListaTipos>(conexao, kTiposAjuste);
    qryCancela = std::make_unique<TListaTipos>(conexao, kTiposCancela);
    qryEnvio->Name = Q("qryEnvio");
    qryEnvioAjuste->Name = Q("qryEnvioAjuste");
    qryCancela->Name = Q("qryCancela");

    auto consulta = [this](const char* nome, const QString& sql) {
        auto q = std::make_unique<TFDQuery>(&Conexao());
        q->Name = QLatin1String(nome);
        // A Post stays in memory and writes nothing to the tables the query reads. The AfterPost
        // handlers below do the real write, to the protocol row.
        q->CachedUpdates = true;
        q->SetSQL(sql);
        // Runs on every open, so the fields are adjusted again each time the query is reopened.
        q->AfterOpen = LiberaMarcas;
        return q;
    };
    qryEmpenho = consulta("qryEmpenho", execucao::sql::Empenho());
    qryEmpenhoRestos = consulta("qryEmpenhoRestos", execucao::sql::EmpenhoRestos());
    qryEmpenhoRestosDet = consulta("qryEmpenhoRestosDet", execucao::sql::EmpenhoRestosDet());
    qryEmpenhoAN = consulta("qryEmpenhoAN", execucao::sql::EmpenhoAN());
    qryLiquidacao = consulta("qryLiquidacao", execucao::sql::Liquidacao());
    qryLiquidacaoAN = consulta("qryLiquidacaoAN", execucao::sql::LiquidacaoAN());
    qryEmpenhoSemContrato = consulta("qryEmpenhoSemContrato", execucao::sql::EmpenhoPosterior(Q("CONTRATO")));
    qryEmpenhoSemLicitacao = consulta("qryEmpenhoSemLicitacao", execucao::sql::EmpenhoPosterior(Q("LICITACAO")));
    qryEmpenhoSemConvenio = consulta("qryEmpenhoSemConvenio", execucao::sql::EmpenhoPosterior(Q("CONVENIO")));
    qryPagamento = consulta("qryPagamento", execucao::sql::Pagamento(false));
    qryPagamentoAN = consulta("qryPagamentoAN", execucao::sql::Pagamento(true));
    qryPagDet = consulta("qryPagDet", execucao::sql::PagDet());
    qryPagDetDesc = consulta("qryPagDetDesc", execucao::sql::PagDetDesc());
    qryPagamentoDA = consulta("qryPagamentoDA", execucao::sql::PagamentoDA());
    qryEmpenhoOrigem = consulta("qryEmpenhoOrigem", execucao::sql::EmpenhoOrigem());
    // Has no text until PreparaImpressao builds one from the types and filters chosen on the
    // screen.
    qryMonitorExecucao = consulta("qryMonitorExecucao", QString());
    qryaux = consulta("qryaux", QString());
    // TABELA and TIPO are set once for the life of the object. AbreDetalhePagamento fills in only
    // EMPRESA and ORDPG on each open and counts on these two staying.
    qryPagDet->ParamByName(Q("TABELA")).SetAsString(Q("SUBORD"));
    qryPagDet->ParamByName(Q("TIPO")).SetAsString(QString());

    // Marking on post: the protocol row of the posted record.
    const QString vazio;
    // Makes a handler for records without links to a contract, bid or agreement: only the key, the
    // entity and the two ticks come from the row. The handlers keep the bare char pointers after
    // Inicializa ends, so the arguments must be string literals.
    auto simples = [this, vazio](const char* tabela, const char* campoChave, const char* tipo1) {
        return [this, vazio, tabela, campoChave, tipo1](DataSet& d) {
            MarcaProtocolo(QLatin1String(tabela), chave(d, campoChave), texto(d, "ENVIAR"), QLatin1String(tipo1), vazio,
                           texto(d, "EMPRESA"), vazio, vazio, vazio, vazio, texto(d, "CANCELAR"));
            // Drops the pending change once the protocol row has been handled, so the cached edit
            // is not left waiting to be applied.
            d.CommitUpdates();
        };
    };
    // Like simples, but it also passes the row's texts for contract, bid and agreement, which
    // MarcaProtocolo compares with the "Sem ..." wordings.
    auto comVinculos = [this, vazio](const char* campoChave, const char* tipo1) {
        return [this, vazio, campoChave, tipo1](DataSet& d) {
            MarcaProtocolo(Q("DESPES"), chave(d, campoChave), texto(d, "ENVIAR"), QLatin1String(tipo1), vazio,
                           texto(d, "EMPRESA"), texto(d, "CONTRATO"), texto(d, "PROCLIC"), texto(d, "CONVENIO"), vazio,
                           texto(d, "CANCELAR"));
            d.CommitUpdates();
        };
    };
    // The ENVIAR tick of an adjustment row goes to one link column, chosen by tipoAjuste. With
    // "Licitacao", a ticked row passes its tick as aLicitacao and leaves the other two empty;
    // ENVIOU and CANCELA are not touched.
    auto ajuste = [this, vazio](const char* tipoAjuste) {
        return [this, vazio, tipoAjuste](DataSet& d) {
            const QString t = QLatin1String(tipoAjuste);
            const QString enviar = texto(d, "ENVIAR");
            MarcaProtocolo(Q("DESPES"), chave(d, "PK_DESPES"), vazio, vazio, vazio, texto(d, "EMPRESA"),
                           t == u"Contrato" ? enviar : vazio, t == u"Licitacao" ? enviar : vazio,
                           t == u"Convenio" ? enviar : vazio, t, texto(d, "CANCELAR"));
            d.CommitUpdates();
        };
    };
    qryEmpenho->AfterPost = comVinculos("PK_DESPES", "");
    qryEmpenhoRestos->AfterPost = comVinculos("PKEMPR", "RESTO");
    qryEmpenhoAN->AfterPost = simples("DESPES", "PK_DESPES", "AN");
    qryLiquidacao->AfterPost = simples("VIEWLIQ", "PK_VIEWLIQ", "");
    qryLiquidacaoAN->AfterPost = simples("VIEWLIQ", "PK_VIEWLIQ", "AN");
    qryPagamento->AfterPost = simples("ORDPAG", "PK_ORDPAG", "");
    qryPagamentoAN->AfterPost = simples("ORDPAG", "PK_ORDPAG", "");
    qryPagamentoDA->AfterPost = simples("ORDCRE", "PK_ORDCRE", "");
    qryEmpenhoOrigem->AfterPost = simples("DESPES_RETENCAO_SALDO", "PK_DESPES_RETENCAO_SALDO", "");
    qryEmpenhoSemContrato->AfterPost = ajuste("Contrato");
    qryEmpenhoSemLicitacao->AfterPost = ajuste("Licitacao");
    qryEmpenhoSemConvenio->AfterPost = ajuste("Convenio");

    // Details follow their master's row; an empty master closes them.
    qryEmpenhoRestos->AfterScroll = [this](DataSet& d) {
        qryEmpenhoRestosDet->Close();
        if (d.IsEmpty() || texto(d, "EMPRESA").trimmed().isEmpty())
            return;
        qryEmpenhoRestosDet->ParamByName(Q("EMPRESA")).SetValue(d.FieldByName(Q("EMPRESA")).Value());
        qryEmpenhoRestosDet->ParamByName(Q("PKEMPR")).SetValue(d.FieldByName(Q("PKEMPR")).Value());
        qryEmpenhoRestosDet->Open();
    };
    // Both payment sets share the one qryPagDet, so its rows belong to the order that was scrolled
    // to last, in whichever set.
    auto ordem = [this](DataSet& d) { AbreDetalhePagamento(d); };
    qryPagamento->AfterScroll = ordem;
    qryPagamentoAN->AfterScroll = ordem;
    // This is the third level: moving in an order opens qryPagDet, and moving in qryPagDet opens
    // the rows for its entity, order and PKEMP.
    qryPagDet->AfterScroll = [this](DataSet& d) {
        qryPagDetDesc->Close();
        if (d.IsEmpty() || texto(d, "EMPRESA").trimmed().isEmpty())
            return;
        qryPagDetDesc->ParamByName(Q("EMPRESA")).SetValue(d.FieldByName(Q("EMPRESA")).Value());
        qryPagDetDesc->ParamByName(Q("ORDPG")).SetValue(d.FieldByName(Q("ORDPG")).Value());
        qryPagDetDesc->ParamByName(Q("PKEMP")).SetValue(d.FieldByName(Q("PKEMP")).Value());
        qryPagDetDesc->Open();
    };
}

// Takes either payment set, as it reads only EMPRESA and ORDPG. Closing first means that an order
// without an entity leaves the detail closed instead of showing the rows of the previous one.
void TDMExecucaoOrcamentaria::AbreDetalhePagamento(DataSet& aOrdem)
{
    qryPagDet->Close();
    if (aOrdem.IsEmpty() || texto(aOrdem, "EMPRESA").trimmed().isEmpty())
        return;
    qryPagDet->ParamByName(Q("EMPRESA")).SetValue(aOrdem.FieldByName(Q("EMPRESA")).Value());
    qryPagDet->ParamByName(Q("ORDPG")).SetValue(aOrdem.FieldByName(Q("ORDPG")).Value());
    qryPagDet->Open();
}

// ---------------------------------------------------------------------------------------------
// Marking

void TDMExecucaoOrcamentaria::MarcaProtocolo(const QString& aTabela, qint64 aPK, const QString& aEnviar,
                                              const QString& aTipo1, const QString& aTipo2, const QString& aEmpresa,
                                              const QString& aContrato, const QString& aLicitacao,
                                              const QString& aConvenio, const QString& aTipoAjuste,
                                              const QString& aCancelar)
{
    // The entity is part of the protocol key and is converted to a number below, so a record
    // without one is reported and nothing is marked.
    if (aEmpresa.trimmed().isEmpty()) {
        Mensagem(Q("Ocorreu um erro ao selecionar o registro"), TTipoMensagem::Informacao);
        return;
    }
    TJanelaAguarde aguarde;
    // The key must be complete before the record is built from it. An empenho of the restos with
    // key 1520 in entity 3 gives DESPES, "1520", "RESTO" and 3.
    TChaveProtocolo k;
    k.Tabela = aTabela;
    k.Chave = QString::number(aPK);
    k.Tipo1 = aTipo1;
    k.Tipo2 = aTipo2;
    k.Empresa = StrToInt(aEmpresa.trimmed());
    TRegistroProtocolo r(Conexao(), k);

    // A mark column that holds "S" (done) keeps it: only the court's answers change a done mark.
    auto define = [&r](const QString& coluna, bool selecionado) {
        r.Define(coluna, MarcaAposSelecao(r.Texto(coluna), selecionado));
    };
    if (!aTipoAjuste.isEmpty()) {
        // An unknown adjustment type gives an empty column name, which the test below uses to
        // leave every mark alone.
        const QString coluna = aTipoAjuste == u"Contrato"    ? Q("CONTRATO")
                               : aTipoAjuste == u"Licitacao" ? Q("LICITACAO")
                               : aTipoAjuste == u"Convenio"  ? Q("CONVENIO")
                                                             : QString();
        const QString valor = coluna == u"CONTRATO" ? aContrato : coluna == u"LICITACAO" ? aLicitacao : aConvenio;
        // Only the two mark values change the column; any other text, an empty one included,
        // leaves it as it was.
        if (!coluna.isEmpty() && (valor == kMarcaFeito || valor == kMarcaNao))
            define(coluna, valor == kMarcaFeito);
    } else {
        // Only the exact wording "Sem Contrato" deselects the column. Any other text selects it,
        // including the empty one that simples passes; the next two lines work the same way. The
        // comparison depends on the wording that the record queries return.
        define(Q("CONTRATO"), aContrato != u"Sem Contrato");
        define(Q("LICITACAO"), aLicitacao != u"Sem Licitação");
        define(Q("CONVENIO"), aConvenio != u"Sem Convênio");
        // The tick is not stored as it is: define combines it with the mark already in the column.
        // A row with ENVIAR ticked and CANCELAR unticked passes true here and false for CANCELA.
        define(Q("ENVIOU"), aEnviar == kMarcaFeito);
        define(Q("CANCELA"), aCancelar == kMarcaFeito);
    }
    r.Aplica();
}

bool TDMExecucaoOrcamentaria::TemArquivos()
{
    // Without a page control the first tab is assumed, so the sending list is the one checked.
    const int aba = FPageControl ? FPageControl->ActivePageIndex() : 0;
    TListaTipos* lista = aba == 0 ? qryEnvio.get() : aba == 1 ? qryEnvioAjuste.get() : aba == 2 ? qryCancela.get() : nullptr;
    if (!lista) {
        Mensagem(Q("Não existem informações selecionadas para envio!"), TTipoMensagem::Informacao);
        return false;
    }
    // A list that was never opened gives false without a message, unlike a tab that has no list.
    if (!lista->Active())
        return false;
    // Posts an edit still in progress; otherwise a row ticked just before the call would not be
    // counted.
    lista->CheckBrowseMode();
    // The filter serves only to see whether a ticked row exists. The answer must be read before
    // ClearFilter, which gives the user the whole list again.
    lista->SetFilter([](DataSet& d) { return texto(d, "ENVIAR") == kMarcaFeito; });
    const bool marcado = !lista->IsEmpty();
    lista->ClearFilter();
    return marcado;
}

void TDMExecucaoOrcamentaria::Contagem(TListaTipos& lista, const QString& coluna)
{
    if (!lista.Active())
        return;
    // A column name cannot be bound as a parameter, so it is put into the text; the callers pass
    // ENVIOU or CANCELA. The sum counts the rows marked "X": marks of X, S and X in one group give
    // 2. COALESCE gives a null TIPO1 a text that Locate can compare.
    const std::vector<Row> grupos = Conexao().selectAll(
        Q("SELECT P.TABELA, COALESCE(P.TIPO1, '') AS TIPO1, COALESCE(P.TIPO2, '') AS TIPO2, P.EMPRESA, "
          "SUM(CASE WHEN P.%1 = 'X' THEN 1 ELSE 0 END) AS QTD FROM TCE_PROTOCOLO P "
          "WHERE P.TABELA IN ('DESPES', 'VIEWLIQ', 'ORDPAG') GROUP BY 1, 2, 3, 4")
            .arg(coluna));
    for (const Row& g : grupos) {
        // The query covers all entities while the list holds one, so groups of other entities, or
        // of types not listed, find no row and are passed over.
        if (!lista.Locate({Q("TABELA"), Q("TIPO_ENV"), Q("EMPRESA")},
                          {g.value(Q("TABELA")), dbvalue::toString(g.value(Q("TIPO1"))), g.value(Q("EMPRESA"))}))
            continue;
        lista.Edit();
        lista.FieldByName(Q("QTDENVIAR")).SetValue(dbvalue::toInt64(g.value(Q("QTD"))));
        lista.Post();
    }
    // Clears the pending edits of the counts and goes back to the top, since Locate has moved the
    // cursor.
    lista.CommitUpdates();
    lista.First();
}

void TDMExecucaoOrcamentaria::QtdMarcado()
{
    Contagem(*qryEnvio, Q("ENVIOU"));
}

void TDMExecucaoOrcamentaria::QtdMarcadoCancela()
{
    Contagem(*qryCancela, Q("CANCELA"));
}

void TDMExecucaoOrcamentaria::QtdMarcadoAjuste()
{
    TListaTipos& lista = *qryEnvioAjuste;
    if (!lista.Active())
        return;
    // One pass over the DESPES rows counts all three link marks. Each group then feeds up to three
    // list rows, one for each kind of adjustment.
    const std::vector<Row> grupos = Conexao().selectAll(
        Q("SELECT P.EMPRESA, COALESCE(P.TIPO1, '') AS TIPO1, COALESCE(P.TIPO2, '') AS TIPO2, "
          "SUM(CASE WHEN P.CONTRATO = 'X' THEN 1 ELSE 0 END) AS CONTRATO, "
          "SUM(CASE WHEN P.LICITACAO = 'X' THEN 1 ELSE 0 END) AS LICITACAO, "
          "SUM(CASE WHEN P.CONVENIO = 'X' THEN 1 ELSE 0 END) AS CONVENIO "
          "FROM TCE_PROTOCOLO P WHERE P.TABELA = 'DESPES' GROUP BY 1, 2, 3"));
    for (const Row& g : grupos) {
        // The same word serves twice: as the TIPO_ENV that finds the list row and as the alias
        // under which the query returns the count. The three names must match kTiposAjuste and the
        // SELECT.
        for (const QString& coluna : {Q("CONTRATO"), Q("LICITACAO"), Q("CONVENIO")}) {
            if (!lista.Locate({Q("TABELA"), Q("TIPO_ENV"), Q("EMPRESA")}, {Q("DESPES"), coluna, g.value(Q("EMPRESA"))}))
                continue;
            lista.Edit();
            lista.FieldByName(Q("QTDENVIAR")).SetValue(dbvalue::toInt64(g.value(coluna)));
            lista.Post();
        }
    }
    lista.CommitUpdates();
    lista.First();
}

void TDMExecucaoOrcamentaria::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    // Without FMensagens the text is dropped silently, so a caller that needs to know the outcome
    // must get it from a return value.
    if (FMensagens)
        FMensagens->Mensagem(texto, tipo);
}
