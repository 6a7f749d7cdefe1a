// The controller's data: its connection, the kind lists with their counts, the kind queries with
// the month detail of the works situations, the marking of protocol rows when a row is posted and
// the planning options.
#include "reporting/atos/DmAtosJuridicos.h"

#include "data/CadCli.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/atos/BuildersAtos.h"
#include "reporting/atos/DmAtosSql.h"
#include "reporting/atos/MembrosAtos.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/ProtocoloTCE.h"

namespace {
#define Q QStringLiteral

// The markup is 69 characters long and goes into VISUALIZAR, declared below with 80, so a longer
// icon text needs a wider field.
const QString kVisualizar = Q("<i class=\"fa fa-search\" style=\"color: #006060; font-size: 15px;\"></i>");
// This token is compared with the whole `tipoEnv` of a kind. Inside a longer text it would not be
// replaced.
const QString kExercicio = Q("{EXERCICIO}");

FieldDef campo(const char* nome, FieldType tipo, int tamanho = 0)
{
    FieldDef d;
    d.name = QLatin1String(nome);
    d.type = tipo;
    d.size = tamanho;
    return d;
}

QString texto(DataSet& d, const char* nome)
{
    return d.FieldByName(QLatin1String(nome)).AsString();
}

// The mark columns of a kind query take the user's ticks; nothing of it is required.
void LiberaMarcas(DataSet& d)
{
    // Every field loses Required, but only the two mark columns become writable; the others keep
    // the ReadOnly state the data set gave them.
    for (Field* f : d.AllFields()) {
        f->Required = false;
        if (f->FieldName() == u"ENVIAR" || f->FieldName() == u"CANCELAR")
            f->ReadOnly = false;
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Kind lists

TListaAtos::TListaAtos(std::function<Connection&()> aConexao, std::function<QString()> aExercicio, bool aCancela)
    : FConexao(std::move(aConexao))
    , FExercicio(std::move(aExercicio))
    , FCancela(aCancela)
{
    // The parameter is created here because the owner sets its value before the first Open.
    CreateParam(Q("EMPRESA"));
    // The order of these fields is the order of the values InternalOpen puts in each row. A field
    // added or moved here must be added or moved there too.
    for (const FieldDef& d : {campo("ENVIAR", FieldType::VarChar, 1), campo("TIPO", FieldType::VarChar, 60),
                              campo("VISUALIZAR", FieldType::VarChar, 80), campo("QTDENVIAR", FieldType::Integer),
                              campo("QTDENVIADO", FieldType::Integer), campo("TABELA", FieldType::VarChar, 30),
                              campo("TIPO_ENV", FieldType::VarChar, 10), campo("DESCRICAO", FieldType::VarChar, 400),
                              campo("EMPRESA", FieldType::Integer)})
        AddFieldDef(d);
}

// Fills the list in memory: one grouped query brings the entity's protocol counts, and each kind
// then picks its own groups. A null or unknown entity skips both steps, and the list still opens,
// with no rows.
void TListaAtos::InternalOpen()
{
    const QVariant empresa = ParamByName(Q("EMPRESA")).Value();
    std::vector<std::vector<QVariant>> linhas;
    Connection& cnx = FConexao();
    if (!empresa.isNull()
        && !cnx.selectOne(Q("SELECT FIRST 1 EMPRESA FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"), {{Q("EMPRESA"), empresa}})
                .isEmpty()) {
        const std::vector<Row> grupos =
            cnx.selectAll(atos::sql::ContagemProtocolo(FCancela ? Q("CANCELA") : Q("ENVIOU")), {{Q("EMPRESA"), empresa}});
        const QString exercicio = FExercicio();
        for (const TTipoListaAtos& t : TiposListaAtos()) {
            const QString descricao = FCancela ? t.descricaoCancela : t.descricaoEnvio;
            // An empty description for this list's direction keeps the kind off it, so a kind can
            // be on the send list and missing from the cancel list.
            if (descricao.isEmpty())
                continue;
            // The works situations keep the exercise year as TIPO1 of their protocol rows, so the
            // token has to become the real year before the counts are compared.
            const QString tipo1 = t.tipoEnv == kExercicio ? exercicio : t.tipoEnv;
            qint64 marcados = 0;
            qint64 feitos = 0;
            for (const Row& g : grupos) {
                // TIPO2 arrives already folded by ContagemProtocolo, which turns the months 1 to
                // 12 into an empty text. Works rows marked for months 3 and 7 of one year
                // therefore both count, giving QTDENVIAR 2.
                if (dbvalue::toString(g.value(Q("TABELA"))) == t.tabela && dbvalue::toString(g.value(Q("TIPO1"))) == tipo1
                    && dbvalue::toString(g.value(Q("TIPO2"))) == t.tipo2) {
                    marcados += dbvalue::toInt64(g.value(Q("QTD_X")));
                    feitos += dbvalue::toInt64(g.value(Q("QTD_S")));
                }
            }
            linhas.push_back({kMarcaNao, t.tipo, kVisualizar, marcados, feitos, t.tabela, tipo1, descricao,
                              dbvalue::toInt64(empresa)});
        }
    }
    SetRows(std::move(linhas));
}

// ---------------------------------------------------------------------------------------------
// Construction

TDmAtosJuridicos::TDmAtosJuridicos(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FSessao(aCnx, aCadCli, aFluxoZOMP)
{
    Inicializa();
}

// The lambda reads FZomp_Usuario when it is called, not here. That member is constructed after
// FSessao and filled in Inicializa, so the session must not call the lambda from its own
// constructor.
TDmAtosJuridicos::TDmAtosJuridicos(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP)
    : FSessao(aBase, aFluxoZOMP, [this] { return FZomp_Usuario; })
{
    Inicializa();
}

TDmAtosJuridicos::~TDmAtosJuridicos()
{
    // Builders and data sets go before the connection they work on (FSessao, the first member).
    FBuilder.reset();
    // The kind queries are not reset here. They are destroyed after this body, in reverse order of
    // declaration, which still puts them before FSessao.
    _JsonCancela.reset();
    _dmeTalvor.reset();
}

// Both constructors end here. The lambdas set below capture `this`, so the object must stay where
// it was built; the header deletes copying for that reason too.
void TDmAtosJuridicos::Inicializa()
{
    FZomp_Usuario = ZOMP_Usuario;
    RegistraBuildersAtos();
    _dmeTalvor = std::make_unique<TdmeTalvor>(&Conexao());
    auto conexao = [this]() -> Connection& { return Conexao(); };
    // The year is read each time a list opens, so a changed exercise shows after the list is
    // reopened.
    auto exercicio = [this] { return CadCli().Exercicio(); };
    qryEnviaAtosJuridicos = std::make_unique<TListaAtos>(conexao, exercicio, false);
    qryCancelaAtosJuridicos = std::make_unique<TListaAtos>(conexao, exercicio, true);
    qryEnviaAtosJuridicos->Name = Q("qryEnviaAtosJuridicos");
    qryCancelaAtosJuridicos->Name = Q("qryCancelaAtosJuridicos");

    auto consulta = [this](const char* nome, const QString& sql) {
        auto q = std::make_unique<TFDQuery>(&Conexao());
        q->Name = QLatin1String(nome);
        // Edits stay in the query's cache and are not sent to the joined tables. The AfterPost
        // handler below writes the protocol row instead.
        q->CachedUpdates = true;
        q->SetSQL(sql);
        q->AfterOpen = LiberaMarcas;
        return q;
    };
    namespace s = atos::sql;
    qryPrePubLicitacao = consulta("qryPrePubLicitacao", s::PrePubLicitacao());
    qryPubLicitacao = consulta("qryPubLicitacao", s::PubLicitacao());
    qryHomologacaoLic = consulta("qryHomologacaoLic", s::HomologacaoLic());
    qryCompraDireta = consulta("qryCompraDireta", s::CompraDireta());
    qryCompraDiretaCred = consulta("qryCompraDiretaCred", s::CompraDiretaCred());
    qryOcorrencia = consulta("qryOcorrencia", s::Ocorrencia());
    qryContrato = consulta("qryContrato", s::Contrato());
    qryContratoAditamento = consulta("qryContratoAditamento", s::ContratoAditamento());
    qryContratosApostilamento = consulta("qryContratosApostilamento", s::ContratosApostilamento());
    qryConvenio = consulta("qryConvenio", s::Convenio());
    qryConvenioAditamento = consulta("qryConvenioAditamento", s::ConvenioAditamento());
    qrySituacaoObra = consulta("qrySituacaoObra", s::SituacaoObra());
    qrySituacaoObraDet = consulta("qrySituacaoObraDet", s::SituacaoObraDet());
    qryContratoMedicao = consulta("qryContratoMedicao", s::ContratoMedicao());
    qryNovaPublicacaoLic = consulta("qryNovaPublicacaoLic", s::NovaPublicacaoLic());
    qryPublicacaoContrato = consulta("qryPublicacaoContrato", s::PublicacaoContrato());

    // The works-situation months are those of the exercise year of the client record.
    auto ano = [this](DataSet& d) {
        // The cast is unchecked, so this handler may only be attached to data sets that are
        // queries.
        static_cast<Query&>(d).ParamByName(Q("ANO")).SetAsInteger(StrToInt(CadCli().Exercicio()));
    };
    qrySituacaoObra->BeforeOpen = ano;
    qrySituacaoObraDet->BeforeOpen = ano;
    // Runs on each move of the month cursor. The detail is closed first, so an empty list or a row
    // without entity or month leaves it closed instead of showing the previous month.
    qrySituacaoObra->AfterScroll = [this](DataSet& d) {
        qrySituacaoObraDet->Close();
        if (d.IsEmpty() || texto(d, "EMPRESA").trimmed().isEmpty() || texto(d, "MES").trimmed().isEmpty())
            return;
        // EMPRESA and MES come from the month row and must be set before Open; ANO is added by the
        // detail's own BeforeOpen.
        qrySituacaoObraDet->ParamByName(Q("EMPRESA")).SetValue(d.FieldByName(Q("EMPRESA")).Value());
        qrySituacaoObraDet->ParamByName(Q("MES")).SetValue(d.FieldByName(Q("MES")).Value());
        qrySituacaoObraDet->Open();
    };

    // Marking on post: the protocol row of the posted record.
    for (const TLinhaProtocoloAtos& l : LinhasProtocoloAtos()) {
        // `l` is captured by reference and read at each post, so the table behind
        // LinhasProtocoloAtos must outlive this object. A query has one AfterPost: a second table
        // row for the same query would replace the handler of the first.
        Consulta(l.consulta).AfterPost = [this, &l](DataSet& d) {
            const QString fornecedor = PreencheAtos(l.fornecedor, d).trimmed();
            // The table holds templates which PreencheAtos fills from the posted record. A
            // supplier that comes out empty is passed as 0, which MarcaProtocolo takes as no
            // supplier.
            MarcaProtocolo(l.tabela, StrToInt64(PreencheAtos(l.chave, d).trimmed()), PreencheAtos(l.tipo1, d),
                           PreencheAtos(l.tipo2, d), fornecedor.isEmpty() ? 0 : StrToInt64(fornecedor),
                           texto(d, "EMPRESA"), texto(d, "ENVIAR"), texto(d, "CANCELAR"));
            // Drops the cached change once the protocol row is marked. If the marking throws, this
            // line is not reached and the change stays in the cache.
            d.CommitUpdates();
        };
    }
}

// ---------------------------------------------------------------------------------------------
// Marking

void TDmAtosJuridicos::MarcaProtocolo(const QString& aTabela, qint64 aChave, const QString& aTipo1,
                                      const QString& aTipo2, qint64 aFornecedor, const QString& aEmpresa,
                                      const QString& aEnviar, const QString& aCancelar)
{
    TChaveProtocolo k;
    k.Tabela = aTabela;
    k.Chave = QString::number(aChave);
    k.Tipo1 = aTipo1;
    k.Tipo2 = aTipo2;
    // The supplier joins the key only when there is one. Credentialed purchases need it, because
    // several suppliers share the same bid key and types.
    if (aFornecedor > 0)
        k.Desfor = aFornecedor;
    TRegistroProtocolo r(Conexao(), k);
    // The entity is written only on a new row; an existing row keeps its own. A blank entity is
    // stored as null, and ContagemProtocolo, which filters by entity, does not count such a row.
    if (r.Novo())
        r.Define(Q("EMPRESA"), aEmpresa.trimmed().isEmpty() ? QVariant() : QVariant(StrToInt(aEmpresa.trimmed())));
    // The new mark depends on the stored mark as well as on the tick, so the present value is read
    // from the row and passed along.
    r.Define(Q("ENVIOU"), MarcaAposSelecao(r.Texto(Q("ENVIOU")), aEnviar == kMarcaFeito));
    r.Define(Q("CANCELA"), MarcaAposSelecao(r.Texto(Q("CANCELA")), aCancelar == kMarcaFeito));
    r.Aplica();
}

bool TDmAtosJuridicos::TemArquivos()
{
    // Without a page control the send tab is assumed.
    const int aba = FPageControl ? FPageControl->ActivePageIndex() : 0;
    TListaAtos* lista = aba == 0 ? qryEnviaAtosJuridicos.get() : aba == 1 ? qryCancelaAtosJuridicos.get() : nullptr;
    if (!lista || !lista->Active())
        return false;
    // Posts an edit still open in the list, so that a tick just made is seen below.
    lista->CheckBrowseMode();
    const Field& enviar = lista->FieldByName(Q("ENVIAR"));
    // Reads the rows directly instead of moving the cursor, so the list's current row does not
    // change. Deleted rows are passed over.
    for (const auto& linha : lista->Rows())
        if (linha->status != UpdateStatus::Deleted && dbvalue::toString(linha->values.at(enviar.Index())) == kMarcaFeito)
            return true;
    return false;
}

// The first row of each type, by primary key, decides; later ones are ignored. With two MOD rows,
// the first not marked done and the second done, FAteModalidade is false. Both flags are cleared
// first, so a type without a row also gives false.
void TDmAtosJuridicos::AteModalidade()
{
    FAteModalidade = false;
    FDesdobro = false;
    bool mod = false;
    bool desd = false;
    for (const Row& r : Conexao().selectAll(Q("SELECT TIPO1, TIPO2 FROM TCE_PROTOCOLO WHERE TABELA = 'PARAM_ORC' "
                                              "AND TIPO1 IN ('MOD', 'DESD') ORDER BY PK_TCE_PROTOCOLO"))) {
        const QString tipo1 = dbvalue::toString(r.value(Q("TIPO1")));
        const bool sim = dbvalue::toString(r.value(Q("TIPO2"))) == kMarcaFeito;
        if (tipo1 == u"MOD" && !mod) {
            mod = true;
            FAteModalidade = sim;
        } else if (tipo1 == u"DESD" && !desd) {
            desd = true;
            FDesdobro = sim;
        }
    }
}

void TDmAtosJuridicos::ReparaPublicacoesContrato()
{
    // Running it again over unchanged data writes the same value, so it can precede each listing.
    Conexao().execute(atos::sql::ReparaPublicacoesContrato());
}

void TDmAtosJuridicos::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    if (FMensagens)
        FMensagens->Mensagem(texto, tipo);
}
