/*
 * Supplies the message for a missing budget unit and writes a protocol receipt by kind name,
 * turning database errors into plain runtime errors.
 */
#include "reporting/execucao/EtalvorExecucaoComum.h"

#include "platform/db/DbError.h"

#include <stdexcept>

namespace execucao {

QString MensagemSemUnidade()
{
    return QStringLiteral("O Código da Unidade Orçamentária deve ser preenchido!\r"
                          "    -- Preencha em Auxiliares -> Configurações Iniciais -> Unidades Orçamentárias");
}

void GravaReciboProtocolo(Connection& aCnx, const QString& aTipo, const TReciboProtocolo& aRecibo)
{
    const TTipoProtocolo* tipo = TipoProtocolo(aTipo);
    // Raised outside the try, so an unknown kind name reaches the caller without the "Erro: "
    // prefix.
    if (!tipo)
        throw std::logic_error(("Tipo de protocolo ausente: " + aTipo).toStdString());
    try {
        TProtocoloTCE(aCnx).GravaRecibo(*tipo, aRecibo);
    } catch (const DbError& e) {
        throw std::runtime_error((QStringLiteral("Erro: ") + e.message()).toStdString());
    }
}

} // namespace execucao
