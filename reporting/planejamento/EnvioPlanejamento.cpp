/*
 * Sends six kinds of planning and budget records to e-Talvor, cancels earlier sends, and shows how
 * many of each kind are marked or done. AbreListas fills one list for sending and one for
 * cancelling, and Contagem takes their totals from TCE_PROTOCOLO. Executa receives kind captions,
 * as TiposMarcados returns them, and calls one routine per kind; each routine only describes its
 * kind and hands over to EnviaLei, EnviaAlteracao or Cancela. Those three share MensagensRetorno,
 * Erro, FResultado, LToken and the queries of a single data module, so one run must end before the
 * next begins. Only-JSON mode follows the same path but writes the documents to a memo instead of
 * posting them.
 */
#include "reporting/planejamento/EnvioPlanejamento.h"

#include "data/CadCli.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/planejamento/EtalvorJsonAlteracaoOrcamentaria.h"
#include "reporting/planejamento/EtalvorJsonAlteracaoPPA.h"
#include "reporting/planejamento/EtalvorJsonLDOInicial.h"
#include "reporting/planejamento/EtalvorJsonLOA.h"
#include "reporting/planejamento/EtalvorJsonMetaFisicaRealizada.h"
#include "reporting/planejamento/EtalvorJsonPPAInicial.h"

#include <functional>

