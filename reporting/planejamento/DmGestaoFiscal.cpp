/*
 * Sends and cancels the fiscal-management (LRF) report of one entity and bimester. AbreEnvio loads
 * a one-row list with its ticks, and posting a tick writes the send mark to the TCE_PROTOCOLO
 * ledger. EnviaJson then runs Envia or Cancela by the active page, each through a short-lived JSON
 * object, either as a preview or as a real send. Messages gather in the shared LMensagensRetorno,
 * FParar ends the loops between rows, and Encerra reports the outcome. The bimester is kept as
 * text in TIPO1 throughout.
 */
#include "reporting/planejamento/DmGestaoFiscal.h"

#include "data/CadCli.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/planejamento/EtalvorJsonGestaoFiscal.h"

#include <stdexcept>

namespace {
#define Q QStringLiteral

// Separator line between entries in the log and JSON memos.
const QString kAsteriscos = QString(113, u'*');
const QString cr = Q("\r");

// The kind list of an entity and bimester. ENVIOU and CANCELOU look for the entity's row of the
// bimester (TIPO1 the bimester as text).
const QString kSqlEnvio = Q(
    "SELECT CAST('N' AS VARCHAR(1)) AS ENVIAR, CAST('LRF - Lei de Responsabilidade Fiscal' AS VARCHAR(40)) AS TIPO,"
    " CAST('N' AS VARCHAR(1)) AS CANCELAR,"
    " CAST(CASE WHEN EXISTS(SELECT 1 FROM TCE_PROTOCOLO P WHERE P.EMPRESA = T.EMPRESA AND P.TABELA = 'LRF'"
    " AND P.TIPO1 = :TIPO1 AND P.ENVIOU = 'S') THEN 'Sim' ELSE 'Não' END AS VARCHAR(3)) AS ENVIOU,"
    " CAST(CASE WHEN EXISTS(SELECT 1 FROM TCE_PROTOCOLO P WHERE P.EMPRESA = T.EMPRESA AND P.TABELA = 'LRF'"
    " AND P.TIPO1 = :TIPO1 AND P.CANCELA = 'S') THEN 'Sim' ELSE 'Não' END AS VARCHAR(3)) AS CANCELOU,"
    " T.EMPRESA FROM TABEMPRESA T WHERE T.EMPRESA = :EMPRESA ROWS 1");

void MarcasEditaveis(DataSet& d)
{
    // The ticks are constants computed in the SELECT, so they are made writable after each open; a
    // field that is absent is skipped.
    for (const QString& campo : {Q("ENVIAR"), Q("CANCELAR")})
        if (Field* f = d.FindField(campo))
            f->ReadOnly = false;
}
} // namespace

// Must stay identical to the TIPO text in kSqlEnvio: Envia compares the two and would pass over
// the row if they differed.
const QString TdmGestaoFiscal::kTipoLRF = Q("LRF - Lei de Responsabilidade Fiscal");

