#include "reporting/core/ProtocoloTCE.h"

#include "data/Caminhos.h"
#include "data/Interposers.h"
#include "data/Tdm.h"
#include "platform/db/DbError.h"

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
    QStringList cond{Q("TABELA = :TABELA")};
    ParamList params{{Q("TABELA"), k.Tabela}};
    if (k.Chave) {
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
    if (k.SomentePendentes)
        cond << Q("COALESCE(ENVIOU, '') NOT IN ('', 'S')");

    auto q = std::make_unique<TFDQuery>(&cnx);
    q->Name = Q("qryProtocolo");
    q->CachedUpdates = true;
    q->SetSQL(Q("SELECT * FROM TCE_PROTOCOLO WHERE ") + cond.join(Q(" AND ")) + Q(" ORDER BY PK_TCE_PROTOCOLO"));
    for (const auto& [nome, valor] : params)
        q->ParamByName(nome).SetValue(valor);
    q->SetUpdateTable(kTabelaProtocolo);
    q->Open();
    return q;
}

TTipoProtocolo tipo(const QString& area, const QString& nome, const QString& tabela)
{
    TTipoProtocolo t;
    t.Area = area;
    t.Nome = nome;
    t.Tabela = tabela;
    return t;
}

TColunaTipo chave(const QString& valor)
{
    return {TColunaTipo::Uso::Chave, valor, false};
}

TColunaTipo chavePorRegistro()
{
    return {TColunaTipo::Uso::Chave, QString(), true};
}

TColunaTipo gravada(const QString& valor)
{
    return {TColunaTipo::Uso::Gravada, valor, false};
}

TColunaTipo gravadaPorRegistro()
{
    return {TColunaTipo::Uso::Gravada, QString(), true};
}