namespace {
#define Q QStringLiteral

// This markup is 69 characters long, exactly the size given to the VISUALIZAR field, so longer
// markup needs a wider field in the TListaPlanejamento constructor.
const QString kVisualizar = Q("<i class=\"fa fa-search\" style=\"color: #006060; font-size: 15px;\"></i>");
// The captions are keys as well as screen text: Executa matches them against the ticked rows, and
// TipoProtocolo looks up the protocol kind by them. A changed wording must still be one that
// TipoProtocolo knows.
const QString kPPA = Q("PPA - Plano Plurianual");
const QString kLDO = Q("LDO - Lei de Diretrizes Orçamentárias");
const QString kLOA = Q("LOA - Lei Orçamentária Anual");
const QString kAltPPA = Q("Alteração do PPA - Plano Plurianual");
const QString kAltOrc = Q("Alterações Orçamentárias (Suplementações)");
const QString kMeta = Q("Meta Física Realizada");

// The rows of the two lists, in their order: caption, TIPO1, send and cancel descriptions.
struct TTipoLista {
    // Matched to the literals in tiposLista by position, so a new field must be added at the same
    // place in every row there.
    QString tipo;
    QString tipo1;
    QString descricaoEnvio;
    QString descricaoCancela;
};
// Built once, on the first call, and then shared by both lists, so the returned reference stays
// valid for the rest of the program.
const std::vector<TTipoLista>& tiposLista()
{
    static const QString altPPA = Q("Representa alterações do Plano Plurianual que contém os Programas, Ações, objetivos "
                                    "e metas quadrienais de um Ente.");
    // TIPO1 must equal what the protocol rows of the kind hold, because Contagem matches on it.
    // Budget changes have it empty, which pairs with protocol rows whose TIPO1 is null, since the
    // count query reads null as an empty string.
    static const std::vector<TTipoLista> t = {
        {kPPA, Q("PPA"),
         Q("Representa o Plano Plurianual que contém os Programas, Ações, objetivos e metas quadrienais de um Ente"),
         Q("Cancela o envio do Plano Plurianual")},
        {kLDO, Q("LDO"),
         Q("Representa a Lei que determina as diretrizes para a elaboração da proposta orçamentária para o próximo "
           "orçamento."),
         Q("Cancela o envio da Lei de Diretrizes Orçamentárias")},
        {kLOA, Q("LOA"),
         Q("Representa a lei anual que estima a receita e fixa a despesa de um Ente para um exercício financeiro."),
         Q("Cancela o envio da Lei Orçamentária Anual")},
        {kAltPPA, Q("ALT"), altPPA, altPPA},
        {kAltOrc, QString(),
         Q("Registra as alterações orçamentárias da despesa, seja através de anulações parciais ou totais de dotações, "
           "seja por abertura de créditos adicionais (Suplementares,\rEspeciais e Extraordinários) e também através de "
           "remanejamento de dotações."),
         Q("Cancela o envio da Alterações Orçamentárias (Suplementações)")},
        {kMeta, Q("METAR"), Q("Representa as metas físicas realizadas no exercício."),
         Q("Cancela o envio da Meta fisica realizada")},
    };
    return t;
}

QString asteriscos()
{
    return QString(113, u'*');
}

QString texto(DataSet& d, const QString& c)
{
    return d.FieldByName(c).AsString();
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kind lists

TListaPlanejamento::TListaPlanejamento(TEnvioPlanejamento& aEnvio, bool aCancela)
    : FEnvio(aEnvio)
    , FCancela(aCancela)
{
    // The parameter must exist before the first Open, because InternalOpen reads it by name.
    CreateParam(Q("EMPRESA"));
    // InternalOpen pushes its values in this same order, so the two must change together. The
    // sizes are tight in places: TIPO1 allows 5 characters, and METAR uses all of them.
    for (const FieldDef& d : {FieldDef{Q("ENVIAR"), FieldType::VarChar, 1}, FieldDef{Q("TIPO"), FieldType::VarChar, 60},
                              FieldDef{Q("VISUALIZAR"), FieldType::VarChar, 69}, FieldDef{CampoSelecionados(), FieldType::Integer},
                              FieldDef{CampoFeitos(), FieldType::Integer}, FieldDef{Q("DESCRICAO"), FieldType::VarChar, 250},
                              FieldDef{Q("TABELA"), FieldType::VarChar, 30}, FieldDef{Q("TIPO1"), FieldType::VarChar, 5},
                              FieldDef{Q("EMPRESA"), FieldType::Integer}})
        AddFieldDef(d);
}

// Holds the number of protocol rows marked but not yet processed. The column name depends on the
// list, so Contagem can fill both lists without knowing which one it has.
QString TListaPlanejamento::CampoSelecionados() const
{
    return FCancela ? Q("QTDCANCELAR") : Q("QTDENVIAR");
}

QString TListaPlanejamento::CampoFeitos() const
{
    return FCancela ? Q("QTDCANCELADO") : Q("QTDENVIADO");
}

// Builds the rows in memory, one per kind. The list stays empty when no entity was given or the
// given one is not in TABEMPRESA; it still opens, just without rows.
void TListaPlanejamento::InternalOpen()
{
    const QVariant empresa = ParamByName(Q("EMPRESA")).Value();
    std::vector<std::vector<QVariant>> linhas;
    Connection& cnx = FEnvio.Conexao();
    // The null test comes first, so the database is asked only when there is a code to look for.
    if (!empresa.isNull()
        && !cnx.selectOne(Q("SELECT FIRST 1 EMPRESA FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"), {{Q("EMPRESA"), empresa}})
                .isEmpty()) {
        // The rows carry the lowest-numbered entity of TIPO 1, not the entity in the parameter,
        // which only decides whether there are rows. MIN yields a row with a null value when no
        // such entity exists, so the column can be null even though the row is there.
        const Row principal = cnx.selectOne(Q("SELECT MIN(EMPRESA) AS EMPRESA FROM TABEMPRESA WHERE TIPO = 1"));
        const QVariant entidadePrincipal = principal.isEmpty() ? QVariant() : principal.value(Q("EMPRESA"));
        const int exercicio = FEnvio.Exercicio();
        for (const TTipoLista& t : tiposLista()) {
            // The plan and guidelines rows lie under the TABELA their sends write in the exercise.
            const TTipoProtocolo* tipo = TipoProtocolo(t.tipo);
            const QString tabela = TabelaDoTipo(*tipo, exercicio);
            // Each row starts unticked with both counters at zero; Contagem replaces the zeros
            // once the list is open.
            linhas.push_back({Q("N"), t.tipo, kVisualizar, 0, 0, FCancela ? t.descricaoCancela : t.descricaoEnvio, tabela,
                              t.tipo1, entidadePrincipal});
        }
    }
    SetRows(std::move(linhas));
}

// ---------------------------------------------------------------------------------------------
// Construction

TEnvioPlanejamento::TEnvioPlanejamento(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FSessao(aCnx, aCadCli, aFluxoZOMP)
{
    Inicializa();
}

// Opens the session from connection parameters. The lambda reads FZomp_Usuario when it is called,
// not now, so it yields the value the field holds at that time; Inicializa sets the field only
// after FSessao has been built.
TEnvioPlanejamento::TEnvioPlanejamento(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP)
    : FSessao(aBase, aFluxoZOMP, [this] { return FZomp_Usuario; })
{
    Inicializa();
}

TEnvioPlanejamento::~TEnvioPlanejamento()
{
    // Lists, data module and builders go before the connection they work on (FSessao).
    qryEnvio.reset();
    qryCancela.reset();
    FDados.reset();
    _dmeTalvor.reset();
}

// Common end of both constructors. It needs FSessao already built, since the data module and the
// lists work through Conexao().
void TEnvioPlanejamento::Inicializa()
{
    FZomp_Usuario = ZOMP_Usuario;
    _dmeTalvor = std::make_unique<TdmeTalvor>(&Conexao());
    qryEnvio = std::make_unique<TListaPlanejamento>(*this, false);
    qryCancela = std::make_unique<TListaPlanejamento>(*this, true);
    qryEnvio->Name = Q("qryEnvio");
    qryCancela->Name = Q("qryCancela");
}

// The exercise is kept as text, so blanks around it are cut before the conversion. Its value
// decides the TABELA of the rows, the key prefix of the budget-law count and the layout test.
int TEnvioPlanejamento::Exercicio()
{
    return StrToInt(CadCli().Exercicio().trimmed());
}

// Created on first use and then kept, so the routines all work on the same query objects. A filter
// set by one routine is still there when the next begins, which is why AbreMarcados clears it.
TdmPlanejamentoOrcamentario& TEnvioPlanejamento::Dados()
{
    if (!FDados)
        FDados = std::make_unique<TdmPlanejamentoOrcamentario>(&Conexao(), &CadCli());
    return *FDados;
}

// The entity the documents are sent for. It is separate from the TIPO 1 entity shown in the lists.
int TEnvioPlanejamento::EmpresaInt() const
{
    return StrToInt(FEmpresa.trimmed());
}

// Does nothing when no message receiver is attached, so a run can go on without a screen.
void TEnvioPlanejamento::Mensagem(const QString& aTexto, TTipoMensagem aTipo)
{
    if (FMensagens)
        FMensagens->Mensagem(aTexto, aTipo);
}

void TEnvioPlanejamento::AtualizaBarra(int aTotal, int aFeitas, const QString& aTexto)
{
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, aTotal, aFeitas, FlblProgresso, aTexto);
}

// A null memo is accepted and the lines are dropped, so callers need not test for one.
void TEnvioPlanejamento::Escreve(IMemo* aMemo, const QStringList& aLinhas)
{
    if (!aMemo)
        return;
    for (const QString& l : aLinhas)
        aMemo->AddLine(l);
}

// The flag is only polled, between kinds and between records. A record already being processed
// runs to its end before a stop takes effect.
bool TEnvioPlanejamento::Parar()
{
    return FParar.load();
}

// ---------------------------------------------------------------------------------------------
// Screen data

void TEnvioPlanejamento::ReparaProtocolos()
{
    // Used as a scalar subselect, so TABEMPRESA may hold only one TIPO 1 entity here; with two,
    // the database rejects the statement and the catch below logs it.
    const QString principal = Q("(SELECT EMPRESA FROM TABEMPRESA WHERE TIPO = 1)");
    const auto plano = [&](const QString& modulo) {
        // Moves rows stored under TABELA 'PPA' or 'LDO' to PPA_CADASTRO and keeps the kind in
        // TIPO1. ENVIOU comes from the stored return: filled gives 'S', empty or null gives 'N'.
        // Because TABELA itself changes, a second run finds none of these rows; that matters,
        // since CANCELA is derived from its own old value and a converted 'N' would otherwise
        // become 'S'.
        return Q("UPDATE TCE_PROTOCOLO SET CHAVE = (SELECT PK_PPA_CADASTRO FROM PPA_CADASTRO WHERE MODULO = '%1'"
                 " AND TIPO_LANC = 'NV'), EMPRESA = %2,"
                 " ENVIOU = CASE WHEN COALESCE(RETORNO_REGINF, '') <> '' THEN 'S' ELSE 'N' END,"
                 " CANCELA = CASE WHEN COALESCE(CANCELA, '') <> '' THEN 'S' ELSE 'N' END,"
                 " TABELA = 'PPA_CADASTRO', TIPO1 = '%1' WHERE TABELA = '%1'")
            .arg(modulo, principal);
    };
    const QStringList reparos{plano(Q("PPA")), plano(Q("LDO")),
                              Q("UPDATE TCE_PROTOCOLO SET EMPRESA = %1 WHERE TABELA = 'AUTORCAM'").arg(principal),
                              Q("UPDATE TCE_PROTOCOLO SET EMPRESA = %1 WHERE TABELA = 'CADDECRETO'").arg(principal)};
    // The try surrounds the whole loop, so the first failing statement also skips those after it.
    // The error goes to the log memo and the caller carries on.
    try {
        for (const QString& sql : reparos)
            Conexao().execute(sql);
    } catch (const std::exception& e) {
        Escreve(FMEMOLog, {Q("Erro ao ajustar os protocolos do Planejamento: ") + QString::fromUtf8(e.what())});
    }
}

// Takes the lowest code when there are several TIPO 1 entities, the same choice the lists make
// with MIN. Returns nothing when there is none.
std::optional<int> TEnvioPlanejamento::EntidadePrincipal()
{
    const Row r = Conexao().selectOne(Q("SELECT FIRST 1 EMPRESA FROM TABEMPRESA WHERE TIPO = 1 ORDER BY EMPRESA"));
    if (r.isEmpty() || r.value(Q("EMPRESA")).isNull())
        return std::nullopt;
    return static_cast<int>(dbvalue::toInt64(r.value(Q("EMPRESA"))));
}

namespace {
// Entities that still exist: DATA_EXT empty or not before today, compared as dates.
const QString kEntidadesAtivas =
    Q("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE (DATA_EXT IS NULL OR DATA_EXT >= CURRENT_DATE) ");
} // namespace

// Returns nothing both for text that is not a number and for an entity that is unknown, closed or
// outside the entity filter, so the caller cannot tell these cases apart.
std::optional<QString> TEnvioPlanejamento::NomeEntidade(const QString& aCodigo)
{
    const std::optional<int> numero = TryStrToInt(aCodigo.trimmed());
    if (!numero)
        return std::nullopt;
    // The shared select ends in a blank after its WHERE clause, so further conditions can be
    // joined directly with AND.
    const Row r = Conexao().selectOne(kEntidadesAtivas + Q("AND EMPRESA = :EMPRESA ")
                                          + _dmeTalvor->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND")),
                                      {{Q("EMPRESA"), *numero}});
    if (r.isEmpty())
        return std::nullopt;
    return dbvalue::toString(r.value(Q("NOME")));
}

// Uses the same conditions as NomeEntidade, so an entity offered by the search is also accepted
// when its code is typed.
QString TEnvioPlanejamento::SqlPesquisaEntidades()
{
    return kEntidadesAtivas + _dmeTalvor->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND")) + Q(" ORDER BY EMPRESA");
}

// The parameter is read during Open, so each list has to be closed, given the new entity and
// opened again. The count follows last because it writes into the fresh rows.
void TEnvioPlanejamento::AbreListas(int aEmpresa)
{
    for (TListaPlanejamento* l : {qryEnvio.get(), qryCancela.get()}) {
        l->Close();
        l->ParamByName(Q("EMPRESA")).SetValue(aEmpresa);
        l->Open();
        Contagem(*l);
    }
}

// Returns null for a tab that is neither sending nor cancelling; TiposMarcados then answers with
// an empty list.
TListaPlanejamento* TEnvioPlanejamento::Lista(int aAba)
{
    return aAba == kAbaEnvio ? qryEnvio.get() : aAba == kAbaCancela ? qryCancela.get() : nullptr;
}

QStringList TEnvioPlanejamento::TiposMarcados(int aAba)
{
    QStringList tipos;
    TListaPlanejamento* l = Lista(aAba);
    if (!l || !l->Active())
        return tipos;
    // Settles a row still being edited before the scan moves the cursor.
    l->CheckBrowseMode();
    for (l->First(); !l->Eof(); l->Next())
        if (texto(*l, Q("ENVIAR")) == kMarcaFeito)
            tipos << texto(*l, Q("TIPO")).trimmed();
    // The scan runs to the end of the list, so the cursor is put back on the first row.
    l->First();
    return tipos;
}

// Refreshes both counters of one list from the protocol table. An inactive list is left alone, so
// this may be called before AbreListas.
void TEnvioPlanejamento::Contagem(TListaPlanejamento& aLista)
{
    if (!aLista.Active())
        return;
    // The same protocol rows serve both lists; only the status column differs. In it 'S' means
    // done and 'X' means marked, so three rows with S, S and X give 2 done and 1 marked.
    const QString coluna = &aLista == qryCancela.get() ? Q("CANCELA") : Q("ENVIOU");
    // Budget-law rows count only when their key is of the exercise.
    const std::vector<Row> grupos = Conexao().selectAll(
        Q("SELECT P.TABELA, COALESCE(P.TIPO1, '') AS TIPO1, P.EMPRESA,"
          " SUM(CASE WHEN P.%1 = 'S' THEN 1 ELSE 0 END) AS FEITOS,"
          " SUM(CASE WHEN P.%1 = 'X' THEN 1 ELSE 0 END) AS MARCADOS FROM TCE_PROTOCOLO P"
          " WHERE P.TABELA IN ('PPA_CADASTRO', 'AUTORCAM', 'CADDECRETO')"
          " AND NOT (P.TABELA = 'AUTORCAM' AND P.TIPO1 = 'LOA' AND P.CHAVE NOT LIKE :PREFIXO)"
          " GROUP BY 1, 2, 3")
            .arg(coluna),
        {{Q("PREFIXO"), PrefixoChaveExercicio(Exercicio()) + u'%'}});
    aLista.CheckBrowseMode();
    for (aLista.First(); !aLista.Eof(); aLista.Next()) {
        qint64 feitos = 0, marcados = 0;
        // Table, TIPO1 and entity must all agree. A kind without a matching group keeps the zeros
        // set above, so old totals are overwritten rather than left standing.
        for (const Row& g : grupos)
            if (dbvalue::toString(g.value(Q("TABELA"))) == texto(aLista, Q("TABELA"))
                && dbvalue::toString(g.value(Q("TIPO1"))) == texto(aLista, Q("TIPO1"))
                && dbvalue::toString(g.value(Q("EMPRESA"))) == texto(aLista, Q("EMPRESA"))) {
                feitos += dbvalue::toInt64(g.value(Q("FEITOS")));
                marcados += dbvalue::toInt64(g.value(Q("MARCADOS")));
            }
        aLista.Edit();
        aLista.FieldByName(aLista.CampoFeitos()).SetValue(feitos);
        aLista.FieldByName(aLista.CampoSelecionados()).SetValue(marcados);
        aLista.Post();
    }
    // Commits the posted counters as one batch after the scan, then returns to the first row.
    aLista.CommitUpdates();
    aLista.First();
}

void TEnvioPlanejamento::QtdMarcado()
{
    Contagem(*qryEnvio);
}

void TEnvioPlanejamento::QtdMarcadoCancela()
{
    Contagem(*qryCancela);
}

// ---------------------------------------------------------------------------------------------
// Runs

void TEnvioPlanejamento::Executa(int aAba, const QStringList& aTipos)
{
    // Cleared at the start, so a stop requested during an earlier run does not end this one.
    FParar.store(false);
    if (FMEMOLog)
        FMEMOLog->Clear();
    using Rotina = void (TEnvioPlanejamento::*)();
    struct Par {
        QString tipo;
        Rotina envia;
        Rotina cancela;
    };
    // This table fixes the running order, whatever the order of aTipos. Since it asks whether a
    // caption is contained, a caption given twice still runs once.
    const Par rotinas[] = {
        {kPPA, &TEnvioPlanejamento::EnviaPPA, &TEnvioPlanejamento::CancelaPPA},
        {kLDO, &TEnvioPlanejamento::EnviaLDO, &TEnvioPlanejamento::CancelaLDO},
        {kLOA, &TEnvioPlanejamento::EnviaLOA, &TEnvioPlanejamento::CancelaLOA},
        {kAltPPA, &TEnvioPlanejamento::EnviaAlteracaoPPA, &TEnvioPlanejamento::CancelaAlteracaoPPA},
        {kAltOrc, &TEnvioPlanejamento::EnviaAlteracaoOrcamentaria, &TEnvioPlanejamento::CancelaAlteracaoOrcamentaria},
        {kMeta, &TEnvioPlanejamento::EnviaMetaFisicaRealizada, &TEnvioPlanejamento::CancelaMetaFisicaRealizada},
    };
    if (aAba != kAbaEnvio && aAba != kAbaCancela) {
        Mensagem(Q("Selecione Alguma das abas de envio de dados!!!"), TTipoMensagem::Informacao);
        return;
    }
    // The options of the budget as stored now.
    Dados().ValidaEnvioModalidade();
    // Stop is tested before each kind, so after a stop inside one routine the remaining kinds are
    // not started.
    for (const Par& p : rotinas) {
        if (Parar())
            return;
        // The tab picks between the two member pointers of the row, so sending and cancelling
        // share this loop.
        if (aTipos.contains(p.tipo))
            (this->*(aAba == kAbaEnvio ? p.envia : p.cancela))();
    }
}

// Takes the tab from the page control, or -1 when none is attached.
void TEnvioPlanejamento::Executa(const QStringList& aTipos)
{
    Executa(FPageControl ? FPageControl->ActivePageIndex() : -1, aTipos);
}

// Gives a new builder the settings of this run. It must come before BuscaToken and before any
// document is built.
void TEnvioPlanejamento::PreparaBuilder(TEtalvorJsonPadrao& b)
{
    b.FHomologa = FckHomologacao;
    b.FProgresso = FProgresso;
    b.FLabel = FlblProgresso;
    b.FZomp_Usuario = FZomp_Usuario;
}

// Reopens the query and leaves only the records whose mark field is set, with the cursor on the
// first. When none is marked it informs the user and returns false, and the caller must stop.
// Sending passes ENVIAR and cancelling passes CANCELAR over the same queries.
bool TEnvioPlanejamento::AbreMarcados(TFDQuery& q, bool aCarregaAno, const QString& aCampo, const QString& aSemRegistro)
{
    q.Close();
    // A filter from an earlier run could test the other mark field, so it is removed before the
    // query is opened again.
    q.ClearFilter();
    if (aCarregaAno)
        Dados().CarregaDadosANO(Exercicio());
    q.Open();
    // The field name is captured by value because the query keeps the filter after this method has
    // returned.
    q.SetFilter([aCampo](DataSet& d) { return texto(d, aCampo) == kMarcaFeito; });
    // Tested with the filter in place, so it means that nothing is marked, not that the table has
    // no records.
    if (q.IsEmpty()) {
        Mensagem(aSemRegistro, TTipoMensagem::Informacao);
        return false;
    }
    q.First();
    return true;
}

// What a law or goal send routine knows of its kind.
struct TEnvioPlanejamento::Lei {
    // The descriptor is filled by position, and several neighbouring fields have the same type.
    // Swapping two texts or two flags still compiles, so a new field needs each EnviaLei call
    // checked. The query is given as a function because the data module may not exist yet.
    std::function<TFDQuery&(TdmPlanejamentoOrcamentario&)> dados;
    QString campoChave;
    bool carregaAno;
    std::function<std::unique_ptr<TEtalvorJsonPadrao>(TEnvioPlanejamento&)> cria;
    QString semRegistro;
    QString progresso;
    QString falhaJson;
    QString sucesso;
    QString falha;
    std::function<void(TEnvioPlanejamento&)> extra; // after the credential check (PPA, LDO), also only-JSON
    bool avisoAcoes;                                // PPA: actions without the code setting
    bool mensagemAntes;                             // the credential messages line: text first
    QString tipo;                                   // the kind's caption
};

// Joins the messages BuscaToken left behind. The flag decides only whether the separating line
// break stands after the text or before it.
QString TEnvioPlanejamento::FalhaAcesso(const QString& aTipo, bool aMensagemAntes)
{
    const QString m = Q("Não foi possível obter o acesso ao e-Talvor para ") + aTipo + Q(":\r")
                      + MensagensRetorno.join(u'\r');
    return aMensagemAntes ? m + u'\r' : u'\r' + m;
}

// Reports the outcome of a whole run. Only-JSON mode has posted nothing, so it ends silently; full
// success shows only on the progress bar, while a failure also raises a message.
void TEnvioPlanejamento::Encerra(const QString& aTipo, bool aCancelamento)
{
    if (FckApenasJson)
        return;
    const QString verifique = Q(" Verifique a aba \"Log de Envio\"");
    if (FResultado.TudoEnviado()) {
        AtualizaBarra(1, 1, aTipo + (aCancelamento ? Q(": cancelamento enviado com sucesso!") : Q(": enviado com sucesso!")));
        return;
    }
    const QString texto = FResultado.Final(
        aTipo + (aCancelamento ? Q(": alguns cancelamentos não foram concluídos!") : Q(": alguns registros não foram enviados!"))
            + verifique,
        aCancelamento);
    AtualizaBarra(1, 1, texto);
    Mensagem(texto, TTipoMensagem::Informacao);
}

// Common send path for the PPA, LDO, LOA and realized-goal kinds. It resets the shared results,
// opens the marked records, obtains access, runs the kind's extra step and then handles the
// records one by one. An early return for no marked record or a stop skips Encerra, so no closing
// text appears.
void TEnvioPlanejamento::EnviaLei(const Lei& k)
{
    MensagensRetorno.clear();
    Erro = 0;
    FResultado = {};
    TFDQuery& q = k.dados(Dados());
    if (!AbreMarcados(q, k.carregaAno, Q("ENVIAR"), k.semRegistro))
        return;
    // One more than the record count is passed as the total, so the last record does not fill the
    // bar: with 3 records the total is 4.
    AtualizaBarra(q.RecordCount() + 1, q.RecNo(), k.progresso);
    std::unique_ptr<TEtalvorJsonPadrao> b = k.cria(*this);
    PreparaBuilder(*b);
    if (!FckApenasJson) {
        AtualizaBarra(1, 1, Q("Enviando Solicitação de acesso para o e-Talvor!"));
        b->BuscaToken(EmpresaInt(), MensagensRetorno, LToken);
    }
    // Also in only-JSON mode: the preview shows the document the send would post.
    if (k.extra)
        k.extra(*this);
    // MensagensRetorno was cleared at the start and is the sign of refused access, so any text
    // here ends the run. In only-JSON mode no access was requested and the list is still empty.
    if (!MensagensRetorno.isEmpty()) {
        Escreve(FMEMOLog, {FalhaAcesso(k.tipo, k.mensagemAntes)});
        // Without this entry FResultado would hold no failure when Encerra asks whether everything
        // was sent.
        FResultado.Registra(false, false);
        Encerra(k.tipo, false);
        return;
    }
    // A notice only; the sending goes on. It looks for one action with APENAS_ACAO empty, the same
    // rows EnviaAlteracaoPPA fills with 'S' under the new layout.
    if (k.avisoAcoes
        && !Conexao()
                .selectOne(Q("SELECT FIRST 1 PK_TCEKV_TIPOACAO FROM TCEKV_TIPOACAO WHERE COALESCE(APENAS_ACAO, '') = ''"))
                .isEmpty())
        Mensagem(Q("Algumas ações não estão configuradas para envio pelo código da ação."), TTipoMensagem::Informacao);
    for (q.First(); !q.Eof(); q.Next()) {
        if (Parar())
            return;
        const QString chave = texto(q, k.campoChave);
        AtualizaBarra(1, 1, Q("Iniciando Geração do JSON!"));
        if (FckApenasJson) {
            const QString json = b->VisualizarJson(EmpresaInt(), MensagensRetorno, chave);
            Escreve(FMEMOJson, {json});
            if (!MensagensRetorno.isEmpty())
                Escreve(FMEMOJson, {u'\r' + asteriscos(), k.falhaJson, u'\r' + MensagensRetorno.join(u'\r'), asteriscos()});
        } else {
            // A failed record does not end the loop: its messages are logged, the result is noted
            // and the next record follows.
            const bool ok = b->EnviarDadosETALVOR(EmpresaInt(), chave, MensagensRetorno, LToken);
            Escreve(FMEMOLog, {asteriscos(), ok ? k.sucesso : k.falha, u'\r' + MensagensRetorno.join(u'\r'), asteriscos()});
            // The lost-response state belongs to the send just made, so it is read before the
            // builder takes the next record.
            FResultado.Registra(ok, b->RespostaPerdida());
        }
    }
    Encerra(k.tipo, false);
}

// Loads the exercise's data before opening the query and fills the indicator codes before any
// document is built, in only-JSON mode too. It is the one kind that warns about actions with no
// code setting.
void TEnvioPlanejamento::EnviaPPA()
{
    EnviaLei({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryPPAInicial; }, Q("PK_PPA_CADASTRO"), true,
              [](TEnvioPlanejamento& e) -> std::unique_ptr<TEtalvorJsonPadrao> {
                  return std::make_unique<TEtalvorJsonPPAInicial>(&e.Conexao(), &e.CadCli(), e.FSessao.FluxoZOMP());
              },
              Q("Registro da PPA Inicial não foi selecionado para envio!\r\rOperação cancelada."),
              Q("Exportando PPA Inicial..."), Q("\rNão foi possível gerar o JSON da PPA Inicial "),
              Q("\rPPA enviado com sucesso: "), Q("\rErro ao enviar PPA: "),
              [](TEnvioPlanejamento& e) { e.Dados().PreencheCodIndicador(); }, true, false, kPPA});
}

// Uses the same key field as the PPA, but from its own query. The extra step changes stored data,
// and only when the exercise falls under the new layout.
void TEnvioPlanejamento::EnviaLDO()
{
    EnviaLei({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryLDO; }, Q("PK_PPA_CADASTRO"), true,
              [](TEnvioPlanejamento& e) -> std::unique_ptr<TEtalvorJsonPadrao> {
                  return std::make_unique<TEtalvorJsonLDOInicial>(&e.Conexao(), &e.CadCli(), e.FSessao.FluxoZOMP());
              },
              Q("Registro da LDO Inicial não foi selecionado para envio!\r\rOperação cancelada."),
              Q("Exportando LDO Inicial..."), Q("\rNão foi possível gerar o JSON da LDO "),
              Q("\rLDO enviado com sucesso: "), Q("\rErro ao enviar LDO: "),
              [](TEnvioPlanejamento& e) {
                  // The action codes and themes of the plan up to 2025 leave with the new plan.
                  if (!LayoutV2(e.Exercicio()))
                      return;
                  // The themes must go first: they are found through the action rows, so deleting
                  // the actions beforehand would leave this subselect empty and the themes behind.
                  // The pattern takes keys that begin with 25, so 25001 matches and 26001 does
                  // not.
                  e.Conexao().execute(Q("DELETE FROM TCEKV_TEMA_TRANSVERSAIS  WHERE FK_TCEKV_TIPOACAO IN (SELECT "
                                        "PK_TCEKV_TIPOACAO FROM TCEKV_TIPOACAO WHERE PK_TCEKV_TIPOACAO LIKE '25%')"));
                  e.Conexao().execute(Q("DELETE FROM TCEKV_TIPOACAO WHERE PK_TCEKV_TIPOACAO LIKE '25%' "));
              },
              false, false, kLDO});
}

