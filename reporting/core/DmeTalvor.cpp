/*
 * Holds the hearing and publicity registers on one connection and turns their numeric codes into
 * names through two fixed lists. The constructor sets up the queries and their event handlers,
 * which fill the descriptions and keep the publicity numbering in UltimoItem as rows are opened,
 * added, cancelled or deleted. The entity look-ups share one base SELECT and the user's filter,
 * while the action-code and protocol work is handed on with the same connection.
 */
#include "reporting/core/DmeTalvor.h"

#include "data/DmFD.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "reporting/core/ProtocoloTCE.h"
#include "platform/rtl/Format.h"

#include <array>
#include <exception>

namespace {
// A medium's code is its position plus one, so code 9 is kMeios[8], "Internet". Inserting or
// reordering names would change the meaning of stored codes; new ones belong at the end.
const std::array<QString, 14> kMeios = {
    QStringLiteral("Jornal de Circulação Nacional"),
    QStringLiteral("Jornal de Circulação Estadual"),
    QStringLiteral("Jornal de Circulação Regional"),
    QStringLiteral("Jornal de Circulação Municipal"),
    QStringLiteral("Diário Oficial da União"),
    QStringLiteral("Diário Oficial do Estado"),
    QStringLiteral("Diário da Justiça"),
    QStringLiteral("Mural Público"),
    QStringLiteral("Internet"),
    QStringLiteral("Diário da Assembleia"),
    QStringLiteral("Diário Oficial do Município"),
    QStringLiteral("Diário Oficial Eletrônico do Tribunal de Contas do Estado"),
    QStringLiteral("Portal Nacional de Contratações Públicas"),
    QStringLiteral("Portal Siconfi"),
};

const std::array<QString, 3> kTipos = {QStringLiteral("PPA"), QStringLiteral("LDO"), QStringLiteral("LOA")};

int Inteiro(DataSet& d, const QString& campo)
{
    // A missing or null field gives 0, which lies outside both code lists and so yields an empty
    // description.
    Field* f = d.FindField(campo);
    return (f && !f->IsNull()) ? f->AsInteger() : 0;
}

// The register's calculated fields: the type's and the medium's names.
void Descricoes(TFDQuery& q, const QString& colunaTipo, const QString& campoTipo)
{
    q.AddCalcField(campoTipo, FieldType::VarChar, 5);
    q.AddCalcField(QStringLiteral("TIPO_MEIO_COMUNICACAO_DESCRICAO"), FieldType::VarChar, 100);
    // Column and field names are captured by value, since the handler runs long after this
    // function has returned.
    q.OnCalcFields = [colunaTipo, campoTipo](DataSet& d) {
        d.FieldByName(campoTipo).SetValue(TdmeTalvor::DescricaoTipoAudiencia(Inteiro(d, colunaTipo)));
        d.FieldByName(QStringLiteral("TIPO_MEIO_COMUNICACAO_DESCRICAO"))
            .SetValue(TdmeTalvor::NomeMeioComunicacao(Inteiro(d, QStringLiteral("TIPO_MEIO_COMUNICACAO"))));
    };
}

// Queries of the module: no required-field check.
void SemObrigatorios(DataSet& d)
{
    for (Field* f : d.AllFields())
        f->Required = false;
}
} // namespace

TdmeTalvor::TdmeTalvor(Connection* aCnx)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
{
    ModuloPermissaoEntidade = Instalacao::Valor(QStringLiteral("ModuloPermissaoEntidade"));
    qryAudiencia = std::make_unique<TFDQuery>(FCnx);
    qryPublicidade = std::make_unique<TFDQuery>(FCnx);
    qryEtalvorAnexo = std::make_unique<TFDQuery>(FCnx);
    qryaux = std::make_unique<TFDQuery>(FCnx);
    for (TFDQuery* q : {qryAudiencia.get(), qryPublicidade.get(), qryEtalvorAnexo.get(), qryaux.get()}) {
        q->CachedUpdates = true;
        q->AfterOpen = SemObrigatorios;
    }

    qryAudiencia->SetSQL(QStringLiteral("Select * from ETALVOR_AUDIENCIA"));
    Descricoes(*qryAudiencia, QStringLiteral("TIPO_AUDIENCIA"), QStringLiteral("TIPO_AUDIENCIA_DESCRICAO"));

    qryPublicidade->SetSQL(QStringLiteral("select * from ETALVOR_PUBLICIDADE"));
    Descricoes(*qryPublicidade, QStringLiteral("TIPO_PUBLICIDADE"), QStringLiteral("TIPO_PUBLICIDADE_DESCRICAO"));
    // This replaces the handler assigned in the loop above, so it has to call SemObrigatorios
    // itself. It then scans the rows for the highest SEQUENCIAL; numbers 1, 2 and 5 leave
    // UltimoItem at 5, and an empty result leaves 0, so the first new row gets 1.
    qryPublicidade->AfterOpen = [this](DataSet& d) {
        SemObrigatorios(d);
        UltimoItem = 0;
        d.First();
        while (!d.Eof()) {
            UltimoItem = std::max(UltimoItem, Inteiro(d, QStringLiteral("SEQUENCIAL")));
            d.Next();
        }
        // The scan moved the cursor to the end; users of the query expect to start at the first
        // row.
        d.First();
    };
    qryPublicidade->OnNewRecord = [this](DataSet& d) {
        // The number is taken as soon as the row is started, before it is posted, which is why a
        // cancelled insert has to give it back below.
        ++UltimoItem;
        d.FieldByName(QStringLiteral("SEQUENCIAL")).SetValue(UltimoItem);
    };
    // Gives a number back only when the row holds the highest one. With UltimoItem at 6, dropping
    // row 6 makes the next new row 6 again, while dropping row 3 changes nothing and leaves a gap,
    // so no remaining row's number is reused.
    auto recuaUltimo = [this](DataSet& d) {
        if (Inteiro(d, QStringLiteral("SEQUENCIAL")) == UltimoItem)
            --UltimoItem;
    };
    qryPublicidade->BeforeDelete = recuaUltimo;
    qryPublicidade->BeforeCancel = [recuaUltimo](DataSet& d) {
        // Cancelling the edit of an existing row must not release its number, because the row
        // stays.
        if (d.State() == DataSetState::Insert)
            recuaUltimo(d);
    };
}