TdmGestaoFiscal::TdmGestaoFiscal(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : TRegistrosLRF(aCnx, aCadCli)
    , FFluxoZOMP(aFluxoZOMP)
{
    Inicializa();
}

TdmGestaoFiscal::TdmGestaoFiscal(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP)
    : TRegistrosLRF(aBase)
    , FFluxoZOMP(aFluxoZOMP)
{
    Inicializa();
}

// The JSON objects and the list were created on the base class's connection, so they are released
// here, before the base destructor runs.
TdmGestaoFiscal::~TdmGestaoFiscal()
{
    _JsonCancela.reset();
    _JsonGestaoFiscal.reset();
    qryEnvio.reset();
}

void TdmGestaoFiscal::Inicializa()
{
    // A flow given by the caller wins. Otherwise the session's is used and FFluxoSessao holds on
    // to it while FFluxoZOMP points at it; with no session the pointer stays null.
    if (!FFluxoZOMP && dmPtr()) {
        FFluxoSessao = dm().FluxoZOMP;
        FFluxoZOMP = FFluxoSessao.get();
    }
    qryEnvio = std::make_unique<TFDQuery>(FCnx);
    qryEnvio->Name = Q("qryEnvio");
    // Posting a tick changes the row in memory; the ledger is written separately by the AfterPost
    // handler.
    qryEnvio->CachedUpdates = true;
    qryEnvio->SetSQL(kSqlEnvio);
    qryEnvio->AfterOpen = MarcasEditaveis;
    // FMarcando separates a user's tick from one restored by UsaSelecao: with it false, the post
    // leaves the ledger alone.
    qryEnvio->AfterPost = [this](DataSet& d) {
        if (FMarcando)
            qryEnvioAfterPost(d);
    };
}

TCadCli& TdmGestaoFiscal::CadCliSessao()
{
    return CadCli();
}

void TdmGestaoFiscal::AbreEnvio(int aEmpresa, int aBimestre)
{
    // Closed first so that the reopening runs with the new parameters. Bimester 2 goes in as the
    // text "2", the form in which the ledger keeps it.
    qryEnvio->Close();
    qryEnvio->ParamByName(Q("EMPRESA")).SetAsInteger(aEmpresa);
    qryEnvio->ParamByName(Q("TIPO1")).SetAsString(QString::number(aBimestre));
    qryEnvio->Open();
}

// The entity and bimester are read from the parameters, so they are returned even when the list is
// closed or empty; the ticks then keep the defaults of TSelecao.
TdmGestaoFiscal::TSelecao TdmGestaoFiscal::Selecao() const
{
    TSelecao s;
    s.Empresa = qryEnvio->ParamByName(Q("EMPRESA")).AsInteger();
    s.Bimestre = qryEnvio->ParamByName(Q("TIPO1")).AsString().toInt();
    if (qryEnvio->Active() && !qryEnvio->IsEmpty()) {
        // Posts an edit still in progress so that the ticks read below are current. That post
        // fires AfterPost and can therefore write to the ledger, although the method is const.
        qryEnvio->CheckBrowseMode();
        s.Enviar = qryEnvio->FieldByName(Q("ENVIAR")).AsString();
        s.Cancelar = qryEnvio->FieldByName(Q("CANCELAR")).AsString();
    }
    return s;
}

// Reopens the list for the saved entity and bimester and puts the saved ticks back; an entity that
// is not found leaves nothing to restore.
void TdmGestaoFiscal::UsaSelecao(const TSelecao& aSelecao)
{
    AbreEnvio(aSelecao.Empresa, aSelecao.Bimestre);
    if (qryEnvio->IsEmpty())
        return;
    FMarcando = false;
    // Turns the marking on again on every way out, including an exception from Edit or Post;
    // otherwise later ticks would no longer reach the ledger.
    struct Volta {
        bool& b;
        ~Volta() { b = true; }
    } volta{FMarcando};
    qryEnvio->Edit();
    qryEnvio->FieldByName(Q("ENVIAR")).SetAsString(aSelecao.Enviar);
    qryEnvio->FieldByName(Q("CANCELAR")).SetAsString(aSelecao.Cancelar);
    qryEnvio->Post();
}

void TdmGestaoFiscal::qryEnvioAfterPost(DataSet& aDataSet)
{
    // The row of the entity and bimester the list shows; only the send tick reaches the ledger.
    const QString empresa = QString::number(qryEnvio->ParamByName(Q("EMPRESA")).AsInteger());
    const QString bimestre = qryEnvio->ParamByName(Q("TIPO1")).AsString();
    TJanelaAguarde aguarde;
    TChaveProtocolo k;
    k.Tabela = Q("LRF");
    k.Chave = empresa;
    k.Tipo1 = bimestre;
    TRegistroProtocolo r(Conexao(), k);
    // A row new to the ledger also needs its entity; an existing row keeps the one it has.
    if (r.Novo())
        r.Define(Q("EMPRESA"), empresa.toInt());
    // The new mark depends on the old one as well as on the tick, so the stored ENVIOU is read
    // before it is replaced.
    r.Define(Q("ENVIOU"), MarcaAposSelecao(r.Texto(Q("ENVIOU")), aDataSet.FieldByName(Q("ENVIAR")).AsString() == kMarcaFeito));
    r.Aplica();
}

namespace {
// Entities of type 1 or 2 whose DATA_EXT is empty, today or later. The trailing space is needed
// because LocalizaEntidade appends its own condition directly.
const QString kEntidadesLRF = Q("SELECT EMPRESA, NOME, TIPO FROM TABEMPRESA WHERE TIPO IN (1, 2)"
                                " AND (DATA_EXT IS NULL OR DATA_EXT >= CURRENT_DATE) ");
} // namespace

QString TdmGestaoFiscal::FiltroEntidade()
{
    // Without a session data module there is no extra filter, and the look-ups see every entity
    // that passes the base conditions.
    return dmPtr() ? dm().GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND")) : QString();
}

std::optional<TdmGestaoFiscal::TEntidadeLRF> TdmGestaoFiscal::LocalizaEntidade(const QString& aCodigo)
{
    // Blank or non-numeric text ends here without a query; " 12 " is trimmed and looks for entity
    // 12.
    const std::optional<int> numero = TryStrToInt(aCodigo.trimmed());
    if (!numero)
        return std::nullopt;
    const Row r = Conexao().selectOne(kEntidadesLRF + Q("AND EMPRESA = :EMPRESA ") + FiltroEntidade(),
                                      {{Q("EMPRESA"), *numero}});
    if (r.isEmpty())
        return std::nullopt;
    return TEntidadeLRF{static_cast<int>(dbvalue::toInt64(r.value(Q("EMPRESA")))), dbvalue::toString(r.value(Q("NOME"))),
                        dbvalue::toString(r.value(Q("TIPO")))};
}

QString TdmGestaoFiscal::SqlPesquisaEntidades()
{
    // Repeats the conditions of kEntidadesLRF. Keep the two in step, or the search would offer
    // entities that LocalizaEntidade then rejects.
    return Q("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE TIPO IN (1, 2) AND (DATA_EXT IS NULL OR DATA_EXT >= CURRENT_DATE) ")
           + FiltroEntidade() + Q(" ORDER BY EMPRESA");
}

void TdmGestaoFiscal::InformaProgresso(int vTotal, int vAtual, const QString& vStatus)
{
    Progresso(vTotal, vAtual, vStatus);
}

void TdmGestaoFiscal::Progresso(int aTotal, int aAtual, const QString& aTexto)
{
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, aTotal, aAtual, FlblProgresso, aTexto);
}

