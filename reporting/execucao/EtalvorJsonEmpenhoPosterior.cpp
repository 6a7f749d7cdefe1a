/*
 * Builds the JSON that links a commitment already registered at the court to its contract, tender
 * or agreement, and records the sending afterwards. One base class does the work, driven by a
 * TVinculo that holds the path, the protocol column, the extra joins and columns, and the JSON
 * key. Three subclasses fill in that structure and override ValorVinculo, which turns the record
 * into the linked number. MontaJson comes first: it sets the year GetURI uses and leaves in FChave
 * the protocol key that GravaProtocolo needs.
 */
#include "reporting/execucao/EtalvorJsonEmpenhoPosterior.h"

#include "data/Interposers.h"
#include "platform/db/DbError.h"
#include "platform/rtl/Format.h"
#include "reporting/core/LayoutEtalvor.h"
#include "reporting/core/ProtocoloTCE.h"
#include "reporting/execucao/EtalvorJsonEmpenho.h"

#include <QDate>
#include <QTime>

#include <stdexcept>

// The SQL fragments in aVinculo are pasted into MontaJson's query, so Colunas must start with a
// comma and Joins must not reuse the aliases A, B, C, H or L.
TEtalvorJsonEmpenhoPosterior::TEtalvorJsonEmpenhoPosterior(Connection* aFDCnx, TCadCli* aCadcli,
                                                           TFluxoZOMP* aFluxoZOMP, TVinculo aVinculo)
    : TEtalvorJsonPadrao(aFDCnx, aCadcli, aFluxoZOMP)
    , FVinculo(std::move(aVinculo))
{
}

// Depends on LExercicio, which MontaJson refreshes from GetExercicio.
QString TEtalvorJsonEmpenhoPosterior::GetURI()
{
    return CaminhoEtalvor(LExercicio, FVinculo.Caminho);
}

// Returns false with a message both when no record matches and when a std::exception is caught, so
// such failures do not reach the caller as exceptions. An exception in ValorVinculo leaves aJson
// partly filled, with anoEmpenho already set.
bool TEtalvorJsonEmpenhoPosterior::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                             Json::Value& aJson)
{
    try {
        LExercicio = GetExercicio();
        aMensagensRetorno.clear();
        AtualizaPB(FProgresso, 1, 2, FLabel, QStringLiteral("Consultando dados para enviar ajuste do empenho..."));
        // All joins are inner, so a missing unit, supplier or link drops the commitment. Row L
        // must have both ENVIOU and RETORNO_REGINF filled; COALESCE with TRIM treats null and
        // blank alike. CHAVE is compared as text, hence the casts of the numeric keys.
        const TRegistroEtalvor r = AbreRegistro(
            QStringLiteral("SELECT H.CODETALVOR, A.NEMPG, EXTRACT(YEAR FROM A.DATAE) AS ANO, L.PK_TCE_PROTOCOLO")
                + FVinculo.Colunas
                + QStringLiteral(" FROM DESPES A "
                                 "JOIN DESDIS B ON B.PK_DESDIS = A.FK_DESDIS "
                                 "JOIN DESFOR C ON C.PK_DESFOR = A.FK_DESFOR "
                                 "JOIN TABUNIDADE H ON H.PK_TABUNIDADE = B.FK_TABUNIDADE "
                                 "JOIN TCE_PROTOCOLO L ON L.TABELA = 'DESPES' AND L.CHAVE = CAST(A.PK_DESPES AS VARCHAR(30)) "
                                 "  AND TRIM(COALESCE(L.ENVIOU, '')) <> '' AND TRIM(COALESCE(L.RETORNO_REGINF, '')) <> '' ")
                + FVinculo.Joins + QStringLiteral(" WHERE A.PK_DESPES = :FILTRO"),
            {{QStringLiteral("FILTRO"), aFiltroRegistro.trimmed()}}, QStringLiteral("PK_DESPES ") + aFiltroRegistro.trimmed());
        // Emptied before the not-found return, so a key from an earlier record cannot be used by
        // GravaProtocolo.
        FChave.clear();
        if (!r.Encontrado()) {
            // Not registered at the court, or its link not sent: nothing to adjust.
            aMensagensRetorno.append(QStringLiteral("Empenho ") + aFiltroRegistro.trimmed()
                                     + QStringLiteral(": empenho enviado ou vínculo enviado ao e-Talvor não encontrado, "
                                                      "ajuste não enviado!"));
            return false;
        }
        FChave = r.Texto(QStringLiteral("PK_TCE_PROTOCOLO"));
        aJson["anoEmpenho"] = Json::Text(r.Texto(QStringLiteral("ANO")));
        // Both the key and the value depend on the subclass; the other three keys are common to
        // all the links.
        aJson[FVinculo.Chave] = Json::Text(ValorVinculo(r));
        aJson["numeroEmpenho"] = Json::Text(r.Texto(QStringLiteral("NEMPG")));
        aJson["unidadeOrcamentaria"] = Json::Text(r.Texto(QStringLiteral("CODETALVOR")));
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao Cancelar: ") + QString::fromUtf8(e.what()));
        return false;
    }
    const bool ok = aMensagensRetorno.isEmpty();
    if (ok)
        AtualizaPB(FProgresso, 2, 2, FLabel, QStringLiteral("Enviando Json(Isto pode levar varios minutos)..."));
    return ok;
}