std::vector<TTipoProtocolo> montaTipos()
{
    std::vector<TTipoProtocolo> v;
    const QString exec = Q("execucao"), plan = Q("planejamento"), atos = Q("atos"), cont = Q("contabil");
    auto add = [&v](TTipoProtocolo t) { v.push_back(std::move(t)); };

    // Budget execution.
    {
        auto t = tipo(exec, Q("Empenhos"), Q("DESPES"));
        t.Tipo1 = chave(QString());
        t.Empresa = true;
        t.ColunaFK = Q("FK_DESPES");
        t.PastaResposta = Q("ETALVOR\\DESPES\\");
        add(t);
    }
    {
        auto t = tipo(exec, Q("Empenhos Restos"), Q("DESPES"));
        t.Tipo1 = chave(Q("RESTO"));
        t.Empresa = true;
        add(t);
    }
    {
        auto t = tipo(exec, Q("Estorno de Empenhos"), Q("DESPES"));
        t.Tipo1 = chave(Q("AN"));
        t.Empresa = true;
        t.ColunaFK = Q("FK_DESPES");
        t.PastaResposta = Q("ETALVOR\\DESPES_AN\\");
        add(t);
    }
    for (const auto& [nome, coluna] : {std::pair{Q("Empenhos Sem Contrato"), Q("CONTRATO")},
                                       std::pair{Q("Empenhos Sem Licitação"), Q("LICITACAO")},
                                       std::pair{Q("Empenhos Sem Convênio"), Q("CONVENIO")}}) {
        auto t = tipo(exec, nome, Q("DESPES"));
        t.Tipo1 = chave(QString());
        t.Empresa = true;
        t.ColunaMarca = coluna;
        add(t);
    }
    {
        auto t = tipo(exec, Q("Liquidações"), Q("VIEWLIQ"));
        t.Tipo1 = chave(QString());
        t.Empresa = true;
        t.ColunaFK = Q("FK_VIEWLIQ");
        t.PastaResposta = Q("ETALVOR\\VIEWLIQ\\");
        add(t);
    }
    {
        auto t = tipo(exec, Q("Estorno de Liquidações"), Q("VIEWLIQ"));
        t.Tipo1 = chave(Q("AN"));
        t.Empresa = true;
        t.ColunaFK = Q("FK_VIEWLIQ");
        t.PastaResposta = Q("ETALVOR\\VIEWLIQ_AN\\");
        add(t);
    }
    for (const auto& [nome, pasta] : {std::pair{Q("Pagamentos"), Q("ETALVOR\\SUOBRD\\")},
                                      std::pair{Q("Estorno de Pagamentos"), Q("ETALVOR\\SUOBRD_AN\\")}}) {
        auto t = tipo(exec, nome, Q("SUBORD"));
        t.Tipo1 = chave(QString());
        t.Tipo2 = gravadaPorRegistro();
        t.Empresa = true;
        t.ColunaFK = Q("FK_SUBORD");
        t.TabelaMarca = Q("ORDPAG");
        t.PastaResposta = pasta;
        add(t);
    }
    {
        auto t = tipo(exec, Q("Estorno de Pagamentos(Devolução)"), Q("ORDCRE"));
        t.Tipo1 = chave(QString());
        t.Tipo2 = gravadaPorRegistro();
        t.Empresa = true;
        t.ColunaFK = Q("FK_ORDCRE");
        t.PastaResposta = Q("ETALVOR\\ORDCRE\\");
        add(t);
    }
    {
        auto t = tipo(exec, Q("Saldo de Origem Extra(Empenho)"), Q("DESPES_RETENCAO_SALDO"));
        t.Tipo1 = chave(QString());
        t.Empresa = true;
        add(t);
    }

    // Planning and fiscal management.
    for (const auto& [nome, tabela, tabela2026, tipo1] :
         {std::tuple{Q("PPA - Plano Plurianual"), Q("PPA_CADASTRO"), Q("AUTORCAM"), Q("PPA")},
          std::tuple{Q("LDO - Lei de Diretrizes Orçamentárias"), Q("PPA_CADASTRO"), Q("AUTORCAM"), Q("LDO")},
          std::tuple{Q("LOA - Lei Orçamentária Anual"), Q("AUTORCAM"), QString(), Q("LOA")},
          std::tuple{Q("Meta Física Realizada"), Q("PPA_CADASTRO"), QString(), Q("METAR")},
          std::tuple{Q("Alterações Orçamentárias (Suplementações)"), Q("CADDECRETO"), QString(), QString()},
          std::tuple{Q("Alteração do PPA - Plano Plurianual"), Q("PPA_CADASTRO"), QString(), Q("ALT")}}) {
        auto t = tipo(plan, nome, tabela);
        t.TabelaDesde2026 = tabela2026;
        if (!tipo1.isEmpty())
            t.Tipo1 = chave(tipo1);
        t.Usuario = false;
        add(t);
    }
    {
        auto t = tipo(plan, Q("LRF - Lei de Responsabilidade Fiscal"), Q("LRF"));
        t.Tipo1 = chavePorRegistro();
        t.Empresa = true;
        add(t);
    }

    // Legal acts.
    {
        auto t = tipo(atos, Q("Pré Publicação Licitação"), Q("CADLIC"));
        t.Tipo1 = chave(Q("PPUB"));
        t.Tipo2 = gravada(Q("REENV"));
        t.ColunaFK = Q("FK_CADLIC");
        t.TipoEnvio = false;
        t.PastaResposta = Q("ETALVOR\\CADLIC\\PPUB\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Publicação Licitação"), Q("PUBLICLIC"));
        t.Tipo1 = chave(Q("PUB"));
        t.Tipo2 = gravada(Q("REENV"));
        t.ColunaFK = Q("FK_PUBLICLIC");
        t.Usuario = false;
        t.TipoEnvio = false;
        t.PastaResposta = Q("ETALVOR\\PUBLICLIC\\PUB\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Homologação de Licitação"), Q("CADLIC"));
        t.Tipo1 = chave(Q("HLIC"));
        t.ColunaFK = Q("FK_CADLIC");
        t.PastaResposta = Q("ETALVOR\\CADLIC\\HLIC\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Compras Diretas: Dispensa/Inexigibilidade"), Q("CADLIC"));
        t.Tipo1 = chave(Q("DILIC"));
        t.ColunaFK = Q("FK_CADLIC");
        t.PastaResposta = Q("ETALVOR\\CADLIC\\DILIC\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Compras Diretas: Dispensa/Inexigibilidade(Credenciamento)"), Q("CADLIC"));
        t.Tipo1 = chave(Q("DILIC"));
        t.Tipo2 = chave(Q("CRED"));
        t.Fornecedor = true;
        t.ColunaFK = Q("FK_CADLIC");
        t.PastaResposta = Q("ETALVOR\\CADLIC\\DILIC\\CRED\\");
        t.PastaPorFornecedor = true;
        add(t);
    }
    {
        auto t = tipo(atos, Q("Ocorrência Licitação"), Q("OCORRENCIALIC"));
        t.Tipo1 = chave(QString());
        t.ColunaFK = Q("FK_OCORRENCIALIC");
        t.PastaResposta = Q("ETALVOR\\OCORRENCIALIC\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Contratos"), Q("CONTRATOS"));
        t.Tipo1 = chave(QString());
        t.ColunaFK = Q("FK_CONTRATOS");
        t.Usuario = false;
        t.TipoEnvio = false;
        t.PastaResposta = Q("ETALVOR\\CONTRATOS\\");
        add(t);
    }
    for (const auto& [nome, tabela] :
         {std::pair{Q("Aditamentos do Contrato"), Q("CONTRATOSADITAMENTO")},
          std::pair{Q("Apostilamento do Contrato"), Q("CONTRATOSAPOSTILAMENTO")}}) {
        auto t = tipo(atos, nome, tabela);
        t.Tipo1 = chave(QString());
        t.ColunaFK = Q("FK_") + tabela;
        t.PastaResposta = Q("ETALVOR\\CONTRATOSADITAMENTO\\");
        add(t);
    }
    for (const auto& [nome, tabela, fk] :
         {std::tuple{Q("Convênios"), Q("CADCONV"), Q("FK_CADCONV")},
          std::tuple{Q("Convênios Aditamento"), Q("CADCONVADITAMENTO"), QString()}}) {
        auto t = tipo(atos, nome, tabela);
        t.ColunaFK = fk;
        t.Cancela = false;
        t.Usuario = false;
        t.TipoEnvio = false;
        t.PastaResposta = Q("ETALVOR\\CADCONV\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Situação da Obra ou Serviço de Engenharia"), Q("CADOBRA_SITUACAO"));
        t.Tipo1 = chavePorRegistro();
        t.Tipo2 = chavePorRegistro();
        t.PastaResposta = Q("ETALVOR\\CADOBRA_SITUACAO\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Medição Contrato"), Q("CADOBRAMEDICAO"));
        t.Tipo1 = chave(QString());
        t.PastaResposta = Q("ETALVOR\\CADOBRAMEDICAO\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Nova Publicação de Homologação de Licitação"), Q("PUBLICLIC"));
        t.Tipo1 = chave(Q("NPUB"));
        t.ColunaFK = Q("FK_PUBLICLIC");
        t.Cancela = false;
        t.PastaResposta = Q("ETALVOR\\PUBLICLIC\\NPUB\\");
        add(t);
    }
    {
        auto t = tipo(atos, Q("Nova Publicação de Contrato"), Q("CONTRATOS_PUBLICACOES"));
        t.Tipo1 = chave(Q("NPUB"));
        t.PastaResposta = Q("ETALVOR\\CONTRATOS_PUBLICACOES\\NPUB\\");
        add(t);
    }

    // Accounting records.
    {
        auto t = tipo(cont, Q("Registros Contábeis"), Q("CONTABIL"));
        t.Tipo1 = chavePorRegistro();
        t.Tipo2 = chavePorRegistro();
        t.Empresa = true;
        add(t);
    }
    {
        auto t = tipo(cont, Q("CONTABIL_PARTE_"), Q("CONTABIL_PARTE_"));
        t.TabelaComSufixo = true;
        t.Tipo1 = chavePorRegistro();
        t.Tipo2 = chavePorRegistro();
        t.Empresa = true;
        add(t);
    }
    {
        auto t = tipo(cont, Q("Cadastros de Dívidas"), Q("DIVIDA"));
        t.Empresa = true;
        add(t);
    }
    {
        auto t = tipo(cont, Q("Cadastros de Contas"), Q("DESCON"));
        t.Tipo1 = chavePorRegistro();
        t.Empresa = true;
        add(t);
    }
    return v;
}

