// The cancel loops: one reason per run, then every record marked for cancelling goes to the
// cancellation builder, which posts its registration code with the reason and marks the protocol
// row cancelled.
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/DmExecucaoApoio.h"

#include <QScopeGuard>

#include <exception>

using execucao::Asteriscos;
using execucao::SemRolagem;
using execucao::TextoLista;

namespace {
// Builds the QString from a literal at compile time, so the argument must be a string literal, not
// a variable.
#define Q QStringLiteral

// Counted in QChars; it is both the limit handed to the reason prompt and the length the answer is
// cut to.
constexpr int kTamanhoMotivo = 1024;
} // namespace

// What a cancel loop needs to know of its kind.
struct TDMExecucaoOrcamentaria::Cancela {
    // Borrowed from the data module, which keeps ownership. The callers fill this struct by
    // position, so a reordered or inserted field silently shifts the neighbouring texts and flags.
    TFDQuery* dados;
    QString tabela;
    QString tipo1;
    bool tipo1DoRegistro = false; // the row's TIPO1 goes to the builder before each record
    bool tipo2DoRegistro = false; // the row's TIPO2 likewise
    // Read from the row only for kinds without payment parts; payment kinds take PK_SUBORD from
    // each part instead.
    QString campoChave;
    // Payment orders are cancelled part by part; Ordem skips the parts never receipted.
    enum class Pagamento { Nao, Ordem, Anulacao };
    Pagamento pagamento = Pagamento::Nao;
    QString progresso, titulo, falhaJson, sucesso, falha, semRegistro;
};

// Gives nullopt when no prompt is installed or the prompt returns no answer. An answer of blanks
// comes back as an empty string, which AbreCancelamento also treats as giving up.
std::optional<QString> TDMExecucaoOrcamentaria::Justificativa(const QString& aTitulo)
{
    if (!FMotivoDescricao)
        return std::nullopt;
    const std::optional<QString> motivo = FMotivoDescricao->PedeMotivo(aTitulo, kTamanhoMotivo);
    if (!motivo)
        return std::nullopt;
    // Trimming first keeps leading blanks from using up the limit: three spaces before 1024
    // characters still keep all 1024. The second trim removes a blank that the cut may leave at
    // the end.
    return motivo->trimmed().left(kTamanhoMotivo).trimmed();
}

// Prepares the run and returns the builder, or null when no row is ticked or no reason is given.
// The caller must not delete the builder. Rows are checked before the prompt, so nobody types a
// reason for an empty run.
TEtalvorJsonCancelaEnvio* TDMExecucaoOrcamentaria::AbreCancelamento(const Cancela& c)
{
    FErro = 0;
    FResultado = {};
    LMensagensRetorno.clear();
    TFDQuery& q = *c.dados;
    AbrePeriodo(q, false);
    // Leaves only the rows ticked for cancelling, so the emptiness test below and the caller's
    // walk both see just those.
    q.SetFilter([](DataSet& d) { return d.FieldByName(Q("CANCELAR")).AsString() == kMarcaFeito; });
    if (q.IsEmpty()) {
        Mensagem(c.semRegistro, TTipoMensagem::Informacao);
        return nullptr;
    }
    // CancelaLoop starts from the current row and does not rewind, so the position set here is
    // where the run begins.
    q.First();
    AtualizaBarra(q.RecordCount() + 1, 1, c.progresso);
    auto& b = CriaBuilder(_JsonCancela, QString());
    b.FTabela = c.tabela;
    b.FTipo1 = c.tipo1;
    // The loop writes the second type only for payment parts and kinds that take it from the row;
    // for the others it must stay empty.
    b.FTipo2.clear();
    b.FJustificativa.clear();
    const std::optional<QString> motivo = Justificativa(c.titulo);
    if (!motivo || motivo->trimmed().isEmpty())
        return nullptr;
    b.FJustificativa = *motivo;
    AtualizaBarra(1, 1, Q("Iniciando Geração do JSON!"));
    return &b;
}

