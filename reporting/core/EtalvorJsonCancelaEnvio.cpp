/*
 * Builds the cancellation of one registered record and marks its protocol row once the base
 * pipeline succeeds. MontaJson looks the row up, leaves its key in FChave and fills the document.
 * GravaProtocolo turns FChave back into a number, so it relies on a MontaJson that found the row.
 */
#include "reporting/core/EtalvorJsonCancelaEnvio.h"

#include "reporting/core/ProtocoloTCE.h"

QString TEtalvorJsonCancelaEnvio::GetURI()
{
    // The base recognises a cancellation by this same text (kCaminhoCancelamento) and then accepts
    // an answer without a registration code, so the two must change together.
    return QStringLiteral("/servicosGerais/cancelarPorCodigoRegistroInformacao");
}

void TEtalvorJsonCancelaEnvio::MostraStatus(const QString& aTexto)
{
    // Without a bar both counts are zero, and the label still gets its text.
    AtualizaPB(FProgresso, FProgresso ? FProgresso->TotalParts() : 0, FProgresso ? FProgresso->PartsComplete() : 0,
               FLabel, aTexto);
}

bool TEtalvorJsonCancelaEnvio::MontaJson(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno,
                                         Json::Value& aJson)
{
    aMensagensRetorno.clear();
    try {
        MostraStatus(QStringLiteral("Consultando dados para Cancelar o envio..."));
        const std::optional<TEnvioRegistrado> envio
            = TProtocoloTCE(*Conexao()).LocalizaEnvio(FTabela, aFiltroRegistro, FTipo1, FTipo2, FDesfor);
        if (!envio) {
            aMensagensRetorno.append(
                QStringLiteral("\rNão foi encontrado o protocolo de envio para o registro selecionado"));
        } else {
            FChave = QString::number(envio->PK);
            aJson["codigoRegistro"] = Json::Text(envio->CodigoRegistro);
            aJson["justificativa"] = Json::Text(FJustificativa);
        }
        const bool resultado = aMensagensRetorno.isEmpty();
        MostraStatus(QStringLiteral("Enviando Json(Isto pode levar varios minutos)..."));
        return resultado;
    } catch (const std::exception& e) {
        aMensagensRetorno.append(QStringLiteral("Erro ao Cancelar: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonCancelaEnvio::GravaProtocolo()
{
    TProtocoloTCE(*Conexao()).MarcaCancelado(FChave.toLongLong());
}