// The value of a sub-kind column of a kind for one record.
QString valorTipo(const TColunaTipo& c, const QString& doRegistro)
{
    return c.PorRegistro ? doRegistro : c.Valor;
}

// Hides the central wait window on the way out.
struct JanelaAguarde {
    JanelaAguarde()
    {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(true, Q("Aguarde..."), 0, 0, 12);
    }
    ~JanelaAguarde()
    {
        if (Tdm* d = dmPtr())
            d->ShowCarregando(false, QString(), 0, 0, 12);
    }
};

// Runs fn in the connection's open transaction, or in one of its own committed at the end.
template <typename F>
auto emTransacao(Connection& cnx, F&& fn)
{
    const bool propria = !cnx.inTransaction();
    if (propria)
        cnx.startTransaction();
    try {
        auto r = fn();
        if (propria)
            cnx.commit();
        return r;
    } catch (...) {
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

QString ValorEnviar(const QVariant& aMarca)
{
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
    return Q("CASE WHEN %1 = 'X' THEN 'S' ELSE 'N' END").arg(aColuna);
}

QString SqlEnviouTCE(const QString& aColuna)
{
    return Q("CASE WHEN %1 IS NULL OR TRIM(%1) = '' OR %1 = 'X' THEN 'N' ELSE %1 END").arg(aColuna);
}

// ---------------------------------------------------------------------------------------------
// TRegistroProtocolo

TRegistroProtocolo::TRegistroProtocolo() = default;
TRegistroProtocolo::TRegistroProtocolo(TRegistroProtocolo&&) noexcept = default;
TRegistroProtocolo& TRegistroProtocolo::operator=(TRegistroProtocolo&&) noexcept = default;
TRegistroProtocolo::~TRegistroProtocolo() = default;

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
    QString tabela = !aTipo.TabelaDesde2026.isEmpty() && aExercicio >= 2026 ? aTipo.TabelaDesde2026 : aTipo.Tabela;
    if (aTipo.TabelaComSufixo)
        tabela += aSufixo;
    return tabela;
}

QString PastaRespostaTipo(const TTipoProtocolo& aTipo, const QString& aFornecedor)
{
    if (aTipo.PastaResposta.isEmpty())
        return QString();
    QString pasta = RetornaCaminho(Q("TD")) + QString(aTipo.PastaResposta).replace(u'\\', u'/');
    if (aTipo.PastaPorFornecedor)
        pasta += aFornecedor + u'/';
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
    JanelaAguarde aguarde;
    QVariant empresa;
    if (!aEmpresa.trimmed().isEmpty()) {
        bool ok = false;
        empresa = aEmpresa.trimmed().toInt(&ok);
        if (!ok)
            throw DbError(DbError::Kind::Range, Q("'%1' não é um número inteiro válido").arg(aEmpresa));
    }
    TChaveProtocolo k;
    k.Tabela = aTabela;
    k.Chave = QString::number(aPK);
    k.Tipo1 = aTIPO1;
    k.Tipo2 = aTIPO2;
    k.Empresa = empresa;
    TRegistroProtocolo r(m_cnx, k);
    r.Define(Q("ENVIOU"), aEnviar == kMarcaFeito ? kMarcaSelecionado : kMarcaNao);
    r.Define(Q("CANCELA"), aCancelar == kMarcaFeito ? kMarcaSelecionado : kMarcaNao);
    r.Aplica();
}

int TProtocoloTCE::AcertaRegistros()
{
    // The surplus rows are chosen first and deleted after, so that deleting one row of a pair
    // does not spare the other.
    return emTransacao(m_cnx, [this] {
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
    k.SomentePendentes = aRecibo.SomentePendentes;

    TRegistroProtocolo r(m_cnx, k);
    if (r.Novo() && !aTipo.ColunaFK.isEmpty())
        r.Define(aTipo.ColunaFK, numeroOuNulo(aRecibo.Chave));
    if (aTipo.Tipo1.uso == TColunaTipo::Uso::Gravada)
        r.Define(Q("TIPO1"), valorTipo(aTipo.Tipo1, aRecibo.Tipo1));
    if (aTipo.Tipo2.uso == TColunaTipo::Uso::Gravada)
        r.Define(Q("TIPO2"), valorTipo(aTipo.Tipo2, aRecibo.Tipo2));
    r.Define(Q("ENVIOU"), kMarcaFeito);
    r.Carimba();
    r.Define(Q("RETORNO_REGINF"), aRecibo.CodigoRegistro);
    r.Define(Q("RETORNO_IDREMESSA"), numeroOuNulo(aRecibo.IdRemessa));
    if (aTipo.Cancela)
        r.Define(Q("CANCELA"), kMarcaNao);
    if (aTipo.Usuario)
        r.Define(Q("USUARIO"), aRecibo.Usuario);
    if (aTipo.TipoEnvio)
        r.Define(Q("TIPO_ENVIO"), aRecibo.Homologa ? 1 : 0);
    for (const auto& [coluna, valor] : aRecibo.Colunas)
        r.Define(coluna, valor);
    r.Aplica();
    return r.PK();
}

std::optional<TEnvioRegistrado> TProtocoloTCE::LocalizaEnvio(const QString& aTabela, const QString& aChave,
                                                             const QString& aTipo1, const QString& aTipo2,
                                                             const QString& aDesfor)
{
    QString sql = Q("SELECT PK_TCE_PROTOCOLO, RETORNO_REGINF FROM TCE_PROTOCOLO "
                    "WHERE TABELA = :TABELA AND COALESCE(TRIM(RETORNO_REGINF), '') <> '' "
                    "AND COALESCE(CHAVE, '') = :CHAVE AND COALESCE(TIPO1, '') = :TIPO1 "
                    "AND COALESCE(TIPO2, '') = :TIPO2");
    ParamList params{{Q("TABELA"), aTabela}, {Q("CHAVE"), aChave}, {Q("TIPO1"), aTipo1}, {Q("TIPO2"), aTipo2}};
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
            if (r.Texto(coluna) == kMarcaFeito) {
                r.Define(coluna, kMarcaSelecionado);
                break;
            }
        }
    }
    r.Define(Q("ENVIOU"), kMarcaNao);
    r.Define(Q("CANCELA"), kMarcaFeito);
    r.Aplica();
    return true;
}

bool TProtocoloTCE::GravaEnvioPosterior(qint64 aPK, const QString& aColuna)
{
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
    k.Tipo1 = aPeriodo.left(4);
    k.Tipo2 = aPeriodo.mid(4, 2);
    TRegistroProtocolo r(m_cnx, k);
    if (r.Novo())
        r.Define(Q("CHAVE"), QString::number(aEntidade));
    if (r.Novo() || r.Texto(Q("RETORNO_CHAVEPACOTE")) != aChavePacote) {
        r.Define(Q("RETORNO_CHAVEPACOTE"), aChavePacote);
        r.Aplica();
    }
}