// Handles one key, either as a JSON preview or as a real cancellation. LMensagensRetorno must be
// cleared by the caller first: the preview takes any message in it as a failure, and both paths
// print the whole list.
bool TDMExecucaoOrcamentaria::CancelaRegistro(TEtalvorJsonCancelaEnvio& b, const QString& aChave, const Cancela& c)
{
    const QString s = Q("\r") + Asteriscos(113);
    if (FckApenasJson) {
        // The preview has to run before the message list is tested, because that test decides
        // whether the failure block is added.
        QStringList linhas{b.VisualizarJson(EmpresaInt(), LMensagensRetorno, aChave)};
        if (!LMensagensRetorno.isEmpty())
            linhas << s << c.falhaJson << Q("\r") + TextoLista(LMensagensRetorno) << s;
        EscreveMemo(FMEMOJson, linhas);
        // True even when the preview reported messages, so a caller must test FckApenasJson itself
        // before marking anything as cancelled.
        return true;
    }
    const bool cancelado = b.EnviarDadosETALVOR(EmpresaInt(), aChave, LMensagensRetorno);
    EscreveMemo(FMEMOLog, {s, cancelado ? c.sucesso : c.falha, Q("\r") + TextoLista(LMensagensRetorno), s});
    if (!cancelado)
        RegistraFalha(b);
    return cancelado;
}

void TDMExecucaoOrcamentaria::CancelaLoop(const Cancela& c)
{
    // Declared first so that it is destroyed last, after the final warning and after scrolling is
    // restored, on every way out including the early return.
    FimDoLoop<TEtalvorJsonCancelaEnvio> fim(*this, _JsonCancela);
    SemRolagem semRolagem(*c.dados);
    TEtalvorJsonCancelaEnvio* b = AbreCancelamento(c);
    if (!b)
        return;
    // These runs end without a message, unless a cancellation went out and its answer was lost.
    const auto avisoFinal = qScopeGuard([this] {
        // Skipped while an exception is unwinding. The guard exists only once the run has opened,
        // so a run without rows or reason never gets here, while a stopped run does.
        if (std::uncaught_exceptions() == 0)
            AvisaRespostasPerdidas(true);
    });
    TFDQuery& q = *c.dados;
    for (; !q.Eof(); q.Next()) {
        // Stopping takes effect between records; those already cancelled stay cancelled.
        if (Parar())
            return;
        if (c.pagamento == Cancela::Pagamento::Nao) {
            LMensagensRetorno.clear();
            // Replaces the kind's fixed type before each send, so the "AN" given by the annulment
            // kinds gives way to the row's own value.
            if (c.tipo1DoRegistro)
                b->FTipo1 = q.FieldByName(Q("TIPO1")).AsString();
            if (c.tipo2DoRegistro)
                b->FTipo2 = q.FieldByName(Q("TIPO2")).AsString();
            CancelaRegistro(*b, q.FieldByName(c.campoChave).AsString(), c);
            continue;
        }
        // A payment order: each part by its sequence; the payment loop skips parts never receipted.
        AbreDetalhePagamento(q);
        // Stays true when the order has no parts or all of them are skipped, and the order is then
        // marked as well.
        bool todas = true;
        for (qryPagDet->First(); !qryPagDet->Eof(); qryPagDet->Next()) {
            // Returning here also skips the marking below, so an order stopped halfway keeps its
            // state.
            if (Parar())
                return;
            DataSet& parte = *qryPagDet;
            // A value of blanks only counts as no receipt. Annulments do not take this test and
            // send every part.
            if (c.pagamento == Cancela::Pagamento::Ordem
                && parte.FieldByName(Q("RETORNO_REGINF")).AsString().trimmed().isEmpty())
                continue;
            b->FTipo2 = parte.FieldByName(Q("TIPO2")).AsString();
            LMensagensRetorno.clear();
            // The call stands left of && so that a failed part does not keep later ones from being
            // tried: with results false, true both are sent and todas ends false.
            todas = CancelaRegistro(*b, parte.FieldByName(Q("PK_SUBORD")).AsString(), c) && todas;
        }
        // The order goes back to not sent only when every cancellation of its parts succeeded.
        if (!FckApenasJson && todas)
            MarcaOrdemPagamento(q.FieldByName(Q("PK_TCE_PROTOCOLO")).Value(), kMarcaNao);
    }
}

void TDMExecucaoOrcamentaria::CancelaEmpenho()
{
    // The empty first type tells these apart from the other two kinds that also use DESPES.
    CancelaLoop({qryEmpenho.get(), Q("DESPES"), QString(), false, false, Q("PK_DESPES"), Cancela::Pagamento::Nao,
                 Q("Exportando Empehos..."), Q("Informe a Justificativa(Empenho)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento do Empenho"), Q("\rEmpenho Cancelado com Sucesso: "),
                 Q("\rFErro ao cancelar o envio do Empenho: "),
                 Q("Nenhum empenho foi marcado para ancelamento!\r\rOperação cancelada.")});
}