void TdmGestaoFiscal::Log(const QString& aTexto)
{
    // Without a log memo the text is dropped, so callers need not check.
    if (FMEMOLog)
        FMEMOLog->AddLine(aTexto);
}

int TdmGestaoFiscal::Entidade() const
{
    // FEmpresa must hold a number; unlike LocalizaEntidade, this has no path for other text.
    return StrToInt(FEmpresa.trimmed());
}

bool TdmGestaoFiscal::EnviaJson()
{
    // A stop request and messages left from an earlier run are cleared first. Envia depends on the
    // empty list, because it takes any message found after asking for the token as a refusal.
    FParar = false;
    LMensagensRetorno.clear();
    // Page 0 sends and page 1 cancels; with no page control the call is a send.
    const int aba = FPageControl ? FPageControl->ActivePageIndex() : 0;
    bool resultado = false;
    if (aba == 0)
        resultado = Envia();
    else if (aba == 1)
        resultado = Cancela();
    else if (FMEMOLog && !LMensagensRetorno.isEmpty())
        Log(LMensagensRetorno.join(cr));
    LMensagensRetorno.clear();
    return resultado;
}

// Full success shows in the progress text alone. Any other outcome also opens a message, with a
// text that Final derives from the recorded results.
void TdmGestaoFiscal::Encerra(const TResultadoExecucao& aResultado, bool aCancelamento)
{
    if (aResultado.TudoEnviado()) {
        Progresso(1, 1, aCancelamento ? Q("Gestão Fiscal cancelada com sucesso!") : Q("LRF enviado com sucesso!"));
        return;
    }
    const QString texto = aResultado.Final(
        (aCancelamento ? Q("O cancelamento da Gestão Fiscal não foi concluído!") : Q("O LRF não foi enviado!"))
            + Q(" Verifique a aba \"Log de Envio\""),
        aCancelamento);
    Progresso(1, 1, texto);
    if (FMensagens)
        FMensagens->Mensagem(texto, TTipoMensagem::Informacao);
}

