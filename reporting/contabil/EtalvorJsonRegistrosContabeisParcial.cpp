// The part document, its closing preview and its protocol rows.
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"

#include "data/CadCli.h"
#include "data/FuncoesGerais.h"
#include "pcasp/DmPCASP.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/core/ProtocoloTCE.h"

namespace {
#define Q QStringLiteral

// A number, or nothing for a text that is none (RETORNO_IDREMESSA is a number column).
QVariant numeroOuNulo(const QString& texto)
{
    // Empty text or "12A" fails the conversion and gives a null QVariant, so the column is bound
    // as null and not as 0.
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}
} // namespace

TEtalvorJsonRegistrosContabeisParcial::TEtalvorJsonRegistrosContabeisParcial(Connection* aFDCnx, TCadCli* aCadcli,
                                                                             TFluxoZOMP* aFluxoZOMP, IPCASP* aPCASP)
    : TEtalvorJsonContabil(aFDCnx, aCadcli, aFluxoZOMP)
    , FPCASP(aPCASP)
{
}

TEtalvorJsonRegistrosContabeisParcial::~TEtalvorJsonRegistrosContabeisParcial()
{
    LiberaObjetos();
}

QString TEtalvorJsonRegistrosContabeisParcial::GetURI()
{
    // Zero means the exercise has not been read yet, which lets the address be asked for before
    // ValidaDados or MontaJson has run. The path ends in "chavePacote=", so the key still has to
    // be appended.
    if (LExercicio == 0)
        LExercicio = GetExercicio();
    return CaminhoEtalvor(LExercicio, Q("/registroscontabeis/enviarParcial?chavePacote="),
                          Q("/v2/registroscontabeis/municipais/enviarParcial?chavePacote="));
}

QString TEtalvorJsonRegistrosContabeisParcial::GetPeriodo()
{
    return FPeriodo;
}

bool TEtalvorJsonRegistrosContabeisParcial::ValidaDados(int, const QString&, QStringList&)
{
    // No data is checked at this stage; problems in the month's records surface as messages while
    // MontaJson builds the arrays.
    LExercicio = GetExercicio();
    return true;
}

void TEtalvorJsonRegistrosContabeisParcial::Progresso(int aTotal, int aAtual, const QString& aTexto)
{
    AtualizaPB(FProgresso, std::max(aTotal, 0), std::max(aAtual, 0), FLabel, aTexto);
}