void TEtalvorJsonEmpenhoPosterior::GravaProtocolo()
{
    // FChave is the PK_TCE_PROTOCOLO of the commitment's "DESPES" row.
    const auto pk = TryStrToInt64(FChave.trimmed());
    // An empty or non-numeric key, as after a record not found, ends here silently with nothing
    // written.
    if (!pk)
        return;
    try {
        TProtocoloTCE(*Conexao()).GravaEnvioPosterior(*pk, FVinculo.Coluna);
    } catch (const DbError& e) {
        // Only DbError is converted, gaining the "Erro: " prefix; other exceptions pass through
        // unchanged.
        throw std::runtime_error((QStringLiteral("Erro: ") + e.message()).toStdString());
    }
}

// K supplies no column: it only requires a protocol row for the contract. CT.ANO is renamed
// ANO_CONTRATO because ANO already holds the commitment's year.
TEtalvorJsonEmpenhoSemContrato::TEtalvorJsonEmpenhoSemContrato(Connection* aFDCnx, TCadCli* aCadcli,
                                                               TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonEmpenhoPosterior(
          aFDCnx, aCadcli, aFluxoZOMP,
          {QStringLiteral("/execucaoorcamentaria/empenhosemcontrato/enviar"), QStringLiteral("CONTRATO"),
           QStringLiteral("JOIN CONTRATOS CT ON A.FK_CONTRATOS = CT.PK_CONTRATOS "
                          "JOIN TCE_PROTOCOLO K ON K.TABELA = 'CONTRATOS' AND K.CHAVE = CAST(A.FK_CONTRATOS AS VARCHAR(30))"),
           QStringLiteral(", CT.CONTRATO_XML, CT.CONTRATONUM, CT.ANO AS ANO_CONTRATO, CT.CODIGO"),
           "numeroContratoOuAditivo"})
{
}

QString TEtalvorJsonEmpenhoSemContrato::ValorVinculo(const TRegistroEtalvor& r)
{
    // A null contract year becomes 0, which counts as 2024 or earlier, so with a blank
    // CONTRATO_XML the number sent is CODIGO.
    return NumeroContratoEtalvor(r.Texto(QStringLiteral("CONTRATO_XML")), r.Texto(QStringLiteral("CODIGO")),
                                 r.InteiroOpcional(QStringLiteral("ANO_CONTRATO")).value_or(0),
                                 r.Texto(QStringLiteral("CONTRATONUM")));
}

// The tender is reached in two steps, from FK_CADLICITACAO to CADLICITACAO and then to CADLIC,
// whose key identifies the protocol row. Only rows of TIPO1 DILIC or PPUB qualify.
TEtalvorJsonEmpenhoSemLicitacao::TEtalvorJsonEmpenhoSemLicitacao(Connection* aFDCnx, TCadCli* aCadcli,
                                                                 TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonEmpenhoPosterior(
          aFDCnx, aCadcli, aFluxoZOMP,
          {QStringLiteral("/execucaoorcamentaria/empenhosemlicitacao/enviar"), QStringLiteral("LICITACAO"),
           QStringLiteral("JOIN CADLICITACAO E ON E.PK_CADLICITACAO = A.FK_CADLICITACAO "
                          "JOIN CADLIC F ON E.FK_CADLIC = F.PK_CADLIC "
                          "JOIN TCE_PROTOCOLO G ON G.TABELA = 'CADLIC' AND G.CHAVE = CAST(F.PK_CADLIC AS VARCHAR(30)) "
                          "  AND G.TIPO1 IN ('DILIC', 'PPUB')"),
           QStringLiteral(", G.RETORNO_REGINF"), "numeroEdital"})
{
}

QString TEtalvorJsonEmpenhoSemLicitacao::ValorVinculo(const TRegistroEtalvor& r)
{
    // This is the value from the tender's protocol row G; the commitment's own RETORNO_REGINF in L
    // is only tested, not selected.
    return r.Texto(QStringLiteral("RETORNO_REGINF"));
}

// G only requires a protocol row for the agreement; the number sent comes from CADCONV itself,
// unlike the tender's, which comes from the protocol.
TEtalvorJsonEmpenhoSemConvenio::TEtalvorJsonEmpenhoSemConvenio(Connection* aFDCnx, TCadCli* aCadcli,
                                                               TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonEmpenhoPosterior(
          aFDCnx, aCadcli, aFluxoZOMP,
          {QStringLiteral("/execucaoorcamentaria/empenhosemconvenio/enviar"), QStringLiteral("CONVENIO"),
           QStringLiteral("JOIN CADCONV E ON E.PK_CADCONV = A.FK_CADCONV "
                          "JOIN TCE_PROTOCOLO G ON G.TABELA = 'CADCONV' AND G.CHAVE = CAST(E.PK_CADCONV AS VARCHAR(30))"),
           QStringLiteral(", E.NUMCONV"), "numeroConvenioOuAditivo"})
{
}

QString TEtalvorJsonEmpenhoSemConvenio::ValorVinculo(const TRegistroEtalvor& r)
{
    return r.Texto(QStringLiteral("NUMCONV"));
}