bool TdmGestaoFiscal::Envia()
{
    bool resultado = false;
    std::optional<TResultadoExecucao> fim; // of a send that went to the court
    const int total = qryEnvio->Active() ? qryEnvio->RecordCount() : 0;
    // Posts a tick still being edited, so the loop reads what the user sees; this can write to the
    // ledger through AfterPost.
    if (qryEnvio->Active())
        qryEnvio->CheckBrowseMode();
    for (int linha = 1; linha <= total && !FParar; ++linha) {
        qryEnvio->SetRecNo(linha);
        // ENVIOU was worked out when the list was opened. A "Sim" row ends the whole call at once,
        // before any JSON is built.
        if (qryEnvio->FieldByName(Q("ENVIOU")).AsString() == Q("Sim")) {
            if (FMensagens)
                FMensagens->Mensagem(Q("O Registro já foi enviado!!!!"), TTipoMensagem::Informacao);
            return false;
        }
        if (qryEnvio->FieldByName(Q("ENVIAR")).AsString() == kMarcaFeito
            && qryEnvio->FieldByName(Q("TIPO")).AsString() == kTipoLRF) {
            _JsonGestaoFiscal = std::make_unique<TEtalvorJsonGestaoFiscal>(FCnx, &CadCliSessao(), FFluxoZOMP);
            _JsonGestaoFiscal->FZomp_Usuario = ZOMP_Usuario;
            _JsonGestaoFiscal->FHomologa = FckHomologacao;
            // Frees the JSON object on every way out of this block, including the early return on
            // a refused token and exceptions, so the member never outlives its row.
            struct Libera {
                std::unique_ptr<TEtalvorJsonGestaoFiscal>& b;
                ~Libera() { b.reset(); }
            } libera{_JsonGestaoFiscal};
            // The preview asks for no token and sends nothing. fim stays empty, so Encerra is not
            // called at the end.
            if (FckApenasJson) {
                if (FMEMOJson) {
                    FMEMOJson->Clear();
                    FMEMOJson->AddLine(_JsonGestaoFiscal->VisualizarJson(Entidade(), LMensagensRetorno, QString::number(FMes)));
                }
            } else {
                fim.emplace();
                _JsonGestaoFiscal->BuscaToken(Entidade(), LMensagensRetorno, LToken);
                // The token step is judged by its messages: an empty list means access was
                // granted.
                if (!LMensagensRetorno.isEmpty()) {
                    // The log page is the one shown after a send: the refusal goes there.
                    Log(Q("Não foi possível obter o acesso ao e-Talvor para enviar o LRF: ") + cr
                        + LMensagensRetorno.join(cr) + cr + kAsteriscos);
                    // Nothing had been sent at this point, so no answer can have been lost and the
                    // second argument is false.
                    fim->Registra(false, false);
                    Encerra(*fim, false);
                    return false;
                }
                if (_JsonGestaoFiscal->EnviarDadosETALVOR(Entidade(), QString::number(FMes), LMensagensRetorno, LToken)) {
                    Log(Q("LRF enviado com sucesso: ") + cr + LMensagensRetorno.join(cr) + cr + kAsteriscos);
                    resultado = true;
                } else {
                    Log(Q("Erro ao enviar LRF: ") + cr + LMensagensRetorno.join(cr) + cr + kAsteriscos);
                    // Read while the JSON object still exists, since Libera destroys it at the end
                    // of the block. Success adds no entry to fim here, whereas Cancela records
                    // both outcomes.
                    fim->Registra(false, _JsonGestaoFiscal->RespostaPerdida());
                }
            }
        }
        Progresso(total, linha, QString());
    }
    Log(LMensagensRetorno.join(cr));
    if (fim)
        Encerra(*fim, false);
    return resultado;
}

