// The send loops: each walks the records of one kind and hands each to that kind's builder, which
// validates, builds, posts and receipts it. Line-style loops log one block per record; block-style
// loops write their lines straight into the screen's memos.
#include "data/CadCli.h"
#include "platform/rtl/Format.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "reporting/execucao/DmExecucaoApoio.h"
#include "reporting/execucao/EtalvorJsonEmpenho.h"
#include "reporting/execucao/EtalvorJsonEmpenhoPosterior.h"
#include "reporting/execucao/EtalvorJsonEstornoEmpenho.h"
#include "reporting/execucao/EtalvorJsonEstornoLiquidacao.h"
#include "reporting/execucao/EtalvorJsonEstornoPagamento.h"
#include "reporting/execucao/EtalvorJsonLiquidacao.h"
#include "reporting/execucao/EtalvorJsonPagamento.h"

#include <QDate>

using execucao::Asteriscos;
using execucao::DataTela;
using execucao::SemRolagem;
using execucao::Formata;
using execucao::TextoErro;
using execucao::TextoLista;

namespace {
// Takes string literals only, because QStringLiteral builds its data at compile time. Texts kept
// in a const char*, such as those in the structs below, go through u8() instead.
#define Q QStringLiteral

// Suffix of the closing texts after a failure.
const QString kR = Q(" Verifique a aba \"Retorno e-Talvor\"");
// First day the automatic sending looks at for an entity that is not in TABEMPRESA.
const QDate kInicioEnvioAutomatico(2025, 1, 1);

// Reads the dataset's current row, so the result depends on where the cursor stands at the moment
// of the call.
QString campoTexto(DataSet& d, const QString& campo)
{
    return d.FieldByName(campo).AsString();
}

} // namespace

// The texts of a line-style loop ("%s": the record's numbers).
struct TextosLinha {
    // The constants below fill these fields by position. TextosBloco orders its fields differently
    // (falhaJson is second here and last there), so a text moved from one struct to the other
    // needs its place checked. The "%s" marks in falhaJson, sucesso and falha have to match the
    // list LoopLinha builds: one for NEMPG, two when comParcela adds NUMSUB.
    const char* inicio;
    const char* falhaJson;
    const char* sucesso;
    const char* falha;
    const char* excecao;
    const char* semRegistro;
    const char* finalFalha;
    const char* finalSucesso;
};

// What a line-style loop needs to know of its kind.
struct TDMExecucaoOrcamentaria::Loop {
    // Needs the parameters EMPRESA, DATA and DATA2 that AbrePeriodo sets, and the columns ENVIAR,
    // ENVIOU_TCE and NEMPG. NUMSUB is read only with comParcela, EMPRESA only with confereEmpresa.
    TFDQuery* dados;
    TEtalvorJsonPadrao* builder;
    // Column whose text serves both as the key handed to the builder and as the stem of the
    // document's name: a key of 1234 gives "1234.txt".
    const char* campoChave;
    // The two filters differ for a row whose mark is neither 'N' nor 'S': the strict one leaves it
    // out, the other one sends it.
    bool automaticoSoNaoEnviados; // automatic filter ENVIOU_TCE = 'N' (else ENVIOU_TCE <> 'S')
    bool comParcela;              // the texts show NEMPG and NUMSUB (else NEMPG)
    bool confereEmpresa;          // a row of another entity stops the run
    // With 3 rows and this flag set, the bar starts at 1 of 4, moves through 1, 2 and 3 of 4, and
    // the closing call puts it at 3 of 3. Without it the bar starts at 3 of 3 and then counts 1,
    // 2, 3 of 3.
    bool barraMaisUm;             // the bar counts the rows plus one while running
    bool dialogoFinal;            // a run with failures ends with a dialog (and the bar at 1 of 1)
    // A reference, not a copy, so the texts must outlive the run. The namespace-level constants
    // do; a temporary built in the call would last only until the end of that statement.
    const TextosLinha& textos;
};

namespace {
const TextosLinha kTextosEmpenho{
    "Exportando empenhos...", "Não foi possível gerar o JSON do Empenho %s!", "Empenho %s enviado com sucesso!",
    "Falha ao enviar Empenho %s!", "Houve um durante o envio do empenho",
    "Nenhum empenho foi marcado para envio!\r\rOperação cancelada.", "Alguns empenhos não foram enviados!",
    "Empenhos enviados com sucesso!"};
const TextosLinha kTextosEmpenhoAN{
    "Exportando anulações de empenho...", "Não foi possível gerar o JSON da anulação do Empenho %s!",
    "Estorno de Empenho %s enviada com sucesso!", "Falha ao enviar anulação de Empenho %s!",
    "Houve um durante o envio da anulação de empenho",
    "Nenhuma anulação de empenho foi marcado para envio!\r\rOperação cancelada.",
    "Algumas anulações de empenho não foram enviadas!", "Anulações de empenho enviadas com sucesso!"};
const TextosLinha kTextosLiquidacao{
    "Exportando liquidações...", "Não foi possível gerar o JSON do Empenho/Liquidação %s/%s!",
    "Liquidação %s/%s enviada com sucesso!", "Falha ao enviar Empenho/Liquidação %s/%s!",
    "Houve um durante o envio da liquidação", "Nenhuma liquidação foi marcada para envio!\r\rOperação cancelada.",
    "Algumas liquidações não foram enviadas!", "Liquidações enviadas com sucesso!"};
const TextosLinha kTextosLiquidacaoAN{
    "Exportando anulações de liquidação...", "Não foi possível gerar o JSON de anulação do Empenho/Liquidação %s/%s!",
    "Estorno de Liquidação %s/%s enviada com sucesso!", "Falha ao enviar a anulação Empenho/Liquidação %s/%s!",
    "Houve um durante o envio da anulação da liquidação",
    "Nenhuma anulação de liquidação foi marcada para envio!\r\rOperação cancelada.",
    "Algumas anulações de liquidação não foram enviadas!", "Anulações de liquidação enviadas com sucesso!"};

// The literals with accents are decoded as UTF-8, so this source has to stay saved in that
// encoding for the texts to come out right.
QString u8(const char* t)
{
    return QString::fromUtf8(t);
}
} // namespace

// The texts of a block-style loop ("%s": the record's number) and the shape of its lines.
struct TextosBloco {
    // The style decides three things: linhasBloco treats Devolucao apart from the other two,
    // linhasJson treats Ajuste apart, and LoopBlocoEnvio ends a Devolucao run with the payment
    // texts and a dialog on failure.
    enum class Estilo { Empenho, Ajuste, Devolucao };
    Estilo estilo;
    const char* inicio;      // progress at the start
    const char* linha;       // progress per record (null: the start's)
    const char* excecao;
    const char* semRegistro;
    const char* sucesso;
    const char* falha;
    const char* falhaJson;
};

