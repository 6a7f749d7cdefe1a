/*
 * Builds, checks and records the court document for one public debt, found by its PK_DIVIDA.
 * ValidaDados refuses an unknown key, MontaJson reads the debt again through the same Divida
 * lookup and leaves the element itself to ObjetoDivida, and GravaProtocolo writes the receipt with
 * the entity MontaJson kept. The builder is reused from debt to debt, so each build starts by
 * resetting its state.
 */
#include "reporting/contabil/EtalvorJsonRegistrosDivida.h"

#include "platform/rtl/Format.h"
#include "reporting/contabil/SqlContabil.h"
#include "reporting/core/ProtocoloTCE.h"

namespace {
#define Q QStringLiteral
} // namespace

TEtalvorJsonRegistrosDivida::TEtalvorJsonRegistrosDivida(Connection* aFDCnx, TCadCli* aCadcli, TFluxoZOMP* aFluxoZOMP)
    : TEtalvorJsonContabil(aFDCnx, aCadcli, aFluxoZOMP)
{
}

TEtalvorJsonRegistrosDivida::~TEtalvorJsonRegistrosDivida()
{
    LiberaObjetos();
}

QString TEtalvorJsonRegistrosDivida::GetURI()
{
    return Q("/v2/registroscontabeis/contratodividapublica/enviar");
}

QString TEtalvorJsonRegistrosDivida::GetPeriodo()
{
    return FPeriodo;
}

TRegistroEtalvor TEtalvorJsonRegistrosDivida::Divida(const QString& aChave)
{
    // Text that is not an integer becomes a null parameter, which equals no key, so the debt is
    // simply not found. The parameter name must stay the same as the one in the condition given to
    // SqlDividas.
    const auto pk = TryStrToInt(aChave.trimmed());
    return RegistroDoDocumento({{Q("PK_DIVIDA")}, {aChave.trimmed()}}, SqlDividas(Q("DV.PK_DIVIDA = :PK_DIVIDA")),
                               {{Q("PK_DIVIDA"), pk ? QVariant(*pk) : QVariant()}});
}

bool TEtalvorJsonRegistrosDivida::ValidaDados(int, const QString& aFiltroRegistro, QStringList& aMensagensRetorno)
{
    if (Divida(aFiltroRegistro).Encontrado())
        return true;
    aMensagensRetorno.append(Q("Dívida não encontrada (PK_DIVIDA %1): nada foi enviado.").arg(aFiltroRegistro.trimmed()));
    return false;
}

bool TEtalvorJsonRegistrosDivida::MontaJson(int aEntidade, const QString& aFiltroRegistro,
                                            QStringList& aMensagensRetorno, Json::Value& aJson)
{
    try {
        FChave = aFiltroRegistro.trimmed();
        FEntidade = aEntidade;
        LEmpresa = QString::number(aEntidade);
        // Cleared for each debt, as the counts would otherwise carry over from the one built
        // before.
        FQtd = LQtdDividas = LQtdDocumentos = 0;
        aJson["anoMes"] = Json::Text(FPeriodo);

        Json::Value dividas = Json::Value::array();
        const TRegistroEtalvor r = Divida(FChave);
        if (r.Encontrado()) {
            ++FQtd;
            // ObjetoDivida receives the message list as well, so what it finds missing makes the
            // return value below false.
            dividas.push_back(ObjetoDivida(r, aMensagensRetorno, &LQtdDocumentos));
            AtualizaPB(FProgresso, 1, 1, FLabel, Q("Exportando Dividas..."));
        }
        LQtdDividas = FQtd;
        aJson["dividas"] = std::move(dividas);
        aJson["quantidadeDivida"] = Json::Int(LQtdDividas);
        aJson["quantidadeDocumentoDivida"] = Json::Int(LQtdDividas);
        AtualizaPB(FProgresso, 1, 1, FLabel, Q("Enviando Json(Isto pode levar varios minutos)..."));
        // The list must be empty on entry too: a line left from an earlier debt would fail this
        // one.
        return aMensagensRetorno.isEmpty();
    } catch (const std::exception& e) {
        aMensagensRetorno.append(Q("Erro Registros Contábeis(Divida): ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void TEtalvorJsonRegistrosDivida::GravaProtocolo()
{
    FTravaDiario = false;
    // Unlike a bank account's receipt, this one sets no Tipo1: the entity is the only field added
    // to what ReciboDoEnvio fills.
    TReciboProtocolo recibo = ReciboDoEnvio();
    recibo.Empresa = FEntidade;
    TProtocoloTCE(*Conexao()).GravaRecibo(*TipoProtocolo(Q("Cadastros de Dívidas")), recibo);
}