// Works on the AUTORCAM key and needs neither the exercise load nor an extra step; the empty
// braces give an empty function, which EnviaLei skips.
void TEnvioPlanejamento::EnviaLOA()
{
    EnviaLei({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryLOA; }, Q("PK_AUTORCAM"), false,
              [](TEnvioPlanejamento& e) -> std::unique_ptr<TEtalvorJsonPadrao> {
                  auto b = std::make_unique<TEtalvorJsonLOA>(&e.Conexao(), &e.CadCli(), e.FSessao.FluxoZOMP());
                  // The builder gets its modality option from the data module, whose options
                  // Executa refreshed before the first routine.
                  b->FAteModalidade = e.Dados().FAteModalidade;
                  return b;
              },
              Q("Registro da LOA Inicial não foi selecionado para envio!\r\rOperação cancelada."),
              Q("Exportando LOA Inicial..."), Q("\rNão foi possível gerar o JSON da LOA "),
              Q("\rLOA enviado com sucesso: "), Q("\rErro ao enviar LOA: "), {}, false, false, kLOA});
}

// Follows the plain path without load or extra step. It is the one kind whose access failure text
// puts the line break at the end.
void TEnvioPlanejamento::EnviaMetaFisicaRealizada()
{
    EnviaLei({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryMetaRealizada; }, Q("PK_PPA_CADASTRO"),
              false,
              [](TEnvioPlanejamento& e) -> std::unique_ptr<TEtalvorJsonPadrao> {
                  return std::make_unique<TEtalvorJsonMetaFisicaRealizada>(&e.Conexao(), &e.CadCli(), e.FSessao.FluxoZOMP());
              },
              Q("Registro da Meta Realizada não foi selecionado para envio!\r\rOperação cancelada."),
              Q("Exportando da Meta Realizada..."), Q("\rNão foi possível gerar o JSON da Meta Fisica Realizada "),
              Q("\rMeta Fisica Realiza enviado com sucesso: "), Q("\rErro ao enviar Meta Fisica: "), {}, false, true, kMeta});
}