// What a block-style loop needs to know of its kind.
struct TDMExecucaoOrcamentaria::LoopBloco {
    // These queries are opened with the screen's dates and filtered on ENVIAR; LoopBlocoEnvio has
    // no automatic mode, so ENVIOU_TCE plays no part in its choice of rows.
    TFDQuery* dados;
    TEtalvorJsonPadrao* builder;
    const char* campoChave;
    bool confereEmpresa;
    const TextosBloco& textos;
    // The four functions are optional: the loop tests each one before calling it, and an empty one
    // means the default, which for the number is NEMPG and for the two steps is nothing. A kind
    // that needs none passes {} four times.
    std::function<QString(DataSet&)> numero;           // the record's number in the texts (NEMPG)
    // Called only after a successful send, so a lookup made here costs nothing for failed records
    // or in only-JSON mode.
    std::function<QString(DataSet&)> numeroSucesso;    // on the success line, when another one
    std::function<void()> antesDoRegistro;
    std::function<void(DataSet&)> depoisDoEnvio;       // after a send, while no record of the run failed
};

namespace {
using Estilo = TextosBloco::Estilo;
// Shared by the five commitment kinds below; changing it changes the "nothing ticked" dialog of
// all of them.
const char* const kSemEmpenho = "Nenhum empenho foi marcado para envio!\r\rOperação cancelada.";
const TextosBloco kTextosRestos{Estilo::Empenho, "Exportando Empenhos(Restos)...", "Exportando empenhos...",
                                "Houve um durante o envio do empenho", kSemEmpenho, "Empenho %s enviado com sucesso!",
                                "Não foi possível enviar o empenho %s!", "Não foi possível gerar o JSON do Empenho %s!"};
const TextosBloco kTextosOrigem{Estilo::Empenho, "Exportando empenhos...", "Exportando Saldo de Origem Extra...",
                                "Houve um durante o envio do Saldo de Origem Extra(Empenho)", kSemEmpenho,
                                "Saldo de Origem Extra(Empenho) %s enviado com sucesso!",
                                "Não foi possível enviar o Saldo de Origem Extra(Empenho) %s!",
                                "Não foi possível gerar o JSON do Saldo de Origem Extra(Empenho) %s!"};
const TextosBloco kTextosSemContrato{Estilo::Ajuste, "Exportando Atualização de Empenhos sem Contrato...",
                                     "Exportando empenhos...", "Houve um durante o envio do empenho", kSemEmpenho,
                                     "Ajuste do Empenho %s enviado com sucesso!",
                                     "Não foi possível enviar o ajuste do empenho %s!",
                                     "Não foi possível gerar o JSON de ajuste do Empenho%s"};
const TextosBloco kTextosSemLicitacao{Estilo::Ajuste, "Exportando Atualização de Empenhos sem Licitação...",
                                      "Exportando empenhos...", "Houve um durante o envio do empenho", kSemEmpenho,
                                      "Ajuste do Empenho %s enviado com sucesso!",
                                      "Não foi possível enviar o ajuste do empenho %s!",
                                      "Não foi possível gerar o JSON de ajuste do Empenho%s"};
const TextosBloco kTextosSemConvenio{Estilo::Ajuste, "Exportando Atualização de Empenhos sem Convênio...",
                                     "Exportando empenhos...", "Houve um durante o envio do empenho", kSemEmpenho,
                                     "Ajuste do Empenho %s enviado com sucesso!",
                                     "Não foi possível enviar o ajuste do empenho %s!",
                                     "Não foi possível gerar o JSON de ajuste do Empenho%s"};
// The null second text makes the loop repeat the starting text on each record. The single "%s"
// takes the whole composite number built in EnviaPagamentoDA, slash and credit order included.
const TextosBloco kTextosDevolucao{Estilo::Devolucao, "Exportando extorno de pagamentos...", nullptr,
                                   "Houve um durante o envio do pagamento da devolução",
                                   "Nenhum pagamento foi marcado para envio!\r\rOperação cancelada.",
                                   "Devolução do Empenho/Parcela: %s enviado com sucesso!",
                                   "Não foi possível enviar o Devolução do Empenho/Parcela: %s",
                                   "Não foi possível gerar o JSON do Devolução do Empenho/Parcela: %s"};

// The lines of a block-style loop for one record: S is a line of 113 "*", m the service's lines.
QStringList linhasBloco(Estilo estilo, bool sucesso, const QString& texto, const QString& m)
{
    // Each entry of the returned list becomes one AddLine in EscreveMemo, and the carriage returns
    // inside the entries add the spacing around them.
    const QString s = QString(113, u'*');
    const QString cr = QStringLiteral("\r");
    // Returns put the carriage return in front of every entry. Success gives three entries (rule,
    // text, rule); failure gives four, with the service's lines between the text and the closing
    // rule.
    if (estilo == Estilo::Devolucao)
        return sucesso ? QStringList{cr + s, cr + texto, cr + s} : QStringList{cr + s, cr + texto, cr + m, cr + s};
    // The other styles open with a bare rule and close with a carriage return after it. On success
    // the text carries its own trailing return; on failure the service's lines take it over.
    return sucesso ? QStringList{s, cr + texto + cr, s + cr} : QStringList{s, cr + texto, m + cr, s + cr};
}

// The lines of only-JSON mode: the document, then, when the build failed, the failure.
QStringList linhasJson(Estilo estilo, const QString& json, const QString& texto, const QString& m)
{
    const QString s = QString(113, u'*');
    const QString cr = QStringLiteral("\r");
    // Adjustments put one carriage return after the document, the other styles two. A failure
    // block follows only when m is not empty, so m must hold nothing but messages of this record's
    // build.
    if (estilo == Estilo::Ajuste) {
        QStringList r{json + cr};
        if (!m.isEmpty())
            r << s << cr + texto << m + cr << s + cr;
        return r;
    }
    QStringList r{json + cr + cr};
    if (!m.isEmpty())
        r << cr + s << cr + texto << cr + m << cr + s;
    return r;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Shared steps

int TDMExecucaoOrcamentaria::EmpresaInt() const
{
    // As in the Delphi RTL, StrToInt raises on text that is not a number. AbrePeriodo calls this
    // outside the loops' try blocks, so a blank or malformed entity ends the routine before any
    // record is touched.
    return StrToInt(FEmpresa.trimmed());
}

// Does nothing in automatic mode, so the loops can call it without testing the mode themselves.
void TDMExecucaoOrcamentaria::AtualizaBarra(int total, int feitas, const QString& texto)
{
    if (!FEnvioAutomatico)
        TEtalvorJsonPadrao::AtualizaPB(FProgresso, total, feitas, FlblProgresso, texto);
}

// A missing memo is accepted and its lines are dropped, which lets the send go on without that
// part of the screen.
void TDMExecucaoOrcamentaria::EscreveMemo(IMemo* aMemo, const QStringList& aLinhas)
{
    if (!aMemo)
        return;
    for (const QString& l : aLinhas)
        aMemo->AddLine(l);
}

// Appends to aDestino without clearing it, which lets the failure block follow the document in
// only-JSON mode. The block is an empty line, a rule, the message, the service's lines and a
// closing rule: two service lines make six entries, none makes four.
void TDMExecucaoOrcamentaria::AdicionaMensagensLog(const QString& aMensagem, const QStringList& aServico,
                                                    QStringList& aDestino)
{
    aDestino << QString() << Asteriscos(110) << aMensagem;
    aDestino << aServico;
    aDestino << Asteriscos(110);
}

void TDMExecucaoOrcamentaria::PreparaBuilder(TEtalvorJsonPadrao& b, const QString& aTipoResposta)
{
    // In automatic mode the builder's progress fields are left as they are; only the settings
    // below are filled in.
    if (!FEnvioAutomatico) {
        b.FProgresso = FProgresso;
        b.FLabel = FlblProgresso;
    }
    b.FHomologa = FckHomologacao;
    b.FZomp_Usuario = FZomp_Usuario;
    // An empty type skips the lookup, and an empty or unknown type both clear the response folder,
    // so a folder from an earlier use of the builder does not linger.
    const TTipoProtocolo* tipo = aTipoResposta.isEmpty() ? nullptr : TipoProtocolo(aTipoResposta);
    b.FPathJson = tipo ? PastaRespostaTipo(*tipo) : QString();
}

// Gives the lower limit of an automatic run: one month before the entity's lock date TRAVA.
// QDate::addMonths clamps to the month's last day, so a lock on 31 March gives 28 or 29 February.
QDate TDMExecucaoOrcamentaria::DataInicialEnvioAutomatico(const QString& aEmpresa)
{
    const Row r = Conexao().selectOne(Q("SELECT FIRST 1 TRAVA FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                      {{Q("EMPRESA"), StrToInt(aEmpresa.trimmed())}});
    // The fixed start day is returned as it stands; the month is taken off only from a lock date
    // found in the table.
    if (r.isEmpty())
        return kInicioEnvioAutomatico;
    const QVariant trava = r.value(Q("TRAVA"));
    // An empty lock date reads as the zero date: no lower limit.
    const QDate data = trava.isNull() ? QDate(1899, 12, 30) : dbvalue::toDateTime(trava).date();
    return data.addMonths(-1);
}

// Opens a loop's query for the current entity and period. The filter of the previous run is
// dropped first, and each caller sets its own after the query is open, so callers must count rows
// only after that.
void TDMExecucaoOrcamentaria::AbrePeriodo(TFDQuery& q, bool automatico)
{
    q.Close();
    q.ClearFilter();
    q.ParamByName(Q("EMPRESA")).SetAsInteger(EmpresaInt());
    if (automatico) {
        q.ParamByName(Q("DATA")).SetAsDate(DataInicialEnvioAutomatico(FEmpresa));
        // The upper limit stays FIntervalo days behind today: with 5, a run on the 20th looks at
        // records up to the 15th.
        q.ParamByName(Q("DATA2")).SetAsDate(QDate::currentDate().addDays(-FIntervalo));
    } else {
        q.ParamByName(Q("DATA")).SetAsDate(DataTela(FDataInicial));
        q.ParamByName(Q("DATA2")).SetAsDate(DataTela(FDataFinal));
    }
    q.Open();
}

// Asked before each record, before each part of a payment and between kinds. A request therefore
// takes effect at the next of these points, and a send already under way is finished first.
bool TDMExecucaoOrcamentaria::Parar()
{
    return FParar.load();
}

// Writes the whole of LLogMensagens to the entity's log, so the failure block has to be in that
// list before the call. Callers set FErro beforehand, which is why an exception from the log write
// can be swallowed without losing the failure.
void TDMExecucaoOrcamentaria::FalhaAutomatica()
{
    // A failed entity log write counts the record as failed; the run goes on.
    try {
        SalvaLog(TextoLista(LLogMensagens), FEmpresa);
    } catch (...) {
    }
}

// Sends (or, in only-JSON mode, shows) one record and puts its log block into LLogMensagens.
bool TDMExecucaoOrcamentaria::EnviaRegistro(TEtalvorJsonPadrao& b, const QString& aChave, const QString& aFalhaJson,
                                            const QString& aSucesso, const QString& aFalha)
{
    // Only-JSON mode builds and shows the document without sending. A non-empty LMensagensRetorno
    // is the sign of a failed build here, so callers must clear that list before each record, or
    // old messages would be shown as a failure of this one. The result is true either way and
    // FErro stays as it was.
    if (FckApenasJson) {
        LLogMensagens << b.VisualizarJson(EmpresaInt(), LMensagensRetorno, aChave) << QString();
        if (!LMensagensRetorno.isEmpty())
            AdicionaMensagensLog(aFalhaJson, LMensagensRetorno, LLogMensagens);
        return true;
    }
    if (b.EnviarDadosETALVOR(EmpresaInt(), aChave, LMensagensRetorno)) {
        AdicionaMensagensLog(aSucesso, LMensagensRetorno, LLogMensagens);
        return true;
    }
    // The order matters: the block goes into LLogMensagens first, because FalhaAutomatica saves
    // that list as it stands. FErro is not reset until the next run starts, so one failure decides
    // the closing text for all records; the loops read it and ignore the value returned here.
    AdicionaMensagensLog(aFalha, LMensagensRetorno, LLogMensagens);
    FErro = 1;
    RegistraFalha(b);
    if (FEnvioAutomatico)
        FalhaAutomatica();
    return false;
}

// Takes the lost-answer state from the builder, so it has to run before the same builder handles
// another record. FResultado is emptied at the start of each loop, while FRespostasPerdidas is not
// reset by the loops and adds up across them.
void TDMExecucaoOrcamentaria::RegistraFalha(const TEtalvorJsonPadrao& b)
{
    FResultado.Registra(false, b.RespostaPerdida());
    if (b.RespostaPerdida())
        ++FRespostasPerdidas;
}

QString TDMExecucaoOrcamentaria::TextoFinal(const QString& aTexto, bool aCancelamento) const
{
    return FResultado.Final(aTexto, aCancelamento);
}

// Shows a dialog only when the run counted at least one uncertain result; other failures are left
// to the closing text.
void TDMExecucaoOrcamentaria::AvisaRespostasPerdidas(bool aCancelamento)
{
    if (FResultado.Incertos > 0)
        Mensagem(FResultado.Aviso(aCancelamento), TTipoMensagem::Aviso);
}

// Called from a catch block, after which the loop goes on with the next record. On screen the
// error is a dialog; in automatic mode a half-built block may still be in LLogMensagens, so it is
// cleared and replaced by a failure block with the exception's text before the log is written.
void TDMExecucaoOrcamentaria::RegistraExcecao(const QString& aExcecao, const QString& aFalha, const std::exception& e)
{
    FErro = 1;
    if (!FEnvioAutomatico) {
        Mensagem(aExcecao + Q("\r\r") + TextoErro(e), TTipoMensagem::Erro);
        return;
    }
    LLogMensagens.clear();
    AdicionaMensagensLog(aFalha, {TextoErro(e)}, LLogMensagens);
    FalhaAutomatica();
}

// ---------------------------------------------------------------------------------------------
// Dispatch

void TDMExecucaoOrcamentaria::EnviaInformacoes()
{
    // A stop request left over from the previous run is cleared here; otherwise the first Parar()
    // would end this one at once.
    FParar.store(false);
    if (FMEMOLog)
        FMEMOLog->Clear();
    // Without a page control the first tab, sending, is assumed. The tab picks both the list of
    // kinds and the table of routines, and the two choices have to stay in step.
    const int aba = FPageControl ? FPageControl->ActivePageIndex() : 0;
    TListaTipos* lista = aba == 0 ? qryEnvio.get() : aba == 1 ? qryEnvioAjuste.get() : aba == 2 ? qryCancela.get() : nullptr;
    if (!lista) {
        Mensagem(Q("Selecione Alguma das abas de envio de dados!!!"), TTipoMensagem::Informacao);
        return;
    }
    // The names are compared with the list's TIPO column letter for letter, accents and spaces
    // included. A ticked kind whose name is not in the table is passed over without a message, so
    // a renamed kind has to change in both places. The same name may stand for different routines
    // on different tabs, as "Empenhos" does.
    const std::vector<std::pair<const char*, void (TDMExecucaoOrcamentaria::*)()>> envio = {
        {"Empenhos", &TDMExecucaoOrcamentaria::EnviaEmpenho},
        {"Empenhos Restos", &TDMExecucaoOrcamentaria::EnviaEmpenhoRestos},
        {"Estorno de Empenhos", &TDMExecucaoOrcamentaria::EnviaEmpenhoAN},
        {"Liquidações", &TDMExecucaoOrcamentaria::EnviaLiquidacao},
        {"Estorno de Liquidações", &TDMExecucaoOrcamentaria::EnviaLiquidacaoAN},
        {"Pagamentos", &TDMExecucaoOrcamentaria::EnviaPagamento},
        {"Estorno de Pagamentos", &TDMExecucaoOrcamentaria::EnviaPagamentoAN},
        {"Estorno de Pagamentos(Devolução)", &TDMExecucaoOrcamentaria::EnviaPagamentoDA},
        {"Saldo de Origem Extra(Empenho)", &TDMExecucaoOrcamentaria::EnviaEmpenhoOrigem},
    };
    const std::vector<std::pair<const char*, void (TDMExecucaoOrcamentaria::*)()>> ajuste = {
        {"Empenhos Sem Contrato", &TDMExecucaoOrcamentaria::EnviaEmpenhoSemContrato},
        {"Empenhos Sem Licitação", &TDMExecucaoOrcamentaria::EnviaEmpenhoSemLicitacao},
        {"Empenhos Sem Convênio", &TDMExecucaoOrcamentaria::EnviaEmpenhoSemConvenio},
    };
    const std::vector<std::pair<const char*, void (TDMExecucaoOrcamentaria::*)()>> cancela = {
        {"Empenhos", &TDMExecucaoOrcamentaria::CancelaEmpenho},
        {"Empenhos Restos", &TDMExecucaoOrcamentaria::CancelaEmpenhoRestos},
        {"Estorno de Empenhos", &TDMExecucaoOrcamentaria::CancelaEmpenhoAN},
        {"Liquidações", &TDMExecucaoOrcamentaria::CancelaLiquidacao},
        {"Estorno de Liquidações", &TDMExecucaoOrcamentaria::CancelaLiquidacaoAN},
        {"Pagamentos", &TDMExecucaoOrcamentaria::CancelaPagamento},
        {"Estorno de Pagamentos", &TDMExecucaoOrcamentaria::CancelaPagamentoAN},
    };
    const auto& rotinas = aba == 0 ? envio : aba == 1 ? ajuste : cancela;
    if (!lista->Active())
        return;
    // As in Delphi's TDataSet, this posts an edit still open on the current row, so a tick just
    // set is seen by the walk below.
    lista->CheckBrowseMode();
    // The ticked kinds, in list order, taken before any loop runs.
    std::vector<void (TDMExecucaoOrcamentaria::*)()> marcadas;
    // This walk moves the list's cursor and leaves it at the end; the routines run later from the
    // vector and do not depend on it.
    for (lista->First(); !lista->Eof(); lista->Next()) {
        if (campoTexto(*lista, Q("ENVIAR")) != kMarcaFeito)
            continue;
        const QString tipo = campoTexto(*lista, Q("TIPO"));
        for (const auto& [nome, rotina] : rotinas)
            if (tipo == QString::fromUtf8(nome))
                marcadas.push_back(rotina);
    }
    // Kinds run one after another in list order. Failures in one kind do not hold back the next; a
    // stop request does.
    for (auto rotina : marcadas) {
        if (Parar())
            return;
        (this->*rotina)();
    }
}

// ---------------------------------------------------------------------------------------------
// Line-style loops

void TDMExecucaoOrcamentaria::LoopLinha(const Loop& l)
{
    // Read once, so the filter, the messages and the closing step of a run all follow the same
    // mode even if the flag changes meanwhile.
    const bool automatico = FEnvioAutomatico;
    const TextosLinha& t = l.textos;
    const QString campoChave = QLatin1String(l.campoChave);
    // FErro, FResultado and both message lists are members shared by all the loops, so each run
    // has to start by emptying them, or the closing text would report the failures of the kind
    // before.
    FErro = 0;
    FResultado = {};
    LMensagensRetorno.clear();
    LLogMensagens.clear();
    TFDQuery& q = *l.dados;
    SemRolagem semRolagem(q);
    AbrePeriodo(q, automatico);
    if (!automatico)
        q.SetFilter([](DataSet& d) { return d.FieldByName(Q("ENVIAR")).AsString() == kMarcaFeito; });
    else if (l.automaticoSoNaoEnviados)
        q.SetFilter([](DataSet& d) { return d.FieldByName(Q("ENVIOU_TCE")).AsString() == kMarcaNao; });
    else
        q.SetFilter([](DataSet& d) { return d.FieldByName(Q("ENVIOU_TCE")).AsString() != kMarcaFeito; });
    // Counted after the filter is set, so the total covers the rows to be sent and not the whole
    // period. With none left, the screen gets a message and an automatic run ends silently.
    const int total = q.RecordCount();
    if (total == 0) {
        if (!automatico)
            Mensagem(u8(t.semRegistro), TTipoMensagem::Informacao);
        return;
    }
    // Gives the values for the "%s" marks, for example 150 alone or 150 and 2 with comParcela. It
    // is a function because the catch block needs the numbers too, outside the scope of n.
    auto numeros = [&l](DataSet& d) {
        QStringList n{campoTexto(d, Q("NEMPG"))};
        if (l.comParcela)
            n << campoTexto(d, Q("NUMSUB"));
        return n;
    };
    TEtalvorJsonPadrao& b = *l.builder;
    const int totalBarra = l.barraMaisUm ? total + 1 : total;
    AtualizaBarra(totalBarra, l.barraMaisUm ? 1 : total, u8(t.inicio));
    int linha = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        // A stopped run leaves here without a closing text; the memo keeps what was written so
        // far.
        if (Parar())
            return;
        ++linha;
        try {
            // A blank or non-numeric EMPRESA reads as -1 and so does not match an entity numbered
            // zero or above. A mismatch ends the whole run, not just this row, since the rows no
            // longer belong to the entity the sends are made for.
            if (l.confereEmpresa && StrToIntDef(campoTexto(q, Q("EMPRESA")).trimmed(), -1) != EmpresaInt()) {
                Mensagem(Q("Empresa informada é diferente da empresa do registro selecionado"), TTipoMensagem::Informacao);
                return;
            }
            const QStringList n = numeros(q);
            b.FNomeJson = campoTexto(q, campoChave) + Q(".txt");
            LLogMensagens.clear();
            EnviaRegistro(b, campoTexto(q, campoChave), Formata(u8(t.falhaJson), n), Formata(u8(t.sucesso), n),
                          Formata(u8(t.falha), n));
            // In automatic mode nothing goes to the memos; failures have already been saved by
            // EnviaRegistro, and the block of a successful record is simply cleared.
            if (!automatico)
                EscreveMemo(FckApenasJson ? FMEMOJson : FMEMOLog, LLogMensagens);
            LMensagensRetorno.clear();
            LLogMensagens.clear();
            // Inside the try, so a record that raised does not move the bar; the next good one
            // catches up because linha counts every row.
            AtualizaBarra(totalBarra, linha, u8(t.inicio));
        } catch (const std::exception& e) {
            RegistraExcecao(u8(t.excecao), Formata(u8(t.falha), numeros(q)), e);
        }
    }
    if (automatico)
        return;
    // Built before the branches because two of them use it; on success it is not shown.
    const QString finalFalha = TextoFinal(u8(t.finalFalha) + kR);
    if (FErro == 0) {
        AtualizaBarra(total, total, u8(t.finalSucesso));
    } else if (l.dialogoFinal) {
        Mensagem(finalFalha, TTipoMensagem::Informacao);
        AtualizaBarra(1, 1, finalFalha);
    } else {
        // Kinds without the closing dialog put the failure text on the bar only, so lost answers
        // get a dialog of their own here.
        AtualizaBarra(total, total, finalFalha);
        AvisaRespostasPerdidas();
    }
}

void TDMExecucaoOrcamentaria::EnviaEmpenho()
{
    // Declared before the loop so that it lives until the method returns, by whatever way: no
    // rows, a stop, another entity or an exception. The other send routines do the same with their
    // own builder.
    FimDoLoop<TEtalvorJsonEmpenho> fim(*this, _JsonEmpenho);
    // The flags go by position, in the order of Loop's fields. Here: automatic runs take only 'N',
    // the texts show NEMPG alone, the entity is checked, the bar has no extra step and failures
    // end with a dialog.
    LoopLinha({qryEmpenho.get(), &CriaBuilder(_JsonEmpenho, Q("Empenhos")), "PK_DESPES", true, false, true, false, true,
               kTextosEmpenho});
}

void TDMExecucaoOrcamentaria::EnviaEmpenhoAN()
{
    FimDoLoop<TEtalvorJsonEstornoEmpenho> fim(*this, _JsonEstornoEmpenho);
    // Among the line-style kinds this is the one with no closing dialog, so a failed run ends on
    // the bar.
    LoopLinha({qryEmpenhoAN.get(), &CriaBuilder(_JsonEstornoEmpenho, Q("Estorno de Empenhos")), "PK_DESPES", false, false,
               false, true, false, kTextosEmpenhoAN});
}

void TDMExecucaoOrcamentaria::EnviaLiquidacao()
{
    FimDoLoop<TEtalvorJsonLiquidacao> fim(*this, _JsonLiquidacao);
    // The texts need two numbers, so comParcela is set; the same goes for EnviaLiquidacaoAN, which
    // differs only in query, builder and texts.
    LoopLinha({qryLiquidacao.get(), &CriaBuilder(_JsonLiquidacao, Q("Liquidações")), "PK_VIEWLIQ", false, true, false,
               true, true, kTextosLiquidacao});
}

void TDMExecucaoOrcamentaria::EnviaLiquidacaoAN()
{
    FimDoLoop<TEtalvorJsonEstornoLiquidacao> fim(*this, _JsonEstornoLiquidacao);
    LoopLinha({qryLiquidacaoAN.get(), &CriaBuilder(_JsonEstornoLiquidacao, Q("Estorno de Liquidações")), "PK_VIEWLIQ",
               false, true, false, true, true, kTextosLiquidacaoAN});
}

// ---------------------------------------------------------------------------------------------
// Payment loops: one send per part of each order

void TDMExecucaoOrcamentaria::LoopPagamento(bool aAnulacao)
{
    const bool automatico = FEnvioAutomatico;
    FErro = 0;
    FResultado = {};
    LMensagensRetorno.clear();
    LLogMensagens.clear();
    TFDQuery& q = aAnulacao ? *qryPagamentoAN : *qryPagamento;
    SemRolagem semRolagem(q);
    AbrePeriodo(q, automatico);
    // Automatic runs take orders marked not sent, for payments and reversals alike. On screen,
    // reversals need only the tick, while payments need the tick and the not-sent mark, so an
    // order already marked sent is left out even when ticked.
    if (automatico || aAnulacao)
        q.SetFilter([automatico](DataSet& d) {
            return automatico ? d.FieldByName(Q("ENVIOU_TCE")).AsString() == kMarcaNao
                              : d.FieldByName(Q("ENVIAR")).AsString() == kMarcaFeito;
        });
    else
        q.SetFilter([](DataSet& d) {
            return d.FieldByName(Q("ENVIAR")).AsString() == kMarcaFeito
                   && d.FieldByName(Q("ENVIOU_TCE")).AsString() == kMarcaNao;
        });
    const int total = q.RecordCount();
    if (total == 0) {
        if (!automatico)
            Mensagem(Q("Nenhum pagamento foi marcado para envio!\r\rOperação cancelada."), TTipoMensagem::Informacao);
        return;
    }
    // The loop works through the base class, but the sequence is reached through the concrete
    // builder, hence a pointer to its FSequencia beside the base pointer. Both stay valid as long
    // as the builder created here does.
    TEtalvorJsonPadrao* builder = nullptr;
    int* sequencia = nullptr;
    if (aAnulacao) {
        auto& b = CriaBuilder(_JsonEstornoPagamento, Q("Estorno de Pagamentos"));
        b.FPadraoBrantova = !FPadraoBrantova;
        builder = &b;
        sequencia = &b.FSequencia;
    } else {
        auto& b = CriaBuilder(_JsonPagamento, Q("Pagamentos"));
        builder = &b;
        sequencia = &b.FSequencia;
    }
    const QString exportando = Q("Exportando pagamentos...");
    const int totalBarra = aAnulacao ? total + 1 : total;
    AtualizaBarra(totalBarra, aAnulacao ? 1 : total, aAnulacao ? Q("Exportando extorno de pagamentos...") : exportando);
    const QString falhaJson = aAnulacao ? Q("Não foi possível gerar o JSON do Empenho/Parcela %s/%s do Pagamento %s!")
                                        : Q("Não foi possível gerar o JSON do Empenho/Parcela %s/%s do Pagamento %s !");
    const QString sucesso = aAnulacao ? Q("Estorno do Empenho/Parcela %s/%s do Pagamento %s enviada com sucesso!")
                                      : Q("Empenho/Parcela %s/%s do Pagamento %s enviada com sucesso!");
    const QString falha = aAnulacao ? Q("Falha ao enviar Empenho/Parcela %s/%s do Pagamento %s !")
                                    : Q("Falha ao enviar Empenho/Parcela %s/%s do Pagamento %s!");
    int linha = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        if (Parar())
            return;
        ++linha;
        // Declared outside the try so the catch block can name the part that failed. It is still
        // empty when the error comes before the first part, for instance while the detail is being
        // opened.
        QStringList numeros;
        try {
            *sequencia = 0;
            LMensagensRetorno.clear();
            // Has to run for each order before qryPagDet is walked, since the parts read below are
            // those of the order the cursor stands on.
            AbreDetalhePagamento(q);
            const QString ordem = campoTexto(q, Q("ORDPGSEQ"));
            bool completa = true;
            for (qryPagDet->First(); !qryPagDet->Eof(); qryPagDet->Next()) {
                if (Parar()) {
                    completa = false;
                    break;
                }
                DataSet& parte = *qryPagDet;
                numeros = {campoTexto(parte, Q("NEMPG")), campoTexto(parte, Q("NUMSUB")), ordem};
                const QString chaveParte = campoTexto(parte, Q("PK_SUBORD"));
                builder->FNomeJson = chaveParte + Q(".txt");
                LMensagensRetorno.clear();
                LLogMensagens.clear();
                // Counts every part, sent before or not, so a part keeps its position on a
                // repeated run: if part 1 is already sent, it is only logged and part 2 still goes
                // out with 2. Skipping the count for sent parts would renumber the rest.
                ++*sequencia;
                // Keeps a part from being posted twice when an order is taken up again after a
                // partial failure. Only-JSON mode posts nothing, so it shows sent parts too.
                if (!FckApenasJson && campoTexto(parte, Q("ENVIOU_TCE")) == kMarcaFeito)
                    AdicionaMensagensLog(Formata(Q("Empenho/Parcela %s/%s do Pagamento %s Já foi enviado!"), numeros), {},
                                         LLogMensagens);
                else
                    EnviaRegistro(*builder, chaveParte, Formata(falhaJson, numeros), Formata(sucesso, numeros),
                                  Formata(falha, numeros));
                if (!automatico)
                    EscreveMemo(FckApenasJson ? FMEMOJson : FMEMOLog, LLogMensagens);
                LMensagensRetorno.clear();
                LLogMensagens.clear();
                // Reversals move the bar at each part, payments once per order further down; in
                // both cases the position is the order's row, not the part's.
                if (aAnulacao)
                    AtualizaBarra(totalBarra, linha, exportando);
            }
            // The order is marked sent only when all its parts were walked and nothing failed.
            if (completa && FErro == 0 && !FckApenasJson)
                MarcaOrdemPagamento(q.FieldByName(Q("PK_TCE_PROTOCOLO")).Value(), kMarcaFeito);
            // FErro covers the whole run, so after one failed part the orders that follow stay
            // unmarked as well, even if their own parts went through. On the next run they are
            // picked up again and their sent parts are skipped.
            if (!aAnulacao)
                AtualizaBarra(totalBarra, linha, exportando);
        } catch (const std::exception& e) {
            RegistraExcecao(Q("Houve um durante o envio do pagamento"), Formata(falha, numeros), e);
        }
    }
    if (automatico)
        return;
    if (FErro == 1) {
        Mensagem(TextoFinal(Q("Alguns pagamentos não foram enviados!") + kR), TTipoMensagem::Informacao);
        AtualizaBarra(1, 1, TextoFinal(Q("Alguns pagamentos não foram enviados!") + kR));
    } else {
        AtualizaBarra(total, total, Q("Pagamentos enviados com sucesso!"));
    }
}

// Orders without a protocol row have a null key and nothing to update. The test on TABELA limits
// the change to payment orders, even if the key were that of another table's row.
void TDMExecucaoOrcamentaria::MarcaOrdemPagamento(const QVariant& aPK, const QString& aEnviou)
{
    if (aPK.isNull())
        return;
    Conexao().execute(Q("UPDATE TCE_PROTOCOLO SET ENVIOU = :ENVIOU WHERE PK_TCE_PROTOCOLO = :PK AND TABELA = 'ORDPAG'"),
                      {{Q("ENVIOU"), aEnviou}, {Q("PK"), aPK}});
}

void TDMExecucaoOrcamentaria::EnviaPagamento()
{
    FimDoLoop<TEtalvorJsonPagamento> fim(*this, _JsonPagamento);
    // The flag picks the query, the builder, the filter and the texts; one loop serves both
    // payment routines.
    LoopPagamento(false);
}

void TDMExecucaoOrcamentaria::EnviaPagamentoAN()
{
    FimDoLoop<TEtalvorJsonEstornoPagamento> fim(*this, _JsonEstornoPagamento);
    LoopPagamento(true);
}

// ---------------------------------------------------------------------------------------------
// Block-style loops

void TDMExecucaoOrcamentaria::LoopBlocoEnvio(const LoopBloco& l)
{
    const TextosBloco& t = l.textos;
    FErro = 0;
    FResultado = {};
    LMensagensRetorno.clear();
    TFDQuery& q = *l.dados;
    SemRolagem semRolagem(q);
    // Always the period on the screen; these kinds do not take part in the automatic window.
    AbrePeriodo(q, false);
    q.SetFilter([](DataSet& d) { return d.FieldByName(Q("ENVIAR")).AsString() == kMarcaFeito; });
    const int total = q.RecordCount();
    if (total == 0) {
        Mensagem(u8(t.semRegistro), TTipoMensagem::Informacao);
        return;
    }
    TEtalvorJsonPadrao& b = *l.builder;
    // The extra step keeps the bar short of full while rows remain: with 2 rows it shows 1 of 3,
    // then 1 and 2 of 3, and the closing call sets 2 of 2.
    AtualizaBarra(total + 1, 1, u8(t.inicio));
    int linha = 0;
    for (q.First(); !q.Eof(); q.Next()) {
        if (Parar())
            return;
        ++linha;
        try {
            if (l.confereEmpresa && StrToIntDef(campoTexto(q, Q("EMPRESA")).trimmed(), -1) != EmpresaInt()) {
                Mensagem(Q("Empresa informada é diferente da empresa do registro selecionado"), TTipoMensagem::Informacao);
                return;
            }
            // The build and the send add their messages to this list, and linhasJson takes any
            // message as a failure, so it has to be empty before each record.
            LMensagensRetorno.clear();
            if (l.antesDoRegistro)
                l.antesDoRegistro();
            const QString chaveRegistro = campoTexto(q, QLatin1String(l.campoChave));
            const QStringList numero{l.numero ? l.numero(q) : campoTexto(q, Q("NEMPG"))};
            b.FNomeJson = chaveRegistro + Q(".txt");
            // Unlike LoopLinha, this loop writes straight to the memos and leaves LLogMensagens
            // alone; the carriage returns come from linhasJson and linhasBloco.
            if (FckApenasJson) {
                const QString json = b.VisualizarJson(EmpresaInt(), LMensagensRetorno, chaveRegistro);
                EscreveMemo(FMEMOJson, linhasJson(t.estilo, json, Formata(u8(t.falhaJson), numero),
                                                  TextoLista(LMensagensRetorno)));
            } else if (b.EnviarDadosETALVOR(EmpresaInt(), chaveRegistro, LMensagensRetorno)) {
                const QStringList n = l.numeroSucesso ? QStringList{l.numeroSucesso(q)} : numero;
                EscreveMemo(FMEMOLog, linhasBloco(t.estilo, true, Formata(u8(t.sucesso), n), QString()));
                // Runs after the success lines are on the screen. An exception raised in it is
                // caught below and marks the run as failed, though the record itself was sent.
                if (FErro == 0 && l.depoisDoEnvio)
                    l.depoisDoEnvio(q);
            } else {
                EscreveMemo(FMEMOLog, linhasBloco(t.estilo, false, Formata(u8(t.falha), numero),
                                                  TextoLista(LMensagensRetorno)));
                FErro = 1;
                RegistraFalha(b);
            }
            AtualizaBarra(total + 1, linha, u8(t.linha ? t.linha : t.inicio));
        } catch (const std::exception& e) {
            // The error is shown and the loop goes on with the next row; the memo gets no lines
            // for this one.
            FErro = 1;
            Mensagem(u8(t.excecao) + Q("\r\r") + TextoErro(e), TTipoMensagem::Erro);
        }
    }
    // Commitment kinds put the result on the bar and warn separately about lost answers. Returns
    // of payments follow LoopPagamento: a dialog and a bar at 1 of 1 on failure.
    if (t.estilo != Estilo::Devolucao) {
        AtualizaBarra(total, total,
                      FErro == 1 ? TextoFinal(Q("Alguns empenhos não foram enviados!") + kR)
                                 : Q("Empenhos enviados com sucesso!"));
        AvisaRespostasPerdidas();
    } else if (FErro == 1) {
        Mensagem(TextoFinal(Q("Alguns pagamentos não foram enviados!") + kR), TTipoMensagem::Informacao);
        AtualizaBarra(1, 1, TextoFinal(Q("Alguns pagamentos não foram enviados!") + kR));
    } else {
        AtualizaBarra(total, total, Q("Pagamentos enviados com sucesso!"));
    }
}

void TDMExecucaoOrcamentaria::EnviaEmpenhoRestos()
{
    FimDoLoop<TEtalvorJsonEmpenho> fim(*this, _JsonEmpenho);
    auto& b = CriaBuilder(_JsonEmpenho, QString());
    // The builder member is the one EnviaEmpenho and EnviaEmpenhoOrigem use as well, so what makes
    // this a run of carried-over commitments is set here, after CriaBuilder and before the first
    // record.
    b.FRESTO = true;
    b.FEntidade = FEmpresa;
    LoopBloco l{qryEmpenhoRestos.get(), &b, "PKEMPR", false, kTextosRestos, {}, {}, {}, {}};
    l.numeroSucesso = [this](DataSet& d) {
        // The number of the first commitment of the carried-over commitment, in the detail's order.
        qryEmpenhoRestosDet->Close();
        qryEmpenhoRestosDet->ParamByName(Q("EMPRESA")).SetValue(d.FieldByName(Q("EMPRESA")).Value());
        qryEmpenhoRestosDet->ParamByName(Q("PKEMPR")).SetValue(d.FieldByName(Q("PKEMPR")).Value());
        qryEmpenhoRestosDet->Open();
        return campoTexto(*qryEmpenhoRestosDet, Q("NEMPG"));
    };
    l.depoisDoEnvio = [this](DataSet& d) {
        if (!FckApenasJson)
            MarcaRestosEnviados(campoTexto(d, Q("PKEMPR")), campoTexto(d, Q("EMPRESA")));
    };
    LoopBlocoEnvio(l);
}

// Works on the server in one statement: the outer loop takes the commitments with this PKEMPR, the
// inner one the protocol rows keyed by PKEMPR in the entity. Three commitments and one protocol
// row give three rows; without a protocol row nothing is written. CHAVE is text, hence the casts,
// and MATCHING makes a repeated call update the rows instead of adding them again.
void TDMExecucaoOrcamentaria::MarcaRestosEnviados(const QString& aPKEMPR, const QString& aEmpresa)
{
    // Every commitment of the carried-over commitment gets a protocol row marked sent, in the entity
    // of each protocol row of the carried-over commitment.
    Conexao().execute(
        Q("EXECUTE BLOCK (PKEMPR INTEGER = :PKEMPR, EMPRESA INTEGER = :EMPRESA) AS "
          "DECLARE VARIABLE PK_DESPES INTEGER; DECLARE VARIABLE EMP INTEGER; "
          "BEGIN "
          "  FOR SELECT A.PK_DESPES FROM DESPES A WHERE A.PKEMPR = :PKEMPR INTO :PK_DESPES DO "
          "    FOR SELECT P.EMPRESA FROM TCE_PROTOCOLO P WHERE P.TABELA = 'DESPES' "
          "        AND P.CHAVE = CAST(:PKEMPR AS VARCHAR(30)) AND P.EMPRESA = :EMPRESA INTO :EMP DO "
          "      UPDATE OR INSERT INTO TCE_PROTOCOLO (EMPRESA, TABELA, CHAVE, ENVIOU, TIPO1, CANCELA) "
          "        VALUES (:EMP, 'DESPES', CAST(:PK_DESPES AS VARCHAR(30)), 'S', 'RESTO', 'N') "
          "        MATCHING (TABELA, CHAVE, TIPO1); "
          "END"),
        {{Q("PKEMPR"), StrToInt64(aPKEMPR.trimmed())}, {Q("EMPRESA"), StrToInt(aEmpresa.trimmed())}});
}

void TDMExecucaoOrcamentaria::EnviaEmpenhoOrigem()
{
    FimDoLoop<TEtalvorJsonEmpenho> fim(*this, _JsonEmpenho);
    auto& b = CriaBuilder(_JsonEmpenho, QString());
    b.FOrigemEx = true;
    // The entity is bound in the builder's "already sent" check from the first record on.
    b.FEntidade = FEmpresa;
    // The entity check is on here, alone among the block-style kinds, so the query must supply
    // EMPRESA; a row of another entity ends the run.
    LoopBlocoEnvio({qryEmpenhoOrigem.get(), &b, "PK_DESPES_RETENCAO_SALDO", true, kTextosOrigem, {}, {}, {}, {}});
}

void TDMExecucaoOrcamentaria::EnviaEmpenhoSemContrato()
{
    FimDoLoop<TEtalvorJsonEmpenhoSemContrato> fim(*this, _JsonEmpenhoSemContrato);
    // The three adjustment kinds share this shape: key PK_DESPES, number NEMPG, no entity check
    // and no extra steps. They differ in query, builder and texts.
    LoopBlocoEnvio({qryEmpenhoSemContrato.get(), &CriaBuilder(_JsonEmpenhoSemContrato, QString()), "PK_DESPES", false,
                    kTextosSemContrato, {}, {}, {}, {}});
}

void TDMExecucaoOrcamentaria::EnviaEmpenhoSemLicitacao()
{
    FimDoLoop<TEtalvorJsonEmpenhoSemLicitacao> fim(*this, _JsonEmpenhoSemLicitacao);
    LoopBlocoEnvio({qryEmpenhoSemLicitacao.get(), &CriaBuilder(_JsonEmpenhoSemLicitacao, QString()), "PK_DESPES", false,
                    kTextosSemLicitacao, {}, {}, {}, {}});
}

void TDMExecucaoOrcamentaria::EnviaEmpenhoSemConvenio()
{
    FimDoLoop<TEtalvorJsonEmpenhoSemConvenio> fim(*this, _JsonEmpenhoSemConvenio);
    LoopBlocoEnvio({qryEmpenhoSemConvenio.get(), &CriaBuilder(_JsonEmpenhoSemConvenio, QString()), "PK_DESPES", false,
                    kTextosSemConvenio, {}, {}, {}, {}});
}

void TDMExecucaoOrcamentaria::EnviaPagamentoDA()
{
    FimDoLoop<TEtalvorJsonEstornoPagamento> fim(*this, _JsonEstornoPagamento);
    auto& b = CriaBuilder(_JsonEstornoPagamento, Q("Estorno de Pagamentos(Devolução)"));
    // Uses the same builder member as EnviaPagamentoAN; this flag, set before the loop, is what
    // tells the two uses apart.
    b.FDevolucao = true;
    LoopBloco l{qryPagamentoDA.get(), &b, "PK_ORDCRE", false, kTextosDevolucao, {}, {}, {}, {}};
    // Gives one string for the single "%s" of the texts: NEMPG 150, NUMSUB 2 and ORDCRE 7 become
    // "150/2, da Ordem de Credito 7".
    l.numero = [](DataSet& d) {
        return campoTexto(d, Q("NEMPG")) + Q("/") + campoTexto(d, Q("NUMSUB")) + Q(", ") + Q("da Ordem de Credito ")
               + campoTexto(d, Q("ORDCRE"));
    };
    // Every record goes out with sequence 1, because here a row is one send and there are no parts
    // to count as in LoopPagamento.
    l.antesDoRegistro = [&b] {
        b.FSequencia = 0;
        b.FSequencia = 1;
    };
    LoopBlocoEnvio(l);
}
