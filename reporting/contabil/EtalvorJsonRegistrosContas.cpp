/*
 * Builds, checks and records the court document for one bank account, found by its PK_DESCON.
 * ValidaDados and MontaJson both read the account through Conta, so the check and the document
 * rest on the same selection. MontaJson puts the account into either the open or the closing
 * array, by whether DATA_ENCERRA is set, and keeps the kind and entity in fields. GravaProtocolo
 * reads those fields after the post, so it must run before the builder moves on to another
 * account.
 */
#include "reporting/contabil/EtalvorJsonRegistrosContas.h"

#include "data/FuncoesGerais.h"
#include "platform/rtl/Format.h"
#include "reporting/contabil/SqlContabil.h"
#include "reporting/core/ProtocoloTCE.h"

namespace {
#define Q QStringLiteral

// The account, open ("ATIV") or closed ("ENCE"), with its entity and its agency's city; the cash
// accounts are never sent.
QString sqlConta()
{
    // The agency is a LEFT JOIN so that an account without one is still found; its IBGE then comes
    // back null and MontaJson reports it. COALESCE on BALCO_TCE keeps accounts where it is null,
    // since NULL NOT LIKE '...' is not true and would drop them. The % of the LIKE pattern must
    // not be followed by a digit, or arg would take it for a place marker.
    return Q("SELECT CASE WHEN D.DATA_ENCERRA IS NULL THEN '%1' ELSE '%2' END AS TIPO1, D.PK_DESCON, D.BANCO, "
             "D.AGENCIA_XML AS AGENCIA, COALESCE(D.DVAGENCIA_XML, '0') AS DV_AGENCIA, D.CONTA_XML AS CONTA, "
             "COALESCE(D.DV_CONTA_XML, '0') AS CONTA_DV, D.NOME_COMPLETO, D.TIPOCONTABANCARIA_MA, E.CGC, "
             "A.CODCIDADE AS IBGE, D.OBS_ENCERRAMENTO, D.EMPRESA, D.DTLAN, D.DATA_ENCERRA, "
             "EXTRACT(YEAR FROM D.DTLAN) AS ANO_CONTA, EXTRACT(YEAR FROM D.DATA_ENCERRA) AS ANO_ENCERRA "
             "FROM DESCON D INNER JOIN TABEMPRESA E ON E.EMPRESA = D.EMPRESA "
             "LEFT JOIN AGENCIA A ON A.AGENCIA = D.AGENCIA "
             "WHERE D.PK_DESCON = :PK_DESCON AND COALESCE(D.BALCO_TCE, '') NOT LIKE '1111101%'")
        .arg(kContaAtiva, kContaEncerrada);
}

// Agency, bank and account as the court keys an account: zero-filled, never cut.
void codigosConta(Json::Value& c, const TRegistroEtalvor& r)
{
    // Both kinds of element take their key from here, so an account is closed under the same codes
    // it was opened with. Bank "237", for example, goes out as "0237".
    c["codigoAgencia"] = Json::Text(ZerosEsquerda(5, TEtalvorJsonPadrao::PegaNumero(r.Texto(Q("AGENCIA")))));
    c["codigoBanco"] = Json::Text(ZerosEsquerda(4, r.Texto(Q("BANCO"))));
    c["codigoConta"] = Json::Text(ZerosEsquerda(14, r.Texto(Q("CONTA"))));
}
} // namespace

TEtalvorJsonRegistrosContas::TEtalvorJsonRegistrosContas(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonContabil(aFDCnx, aCadcli, aFluxoZOMP)
{
}

TEtalvorJsonRegistrosContas::~TEtalvorJsonRegistrosContas()
{
    // A virtual call in a destructor reaches this class's own version, not one of a derived class.
    LiberaObjetos();
}

QString TEtalvorJsonRegistrosContas::GetURI()
{
    return Q("/v2/registroscontabeis/contasbancarias/enviar");
}

QString TEtalvorJsonRegistrosContas::GetPeriodo()
{
    return FPeriodo;
}

TRegistroEtalvor TEtalvorJsonRegistrosContas::Conta(const QString& aChave)
{
    // A key that is not an integer is bound as null. "PK_DESCON = NULL" matches no row, so such a
    // key ends as "not found" instead of a conversion error.
    const auto pk = TryStrToInt(aChave.trimmed());
    return RegistroDoDocumento({{Q("PK_DESCON")}, {aChave.trimmed()}}, sqlConta(),
                               {{Q("PK_DESCON"), pk ? QVariant(*pk) : QVariant()}});
}

bool TEtalvorJsonRegistrosContas::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    if (Conta(aFiltroRegistro).Encontrado())
        return true;
    aMensagensRetorno.append(
        Q("Conta bancária não encontrada (PK_DESCON %1): nada foi enviado.").arg(aFiltroRegistro.trimmed()));
    return false;
}

