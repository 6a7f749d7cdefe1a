/*
 * Reads one reversal record and turns its text into checked values, then hands the receipt to the
 * common protocol writer. The constructor settles the source once, a matching cache row or a query
 * opened by the caller's callback, and the three readers go through that single pointer.
 * Conversion failures leave as std::runtime_error carrying the field name, so a builder can show
 * them as they are.
 */
#include "reporting/execucao/EtalvorJsonEstornoComum.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"

#include <stdexcept>

namespace {
std::runtime_error erro(const QString& texto)
{
    return std::runtime_error(texto.toStdString());
}
} // namespace

TRegistroEstorno::TRegistroEstorno(MemDataSet* aCache, const QString& aCampoChave, const QString& aFiltro,
                                   const std::function<void(TFDQuery&)>& aAbre)
{
    if (aCache && aCache->Active() && !aCache->IsEmpty()) {
        const QString chave = aFiltro.trimmed();
        const QString campo = aCampoChave;
        // Key and column are captured by value because the filter stays on the cache after this
        // constructor ends. Both sides are compared trimmed, so padding in the column does not
        // hide a match.
        aCache->SetFilter([campo, chave](DataSet& d) { Field* f = d.FindField(campo);
            return f && f->AsString().trimmed() == chave; });
        aCache->First();
        if (!aCache->Eof())
            FDados = aCache;
        // A loaded cache is the final word: without a matching row the record stays absent and the
        // query is not tried.
        return;
    }
    FQuery = std::make_unique<TFDQuery>();
    aAbre(*FQuery);
    FQuery->First();
    if (!FQuery->Eof())
        FDados = FQuery.get();
}

TRegistroEstorno::~TRegistroEstorno() = default;

QString TRegistroEstorno::Texto(const QString& aCampo) const
{
    if (!FDados)
        return QString();
    Field* f = FDados->FindField(aCampo);
    return f ? f->AsString() : QString();
}

Decimal TRegistroEstorno::Valor(const QString& aCampo) const
{
    if (!FDados)
        return Decimal::fromInt(0);
    Field* f = FDados->FindField(aCampo);
    return f ? f->AsCurrency() : Decimal::fromInt(0);
}

QString TRegistroEstorno::Data(const QString& aCampo) const
{
    if (!FDados)
        return QString();
    Field* f = FDados->FindField(aCampo);
    if (!f || f->IsNull())
        return QString();
    return f->AsDate().toString(QStringLiteral("yyyy-MM-dd"));
}

qint64 InteiroDoCampo(const QString& aTexto, const QString& aCampo)
{
    bool ok = false;
    const qint64 v = aTexto.trimmed().toLongLong(&ok);
    if (!ok)
        throw erro(QStringLiteral("'%1' não é um número inteiro válido (%2)").arg(aTexto, aCampo));
    return v;
}

QString UnidadeOrcamentaria5(const QString& aCodigo, const QString& aCampo)
{
    const qint64 codigo = aCodigo.trimmed().isEmpty() ? 0 : InteiroDoCampo(aCodigo, aCampo);
    // The sign is taken off before padding so the zeros follow it: -12 gives "-00012", while 12
    // gives "00012".
    if (codigo < 0)
        return QStringLiteral("-") + ZerosEsquerda(5, QString::number(-codigo));
    return ZerosEsquerda(5, QString::number(codigo));
}

Json::Value NumeroDoTexto(const QString& aTexto, const QString& aRegistro, const QString& aCampo)
{
    try {
        return Json::NumberFromText(aTexto);
    } catch (const Json::NumberError&) {
        throw erro(QStringLiteral("Registro %1: o campo %2 não é um número válido ('%3')").arg(aRegistro, aCampo, aTexto));
    }
}

void GravaReciboEstorno(Connection& aCnx, const QString& aTipo, const TReciboEstorno& aRecibo)
{
    TReciboProtocolo recibo;
    recibo.Chave = aRecibo.Chave;
    // A blank entity leaves the receipt's own default in place; converting it would raise an
    // error.
    if (!aRecibo.Empresa.trimmed().isEmpty())
        recibo.Empresa = static_cast<int>(InteiroDoCampo(aRecibo.Empresa, QStringLiteral("EMPRESA")));
    recibo.Tipo2 = aRecibo.Tipo2;
    recibo.CodigoRegistro = aRecibo.CodigoRegistro;
    recibo.IdRemessa = aRecibo.IdRemessa;
    recibo.Usuario = aRecibo.Usuario;
    recibo.Homologa = aRecibo.Homologa;
    execucao::GravaReciboProtocolo(aCnx, aTipo, recibo);
}