TdmeTalvor::~TdmeTalvor() = default;

QString TdmeTalvor::NomeMeioComunicacao(int aCodigo)
{
    // Codes start at 1 and the array at 0; the range check keeps 0 and unknown codes from indexing
    // outside it.
    return (aCodigo >= 1 && aCodigo <= static_cast<int>(kMeios.size())) ? kMeios[aCodigo - 1] : QString();
}

QString TdmeTalvor::DescricaoTipoAudiencia(int aTipo)
{
    return (aTipo >= 1 && aTipo <= static_cast<int>(kTipos.size())) ? kTipos[aTipo - 1] : QString();
}

QStringList TdmeTalvor::AudienciaTipo(int vTipo)
{
    return ListaCodigos(kTipos.data(), static_cast<int>(kTipos.size()), vTipo);
}

QStringList TdmeTalvor::TipoMeioComunicacao(int vTipo)
{
    return ListaCodigos(kMeios.data(), static_cast<int>(kMeios.size()), vTipo);
}

QStringList TdmeTalvor::ListaCodigos(const QString* aNomes, int aQuantidade, int vTipo)
{
    QStringList lista;
    try {
        for (int i = 1; i <= aQuantidade; ++i) {
            if (vTipo == 0)
                lista.append(aNomes[i - 1]);
            else if (vTipo == 1)
                lista.append(QString::number(i));
        }
    } catch (const std::exception& e) {
        AcrescentaErro(QString::fromUtf8(e.what()));
        throw;
    }
    return lista;
}

QString TdmeTalvor::GET_FILTRO_ENTIDADE(const QString& PREFIX, const QString& TIPO)
{
    return FiltroEntidadeUsuario(*FCnx, ModuloPermissaoEntidade, PREFIX, TIPO);
}

namespace {
// Ends inside an open WHERE clause with a trailing space, so whatever is appended must begin with
// AND or ORDER BY. An entity whose DATA_EXT is today still counts as active.
const QString kEntidadesAtivas = QStringLiteral("SELECT EMPRESA, NOME FROM TABEMPRESA "
                                                "WHERE (DATA_EXT IS NULL OR DATA_EXT >= CURRENT_DATE) ");
} // namespace

std::optional<QString> TdmeTalvor::NomeEntidadeAtiva(const QString& codigo)
{
    const std::optional<int> numero = TryStrToInt(codigo.trimmed());
    if (!numero)
        return std::nullopt;
    // The filter is part of the query, so an entity the user may not see gives the same empty row
    // as one that does not exist.
    const Row r = FCnx->selectOne(kEntidadesAtivas + QStringLiteral("AND EMPRESA = :EMPRESA ")
                                      + GET_FILTRO_ENTIDADE(QStringLiteral("TABEMPRESA"), QStringLiteral("AND")),
                                  {{QStringLiteral("EMPRESA"), *numero}});
    if (r.isEmpty())
        return std::nullopt;
    return dbvalue::toString(r.value(QStringLiteral("NOME")));
}

QString TdmeTalvor::SqlPesquisaEntidades()
{
    return kEntidadesAtivas + GET_FILTRO_ENTIDADE(QStringLiteral("TABEMPRESA"), QStringLiteral("AND"))
           + QStringLiteral(" ORDER BY EMPRESA");
}

void TdmeTalvor::VerificaTipoAcao()
{
    CompletaTipoAcao(FCnx, true);
}

void TdmeTalvor::MarcaEnvio(const QString& aTabela, qint64 aPK, const QString& aEnviar, const QString& aTIPO1,
                            const QString& aTIPO2, const QString& aEmpresa, const QString& aCancelar)
{
    TProtocoloTCE(*FCnx).MarcaEnvio(aTabela, aPK, aEnviar, aTIPO1, aTIPO2, aEmpresa, aCancelar);
}

int TdmeTalvor::AcertaRegistros()
{
    return TProtocoloTCE(*FCnx).AcertaRegistros();
}

void TdmeTalvor::FechaQry()
{
    for (TFDQuery* q : {qryAudiencia.get(), qryPublicidade.get(), qryEtalvorAnexo.get(), qryaux.get()})
        q->Close();
}

void TdmeTalvor::AcrescentaErro(const QString& aTexto)
{
    // Blank texts are ignored, and so is a text MsgErro already contains, which keeps a repeated
    // error from piling up.
    if (aTexto.trimmed().isEmpty())
        return;
    // Translated before the duplicate check, so a second abort is recognised by its Portuguese
    // text.
    const QString texto = aTexto == QStringLiteral("Operation aborted") ? QStringLiteral("Operação Cancelada") : aTexto;
    if (MsgErro.contains(texto))
        return;
    MsgErro = MsgErro.trimmed().isEmpty() ? texto : MsgErro + QStringLiteral("\r\r") + texto;
}