// What a change send routine knows of its kind.
struct TEnvioPlanejamento::Alteracao {
    // Filled by position like Lei. The report texts are functions here because they quote the
    // current record, such as its decree number, and so can be built only while the cursor stands
    // on it.
    std::function<TFDQuery&(TdmPlanejamentoOrcamentario&)> dados;
    QString campoChave;
    std::function<std::unique_ptr<TEtalvorJsonPadrao>(TEnvioPlanejamento&)> cria;
    QString semRegistro;
    QString progressoInicio;
    QString progresso;
    std::function<QStringList(DataSet&, const QString& m)> falhaJson;
    std::function<QStringList(DataSet&, const QString& m)> sucesso;
    std::function<QStringList(DataSet&, const QString& m)> falha;
    QString excecao;
    QString finalFalha;
    QString finalSucesso;
    std::function<void(TEnvioPlanejamento&)> antes; // once, before the first record, also only-JSON
    QString tipo;                                   // the kind's caption
};

// Send path for the two kinds of changes, where many records are usual and one failure must not
// stop the rest. Unlike EnviaLei it catches exceptions per record, moves the bar after each one
// and closes with its own final message instead of Encerra.
void TEnvioPlanejamento::EnviaAlteracao(const Alteracao& k)
{
    MensagensRetorno.clear();
    Erro = 0;
    FResultado = {};
    TFDQuery& q = k.dados(Dados());
    if (!AbreMarcados(q, false, Q("ENVIAR"), k.semRegistro))
        return;
    AtualizaBarra(q.RecordCount() + 1, q.RecNo(), k.progressoInicio);
    std::unique_ptr<TEtalvorJsonPadrao> b = k.cria(*this);
    PreparaBuilder(*b);
    if (!FckApenasJson) {
        AtualizaBarra(1, 1, Q("Enviando Solicitação de acesso para o e-Talvor!"));
        b->BuscaToken(EmpresaInt(), MensagensRetorno, LToken);
    }
    // Access failure ends the run before the preparation step below, so that step changes no data
    // when access was refused.
    if (!MensagensRetorno.isEmpty()) {
        Escreve(FMEMOLog, {FalhaAcesso(k.tipo, false)});
        AtualizaBarra(1, 1, k.finalFalha);
        Mensagem(k.finalFalha, TTipoMensagem::Informacao);
        return;
    }
    if (k.antes)
        k.antes(*this);
    AtualizaBarra(1, 1, Q("Iniciando Geração do JSON!"));
    // Taken once before the loop, so the bar keeps a fixed total while the cursor moves.
    const int total = q.RecordCount();
    for (q.First(); !q.Eof();) {
        if (Parar())
            return;
        try {
            const QString chave = texto(q, k.campoChave);
            if (FckApenasJson) {
                Escreve(FMEMOJson, {b->VisualizarJson(EmpresaInt(), MensagensRetorno, chave)});
                if (!MensagensRetorno.isEmpty())
                    Escreve(FMEMOJson, k.falhaJson(q, MensagensRetorno.join(u'\r')));
            } else if (b->EnviarDadosETALVOR(EmpresaInt(), chave, MensagensRetorno, LToken)) {
                Escreve(FMEMOLog, k.sucesso(q, MensagensRetorno.join(u'\r')));
            } else {
                Escreve(FMEMOLog, k.falha(q, MensagensRetorno.join(u'\r')));
                Erro = 1;
                // Only failures are noted here, because the final text is chosen by Erro;
                // FResultado just completes the failure text.
                FResultado.Registra(false, b->RespostaPerdida());
            }
        } catch (const std::exception& e) {
            // An exception is shown at once and marks the run as failed, and the loop goes on with
            // the next record.
            Mensagem(k.excecao + QString::fromUtf8(e.what()), TTipoMensagem::Erro);
            Erro = 1;
        }
        // Stands outside the try so that the cursor also advances after an exception; inside it, a
        // failing record would be tried again without end.
        q.Next();
        AtualizaBarra(total + 1, q.RecNo(), k.progresso);
    }
    // The loop always passes total + 1, so this call is what finally fills the bar.
    AtualizaBarra(total, total, k.progresso);
    Mensagem(Erro == 1 ? FResultado.Final(k.finalFalha) : k.finalSucesso, TTipoMensagem::Informacao);
}