void TDMExecucaoOrcamentaria::CancelaEmpenhoRestos()
{
    // Same table as ordinary commitments, but with type RESTO and the key read from PKEMPR.
    CancelaLoop({qryEmpenhoRestos.get(), Q("DESPES"), Q("RESTO"), false, false, Q("PKEMPR"), Cancela::Pagamento::Nao,
                 Q("Exportando Empehos..."), Q("Informe a Justificativa(Empenho)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento do Empenho"), Q("\rEmpenho Cancelado com Sucesso: "),
                 Q("\rFErro ao cancelar o envio do Empenho: "),
                 Q("Nenhum empenho foi marcado para ancelamento!\r\rOperação cancelada.")});
}

void TDMExecucaoOrcamentaria::CancelaEmpenhoAN()
{
    CancelaLoop({qryEmpenhoAN.get(), Q("DESPES"), Q("AN"), true, false, Q("PK_DESPES"), Cancela::Pagamento::Nao,
                 Q("Exportando Anulação Empehos..."), Q("Informe a Justificativa(Empenho AN)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento do Empenho de Anulação"),
                 Q("\rEmpenho de Anulação Cancelado com Sucesso: "), Q("\rFErro ao cancelar o envio do Empenho de Anulação: "),
                 Q("Nenhuma anulação de empenho foi marcado para ancelamento!\r\rOperação cancelada.")});
}

void TDMExecucaoOrcamentaria::CancelaLiquidacao()
{
    CancelaLoop({qryLiquidacao.get(), Q("VIEWLIQ"), QString(), false, false, Q("PK_VIEWLIQ"), Cancela::Pagamento::Nao,
                 Q("Exportando Liquidação..."), Q("Informe a Justificativa(Liquidação)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento do Liquidação"), Q("\rLiquidação Cancelado com Sucesso: "),
                 Q("\rFErro ao cancelar o envio do Liquidação: "),
                 Q("Nenhuma liquidação foi marcado para ancelamento!\r\rOperação cancelada.")});
}

void TDMExecucaoOrcamentaria::CancelaLiquidacaoAN()
{
    // Both types come from each row here, unlike the commitment annulments, which take only the
    // first.
    CancelaLoop({qryLiquidacaoAN.get(), Q("VIEWLIQ"), Q("AN"), true, true, Q("PK_VIEWLIQ"), Cancela::Pagamento::Nao,
                 Q("Exportando Anulação de Liquidação..."), Q("Informe a Justificativa(Liquidação Anulação)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento do Liquidação"), Q("\rLiquidação Cancelado com Sucesso: "),
                 Q("\rFErro ao cancelar o envio do Liquidação: "),
                 Q("Nenhuma liquidação foi marcado para ancelamento!\r\rOperação cancelada.")});
}

void TDMExecucaoOrcamentaria::CancelaPagamento()
{
    // The first type stays empty for the whole run, since the payment branch sets only the second,
    // part by part.
    CancelaLoop({qryPagamento.get(), Q("SUBORD"), QString(), false, false, Q("PK_SUBORD"), Cancela::Pagamento::Ordem,
                 Q("Exportando Anulação de Pagamento..."), Q("Informe a Justificativa(Pagamento)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento do Pagamento"), Q("\rPagamento Cancelado com Sucesso: "),
                 Q("\rFErro ao cancelar o envio do Pagamento: "),
                 Q("Nenhuma pagametno foi marcado para ancelamento!\r\rOperação cancelada.")});
}

void TDMExecucaoOrcamentaria::CancelaPagamentoAN()
{
    // Differs from CancelaPagamento in its data set, its texts and the Anulacao case, which also
    // sends parts without a receipt.
    CancelaLoop({qryPagamentoAN.get(), Q("SUBORD"), QString(), false, false, Q("PK_SUBORD"), Cancela::Pagamento::Anulacao,
                 Q("Exportando Anulação de Pagamento Anulação..."), Q("Informe a Justificativa(Pagamento Anulação)"),
                 Q("\rNão foi possível gerar o JSON de Cancelamento da Anulação de Pagamento"),
                 Q("\rAnulação de Pagamento Cancelado com Sucesso: "),
                 Q("\rFErro ao cancelar o envio da Anulação de Pagamento: "),
                 Q("Nenhuma anulação de pagamento foi marcado para cancelamento!\r\rOperação cancelada.")});
}