bool TEtalvorJsonRegistrosContabeisParcial::MontaJson(int aEntidade, const QString& aFiltroRegistro,
                                                      QStringList& aMensagensRetorno, Json::Value& aJson)
{
    // The list may arrive with messages in it, so success is judged by growth: 2 on entry and 3 at
    // the end returns false, even though aJson was filled.
    const qsizetype antes = aMensagensRetorno.size();
    try {
        LExercicio = GetExercicio();
        // GravaParte and Encerra later use this text as the ledger key and as the EMPRESA value.
        FChave = QString::number(aEntidade);
        LQtdContas = LQtdDividas = LQtdLancamentos = LQtdAplicacoes = LQtdSaldosBancarios = LQtdConciliacoes = 0;

        TMes m;
        m.entidade = aEntidade;
        m.filtro = aFiltroRegistro.trimmed();
        m.inicio = DataInicio(m.filtro);
        m.fim = DataFim(m.filtro);
        m.dezembro = m.filtro == u"12";
        // December, or FFinaliza in another month, lifts the IE limit. A plain March run keeps IE
        // 29 and leaves out IE 30 and above.
        const bool fechamentos = m.dezembro || FFinaliza;
        LFiltraIE = fechamentos ? QString() : Q(" AND CONDIA_TCE.IE < 30");
        // The bands differ by layout: IE 2 becomes '02' in V2 but '01' before it, while IE 33 is
        // '03' in both. A null IE fails the comparisons and also ends as '03'.
        LPegaIE = LayoutV2(LExercicio)
                      ? Q("CASE WHEN CONDIA_TCE.IE <= 1 THEN '01' WHEN CONDIA_TCE.IE BETWEEN 2 AND 32 THEN '02' "
                          "ELSE '03' END")
                      : Q("CASE WHEN CONDIA_TCE.IE < 4 THEN '01' WHEN CONDIA_TCE.IE BETWEEN 4 AND 32 THEN '02' "
                          "ELSE '03' END");
        const bool comContasEDividas = !LayoutV2(LExercicio);

        if (EscreveArrays()) {
            aJson["aplicacoesFinanceiras"] = MontaAplicacoes(m, aMensagensRetorno);
            aJson["conciliacoesBancarias"] = MontaConciliacoes(m, aMensagensRetorno);
            if (comContasEDividas) {
                aJson["contasBancarias"] = MontaContasBancarias(m, aMensagensRetorno);
                aJson["dividas"] = MontaDividas(m, aMensagensRetorno);
            }
            aJson["lancamentosContabeis"] = MontaLancamentos(m, aMensagensRetorno);
            aJson["saldosBancarios"] = MontaSaldosBancarios(m, aMensagensRetorno);
        } else {
            aJson["lancamentosContabeis"] = MontaLancamentos(m, aMensagensRetorno);
            // The returned arrays are dropped, since the calls are made for the totals the closing
            // reports. A message added by one of them still makes this part fail.
            if (FFinal) {
                // Counts only: a part other than 1 writes no other array.
                MontaAplicacoes(m, aMensagensRetorno);
                MontaConciliacoes(m, aMensagensRetorno);
                if (comContasEDividas) {
                    MontaContasBancarias(m, aMensagensRetorno);
                    MontaDividas(m, aMensagensRetorno);
                }
                MontaSaldosBancarios(m, aMensagensRetorno);
            }
        }
        if (FFinal)
            ContaLancamentos(m);
        Progresso(1, 1, Q("Enviando Json(Isto pode levar varios minutos)..."));
        return aMensagensRetorno.size() == antes;
    } catch (const std::exception& e) {
        // An exception from a builder or query becomes a message and a false result. Some arrays
        // may already be in aJson by then, so its content is not to be used after false.
        aMensagensRetorno.append(Q("Erro Registros Contábeis: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

bool TEtalvorJsonRegistrosContabeisParcial::MontaJsonFinalizacao(Json::Value& aJson)
{
    // Totals are gathered only while the final part is built, so another part has nothing valid to
    // preview.
    if (!FFinal)
        return false;
    aJson = Json::Value::object();
    aJson["chavePacote"] = Json::Text(aChavePacote);
    // V2 packages carry no bank accounts or debts: MontaJson skips both there, and their counters
    // stay at 0.
    if (!LayoutV2(LExercicio)) {
        aJson["quantidadeContaBancaria"] = Json::Int(LQtdContas);
        aJson["quantidadeDivida"] = Json::Int(LQtdDividas);
        aJson["quantidadeDocumentoDivida"] = Json::Int(LQtdDividas);
    }
    aJson["quantidadeLancamentoContabilPU"] = Json::Int(LQtdLancamentos);
    aJson["quantidadeAplicacaoFinanceiraPU"] = Json::Int(LQtdAplicacoes);
    aJson["quantidadeSaldosBancarios"] = Json::Int(LQtdSaldosBancarios);
    aJson["quantidadeConciliacaoBancaria"] = Json::Int(LQtdConciliacoes);
    return true;
}

namespace {
TChaveProtocolo chaveDaParte(const QString& nome, const QString& chave, const QString& periodo)
{
    TChaveProtocolo c;
    c.Tabela = nome;
    c.Chave = chave;
    // The year is the first four characters and the month the last two, so "202403" gives "2024"
    // and "03".
    c.Tipo1 = periodo.left(4);
    c.Tipo2 = periodo.right(2);
    return c;
}
} // namespace

void TEtalvorJsonRegistrosContabeisParcial::GravaProtocolo()
{
    FNaoEncerrou = false;
    FTravaDiario = false;
    // The part row is written before the closing is tried, so a refused closing still leaves the
    // part recorded as sent, and Encerra can find the row to clear its key.
    GravaParte();
    if (FEncerraAposParte && !FChaveContabil.isEmpty() && FFinal)
        Encerra();
}

void TEtalvorJsonRegistrosContabeisParcial::GravaParte()
{
    // A part sent again finds its existing row and updates it; the date and time are blanked only
    // when the row is new.
    TRegistroProtocolo parte(*Conexao(), chaveDaParte(FNome, FChave, FPeriodo));
    if (parte.Novo()) {
        // A part row carries no date, time, user or receipt.
        parte.Define(Q("DATA"), QVariant());
        parte.Define(Q("HORA"), QVariant());
    }
    parte.Define(Q("EMPRESA"), FChave.toInt());
    parte.Define(Q("CANCELA"), kMarcaNao);
    parte.Define(Q("ENVIOU"), kMarcaFeito);
    parte.Aplica();
}

void TEtalvorJsonRegistrosContabeisParcial::Encerra()
{
    // Reset here as well, so that the two flags describe this closing even when Encerra is entered
    // without GravaProtocolo.
    FNaoEncerrou = false;
    FTravaDiario = false;
    const QString ano = FPeriodo.left(4);
    const QString mes = FPeriodo.right(2);
    // The closing call needs a list to write to. Without one from the caller its messages go to
    // this local list and are lost on return.
    QStringList semLista;
    QStringList& mensagens = FMensagensRetorno ? *FMensagensRetorno : semLista;
    // The totals are the ones MontaJson left in this builder, so the final part must have been
    // built on the same object beforehand.
    if (FinalizaEnvioContabil(LQtdContas, LQtdDividas, LQtdDividas, LQtdLancamentos, LQtdAplicacoes,
                              LQtdSaldosBancarios, LQtdConciliacoes, FChaveContabil, mensagens, FChave, LExercicio)) {
        TChaveProtocolo chaveMes;
        // The month's own row differs from the part rows only in Tabela: entity, year and month
        // are the same, while a part uses FNome there.
        chaveMes.Tabela = Q("CONTABIL");
        chaveMes.Chave = FChave;
        chaveMes.Tipo1 = ano;
        chaveMes.Tipo2 = mes;
        TRegistroProtocolo linha(*Conexao(), chaveMes);
        if (linha.Novo())
            linha.Define(Q("EMPRESA"), FChave.toInt());
        linha.Carimba();
        linha.Define(Q("RETORNO_REGINF"), FCodigoRegistroETalvor);
        // A remittance id that is not a whole number is stored as null, and the month still counts
        // as sent.
        linha.Define(Q("RETORNO_IDREMESSA"), numeroOuNulo(FIDRemessaETalvor));
        linha.Define(Q("ENVIOU"), kMarcaFeito);
        linha.Aplica();
        // Set only after the month row has been applied, so an exception while writing it leaves
        // the flag false.
        FTravaDiario = true;
    } else {
        // With Nada a missing part row is not created, and Existe then skips the update. On an
        // existing row only the package key is cleared; ENVIOU keeps its mark.
        TRegistroProtocolo parteSemChave(*Conexao(), chaveDaParte(FNome, FChave, FPeriodo),
                                         TRegistroProtocolo::SeFaltar::Nada);
        if (parteSemChave.Existe()) {
            parteSemChave.Define(Q("RETORNO_CHAVEPACOTE"), QVariant());
            parteSemChave.Aplica();
        }
        FNaoEncerrou = true;
    }
}

std::optional<QString> TEtalvorJsonRegistrosContabeisParcial::CamposDoTipo(int aTipo)
{
    IPCASP& servico = FPCASP ? *FPCASP : dmPCASP().ServicoPCASP();
    // A service given to the constructor takes precedence; the data module's is reached only when
    // that pointer is null.
    QVariant resultado;
    // A false answer becomes nullopt, which lets the caller tell a type the service did not
    // resolve from one whose field list is empty.
    if (!servico.GetCamposContaCorrente(aTipo, Q("S"), resultado))
        return std::nullopt;
    return resultado.toString();
}