// One record is one decree, and its number identifies it in every report. The builder needs the
// same modality option as the LOA.
void TEnvioPlanejamento::EnviaAlteracaoOrcamentaria()
{
    const auto numero = [](DataSet& d) { return texto(d, Q("DECRETONUM")); };
    EnviaAlteracao(
        {[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryAltOrcDecretos; }, Q("PK_CADDECRETO"),
         [](TEnvioPlanejamento& e) -> std::unique_ptr<TEtalvorJsonPadrao> {
             auto b = std::make_unique<TEtalvorJsonAlteracaoOrcamentaria>(&e.Conexao(), &e.CadCli(), e.FSessao.FluxoZOMP());
             b->FAteModalidade = e.Dados().FAteModalidade;
             return b;
         },
         Q("Nenhuma Alteração Orçamentária foi marcado para envio!\r\rOperação cancelada."),
         Q("Exportando Alteração Orçamentária..."), Q("Exportando Alteração Orçamentária..."),
         [numero](DataSet& d, const QString& m) {
             return QStringList{asteriscos(), Q("\rNão foi possível gerar o JSON da Alteração Orçamentária ") + numero(d)
                                                  + u'!', u'\r' + m, asteriscos()};
         },
         [numero](DataSet& d, const QString& m) {
             return QStringList{asteriscos(), Q("\rAlteração Orçamentária Decreto: ") + numero(d)
                                                  + Q(" enviado com sucesso!"), u'\r' + m, asteriscos()};
         },
         [numero](DataSet& d, const QString& m) {
             return QStringList{asteriscos(), Q("\rNão foi possível enviar a Alteração Orçamentária ") + numero(d) + u'!',
                                u'\r' + m, asteriscos()};
         },
         Q("Houve um durante o envio da Alteração Orçamentária\r\r"),
         Q("Algumas Alterações Orçamentárias não foram enviadas! Verifique a aba \"Retorno e-Talvor\""),
         Q("Alterações Orçamentárias enviadas com sucesso!"), {}, kAltOrc});
}

