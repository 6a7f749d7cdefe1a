/*
 * Keeps the ledger TCE_PROTOCOLO, whose rows hold selection marks, receipts, options and package
 * keys. TRegistroProtocolo finds one row by key or starts a new one, takes column values through
 * Define and writes them on Aplica; TProtocoloTCE builds the keys and runs the operations on top
 * of it. The list made by montaTipos says which columns belong to a kind's key and which are just
 * written. A row may start as a selection, gets its receipt in GravaRecibo, is found again by
 * LocalizaEnvio, and is changed by primary key in MarcaCancelado and GravaEnvioPosterior.
 */
#include "reporting/core/ProtocoloTCE.h"

#include "data/Caminhos.h"
#include "data/Interposers.h"
#include "data/Tdm.h"
#include "platform/db/DbError.h"
#include "reporting/core/LayoutEtalvor.h"

#include <QDate>
#include <QDir>
#include <QTime>

#include <stdexcept>

namespace {
#define Q QStringLiteral

const QString kTabelaProtocolo = Q("TCE_PROTOCOLO");

QString textoMarca(const QVariant& v)
{
    return v.isNull() ? QString() : dbvalue::toString(v);
}

const QString kTabelaOpcoes = Q("PARAM_ORC");

// An entity number given as text: null when blank; a text that is no number is refused.
QVariant empresaDeTexto(const QString& texto)
{
    // A blank gives a null QVariant, not an absent value: as a key field, abreChave turns it into
    // EMPRESA IS NULL and finds just the rows without an entity.
    if (texto.trimmed().isEmpty())
        return QVariant();
    bool ok = false;
    const int empresa = texto.trimmed().toInt(&ok);
    if (!ok)
        throw DbError(DbError::Kind::Range, Q("'%1' não é um número inteiro válido").arg(texto));
    return empresa;
}

// CHAVE copied into a foreign-key column: the key as a number, null when it is none.
QVariant numeroOuNulo(const QString& texto)
{
    bool ok = false;
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

// The rows of a key, lowest key first, as a cached query over the ledger.
std::unique_ptr<Query> abreChave(Connection& cnx, const TChaveProtocolo& k)
{
    // Only the fields that are set narrow the search. An unset Tipo1 accepts whatever TIPO1 holds,
    // while an empty one demands that the column be blank; mixing the two up can make a caller
    // edit another kind's row.
    QStringList cond{Q("TABELA = :TABELA")};
    ParamList params{{Q("TABELA"), k.Tabela}};
    if (k.Chave) {
        // In SQL a null never equals '', so COALESCE lets an empty key match rows that hold null
        // as well as ''.
        cond << Q("COALESCE(CHAVE, '') = :CHAVE");
        params.emplace_back(Q("CHAVE"), *k.Chave);
    }
    if (k.Tipo1) {
        cond << Q("COALESCE(TIPO1, '') = :TIPO1");
        params.emplace_back(Q("TIPO1"), *k.Tipo1);
    }
    if (k.Tipo2) {
        cond << Q("COALESCE(TIPO2, '') = :TIPO2");
        params.emplace_back(Q("TIPO2"), *k.Tipo2);
    }
    if (k.Empresa) {
        if (k.Empresa->isNull()) {
            cond << Q("EMPRESA IS NULL");
        } else {
            cond << Q("EMPRESA = :EMPRESA");
            params.emplace_back(Q("EMPRESA"), *k.Empresa);
        }
    }
    if (k.Desfor) {
        cond << Q("FK_DESFOR = :DESFOR");
        params.emplace_back(Q("DESFOR"), *k.Desfor);
    }
    // Keeps rows whose ENVIOU holds something other than 'S', such as 'N' or 'X'; null and empty
    // are left out too.
    if (k.SomentePendentes)
        cond << Q("COALESCE(ENVIOU, '') NOT IN ('', 'S')");

    auto q = std::make_unique<TFDQuery>(&cnx);
    q->Name = Q("qryProtocolo");
    // Edits stay in memory until ApplyUpdates, so a TRegistroProtocolo dropped without Aplica
    // changes nothing in the database.
    q->CachedUpdates = true;
    // The order matters when several rows share a key: the constructor edits the first, which is
    // then the one with the lowest primary key.
    q->SetSQL(Q("SELECT * FROM TCE_PROTOCOLO WHERE ") + cond.join(Q(" AND ")) + Q(" ORDER BY PK_TCE_PROTOCOLO"));
    for (const auto& [nome, valor] : params)
        q->ParamByName(nome).SetValue(valor);
    q->SetUpdateTable(kTabelaProtocolo);
    q->Open();
    return q;
}

TColunaTipo chave(const QString& valor)
{
    return {TColunaTipo::Uso::Chave, valor, false};
}

const TColunaTipo vazio = chave(QString());
const TColunaTipo porRegistro = {TColunaTipo::Uso::Chave, QString(), true};
// "REENV" marks a re-send: written when the receipt row already holds the remittance of an earlier one.
const TColunaTipo reenvio = {TColunaTipo::Uso::Gravada, Q("REENV"), false, true};
// Takes its text from the receipt and is written without being searched, so another sequence
// number does not by itself lead to another row.
const TColunaTipo sequencia = {TColunaTipo::Uso::Gravada, QString(), true};
// Empty sub-kind written with every receipt but not part of the key (the row is found whatever it holds).
const TColunaTipo vazioGravado = {TColunaTipo::Uso::Gravada, QString(), false};

// The kinds, in the order of the ledger's description. Fields in declaration order: Nome, Area,
// Tabela, TabelaDesde2026, TabelaComSufixo, Tipo1, Tipo2, Empresa, Fornecedor, ColunaFK, Usuario,
// TipoEnvio, Cancela, TabelaMarca, ColunaMarca, PastaResposta, PastaPorFornecedor.
std::vector<TTipoProtocolo> montaTipos()
{
    // A field an entry leaves out takes its default from TTipoProtocolo, so a changed default
    // there reaches every entry that is silent about it. Entries with ColunaMarca mark one column
    // of a commitment's existing row through GravaEnvioPosterior and are refused by GravaRecibo.
    // The accreditation entry adds the supplier to its key: the same CHAVE with suppliers 7 and 9
    // gives two rows.
    const QString ex = Q("execucao"), pl = Q("planejamento"), at = Q("atos"), ct = Q("contabil");
    return {
        // Budget execution.
        {.Nome = Q("Empenhos"), .Area = ex, .Tabela = Q("DESPES"), .Tipo1 = vazio, .Empresa = true,
         .ColunaFK = Q("FK_DESPES"), .PastaResposta = Q("ETALVOR\\DESPES\\")},
        {.Nome = Q("Empenhos Restos"), .Area = ex, .Tabela = Q("DESPES"), .Tipo1 = chave(Q("RESTO")), .Empresa = true},
        {.Nome = Q("Estorno de Empenhos"), .Area = ex, .Tabela = Q("DESPES"), .Tipo1 = chave(Q("AN")), .Empresa = true,
         .ColunaFK = Q("FK_DESPES"), .PastaResposta = Q("ETALVOR\\DESPES_AN\\")},
        {.Nome = Q("Empenhos Sem Contrato"), .Area = ex, .Tabela = Q("DESPES"), .Tipo1 = vazio, .Empresa = true,
         .ColunaMarca = Q("CONTRATO")},
        {.Nome = Q("Empenhos Sem Licitação"), .Area = ex, .Tabela = Q("DESPES"), .Tipo1 = vazio, .Empresa = true,
         .ColunaMarca = Q("LICITACAO")},
        {.Nome = Q("Empenhos Sem Convênio"), .Area = ex, .Tabela = Q("DESPES"), .Tipo1 = vazio, .Empresa = true,
         .ColunaMarca = Q("CONVENIO")},
        {.Nome = Q("Liquidações"), .Area = ex, .Tabela = Q("VIEWLIQ"), .Tipo1 = vazio, .Empresa = true,
         .ColunaFK = Q("FK_VIEWLIQ"), .PastaResposta = Q("ETALVOR\\VIEWLIQ\\")},
        {.Nome = Q("Estorno de Liquidações"), .Area = ex, .Tabela = Q("VIEWLIQ"), .Tipo1 = chave(Q("AN")),
         .Empresa = true, .ColunaFK = Q("FK_VIEWLIQ"), .PastaResposta = Q("ETALVOR\\VIEWLIQ_AN\\")},
        {.Nome = Q("Pagamentos"), .Area = ex, .Tabela = Q("SUBORD"), .Tipo1 = vazio, .Tipo2 = sequencia,
         .Empresa = true, .ColunaFK = Q("FK_SUBORD"), .TabelaMarca = Q("ORDPAG"),
         .PastaResposta = Q("ETALVOR\\SUOBRD\\")},
        {.Nome = Q("Estorno de Pagamentos"), .Area = ex, .Tabela = Q("SUBORD"), .Tipo1 = vazio, .Tipo2 = sequencia,
         .Empresa = true, .ColunaFK = Q("FK_SUBORD"), .TabelaMarca = Q("ORDPAG"),
         .PastaResposta = Q("ETALVOR\\SUOBRD_AN\\")},
        {.Nome = Q("Estorno de Pagamentos(Devolução)"), .Area = ex, .Tabela = Q("ORDCRE"), .Tipo1 = vazio,
         .Tipo2 = sequencia, .Empresa = true, .ColunaFK = Q("FK_ORDCRE"), .PastaResposta = Q("ETALVOR\\ORDCRE\\")},
        {.Nome = Q("Saldo de Origem Extra(Empenho)"), .Area = ex, .Tabela = Q("DESPES_RETENCAO_SALDO"),
         .Tipo1 = vazio, .Empresa = true},

        // Planning and fiscal management.
        {.Nome = Q("PPA - Plano Plurianual"), .Area = pl, .Tabela = Q("PPA_CADASTRO"), .TabelaDesde2026 = Q("AUTORCAM"),
         .Tipo1 = chave(Q("PPA")), .Usuario = false},
        {.Nome = Q("LDO - Lei de Diretrizes Orçamentárias"), .Area = pl, .Tabela = Q("PPA_CADASTRO"),
         .TabelaDesde2026 = Q("AUTORCAM"), .Tipo1 = chave(Q("LDO")), .Usuario = false},
        {.Nome = Q("LOA - Lei Orçamentária Anual"), .Area = pl, .Tabela = Q("AUTORCAM"), .Tipo1 = chave(Q("LOA")),
         .Usuario = false},
        {.Nome = Q("Meta Física Realizada"), .Area = pl, .Tabela = Q("PPA_CADASTRO"), .Tipo1 = chave(Q("METAR")),
         .Usuario = false},
        {.Nome = Q("Alterações Orçamentárias (Suplementações)"), .Area = pl, .Tabela = Q("CADDECRETO"),
         .Usuario = false},
        {.Nome = Q("Alteração do PPA - Plano Plurianual"), .Area = pl, .Tabela = Q("PPA_CADASTRO"),
         .Tipo1 = chave(Q("ALT")), .Usuario = false},
        {.Nome = Q("LRF - Lei de Responsabilidade Fiscal"), .Area = pl, .Tabela = Q("LRF"), .Tipo1 = porRegistro,
         .Empresa = true},

        // Legal acts.
        {.Nome = Q("Pré Publicação Licitação"), .Area = at, .Tabela = Q("CADLIC"), .Tipo1 = chave(Q("PPUB")),
         .Tipo2 = reenvio, .ColunaFK = Q("FK_CADLIC"), .TipoEnvio = false,
         .PastaResposta = Q("ETALVOR\\CADLIC\\PPUB\\")},
        {.Nome = Q("Publicação Licitação"), .Area = at, .Tabela = Q("PUBLICLIC"), .Tipo1 = chave(Q("PUB")),
         .Tipo2 = reenvio, .ColunaFK = Q("FK_PUBLICLIC"), .Usuario = false, .TipoEnvio = false,
         .PastaResposta = Q("ETALVOR\\PUBLICLIC\\PUB\\")},
        {.Nome = Q("Homologação de Licitação"), .Area = at, .Tabela = Q("CADLIC"), .Tipo1 = chave(Q("HLIC")),
         .ColunaFK = Q("FK_CADLIC"), .PastaResposta = Q("ETALVOR\\CADLIC\\HLIC\\")},
        {.Nome = Q("Compras Diretas: Dispensa/Inexigibilidade"), .Area = at, .Tabela = Q("CADLIC"),
         .Tipo1 = chave(Q("DILIC")), .Tipo2 = vazio, .ColunaFK = Q("FK_CADLIC"),
         .PastaResposta = Q("ETALVOR\\CADLIC\\DILIC\\")},
        {.Nome = Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"), .Area = at, .Tabela = Q("CADLIC"),
         .Tipo1 = chave(Q("DILIC")), .Tipo2 = chave(Q("CRED")), .Fornecedor = true, .ColunaFK = Q("FK_CADLIC"),
         .PastaResposta = Q("ETALVOR\\CADLIC\\DILIC\\CRED\\"), .PastaPorFornecedor = true},
        {.Nome = Q("Ocorrência Licitação"), .Area = at, .Tabela = Q("OCORRENCIALIC"), .Tipo1 = vazioGravado,
         .ColunaFK = Q("FK_OCORRENCIALIC"), .PastaResposta = Q("ETALVOR\\OCORRENCIALIC\\")},
        {.Nome = Q("Contratos"), .Area = at, .Tabela = Q("CONTRATOS"), .Tipo1 = vazio, .ColunaFK = Q("FK_CONTRATOS"),
         .Usuario = false, .TipoEnvio = false, .PastaResposta = Q("ETALVOR\\CONTRATOS\\")},
        {.Nome = Q("Aditamentos do Contrato"), .Area = at, .Tabela = Q("CONTRATOSADITAMENTO"), .Tipo1 = vazio,
         .ColunaFK = Q("FK_CONTRATOSADITAMENTO"), .PastaResposta = Q("ETALVOR\\CONTRATOSADITAMENTO\\")},
        {.Nome = Q("Apostilamento do Contrato"), .Area = at, .Tabela = Q("CONTRATOSAPOSTILAMENTO"), .Tipo1 = vazio,
         .ColunaFK = Q("FK_CONTRATOSAPOSTILAMENTO"), .PastaResposta = Q("ETALVOR\\CONTRATOSADITAMENTO\\")},
        {.Nome = Q("Convênios"), .Area = at, .Tabela = Q("CADCONV"), .ColunaFK = Q("FK_CADCONV"), .Usuario = false,
         .TipoEnvio = false, .PastaResposta = Q("ETALVOR\\CADCONV\\")},
        {.Nome = Q("Convênios Aditamento"), .Area = at, .Tabela = Q("CADCONVADITAMENTO"), .Usuario = false,
         .TipoEnvio = false, .Cancela = false, .PastaResposta = Q("ETALVOR\\CADCONV\\")},
        {.Nome = Q("Situação da Obra ou Serviço de Engenharia"), .Area = at, .Tabela = Q("CADOBRA_SITUACAO"),
         .Tipo1 = porRegistro, .Tipo2 = porRegistro, .PastaResposta = Q("ETALVOR\\CADOBRA_SITUACAO\\")},
        {.Nome = Q("Medição Contrato"), .Area = at, .Tabela = Q("CADOBRAMEDICAO"), .Tipo1 = vazio,
         .PastaResposta = Q("ETALVOR\\CADOBRAMEDICAO\\")},
        {.Nome = Q("Nova Publicação de Homologação de Licitação"), .Area = at, .Tabela = Q("PUBLICLIC"),
         .Tipo1 = chave(Q("NPUB")), .ColunaFK = Q("FK_PUBLICLIC"), .Cancela = false,
         .PastaResposta = Q("ETALVOR\\PUBLICLIC\\NPUB\\")},
        {.Nome = Q("Nova Publicação de Contrato"), .Area = at, .Tabela = Q("CONTRATOS_PUBLICACOES"),
         .Tipo1 = chave(Q("NPUB")), .PastaResposta = Q("ETALVOR\\CONTRATOS_PUBLICACOES\\NPUB\\")},

        // Accounting records.
        {.Nome = Q("Registros Contábeis"), .Area = ct, .Tabela = Q("CONTABIL"), .Tipo1 = porRegistro,
         .Tipo2 = porRegistro, .Empresa = true},
        {.Nome = Q("CONTABIL_PARTE_"), .Area = ct, .Tabela = Q("CONTABIL_PARTE_"), .TabelaComSufixo = true,
         .Tipo1 = porRegistro, .Tipo2 = porRegistro, .Empresa = true},
        {.Nome = Q("Cadastros de Dívidas"), .Area = ct, .Tabela = Q("DIVIDA"), .Empresa = true},
        {.Nome = Q("Cadastros de Contas"), .Area = ct, .Tabela = Q("DESCON"), .Tipo1 = porRegistro, .Empresa = true},
    };
}

// The value of a sub-kind column of a kind for one record.
QString valorTipo(const TColunaTipo& c, const QString& doRegistro)
{
    return c.PorRegistro ? doRegistro : c.Valor;
}


// Runs fn in the connection's open transaction, or in one of its own committed at the end.
template <typename F>
auto emTransacao(Connection& cnx, F&& fn)
{
    // Inside a caller's open transaction this neither commits nor rolls back; that stays with the
    // caller, who sees the exception. Otherwise the work is all kept or all undone.
    const bool propria = !cnx.inTransaction();
    if (propria)
        cnx.startTransaction();
    try {
        auto r = fn();
        if (propria)
            cnx.commit();
        return r;
    } catch (...) {
        // An error raised by the rollback is swallowed, so that the throw below passes on the
        // first error, the one that explains the failure. The test skips the rollback when no
        // transaction is open any more.
        if (propria && cnx.inTransaction()) {
            try {
                cnx.rollback();
            } catch (...) {
            }
        }
        throw;
    }
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Shown values

QString MarcaAposSelecao(const QString& aAtual, bool aSelecionado)
{
    // A done mark outlasts the selection: ticking or unticking a row already sent leaves it as it
    // is. MarcaCancelado is what takes the mark away.
    if (aAtual == kMarcaFeito)
        return aAtual;
    return aSelecionado ? kMarcaSelecionado : kMarcaNao;
}

QString ValorEnviar(const QVariant& aMarca)
{
    // The done mark returned here means ticked for sending, not sent: a stored 'X' shows as 'S',
    // and a stored 'S' shows as 'N', since it no longer waits. SqlEnviar has to give the same
    // answers.
    return textoMarca(aMarca) == kMarcaSelecionado ? kMarcaFeito : kMarcaNao;
}

QString ValorEnviouTCE(const QVariant& aMarca)
{
    const QString m = textoMarca(aMarca);
    if (m.trimmed().isEmpty() || m == kMarcaSelecionado)
        return kMarcaNao;
    return m;
}

QString SqlEnviar(const QString& aColuna)
{
    // aColuna goes into the SQL text as it stands, so it must be a column name or expression. A
    // null column fails the comparison and lands on 'N'.
    return Q("CASE WHEN %1 = 'X' THEN 'S' ELSE 'N' END").arg(aColuna);
}

QString SqlEnviouTCE(const QString& aColuna)
{
    // The IS NULL test is needed because TRIM of null is null, which would fall through to ELSE
    // and show null. arg replaces each %1 with the same column.
    return Q("CASE WHEN %1 IS NULL OR TRIM(%1) = '' OR %1 = 'X' THEN 'N' ELSE %1 END").arg(aColuna);
}

// ---------------------------------------------------------------------------------------------
// TRegistroProtocolo

TRegistroProtocolo::TRegistroProtocolo() = default;
TRegistroProtocolo::TRegistroProtocolo(TRegistroProtocolo&&) noexcept = default;
TRegistroProtocolo& TRegistroProtocolo::operator=(TRegistroProtocolo&&) noexcept = default;
TRegistroProtocolo::~TRegistroProtocolo() = default;

// Finds the row of the key and opens it for change, or starts a new one unless aFalta is Nada, in
// which case Existe answers false. Nothing is written before Aplica.
TRegistroProtocolo::TRegistroProtocolo(Connection& aCnx, const TChaveProtocolo& aChave, SeFaltar aFalta)
    : m_qry(abreChave(aCnx, aChave))
{
    if (!m_qry->IsEmpty()) {
        m_qry->First();
        m_qry->Edit();
        return;
    }
    if (aFalta == SeFaltar::Nada)
        return;
    m_novo = true;
    m_qry->Append();
    Define(Q("PK_TCE_PROTOCOLO"), qint64(-1));
    Define(Q("TABELA"), aChave.Tabela);
    // The new row gets the values the search used, so that a later search with them can find it;
    // columns the key left unset are for the caller to fill.
    if (aChave.Chave)
        Define(Q("CHAVE"), *aChave.Chave);
    if (aChave.Tipo1)
        Define(Q("TIPO1"), *aChave.Tipo1);
    if (aChave.Tipo2)
        Define(Q("TIPO2"), *aChave.Tipo2);
    if (aChave.Empresa)
        Define(Q("EMPRESA"), *aChave.Empresa);
    if (aChave.Desfor)
        Define(Q("FK_DESFOR"), *aChave.Desfor);
    Carimba();
}

// Opens one row by primary key and never adds one. With aTabela given, a row of another table
// counts as missing, and Existe tells the caller so.
TRegistroProtocolo TRegistroProtocolo::PorPK(Connection& aCnx, qint64 aPK, const QString& aTabela)
{
    TRegistroProtocolo r;
    auto q = std::make_unique<TFDQuery>(&aCnx);
    q->Name = Q("qryProtocolo");
    q->CachedUpdates = true;
    QString sql = Q("SELECT * FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :PK");
    if (!aTabela.isEmpty())
        sql += Q(" AND TABELA = :TABELA");
    q->SetSQL(sql);
    q->ParamByName(Q("PK")).SetAsInteger(aPK);
    if (!aTabela.isEmpty())
        q->ParamByName(Q("TABELA")).SetAsString(aTabela);
    q->SetUpdateTable(kTabelaProtocolo);
    q->Open();
    if (!q->IsEmpty()) {
        q->First();
        q->Edit();
    }
    r.m_qry = std::move(q);
    return r;
}

bool TRegistroProtocolo::Existe() const
{
    return m_qry && (m_qry->State() == DataSetState::Edit || m_qry->State() == DataSetState::Insert);
}

bool TRegistroProtocolo::Novo() const
{
    return m_novo;
}

QVariant TRegistroProtocolo::Valor(const QString& aColuna) const
{
    if (!m_qry || !m_qry->Active() || (m_qry->IsEmpty() && m_qry->State() != DataSetState::Insert))
        return QVariant();
    return m_qry->FieldByName(aColuna).Value();
}

QString TRegistroProtocolo::Texto(const QString& aColuna) const
{
    return textoMarca(Valor(aColuna));
}

void TRegistroProtocolo::Define(const QString& aColuna, const QVariant& aValor)
{
    // Refuses instead of losing the value silently, so callers of PorPK must ask Existe first.
    if (!Existe())
        throw DbError(DbError::Kind::Usage, Q("Registro de protocolo não encontrado"));
    m_qry->FieldByName(aColuna).SetValue(aValor);
}

void TRegistroProtocolo::Carimba()
{
    Define(Q("DATA"), QDate::currentDate());
    Define(Q("HORA"), QTime::currentTime());
}

void TRegistroProtocolo::Aplica()
{
    if (!Existe())
        return;
    // Post moves the edit into the cache and ApplyUpdates sends the cache to the database; the
    // first alone would save nothing.
    m_qry->Post();
    m_qry->ApplyUpdates();
}

qint64 TRegistroProtocolo::PK() const
{
    return dbvalue::toInt64(Valor(Q("PK_TCE_PROTOCOLO")));
}

// ---------------------------------------------------------------------------------------------
// Kinds

const std::vector<TTipoProtocolo>& TiposProtocolo()
{
    // Built once, at the first call, and kept until the program ends, so the pointers
    // TipoProtocolo hands out stay valid. It compares names exactly, accents and letter case
    // included.
    static const std::vector<TTipoProtocolo> tipos = montaTipos();
    return tipos;
}

const TTipoProtocolo* TipoProtocolo(const QString& aNome)
{
    for (const TTipoProtocolo& t : TiposProtocolo())
        if (t.Nome == aNome)
            return &t;
    return nullptr;
}

QString TabelaDoTipo(const TTipoProtocolo& aTipo, int aExercicio, const QString& aSufixo)
{
    // For the PPA kind 2025 gives PPA_CADASTRO and 2026 gives AUTORCAM. The suffix completes the
    // name where the kind asks for it: CONTABIL_PARTE_ with suffix 3 becomes CONTABIL_PARTE_3.
    QString tabela = !aTipo.TabelaDesde2026.isEmpty() && LayoutV2(aExercicio) ? aTipo.TabelaDesde2026 : aTipo.Tabela;
    if (aTipo.TabelaComSufixo)
        tabela += aSufixo;
    return tabela;
}

QString PastaRespostaTipo(const TTipoProtocolo& aTipo, const QString& aFornecedor)
{
    if (aTipo.PastaResposta.isEmpty())
        return QString();
    // The copy is needed because replace changes the string in place and the kind is shared by the
    // whole program. The parts are joined as they are, so RetornaCaminho has to end in a
    // separator; the result ends in one as well.
    QString pasta = RetornaCaminho(Q("TD")) + QString(aTipo.PastaResposta).replace(u'\\', u'/');
    if (aTipo.PastaPorFornecedor)
        pasta += NomeArquivoSeguro(aFornecedor) + u'/';
    QDir().mkpath(pasta);
    return pasta;
}

QString PastaEtalvor()
{
    const QString pasta = RetornaCaminho(Q("TD")) + Q("ETALVOR/");
    QDir().mkpath(pasta);
    return pasta;
}

// ---------------------------------------------------------------------------------------------
// TProtocoloTCE

TProtocoloTCE::TProtocoloTCE(Connection& aCnx)
    : m_cnx(aCnx)
{
}

void TProtocoloTCE::MarcaEnvio(const QString& aTabela, qint64 aPK, const QString& aEnviar, const QString& aTIPO1,
                               const QString& aTIPO2, const QString& aEmpresa, const QString& aCancelar)
{
    TJanelaAguarde aguarde;
    // Converted before the row is opened, so a bad entity number throws with the ledger untouched.
    const QVariant empresa = empresaDeTexto(aEmpresa);
    TChaveProtocolo k;
    k.Tabela = aTabela;
    k.Chave = QString::number(aPK);
    k.Tipo1 = aTIPO1;
    k.Tipo2 = aTIPO2;
    k.Empresa = empresa;
    TRegistroProtocolo r(m_cnx, k);
    // aEnviar follows the screen's meaning, where the done mark says ticked. On a stored 'N' it
    // leaves 'X', waiting to be sent; on a stored 'S' nothing changes.
    r.Define(Q("ENVIOU"), MarcaAposSelecao(r.Texto(Q("ENVIOU")), aEnviar == kMarcaFeito));
    r.Define(Q("CANCELA"), MarcaAposSelecao(r.Texto(Q("CANCELA")), aCancelar == kMarcaFeito));
    r.Aplica();
}

void TProtocoloTCE::MarcaSelecao(const QString& aTabela, const QString& aChave, const QString& aTipo1,
                                 const QString& aEnviar, const QString& aCancelar, const QString& aEmpresa)
{
    TJanelaAguarde aguarde;
    const QVariant empresa = empresaDeTexto(aEmpresa);
    TChaveProtocolo k;
    k.Tabela = aTabela;
    k.Chave = aChave;
    k.Tipo1 = aTipo1;
    TRegistroProtocolo r(m_cnx, k);
    r.Carimba();
    // The entity is written, not searched: unlike in MarcaEnvio, the key here is table, CHAVE and
    // TIPO1, so a row found under another entity takes over this one.
    r.Define(Q("EMPRESA"), empresa);
    r.Define(Q("ENVIOU"), MarcaAposSelecao(r.Texto(Q("ENVIOU")), aEnviar == kMarcaFeito));
    r.Define(Q("CANCELA"), MarcaAposSelecao(r.Texto(Q("CANCELA")), aCancelar == kMarcaFeito));
    r.Aplica();
}

void TProtocoloTCE::GravaOpcaoOrcamento(const QString& aTipo1, bool aLigada)
{
    TJanelaAguarde aguarde;
    TChaveProtocolo k;
    k.Tabela = kTabelaOpcoes;
    k.Tipo1 = aTipo1;
    TRegistroProtocolo r(m_cnx, k);
    // TIPO2 carries the value of the option, which is why the key above leaves it out: with it,
    // switching would add a second row instead of changing the first.
    r.Define(Q("TIPO2"), aLigada ? kMarcaFeito : kMarcaNao);
    r.Aplica();
}

std::optional<QString> TProtocoloTCE::OpcaoOrcamento(const QString& aTipo1)
{
    // Reads the row with the lowest primary key, the one GravaOpcaoOrcamento edits. No row gives
    // nullopt, which lets the caller tell an option never stored from one stored as off.
    const Row r = m_cnx.selectOne(Q("SELECT TIPO2 FROM TCE_PROTOCOLO WHERE TABELA = :TABELA AND TIPO1 = :TIPO1 "
                                    "ORDER BY PK_TCE_PROTOCOLO ROWS 1"),
                                  {{Q("TABELA"), kTabelaOpcoes}, {Q("TIPO1"), aTipo1}});
    if (r.isEmpty())
        return std::nullopt;
    return textoMarca(r.values.at(0));
}

int TProtocoloTCE::AcertaRegistros()
{
    // The surplus rows are chosen first and deleted after, so that deleting one row of a pair
    // does not spare the other.
    return emTransacao(m_cnx, [this] {
        // Takes rows not yet sent that share TABELA and CHAVE with another row; the other columns
        // are not compared, and nulls count as equal. Of 'N' and 'S' the 'N' goes, of 'N' and 'X'
        // both go, and a lone 'N' stays.
        const std::vector<Row> sobras = m_cnx.selectAll(
            Q("SELECT P.PK_TCE_PROTOCOLO FROM TCE_PROTOCOLO P "
              "WHERE P.ENVIOU IN ('N', 'X') AND EXISTS (SELECT 1 FROM TCE_PROTOCOLO D "
              "WHERE D.TABELA IS NOT DISTINCT FROM P.TABELA AND D.CHAVE IS NOT DISTINCT FROM P.CHAVE "
              "AND D.PK_TCE_PROTOCOLO <> P.PK_TCE_PROTOCOLO)"));
        int apagados = 0;
        for (const Row& r : sobras)
            apagados += static_cast<int>(m_cnx.execute(Q("DELETE FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :PK"),
                                                       {{Q("PK"), r.values.at(0)}}));
        return apagados;
    });
}

qint64 TProtocoloTCE::GravaRecibo(const TTipoProtocolo& aTipo, const TReciboProtocolo& aRecibo)
{
    if (!aTipo.ColunaMarca.isEmpty())
        throw std::invalid_argument("a later send records its receipt with GravaEnvioPosterior");
    // Without the supplier the key would match whichever accreditation row of the bid comes first,
    // and its receipt would be overwritten.
    if (aTipo.Fornecedor && !aRecibo.Desfor)
        throw std::invalid_argument("an accreditation receipt needs the supplier");

    TChaveProtocolo k;
    k.Tabela = TabelaDoTipo(aTipo, aRecibo.Exercicio, aRecibo.SufixoTabela);
    k.Chave = aRecibo.Chave;
    if (aTipo.Tipo1.uso == TColunaTipo::Uso::Chave)
        k.Tipo1 = valorTipo(aTipo.Tipo1, aRecibo.Tipo1);
    if (aTipo.Tipo2.uso == TColunaTipo::Uso::Chave)
        k.Tipo2 = valorTipo(aTipo.Tipo2, aRecibo.Tipo2);
    if (aTipo.Empresa)
        k.Empresa = aRecibo.Empresa ? QVariant(*aRecibo.Empresa) : QVariant();
    if (aTipo.Fornecedor)
        k.Desfor = aRecibo.Desfor;
    // When set, a row marked 'S' is passed over, so the earlier receipt stays and this one goes to
    // a waiting row or a new one.
    k.SomentePendentes = aRecibo.SomentePendentes;

    TRegistroProtocolo r(m_cnx, k);
    // Must be read before RETORNO_IDREMESSA is overwritten further down. MarcaCancelado clears
    // that column, so a send after a cancellation does not count as a re-send.
    const bool reenvio = !r.Novo() && !dbvalue::toString(r.Valor(Q("RETORNO_IDREMESSA"))).trimmed().isEmpty();
    const auto grava = [reenvio](const TColunaTipo& c) {
        return c.uso == TColunaTipo::Uso::Gravada && (!c.SoReenvio || reenvio);
    };
    if (r.Novo() && !aTipo.ColunaFK.isEmpty())
        r.Define(aTipo.ColunaFK, numeroOuNulo(aRecibo.Chave));
    if (grava(aTipo.Tipo1))
        r.Define(Q("TIPO1"), valorTipo(aTipo.Tipo1, aRecibo.Tipo1));
    if (grava(aTipo.Tipo2))
        r.Define(Q("TIPO2"), valorTipo(aTipo.Tipo2, aRecibo.Tipo2));
    r.Define(Q("ENVIOU"), kMarcaFeito);
    r.Carimba();
    r.Define(Q("RETORNO_REGINF"), aRecibo.CodigoRegistro);
    r.Define(Q("RETORNO_IDREMESSA"), numeroOuNulo(aRecibo.IdRemessa));
    // Kinds with Cancela, Usuario or TipoEnvio off leave that column as the row had it.
    if (aTipo.Cancela)
        r.Define(Q("CANCELA"), kMarcaNao);
    if (aTipo.Usuario)
        r.Define(Q("USUARIO"), aRecibo.Usuario);
    if (aTipo.TipoEnvio)
        r.Define(Q("TIPO_ENVIO"), aRecibo.Homologa ? 1 : 0);
    // Applied last, so a column listed here overrides what was set above.
    for (const auto& [coluna, valor] : aRecibo.Colunas)
        r.Define(coluna, valor);
    r.Aplica();
    return r.PK();
}

std::optional<TEnvioRegistrado> TProtocoloTCE::LocalizaEnvio(const QString& aTabela, const QString& aChave,
                                                             const QString& aTipo1, const QString& aTipo2,
                                                             const QString& aDesfor)
{
    // A non-blank RETORNO_REGINF is what makes a row count as sent, and MarcaCancelado empties
    // that column, so a cancelled send is not found.
    QString sql = Q("SELECT PK_TCE_PROTOCOLO, RETORNO_REGINF FROM TCE_PROTOCOLO "
                    "WHERE TABELA = :TABELA AND COALESCE(TRIM(RETORNO_REGINF), '') <> '' "
                    "AND COALESCE(CHAVE, '') = :CHAVE AND COALESCE(TIPO1, '') = :TIPO1 "
                    "AND COALESCE(TIPO2, '') = :TIPO2");
    ParamList params{{Q("TABELA"), aTabela}, {Q("CHAVE"), aChave}, {Q("TIPO1"), aTipo1}, {Q("TIPO2"), aTipo2}};
    // Accreditation has one row per supplier under the same key, so without a usable supplier
    // number the answer is nothing rather than another supplier's receipt. For other sub-kinds
    // aDesfor is ignored.
    if (aTipo2 == Q("CRED")) {
        const QVariant desfor = numeroOuNulo(aDesfor);
        if (desfor.isNull())
            return std::nullopt;
        sql += Q(" AND FK_DESFOR = :DESFOR");
        params.emplace_back(Q("DESFOR"), desfor);
    }
    sql += Q(" ORDER BY PK_TCE_PROTOCOLO ROWS 1");
    const Row r = m_cnx.selectOne(sql, params);
    if (r.isEmpty())
        return std::nullopt;
    return TEnvioRegistrado{dbvalue::toInt64(r.value(Q("PK_TCE_PROTOCOLO"))),
                            dbvalue::toString(r.value(Q("RETORNO_REGINF")))};
}

bool TProtocoloTCE::MarcaCancelado(qint64 aPK)
{
    TRegistroProtocolo r = TRegistroProtocolo::PorPK(m_cnx, aPK);
    if (!r.Existe())
        return false;
    r.Carimba();
    r.Define(Q("RETORNO_REGINF"), QVariant());
    r.Define(Q("RETORNO_IDREMESSA"), QVariant());
    if (r.Texto(Q("TABELA")) == Q("DESPES")) {
        for (const QString& coluna : {Q("CONTRATO"), Q("LICITACAO"), Q("CONVENIO")}) {
            // The marks are tried in this order and the first one done goes back to selected, then
            // the loop stops: with just LICITACAO and CONVENIO done, LICITACAO is reset and
            // CONVENIO stays.
            if (r.Texto(coluna) == kMarcaFeito) {
                r.Define(coluna, kMarcaSelecionado);
                break;
            }
        }
    }
    // Set directly, because MarcaAposSelecao would keep the done mark. CANCELA becomes done in the
    // same Aplica.
    r.Define(Q("ENVIOU"), kMarcaNao);
    r.Define(Q("CANCELA"), kMarcaFeito);
    r.Aplica();
    return true;
}

bool TProtocoloTCE::GravaEnvioPosterior(qint64 aPK, const QString& aColuna)
{
    // aColuna is used as a field name, so the check keeps a call from putting the done mark in
    // another column of the row, such as ENVIOU.
    if (aColuna != Q("CONTRATO") && aColuna != Q("LICITACAO") && aColuna != Q("CONVENIO"))
        throw std::invalid_argument("later sends mark CONTRATO, LICITACAO or CONVENIO");
    TRegistroProtocolo r = TRegistroProtocolo::PorPK(m_cnx, aPK, Q("DESPES"));
    if (!r.Existe())
        return false;
    r.Define(aColuna, kMarcaFeito);
    r.Carimba();
    r.Aplica();
    return true;
}

void TProtocoloTCE::SalvarChavePacote(const QString& aPeriodo, const QString& aChavePacote, int aEntidade)
{
    TChaveProtocolo k;
    k.Tabela = Q("CHAVE_CONTABIL");
    k.Empresa = aEntidade;
    // "202603" is stored as "2026" in TIPO1 and "03" in TIPO2, so an entity has one row per month.
    k.Tipo1 = aPeriodo.left(4);
    k.Tipo2 = aPeriodo.mid(4, 2);
    TRegistroProtocolo r(m_cnx, k);
    if (r.Novo())
        r.Define(Q("CHAVE"), QString::number(aEntidade));
    // An unchanged key writes nothing; the open edit is dropped with r.
    if (r.Novo() || r.Texto(Q("RETORNO_CHAVEPACOTE")) != aChavePacote) {
        r.Define(Q("RETORNO_CHAVEPACOTE"), aChavePacote);
        r.Aplica();
    }
}