bool TdmGestaoFiscal::Cancela()
{
    // The sent report of the entity and bimester is cancelled whatever the cancel tick shows.
    if (FParar) {
        Log(LMensagensRetorno.join(cr));
        return false;
    }

    // Rows of older versions held the bimester in CHAVE.
    Conexao().execute(Q("UPDATE TCE_PROTOCOLO SET TIPO1 = CHAVE WHERE TABELA = 'LRF' AND COALESCE(TIPO1,'') = '' "));
    // Must follow the statement above. A row of entity 5 with CHAVE '3' and empty TIPO1 first gets
    // TIPO1 '3', then CHAVE '5'. In the reverse order CHAVE would not equal TIPO1 and the row
    // would keep its old key.
    Conexao().execute(
        Q("UPDATE TCE_PROTOCOLO SET CHAVE = EMPRESA WHERE TABELA = 'LRF' AND CHAVE <> EMPRESA AND CHAVE = TIPO1"));

    const QString empresa = QString::number(Entidade());
    // Only rows with a returned protocol count as sent. CHAVE holds the entity and TIPO1 the
    // bimester, so the two updates above must have run for old rows to be found.
    const std::vector<Row> linhas = Conexao().selectAll(
        Q("SELECT PK_TCE_PROTOCOLO FROM TCE_PROTOCOLO WHERE TABELA = 'LRF' AND CHAVE = :CHAVE AND TIPO1 = :TIPO1"
          " AND COALESCE(TRIM(RETORNO_REGINF), '') <> '' ORDER BY PK_TCE_PROTOCOLO"),
        {{Q("CHAVE"), empresa}, {Q("TIPO1"), QString::number(FMes)}});
    if (linhas.empty()) {
        if (FMensagens)
            FMensagens->Mensagem(Q("Não existe nenhum registro para ser cancelado!\r\rOperação cancelada."),
                                 TTipoMensagem::Informacao);
        return false;
    }
    const int total = static_cast<int>(linhas.size());
    Progresso(total + 1, 1, Q("Exportando LRF..."));

    _JsonCancela = std::make_unique<TEtalvorJsonCancelaEnvio>(FCnx, &CadCliSessao(), FFluxoZOMP);
    // Releases the cancel object on the early return for a missing justification as well as at the
    // normal end.
    struct Libera {
        std::unique_ptr<TEtalvorJsonCancelaEnvio>& b;
        ~Libera() { b.reset(); }
    } libera{_JsonCancela};
    _JsonCancela->FZomp_Usuario = ZOMP_Usuario;
    _JsonCancela->FProgresso = FProgresso;
    _JsonCancela->FLabel = FlblProgresso;
    _JsonCancela->FHomologa = FckHomologacao;
    Progresso(1, 1, Q("Enviando Solicitação de acesso para o e-Talvor!"));
    // The table and the two type fields say which ledger entry the cancellation is about; the
    // bimester goes in TIPO1 as text, as in the query above.
    _JsonCancela->FTabela = Q("LRF");
    _JsonCancela->FTipo1 = QString::number(FMes);
    _JsonCancela->FTipo2 = QString();

    _JsonCancela->FJustificativa = QString();
    if (FMotivoDescricao) {
        // Cut to 1024 characters, then trimmed again because the cut can leave a space at the end.
        if (const std::optional<QString> motivo = FMotivoDescricao->PedeMotivo(Q("Informe a Justificativa(LRF)"), 1024))
            _JsonCancela->FJustificativa = motivo->trimmed().left(1024).trimmed();
    }
    // No dialog, a dismissed dialog and a blank text all end here, before any JSON is built; a
    // preview needs the justification too.
    if (_JsonCancela->FJustificativa.isEmpty())
        return false;

    Progresso(1, 1, Q("Iniciando Geração do JSON!"));
    TResultadoExecucao fim;
    for (int i = 0; i < total && !FParar; ++i) {
        if (FckApenasJson) {
            const QString json = _JsonCancela->VisualizarJson(Entidade(), LMensagensRetorno, empresa);
            // Unlike the preview in Envia, the text is added below what the memo already shows.
            // Messages are framed by separator lines.
            if (FMEMOJson) {
                FMEMOJson->AddLine(json);
                if (!LMensagensRetorno.isEmpty())
                    FMEMOJson->AddLine(cr + kAsteriscos + Q("\rNão foi possível gerar o JSON de Cancelamento da Gestão Fiscal")
                                       + cr + LMensagensRetorno.join(cr) + cr + kAsteriscos);
            }
        } else {
            const bool ok = _JsonCancela->EnviarDadosETALVOR(Entidade(), empresa, LMensagensRetorno, QString());
            Log(kAsteriscos + (ok ? Q("\rGestão Fiscal Cancelada com Sucesso: ") : Q("\rErro ao Cancelar Gestão Fiscal: "))
                + cr + LMensagensRetorno.join(cr) + cr + kAsteriscos);
            // Success and failure are both recorded, and the lost-answer flag is read right after
            // the send it belongs to.
            fim.Registra(ok, _JsonCancela->RespostaPerdida());
        }
    }
    Log(LMensagensRetorno.join(cr));
    // A preview sent nothing, so there is no result to report.
    if (!FckApenasJson)
        Encerra(fim, true);
    return false;
}