// One record is one amending law, named by its LEI field in the sent and failed texts. The sent
// text leaves out the returned messages.
void TEnvioPlanejamento::EnviaAlteracaoPPA()
{
    const auto lei = [](DataSet& d) { return texto(d, Q("LEI")); };
    EnviaAlteracao(
        {[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryLeiAlt; }, Q("PK_PPA_CADASTRO"),
         [](TEnvioPlanejamento& e) -> std::unique_ptr<TEtalvorJsonPadrao> {
             return std::make_unique<TEtalvorJsonAlteracaoPPA>(&e.Conexao(), &e.CadCli(), e.FSessao.FluxoZOMP());
         },
         Q("Nenhuma Alteração PPA foi marcado para envio!\r\rOperação cancelada."), Q("Exportando Alteração PPA ..."),
         Q("Exportando Alteração PPA..."),
         [](DataSet&, const QString& m) {
             return QStringList{asteriscos(), Q("\rNão foi possível gerar o JSON"), u'\r' + m, asteriscos()};
         },
         [lei](DataSet& d, const QString&) {
             return QStringList{asteriscos(), Q("\rAlteração PPA Lei: ") + lei(d) + Q(" enviado com sucesso!"),
                                asteriscos()};
         },
         [lei](DataSet& d, const QString& m) {
             return QStringList{asteriscos(), Q("\rNão foi possível enviar a Alteração PPA Lei ") + lei(d) + u'!',
                                u'\r' + m, asteriscos()};
         },
         Q("Houve um durante o envio da Alteração PPA\r\r"),
         Q("Alguns Alteração PPA não foram enviados! Verifique a aba \"Retorno e-Talvor\""),
         Q("Alteração PPA com sucesso!"), [](TEnvioPlanejamento& e) {
             // Runs once per run, before the first document. It touches only actions whose setting
             // is still empty, so values already chosen stay and a repeated run changes nothing.
             if (LayoutV2(e.Exercicio()))
                 e.Conexao().execute(Q("UPDATE TCEKV_TIPOACAO SET APENAS_ACAO = 'S' WHERE coalesce(APENAS_ACAO, '') = '' "));
         },
         kAltPPA});
}