bool TEtalvorJsonRegistrosContas::MontaJson(int aEntidade, const QString& aFiltroRegistro,
                                            QStringList& aMensagensRetorno, Json::Value& aJson)
{
    try {
        // These fields are set before anything is read because GravaProtocolo and the base class's
        // helpers work from the builder's state, not from arguments.
        FChave = aFiltroRegistro.trimmed();
        FEntidade = aEntidade;
        LEmpresa = QString::number(aEntidade);
        // One builder serves several accounts in a run, so the counts of the previous account must
        // be cleared here.
        FQtd = LQtdContas = LQtdContasEncerra = 0;
        aJson["anoMes"] = Json::Text(FPeriodo);

        // Both arrays go into every document, and the one that does not apply stays empty. A
        // closed account gives an empty "contasBancarias" with quantity 0 and one element in
        // "encerramentoContasBancarias" with quantity 1.
        Json::Value abertas = Json::Value::array();
        Json::Value encerradas = Json::Value::array();
        const TRegistroEtalvor r = Conta(FChave);
        if (r.Encontrado()) {
            // Kept in the field, not just locally, because the receipt needs it to find the
            // protocol row of the right kind.
            FTipo = r.Texto(Q("TIPO1"));
            const bool encerrada = FTipo == kContaEncerrada;
            FQtd = 1;
            (encerrada ? LQtdContasEncerra : LQtdContas) = 1;
            const QString conta = r.Texto(Q("CONTA"));
            // A missing value adds a message and the building goes on, so that one run lists all
            // the gaps of the account.
            if (r.Vazio(Q("NOME_COMPLETO")))
                ErroConta(aMensagensRetorno, conta, Q(" Sem a Descrição Completa preenchida"));
            Json::Value c = Json::Value::object();
            codigosConta(c, r);
            if (encerrada) {
                c["dataEncerramentoContaBancaria"] = Json::Text(r.Data(Q("DATA_ENCERRA")));
                // With no closing reason the field is left out altogether; the message already
                // makes the document fail.
                if (r.Vazio(Q("OBS_ENCERRAMENTO")))
                    ErroConta(aMensagensRetorno, conta, Q(" com a descrição de encerramento vazio"));
                else
                    c["descricaoMotivoEncerramentoContaBancaria"] = Json::Text(r.Texto(Q("OBS_ENCERRAMENTO")));
                c["digitoVerificadorAgenciaBancaria"] = Json::Text(r.Texto(Q("DV_AGENCIA")));
                c["digitoVerificadorContaBancaria"] = Json::Text(r.Texto(Q("CONTA_DV")));
                encerradas.push_back(std::move(c));
                AtualizaPB(FProgresso, 1, 1, FLabel, Q("Exportando Contas Bancarias Encerradas..."));
            } else {
                // Empty when the agency has no city code, and also when the LEFT JOIN found no
                // agency at all.
                if (r.Vazio(Q("IBGE")))
                    ErroConta(aMensagensRetorno, conta, Q(" com o codigo ibge da agencia Vazio"));
                else
                    c["codigoIBGECidadeAgenciaBancaria"] = Json::Int(r.Inteiro(Q("IBGE")));
                c["dataAtivacaoContaBancaria"] = Json::Text(r.Data(Q("DTLAN")));
                c["digitoVerificadorAgenciaBancaria"] = Json::Text(r.Texto(Q("DV_AGENCIA")));
                c["digitoVerificadorContaBancaria"] = Json::Text(r.Texto(Q("CONTA_DV")));
                c["nomeConta"] = Json::Text(r.Texto(Q("NOME_COMPLETO")));
                c["numeroCNPJTitulaContaBancaria"] = Json::Text(PegaNumero(r.Texto(Q("CGC"))));
                if (r.Vazio(Q("TIPOCONTABANCARIA_MA")))
                    ErroConta(aMensagensRetorno, conta, Q(" com o Tipo Vazio"));
                else
                    c["tipoConta"] = Json::Int(r.Inteiro(Q("TIPOCONTABANCARIA_MA")));
                abertas.push_back(std::move(c));
                AtualizaPB(FProgresso, 1, 1, FLabel, Q("Exportando Contas Bancarias..."));
            }
        }
        aJson["contasBancarias"] = std::move(abertas);
        aJson["encerramentoContasBancarias"] = std::move(encerradas);
        aJson["quantidadeContaBancaria"] = Json::Int(LQtdContas);
        aJson["quantidadeEncerramentoContaBancaria"] = Json::Int(LQtdContasEncerra);
        AtualizaPB(FProgresso, 1, 1, FLabel, Q("Enviando Json(Isto pode levar varios minutos)..."));
        // Success means an empty message list, so a line already there when the method is entered
        // also makes the account fail.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        // Exceptions stop here and become a message, so the caller sees a failed build and not a
        // throw.
        aMensagensRetorno.append(Q("Erro Registros Contábeis(Contas Bancárias): ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonRegistrosContas::GravaProtocolo()
{
    FTravaDiario = false;
    TReciboProtocolo recibo = ReciboDoEnvio();
    // The entity and kind are those left by the last MontaJson; together with the key they pick
    // out the protocol row.
    recibo.Empresa = FEntidade;
    recibo.Tipo1 = FTipo;
    TProtocoloTCE(*Conexao()).GravaRecibo(*TipoProtocolo(Q("Cadastros de Contas")), recibo);
}