// What a cancel routine knows of its kind.
struct TEnvioPlanejamento::Cancelamento {
    // Filled by position. No builder is named because a single cancel builder serves every kind;
    // the caption in tipo tells it which protocol rows are meant.
    std::function<TFDQuery&(TdmPlanejamentoOrcamentario&)> dados;
    QString campoChave;
    bool carregaAno;
    QString tipo;   // the kind's caption: its protocol rows
    QString titulo; // of the reason dialog
    QString progresso; // empty: none
    QString falhaJson;
    QString sucesso;
    QString falha;
    QString semRegistro;
};

// Common cancel path. It differs from sending in that a reason is asked for once and then applied
// to all marked records, and in that the builder is told the protocol table and TIPO1 instead of
// being chosen per kind.
void TEnvioPlanejamento::Cancela(const Cancelamento& k)
{
    MensagensRetorno.clear();
    Erro = 0;
    FResultado = {};
    TFDQuery& q = k.dados(Dados());
    if (!AbreMarcados(q, k.carregaAno, Q("CANCELAR"), k.semRegistro))
        return;
    if (!k.progresso.isEmpty())
        AtualizaBarra(q.RecordCount() + 1, q.RecNo(), k.progresso);
    TEtalvorJsonCancelaEnvio b(&Conexao(), &CadCli(), FSessao.FluxoZOMP());
    PreparaBuilder(b);
    AtualizaBarra(1, 1, Q("Enviando Solicitação de acesso para o e-Talvor!"));
    if (!FckApenasJson)
        b.BuscaToken(EmpresaInt(), MensagensRetorno, LToken);
    // The rows lie under the TABELA the kind's sends wrote in this exercise.
    const TTipoProtocolo* tipo = TipoProtocolo(k.tipo);
    b.FTabela = TabelaDoTipo(*tipo, Exercicio());
    b.FTipo1 = tipo->Tipo1.Valor;
    b.FTipo2.clear();
    // Emptied first, so that a missing dialog, a dismissed one and a blank answer all end the same
    // way at the test below.
    b.FJustificativa.clear();
    if (FMotivoDescricao)
        if (const std::optional<QString> motivo = FMotivoDescricao->PedeMotivo(k.titulo, 1024))
            b.FJustificativa = motivo->trimmed().left(1024).trimmed();
    // No reason, no cancellation: the run ends here without a closing message. This holds in
    // only-JSON mode as well, since the reason is part of what the builder works with.
    if (b.FJustificativa.trimmed().isEmpty())
        return;
    AtualizaBarra(1, 1, Q("Iniciando Geração do JSON!"));
    for (q.First(); !q.Eof(); q.Next()) {
        if (Parar())
            return;
        const QString chave = texto(q, k.campoChave);
        if (FckApenasJson) {
            Escreve(FMEMOJson, {b.VisualizarJson(EmpresaInt(), MensagensRetorno, chave)});
            if (!MensagensRetorno.isEmpty())
                Escreve(FMEMOJson, {asteriscos(), k.falhaJson, u'\r' + MensagensRetorno.join(u'\r'), asteriscos()});
        } else {
            const bool ok = b.EnviarDadosETALVOR(EmpresaInt(), chave, MensagensRetorno, QString());
            Escreve(FMEMOLog, {asteriscos(), ok ? k.sucesso : k.falha, u'\r' + MensagensRetorno.join(u'\r'), asteriscos()});
            // Noted per record, so Encerra can tell a fully successful cancellation from a partial
            // one.
            FResultado.Registra(ok, b.RespostaPerdida());
        }
    }
    Encerra(k.tipo, true);
}

// Works on the query EnviaPPA uses, filtered by CANCELAR instead of ENVIAR, and loads the
// exercise's data first just as the send does.
void TEnvioPlanejamento::CancelaPPA()
{
    Cancela({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryPPAInicial; }, Q("PK_PPA_CADASTRO"), true, kPPA,
             Q("Informe a Justificativa(PPA)"), Q("Exportando PPA Inicial..."),
             Q("\rNão foi possível gerar o JSON de Cancelamento do PPA Inicial"), Q("\rPPA Inicial Cancelado com Sucesso: "),
             Q("\rErro ao cancelar o envio do PPA Inicial: "),
             Q("Registro de cancelamento da PPA Inicial não foi selecionado para envio!\r\rOperação cancelada.")});
}

// Shares the key field PK_PPA_CADASTRO with the PPA; the caption kLDO is what leads Cancela to the
// right protocol rows.
void TEnvioPlanejamento::CancelaLDO()
{
    Cancela({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryLDO; }, Q("PK_PPA_CADASTRO"), true, kLDO,
             Q("Informe a Justificativa(LDO)"), Q("Exportando LDO Inicial..."),
             Q("\rNão foi possível gerar o JSON de Cancelamento da LDO"), Q("\rLDO Cancelado com Sucesso: "),
             Q("\rErro ao cancelar o envio da LDO: "),
             Q("Registro de cancelamento da LDO Inicial não foi selecionado para envio!\r\rOperação cancelada.")});
}

// The empty progress text makes Cancela skip the first bar update.
void TEnvioPlanejamento::CancelaLOA()
{
    Cancela({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryLOA; }, Q("PK_AUTORCAM"), false, kLOA,
             Q("Informe a Justificativa"), QString(), Q("\rNão foi possível gerar o JSON de Cancelamento da LOA"),
             Q("\rLOA Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da LOA: "),
             Q("Registro de cancelamento da LOA Inicial não foi selecionado para envio!\r\rOperação cancelada.")});
}

void TEnvioPlanejamento::CancelaMetaFisicaRealizada()
{
    Cancela({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryMetaRealizada; }, Q("PK_PPA_CADASTRO"), false,
             kMeta, Q("Informe a Justificativa(Meta Fisica)"), QString(),
             Q("\rNão foi possível gerar o JSON de Cancelamento da Meta Fisica Realizada"),
             Q("\rMeta Fisica Realizada Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Meta Fisica Realizada: "),
             Q("Registro de cancelamento da Meta Fisica Realizada não foi selecionado para envio!\r\rOperação cancelada.")});
}

// Each marked decree is cancelled on its own, but all of them carry the one reason given at the
// start.
void TEnvioPlanejamento::CancelaAlteracaoOrcamentaria()
{
    Cancela({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryAltOrcDecretos; }, Q("PK_CADDECRETO"), false,
             kAltOrc, Q("Informe a Justificativa(Alteração Orçamentaria)"), QString(),
             Q("\rNão foi possível gerar o JSON de Cancelamento da Alteração Orçamentaria"),
             Q("\rAlteração Orçamentaria Cancelado com Sucesso: "),
             Q("\rErro ao cancelar o envio da Alteração Orçamentaria Realizada: "),
             Q("Registro de cancelamento da Alteração Orçamentaria não foi selecionado para envio!\r\rOperação "
               "cancelada.")});
}

// Reads the amending laws from qryLeiAlt. Its key field is also that of the PPA, LDO and goal
// kinds, so the caption passed here must stay kAltPPA.
void TEnvioPlanejamento::CancelaAlteracaoPPA()
{
    Cancela({[](TdmPlanejamentoOrcamentario& d) -> TFDQuery& { return *d.qryLeiAlt; }, Q("PK_PPA_CADASTRO"), false,
             kAltPPA, Q("Informe a Justificativa(Alteração PPA)"), QString(),
             Q("\rNão foi possível gerar o JSON de Cancelamento da Alteração do PPA"),
             Q("\rAlteração do PPA Cancelado com Sucesso: "), Q("\rErro ao cancelar o envio da Alteração do PPA Realizada: "),
             Q("Registro de cancelamento da Alteração do PPA não foi selecionado para envio!\r\rOperação cancelada.")});
}
