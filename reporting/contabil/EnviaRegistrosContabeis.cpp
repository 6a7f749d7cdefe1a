/*
 * Sends a month's ledger entries to the court in numbered parts, closes the month's package,
 * cancels it, and sends debts and bank accounts one record at a time. The entity and month are
 * looked up first, then the status rows are opened and ticked, and a run acts on those ticks. A
 * monthly run cuts the entries into parts, skips the parts the ledger TCE_PROTOCOLO shows as sent,
 * and handles each remaining one inside a claim on the month's key row, so that two stations
 * cannot send it at once. What was seen on screen may be stale, so closing, part and entries are
 * checked again under that claim. The closing call follows in a second claim, after the final part
 * is committed.
 */
#include "reporting/contabil/EnviaRegistrosContabeis.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/FuncoesGerais.h"
#include "data/Tdm.h"
#include "platform/rtl/Format.h"
#include "reporting/contabil/DmRegistrosContabeis.h"
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"
#include "reporting/contabil/EtalvorJsonRegistrosContas.h"
#include "reporting/contabil/EtalvorJsonRegistrosDivida.h"
#include "reporting/core/DmeTalvor.h"
#include "reporting/core/EtalvorJsonCancelaEnvio.h"
#include "reporting/core/ProtocoloTCE.h"

#include <QHash>
#include <QScopeGuard>

#include <QDate>

namespace {
#define Q QStringLiteral

const QString kTipoPacote = Q("Registros Contábeis");
const QString kTextoProgresso = Q("Progresso Geral de Criação dos Arquivos de Envio ao Tribunal de Contas");
const QString kAsteriscos = QString(113, u'*');
// These two texts are also keys: AbreStatus writes them to TIPO of the aux rows and EnviaDadosAux
// compares TIPO with them to choose debts or accounts.
const QString kTipoDividas = Q("Cadastros de Dívidas");
const QString kTipoContas = Q("Cadastros de Contas");

const char* const kMeses[] = {"Janeiro", "Fevereiro", "Março",    "Abril",   "Maio",     "Junho",
                              "Julho",   "Agosto",    "Setembro", "Outubro", "Novembro", "Dezembro"};

FieldDef campo(const char* nome, FieldType tipo, int tamanho = 0)
{
    FieldDef d;
    d.name = QLatin1String(nome);
    d.type = tipo;
    d.size = tamanho;
    return d;
}

bool contemSemCaixa(const QStringList& mensagens, const QString& texto)
{
    for (const QString& m : mensagens)
        if (m.contains(texto, Qt::CaseInsensitive))
            return true;
    return false;
}

// The wait window for the life of the object.
class Aguarde {
public:
    // A null window makes both ends do nothing. Tying it to a scope hides it on every early return
    // and exception of the runs.
    Aguarde(IAguarde* a, const QString& titulo) : m_a(a)
    {
        if (m_a)
            m_a->Mostra(titulo);
    }
    ~Aguarde()
    {
        if (m_a)
            m_a->Esconde();
    }
    Aguarde(const Aguarde&) = delete;
    Aguarde& operator=(const Aguarde&) = delete;

private:
    IAguarde* m_a;
};

// The extinction date of an entity cleared for a run that sends its closing entries with another
// month, written back once (at the first part still to send, and in any case when the run ends).
class DataExtincao {
public:
    explicit DataExtincao(Connection& cnx) : m_cnx(cnx) {}
    // An exception leaving a destructor during unwinding would end the program, so a failed
    // write-back is swallowed here. EnviaPartes therefore calls Devolve itself at its normal end,
    // where an error can still be seen.
    ~DataExtincao()
    {
        try {
            Devolve();
        } catch (...) {
            // the run's own error is the one reported
        }
    }
    DataExtincao(const DataExtincao&) = delete;
    DataExtincao& operator=(const DataExtincao&) = delete;

    // The date is kept in memory before it is cleared in the table. An entity without a date
    // leaves m_data invalid, and Devolve then has nothing to write.
    void Guarda(int empresa)
    {
        const Row r = m_cnx.selectOne(Q("SELECT DATA_EXT FROM TABEMPRESA WHERE EMPRESA = :EMPRESA"),
                                      {{Q("EMPRESA"), empresa}});
        if (r.isEmpty() || r.values.at(0).isNull())
            return;
        m_data = r.values.at(0).toDate();
        m_empresa = empresa;
        m_cnx.execute(Q("UPDATE TABEMPRESA SET DATA_EXT = NULL WHERE EMPRESA = :EMPRESA"), {{Q("EMPRESA"), empresa}});
    }
    void Devolve()
    {
        if (!m_data.isValid())
            return;
        // m_data is emptied before the update, so the date is written back at most once; the later
        // calls and the destructor find nothing to do.
        const QDate data = m_data;
        m_data = QDate();
        m_cnx.execute(Q("UPDATE TABEMPRESA SET DATA_EXT = :DATA WHERE EMPRESA = :EMPRESA"),
                      {{Q("DATA"), data}, {Q("EMPRESA"), m_empresa}});
    }

private:
    Connection& m_cnx;
    QDate m_data;
    int m_empresa = 0;
};
// How long a claim waits for the station that holds the month (its step going on), in seconds.
constexpr int kEsperaReserva = 5;

// The month's package claimed for one step (a part, or the closing): a transaction of the
// connection that holds the lock of the month's key row "CHAVE_CONTABIL" (made without a key when
// missing). Another station's claim waits up to kEsperaReserva for the step going on: when that
// step ends meanwhile, the claim is taken and the ledger read again under it; otherwise it is
// refused and sends nothing. The step's writes go in this transaction, committed by Confirma;
// anything else rolls it back, and a process that dies loses it with its attachment, so the claim
// never outlives its run and leaves no mark behind.
class ReservaPacote {
public:
    // The constructor does not raise when another station holds the month: it returns with
    // Tomada() false and no transaction open. Any other database error is rolled back and passed
    // on. The caller must test Tomada() before its first write, because without the claim nothing
    // groups or protects the step.
    ReservaPacote(Connection& cnx, int empresa, const QString& ano, const QString& mes)
        : m_cnx(cnx)
    {
        const ParamList chave{{Q("EMPRESA"), empresa}, {Q("ANO"), ano}, {Q("MES"), mes}};
        const QString sql = Q("SELECT FIRST 1 PK_TCE_PROTOCOLO, RETORNO_CHAVEPACOTE, RETORNO_IDREMESSA FROM TCE_PROTOCOLO "
                              "WHERE TABELA = 'CHAVE_CONTABIL' AND EMPRESA = :EMPRESA AND COALESCE(TIPO1, '') = :ANO "
                              "AND COALESCE(TIPO2, '') = :MES ORDER BY PK_TCE_PROTOCOLO");
        // The row must exist before it can be locked, so it is made ahead of the claim's own
        // transaction and stays even if the step is rolled back.
        if (cnx.selectOne(sql, chave).isEmpty())
            TProtocoloTCE(cnx).SalvarChavePacote(ano + mes, QString(), empresa);
        // In Firebird the lock wait is fixed when a transaction starts. The short wait is
        // therefore needed only around startTransaction, and the connection's own value is put
        // back on both paths so that later transactions keep it.
        const int espera = cnx.params().lockTimeout;
        cnx.params().lockTimeout = kEsperaReserva;
        try {
            cnx.startTransaction();
        } catch (...) {
            cnx.params().lockTimeout = espera;
            throw;
        }
        cnx.params().lockTimeout = espera;
        try {
            const Row r = cnx.selectOne(sql, chave);
            m_pk = dbvalue::toInt64(r.value(Q("PK_TCE_PROTOCOLO")));
            // WITH LOCK takes the row's write lock without changing it. This is the statement that
            // waits for the other station and raises the lock conflict caught below.
            cnx.selectOne(Q("SELECT PK_TCE_PROTOCOLO FROM TCE_PROTOCOLO WHERE PK_TCE_PROTOCOLO = :PK WITH LOCK"),
                          {{Q("PK"), m_pk}});
            m_chave = dbvalue::toString(r.value(Q("RETORNO_CHAVEPACOTE"))).trimmed();
            // A null fingerprint stays an empty optional, which RecusaSeMudou treats as nothing to
            // compare with, and not as the number 0.
            if (!r.value(Q("RETORNO_IDREMESSA")).isNull())
                m_impressao = static_cast<qint32>(dbvalue::toInt64(r.value(Q("RETORNO_IDREMESSA"))));
            // Set last, so that the destructor and the callers see a claim only when the lock was
            // really obtained.
            m_tomada = true;
        } catch (const DbError& e) {
            cnx.rollback();
            if (e.kind() != DbError::Kind::LockConflict)
                throw;
        } catch (...) {
            cnx.rollback();
            throw;
        }
    }
    // Leaving the scope without Confirma undoes the step and releases the row for the other
    // stations. The break and continue statements in EnviaPartes depend on this.
    ~ReservaPacote()
    {
        if (m_tomada && m_cnx.inTransaction()) {
            try {
                m_cnx.rollback();
            } catch (...) {
                // the step's own error is the one reported
            }
        }
    }
    ReservaPacote(const ReservaPacote&) = delete;
    ReservaPacote& operator=(const ReservaPacote&) = delete;

    bool Tomada() const { return m_tomada; }
    const QString& Chave() const { return m_chave; }                  // the key as the ledger holds it
    const std::optional<qint32>& Impressao() const { return m_impressao; } // fingerprint of the entries
    // Written in the claim's transaction, so it lasts only if Confirma follows.
    void GuardaImpressao(qint32 impressao)
    {
        m_cnx.execute(Q("UPDATE TCE_PROTOCOLO SET RETORNO_IDREMESSA = :I WHERE PK_TCE_PROTOCOLO = :PK"),
                      {{Q("I"), impressao}, {Q("PK"), m_pk}});
    }
    // m_tomada falls only after the commit succeeded; if the commit raises, the destructor still
    // rolls back.
    void Confirma()
    {
        m_cnx.commit();
        m_tomada = false;
    }

private:
    Connection& m_cnx;
    qint64 m_pk = 0;
    bool m_tomada = false;
    QString m_chave;
    std::optional<qint32> m_impressao;
};
} // namespace

// ---------------------------------------------------------------------------------------------
// Failure classes and the status row

TFalhaParte ClassificaFalhaParte(const QStringList& aMensagens)
{
    // The court's answer that did not come in time (the texts of both HTTP layers the program has
    // known), then a connection that failed or timed out.
    if (contemSemCaixa(aMensagens, Q("Erro na request de envio: Read timed out."))
        || contemSemCaixa(aMensagens, Q("Tempo de leitura esgotado")))
        return TFalhaParte::TempoResposta;
    // This test has to come second: "Read timed out." also contains "timed out", so in the other
    // order a late answer would be taken for a failed connection. EnviaPartes words its advice by
    // the class, and only the remaining class makes it delete the parts.
    if (contemSemCaixa(aMensagens, Q("timed out")) || contemSemCaixa(aMensagens, Q("(12002)"))
        || contemSemCaixa(aMensagens, Q("Tempo de conexão esgotado")))
        return TFalhaParte::Conexao;
    return TFalhaParte::Outra;
}

// The connection and the exercise are given as functions and asked at each open, so building the
// data set needs neither a live connection nor the client record.
TStatusPacote::TStatusPacote(std::function<Connection&()> aConexao, std::function<int()> aExercicio)
    : FConexao(std::move(aConexao))
    , FExercicio(std::move(aExercicio))
{
    CreateParam(Q("EMPRESA"));
    CreateParam(Q("PERIODO"));
    for (const FieldDef& d : {campo("ENVIAR", FieldType::VarChar, 1), campo("TIPO", FieldType::VarChar, 50),
                              campo("LIBERADO", FieldType::VarChar, 3), campo("VISUALIZAR", FieldType::VarChar, 3),
                              campo("CHAVE_CONTABIL", FieldType::VarChar, 255)})
        AddFieldDef(d);
}

// Gives one row, or none when the entity or the month is no number or the entity does not exist.
// ENVIAR starts as "N" on every open, so reopening also clears the user's tick.
void TStatusPacote::InternalOpen()
{
    std::vector<std::vector<QVariant>> linhas;
    const auto empresa = TryStrToInt(ParamByName(Q("EMPRESA")).AsString().trimmed());
    const auto mes = TryStrToInt(ParamByName(Q("PERIODO")).AsString().trimmed());
    if (empresa && mes) {
        // LIBERADO compares months: with TRAVA at 30/06, month 5 gives "Sim" (6 >= 5) and month 7
        // gives "Não"; a null TRAVA falls to the ELSE branch. VISUALIZAR needs a receipt, either
        // on a sent part or on the package row.
        const Row r = FConexao().selectOne(
            Q("SELECT CASE WHEN EXTRACT(MONTH FROM E.TRAVA) >= :MES THEN 1 ELSE 0 END AS LIBERADO, "
              "CASE WHEN EXISTS (SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA LIKE 'CONTABIL_PARTE_%' "
              "AND P.CHAVE = :CHAVE AND P.TIPO1 = :ANO AND P.TIPO2 = :MES2 AND P.ENVIOU = 'S' "
              "AND COALESCE(P.RETORNO_REGINF, '') <> '') "
              "OR EXISTS (SELECT 1 FROM TCE_PROTOCOLO P WHERE P.TABELA = 'CONTABIL' AND P.CHAVE = :CHAVE "
              "AND P.TIPO1 = :ANO AND P.TIPO2 = :MES2 AND COALESCE(P.RETORNO_REGINF, '') <> '') "
              "THEN 1 ELSE 0 END AS VISUALIZAR, "
              "(SELECT FIRST 1 K.RETORNO_CHAVEPACOTE FROM TCE_PROTOCOLO K WHERE K.TABELA = 'CHAVE_CONTABIL' "
              "AND K.EMPRESA = E.EMPRESA AND K.TIPO1 = :ANO AND K.TIPO2 = :MES2 ORDER BY K.PK_TCE_PROTOCOLO) "
              "AS CHAVE_CONTABIL "
              "FROM TABEMPRESA E WHERE E.EMPRESA = :EMPRESA"),
            {{Q("MES"), *mes},
             {Q("MES2"), ZerosEsquerda(2, QString::number(*mes))},
             {Q("ANO"), QString::number(FExercicio())},
             {Q("CHAVE"), QString::number(*empresa)},
             {Q("EMPRESA"), *empresa}});
        if (!r.isEmpty()) {
            const auto simNao = [](const QVariant& v) { return dbvalue::toInt64(v) == 1 ? Q("Sim") : Q("Não"); };
            // The values must follow the order in which the constructor added the fields.
            linhas.push_back({Q("N"), kTipoPacote, simNao(r.value(Q("LIBERADO"))), simNao(r.value(Q("VISUALIZAR"))),
                              r.value(Q("CHAVE_CONTABIL"))});
        }
    }
    SetRows(std::move(linhas));
}

// ---------------------------------------------------------------------------------------------
// Construction

TEnviaRegistrosContabeis::TEnviaRegistrosContabeis(Connection* aCnx, TCadCli* aCadCli, TFluxoZOMP* aFluxoZOMP)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
    , FCadCli(aCadCli ? aCadCli : (dmPtr() ? dm().CadCli.get() : nullptr))
{
    // The session's flow is kept in a member, so the raw pointer taken from it stays valid as long
    // as this object. Without a central data module and without an argument it remains null.
    if (!aFluxoZOMP && dmPtr())
        FFluxoSessao = dm().FluxoZOMP;
    FFluxoZOMP = aFluxoZOMP ? aFluxoZOMP : FFluxoSessao.get();
    Inicializa();
}

// Here the object owns its connection and FCadCli stays null, so CadCli() builds a client record
// on that connection at first use. FCnx must be set before Inicializa, which hands it to the data
// modules.
TEnviaRegistrosContabeis::TEnviaRegistrosContabeis(const ConnectionParams& aBase, TFluxoZOMP* aFluxoZOMP)
    : FConexaoPropria(ConexaoPropria(aBase, NumeroDBSessao(), [] { return ZOMP_Usuario; }))
{
    if (!aFluxoZOMP && dmPtr())
        FFluxoSessao = dm().FluxoZOMP;
    FFluxoZOMP = aFluxoZOMP ? aFluxoZOMP : FFluxoSessao.get();
    FCnx = FConexaoPropria.get();
    FNumeroDB = NumeroDBSessao();
    Inicializa();
}

TEnviaRegistrosContabeis::~TEnviaRegistrosContabeis()
{
    // Data sets and data modules go before the connection they work on.
    qryEnvio.reset();
    qryCancela.reset();
    qryEnvioP.reset();
    dmRegistrosContabeis.reset();
    dmeTalvor.reset();
    FCadCliPropria.reset();
    FConexaoPropria.reset();
}

ConnectionParams TEnviaRegistrosContabeis::ConexaoDaSessao()
{
    return ::ConexaoDaSessao();
}

// Month 3 gives "03 Março"; a number outside 1 to 12 gives an empty text instead of reading past
// the table.
QString TEnviaRegistrosContabeis::CaptionMes(int aMes)
{
    if (aMes < 1 || aMes > 12)
        return QString();
    return ZerosEsquerda(2, QString::number(aMes)) + u' ' + QString::fromUtf8(kMeses[aMes - 1]);
}

Connection& TEnviaRegistrosContabeis::Conexao()
{
    return *FCnx;
}

TCadCli& TEnviaRegistrosContabeis::CadCli()
{
    // Reached only with the object's own connection, or when no client record was available at
    // construction. The connection is opened first because the record is read through it; later
    // calls return the same instance.
    if (!FCadCli) {
        if (!FCnx->connected())
            FCnx->open();
        FCadCliPropria = std::make_unique<TCadCli>(FCnx, FNumeroDB);
        FCadCli = FCadCliPropria.get();
    }
    return *FCadCli;
}

void TEnviaRegistrosContabeis::Inicializa()
{
    dmeTalvor = std::make_unique<TdmeTalvor>(FCnx);
    dmRegistrosContabeis = std::make_unique<TdmRegistrosContabeis>(FCnx, [this]() -> TCadCli& { return CadCli(); });

    // Evaluated when a status set opens, not now: reading the exercise here would already fetch
    // the client record, and in the second constructor open the connection.
    auto conexao = [this]() -> Connection& { return Conexao(); };
    auto exercicio = [this] { return StrToInt(CadCli().Exercicio().trimmed()); };
    qryEnvio = std::make_unique<TStatusPacote>(conexao, exercicio);
    qryCancela = std::make_unique<TStatusPacote>(conexao, exercicio);
    qryEnvio->Name = Q("qryEnvio");
    qryCancela->Name = Q("qryCancela");

    // A tick of the send row of a month already sent is refused; any other tick marks the package
    // row: to send ('X' / 'N') on the send tab, to cancel on the cancel tab.
    qryEnvio->BeforePost = [this](DataSet& d) {
        // BeforePost can change the value but the post still goes through, so the refusal is
        // passed to AfterPost in FRecusaTique. It is cleared on each post so that an old refusal
        // cannot swallow the next tick.
        FRecusaTique = false;
        if (d.FieldByName(Q("ENVIAR")).AsString() == u"S" && d.FieldByName(Q("VISUALIZAR")).AsString() == u"Sim") {
            Mensagem(d.FieldByName(Q("TIPO")).AsString() + Q(" de ") + CaptionMes(FMes) + Q(" já foi enviado!"));
            d.FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
            FRecusaTique = true;
        }
    };
    // Without this check the "N" put in by the refusal would be passed on to MarcaEnvio as if the
    // user had taken the tick away.
    qryEnvio->AfterPost = [this](DataSet& d) {
        if (FRecusaTique) {
            FRecusaTique = false;
            return;
        }
        dmeTalvor->MarcaEnvio(Q("CONTABIL"), Entidade(), d.FieldByName(Q("ENVIAR")).AsString(), Ano(), MesTexto(),
                              QString::number(Entidade()), Q("N"));
    };
    // Both status sets use the column ENVIAR for their tick; here it goes in the cancel argument,
    // and the send argument stays empty.
    qryCancela->AfterPost = [this](DataSet& d) {
        dmeTalvor->MarcaEnvio(Q("CONTABIL"), Entidade(), QString(), Ano(), MesTexto(), QString::number(Entidade()),
                              d.FieldByName(Q("ENVIAR")).AsString());
    };

    qryEnvioP = std::make_unique<MemDataSet>();
    qryEnvioP->Name = Q("qryEnvioP");

    QryEnvioAux = std::make_unique<MemDataSet>();
    QryEnvioAux->Name = Q("QryEnvioAux");
    for (const FieldDef& d : {campo("ENVIAR", FieldType::VarChar, 1), campo("TIPO", FieldType::VarChar, 50),
                              campo("TABELA", FieldType::VarChar, 20), campo("TIPO_ENV", FieldType::VarChar, 10),
                              campo("EMPRESA", FieldType::Integer), campo("VISUALIZAR", FieldType::VarChar, 1)})
        QryEnvioAux->AddFieldDef(d);
    QryEnvioAux->CreateDataSet();
}

// The fields may be defined only once, so an active set is left alone. CarregaPartes calls this on
// every load.
void TEnviaRegistrosContabeis::DefineParticao()
{
    if (qryEnvioP->Active())
        return;
    for (const FieldDef& d : {campo("parte_nome", FieldType::VarChar, 50), campo("parte", FieldType::Integer),
                              campo("primeira_sequencia", FieldType::Integer),
                              campo("ultima_sequencia", FieldType::Integer), campo("total_registros", FieldType::Integer),
                              campo("TIPO", FieldType::VarChar, 50), campo("LIBERADO", FieldType::VarChar, 3),
                              campo("VISUALIZA", FieldType::VarChar, 3), campo("ENVIAR", FieldType::VarChar, 1),
                              campo("CHAVE_CONTABIL", FieldType::VarChar, 255)})
        qryEnvioP->AddFieldDef(d);
    qryEnvioP->CreateDataSet();
}

// ---------------------------------------------------------------------------------------------
// Small helpers

int TEnviaRegistrosContabeis::Entidade() const
{
    // The entity confirmed by LocalizaEmpresa wins over the typed code; a code that is no number
    // gives 0.
    const QString e = FEmpresaEncontrada.isEmpty() ? FEmpresa : FEmpresaEncontrada;
    return StrToIntDef(e.trimmed(), 0);
}

// The ledger keeps the month in TIPO2 with two digits, so month 5 has to be "05" in every key
// built here.
QString TEnviaRegistrosContabeis::MesTexto() const
{
    return ZerosEsquerda(2, QString::number(FMes));
}

QString TEnviaRegistrosContabeis::Ano()
{
    return CadCli().Exercicio().trimmed();
}

void TEnviaRegistrosContabeis::Mensagem(const QString& texto, TTipoMensagem tipo)
{
    if (FMensagens)
        FMensagens->Mensagem(texto, tipo);
}

// Without a message interface the answer is no, so a run that has to ask stops or leaves the
// optional entries out.
bool TEnviaRegistrosContabeis::Pergunta(const QString& texto)
{
    return FMensagens && FMensagens->Pergunta(texto);
}

void TEnviaRegistrosContabeis::Linhas(IMemo* memo, const QStringList& linhas)
{
    if (!memo)
        return;
    for (const QString& l : linhas)
        memo->AddLine(l);
}

bool TEnviaRegistrosContabeis::Existe(const QString& sql, const ParamList& params)
{
    return !Conexao().selectOne(sql, params).isEmpty();
}

// Opens no transaction of its own. Inside a claim the deletion takes effect only with Confirma;
// the cancel run calls it without one.
void TEnviaRegistrosContabeis::ApagaPartes()
{
    Conexao().execute(Q("DELETE FROM TCE_PROTOCOLO WHERE TABELA LIKE 'CONTABIL_PARTE_%' AND CHAVE = :CHAVE "
                        "AND TIPO1 = :ANO AND TIPO2 = :MES"),
                      {{Q("CHAVE"), QString::number(Entidade())}, {Q("ANO"), Ano()}, {Q("MES"), MesTexto()}});
}

void TEnviaRegistrosContabeis::LimpaChavePacote()
{
    // The key goes with the fingerprint of the entries its parts were cut from.
    Conexao().execute(Q("UPDATE TCE_PROTOCOLO SET RETORNO_CHAVEPACOTE = NULL, RETORNO_IDREMESSA = NULL "
                        "WHERE TABELA = 'CHAVE_CONTABIL' AND EMPRESA = :EMPRESA AND TIPO1 = :ANO AND TIPO2 = :MES"),
                      {{Q("EMPRESA"), Entidade()}, {Q("ANO"), Ano()}, {Q("MES"), MesTexto()}});
}

// The order by SEQUENCIA matters twice: the parts are cut along it, and the fingerprint depends on
// the order in which the keys are mixed.
std::vector<Row> TEnviaRegistrosContabeis::LancamentosDoMes()
{
    return Conexao().selectAll(Q("SELECT SEQUENCIA FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) "
                                 "AND EXTRACT(MONTH FROM DATAE) = :MES ORDER BY SEQUENCIA"),
                               {{Q("UG"), Entidade()}, {Q("MES"), FMes}});
}

qint32 TEnviaRegistrosContabeis::ImpressaoDe(const std::vector<Row>& aLancamentos)
{
    // FNV-1a over the count and every SEQUENCIA, the same in every process.
    quint32 h = 2166136261u;
    // Takes the eight bytes of a number from the lowest up by shifting, so the result does not
    // depend on the machine's byte order.
    const auto mistura = [&h](quint64 v) {
        for (int i = 0; i < 8; ++i) {
            h ^= static_cast<quint32>((v >> (8 * i)) & 0xffu);
            h *= 16777619u;
        }
    };
    // The count goes in first, so even a month without entries has a fingerprint of its own. After
    // it come only the keys: an entry added or removed shows, while a changed value under the same
    // SEQUENCIA does not enter.
    mistura(aLancamentos.size());
    for (const Row& r : aLancamentos)
        mistura(static_cast<quint64>(dbvalue::toInt64(r.values.at(0))));
    // Dropping the top bit keeps the number between 0 and 2147483647, so it stays the same through
    // the signed column and back.
    return static_cast<qint32>(h & 0x7fffffffu);
}

// Reads the ledger at the moment of the call. EnviaPartes and EncerraPacote ask it under the
// claim, because the status row on screen may date from before another station closed the month.
bool TEnviaRegistrosContabeis::MesEncerrado()
{
    return Existe(Q("SELECT FIRST 1 1 FROM TCE_PROTOCOLO WHERE TABELA = 'CONTABIL' AND CHAVE = :CHAVE AND TIPO1 = :ANO "
                    "AND TIPO2 = :MES AND COALESCE(TRIM(RETORNO_REGINF), '') <> ''"),
                  {{Q("CHAVE"), QString::number(Entidade())}, {Q("ANO"), Ano()}, {Q("MES"), MesTexto()}});
}

// Looks for the mark "S" alone; unlike MesEncerrado it asks for no receipt.
bool TEnviaRegistrosContabeis::ParteEnviada(const QString& aTabela)
{
    return Existe(Q("SELECT FIRST 1 1 FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :CHAVE AND TIPO1 = :ANO "
                    "AND TIPO2 = :MES AND ENVIOU = 'S'"),
                  {{Q("T"), aTabela}, {Q("CHAVE"), QString::number(Entidade())}, {Q("ANO"), Ano()}, {Q("MES"), MesTexto()}});
}

bool TEnviaRegistrosContabeis::TodasEnviadas()
{
    QStringList tabelas;
    // The names are gathered first, as the loop moves the cursor of the list that EnviaPartes is
    // walking through. The ledger is then asked for each one, rather than the VISUALIZA column
    // loaded earlier.
    for (qryEnvioP->First(); !qryEnvioP->Eof(); qryEnvioP->Next())
        tabelas << qryEnvioP->FieldByName(Q("TIPO")).AsString();
    // Puts the cursor back on the final part, the row on which the closing is called.
    qryEnvioP->Last();
    for (const QString& t : tabelas)
        if (!ParteEnviada(t))
            return false;
    return true;
}

// True means the step must not go on. The current entries are compared with those the parts in
// memory were cut from and, when given, with those stored at part 1. Say both are 500: a present
// value of 500 lets the step go on, any other drops the parts sent and the key. The caller must
// then call Confirma, or the claim's rollback brings them back.
bool TEnviaRegistrosContabeis::RecusaSeMudou(const std::optional<qint32>& aGuardada)
{
    const qint32 agora = ImpressaoDe(LancamentosDoMes());
    if (agora == FImpressaoPartes && (!aGuardada || *aGuardada == agora))
        return false;
    ApagaPartes();
    LimpaChavePacote();
    // No entity has the number -1 here, so the next CarregaPartes is forced to cut the parts
    // again.
    FEmpresaPartes = -1;
    Linhas(FMEMOLog, {QuebraLinha() + Q("Os lançamentos de ") + CaptionMes(FMes)
                      + Q(" foram alterados depois do início do envio do pacote: o envio das partes foi cancelado, "
                          "envie todas as partes novamente.")});
    return true;
}

void TEnviaRegistrosContabeis::LogJaEnviado()
{
    // Closed by another station since the status was read.
    FOutraEstacao = true;
    Linhas(FMEMOLog, {QuebraLinha() + Q("Registro Contabil já foi enviado")});
}

// Sets FOutraEstacao, which keeps EnviaRegistros from reporting the run as a failure.
void TEnviaRegistrosContabeis::LogOutraEstacao(const QString& aParteNome)
{
    FOutraEstacao = true;
    Linhas(FMEMOLog, {QuebraLinha() + Q("Registros Contábeis de ") + CaptionMes(FMes)
                      + Q(" em envio por outra estação: ") + aParteNome + Q(" não foi enviada por este envio.")});
}

// ---------------------------------------------------------------------------------------------
// Entity and month

std::optional<QString> TEnviaRegistrosContabeis::LocalizaEmpresa(const QString& aCodigo)
{
    // Cleared before anything can fail, so after an unsuccessful look-up no earlier entity stays
    // selected for the status rows.
    FEmpresaEncontrada.clear();
    const auto empresa = TryStrToInt(aCodigo.trimmed());
    if (!empresa)
        return std::nullopt;
    // An entity without an extinction date counts as extinct today and so passes the comparison;
    // one extinct before today is not found.
    const Row r = Conexao().selectOne(Q("SELECT EMPRESA, NOME, TIPO FROM TABEMPRESA WHERE EMPRESA = :EMPRESA ")
                                          + dmeTalvor->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND"))
                                          + Q(" AND COALESCE(DATA_EXT, CURRENT_DATE) >= CURRENT_DATE"),
                                      {{Q("EMPRESA"), *empresa}});
    if (r.isEmpty())
        return std::nullopt;
    FEmpresaEncontrada = QString::number(*empresa);
    return dbvalue::toString(r.value(Q("NOME")));
}

QString TEnviaRegistrosContabeis::SqlPesquisaEmpresa()
{
    return Q("SELECT EMPRESA, NOME FROM TABEMPRESA WHERE COALESCE(DATA_EXT, CURRENT_DATE) >= CURRENT_DATE ")
           + dmeTalvor->GET_FILTRO_ENTIDADE(Q("TABEMPRESA"), Q("AND")) + Q(" ORDER BY EMPRESA ");
}

// Must run after the entity or the month changed, since the status sets read their parameters only
// on open. With no entity found, the empty EMPRESA leaves both sets without a row and the aux list
// empty. All ticks start again at "N".
void TEnviaRegistrosContabeis::AbreStatus()
{
    for (TStatusPacote* q : {qryEnvio.get(), qryCancela.get()}) {
        q->Close();
        q->ParamByName(Q("EMPRESA")).SetAsString(FEmpresaEncontrada);
        q->ParamByName(Q("PERIODO")).SetAsInteger(FMes);
        q->Open();
    }
    QryEnvioAux->EmptyDataSet();
    if (!FEmpresaEncontrada.isEmpty())
        for (const auto& [tipo, tabela] : {std::pair{kTipoDividas, Q("DIVIDA")}, std::pair{kTipoContas, Q("DESCON")}}) {
            QryEnvioAux->Append();
            QryEnvioAux->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
            QryEnvioAux->FieldByName(Q("TIPO")).SetAsString(tipo);
            QryEnvioAux->FieldByName(Q("TABELA")).SetAsString(tabela);
            QryEnvioAux->FieldByName(Q("TIPO_ENV")).SetAsString(QString());
            QryEnvioAux->FieldByName(Q("EMPRESA")).SetAsInteger(FEmpresaEncontrada.toInt());
            QryEnvioAux->FieldByName(Q("VISUALIZAR")).SetAsString(QString());
            QryEnvioAux->Post();
        }
    QryEnvioAux->First();
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, qryEnvio->RecordCount(), 0, FlblProgresso, kTextoProgresso);
}

// ---------------------------------------------------------------------------------------------
// Runs

bool TEnviaRegistrosContabeis::EnviaRegistros(int aAba)
{
    if (FMEMOJson)
        FMEMOJson->Clear();
    if (FMEMOLog)
        FMEMOLog->Clear();
    // Clears a stop request left over from an earlier run, which would otherwise end this one
    // before its first part.
    FParar.store(false);
    FOutraEstacao = false;
    FResultado = {};
    bool resultado = false;
    {
        // The block ends before the status is read again, so the window covers the run and its
        // closing message only.
        const Aguarde aguarde(FAguarde, Q("Aguarde...."));
        switch (aAba) {
        case tsEnvia:
        case tsParcial:
            resultado = EnviaPartes();
            break;
        case tsAuxEnvio:
            resultado = EnviaDadosAux();
            break;
        case tsCancela:
            resultado = CancelaRegistros();
            break;
        default:
            // An unknown tab leaves directly, without touching the status rows or showing the
            // failure message.
            Mensagem(Q("Selecione a aba de envio de dados!!!"));
            return false;
        }
        // A month left to the station sending it is no failure: the log says so.
        if (!resultado && !FckApenasJson && !FOutraEstacao)
            Mensagem(FResultado.Final(Q("Os Registros não foram enviados corretamente!"), aAba == tsCancela),
                     TTipoMensagem::Aviso);
        else if (FResultado.Incertos > 0)
            Mensagem(FResultado.Aviso(aAba == tsCancela), TTipoMensagem::Aviso);
    }
    // Reads the outcome from the ledger again; the new row also comes with its tick off, so a
    // second run needs a new tick.
    qryEnvio->Close();
    qryEnvio->Open();
    return resultado;
}

bool TEnviaRegistrosContabeis::EnviaRegistros()
{
    // Without a page control the run is that of the send tab.
    return EnviaRegistros(FPageControl ? FPageControl->ActivePageIndex() : tsEnvia);
}

void TEnviaRegistrosContabeis::CarregaPartes()
{
    const Aguarde aguarde(FAguarde, Q("Carregando Partes"));
    DefineParticao();
    const int empresa = Entidade();
    // The blank test looks at the typed code, not at the entity found. The list is emptied too, so
    // the parts of an earlier entity cannot be sent under this one.
    if (FEmpresa.trimmed().isEmpty()) {
        qryEnvioP->EmptyDataSet();
        FEmpresaPartes = -1;
        Mensagem(Q("Informe a empresa!"));
        return;
    }
    // The parts are cut again only when the month's entries are not the ones they were cut from.
    const std::vector<Row> lancamentos = LancamentosDoMes();
    const qint32 impressao = ImpressaoDe(lancamentos);
    // All four must match for the cut to be kept: a filled list, the entity, the month and the
    // fingerprint. Keeping it saves the work, while the status columns below are read again on
    // every call.
    if (qryEnvioP->IsEmpty() || FEmpresaPartes != empresa || FMesPartes != FMes || FImpressaoPartes != impressao) {
        qryEnvioP->EmptyDataSet();
        FEmpresaPartes = -1;
        int parte = 0;
        // If a part held 3 entries, 7 entries would give the parts 1 to 3, 4 to 6 and 7 alone:
        // indexes 0, 3 and 6 open a part, and indexes 2, 5 and 6 write its last sequence. The
        // cursor stays on the part opened last, so Edit always acts on that one.
        for (size_t j = 0; j < lancamentos.size(); ++j) {
            const QVariant sequencia = lancamentos[j].values.at(0);
            if (j % kLancamentosPorParte == 0) {
                // At this moment the current row is still the previous part, which is full because
                // a new one is about to begin.
                if (parte > 0) {
                    qryEnvioP->Edit();
                    qryEnvioP->FieldByName(Q("total_registros")).SetAsInteger(kLancamentosPorParte);
                    qryEnvioP->Post();
                }
                ++parte;
                qryEnvioP->Append();
                qryEnvioP->FieldByName(Q("parte")).SetAsInteger(parte);
                qryEnvioP->FieldByName(Q("primeira_sequencia")).SetValue(sequencia);
                qryEnvioP->FieldByName(Q("parte_nome")).SetAsString(Q("Parte(%1)").arg(parte));
                qryEnvioP->FieldByName(Q("TIPO")).SetAsString(Q("CONTABIL_PARTE_%1").arg(parte));
                qryEnvioP->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
                qryEnvioP->Post();
            }
            // Only the last entry of a part decides its last sequence.
            if ((j + 1) % kLancamentosPorParte == 0 || j + 1 == lancamentos.size()) {
                qryEnvioP->Edit();
                qryEnvioP->FieldByName(Q("ultima_sequencia")).SetValue(sequencia);
                qryEnvioP->Post();
            }
        }
        // A month without entries still gets one part, so that an empty package can be sent and
        // closed. It has a first sequence of 1 and no last one.
        if (parte == 0) {
            qryEnvioP->Append();
            qryEnvioP->FieldByName(Q("parte")).SetAsInteger(1);
            qryEnvioP->FieldByName(Q("primeira_sequencia")).SetAsInteger(1);
            qryEnvioP->FieldByName(Q("parte_nome")).SetAsString(Q("Parte Final"));
            qryEnvioP->FieldByName(Q("TIPO")).SetAsString(Q("CONTABIL_PARTE_1"));
            qryEnvioP->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
            qryEnvioP->Post();
        } else {
            // EnviaPartes recognises the final part by this name alone. TIPO keeps its number, so
            // the ledger key of the part does not change, and when there is a single part it is
            // both the first and the final one.
            qryEnvioP->Last();
            qryEnvioP->Edit();
            qryEnvioP->FieldByName(Q("parte_nome")).SetAsString(Q("Parte Final"));
            qryEnvioP->Post();
        }
        // Recorded only when the cut is complete; if an error interrupts it, the -1 set above
        // makes the next call start afresh.
        FEmpresaPartes = empresa;
        FMesPartes = FMes;
        FImpressaoPartes = impressao;
    }

    // The status of every part: the entity's ledger date, and the part's row of the month.
    const QString mes = MesTexto();
    const Row trava = Conexao().selectOne(
        Q("SELECT CASE WHEN EXTRACT(MONTH FROM TRAVA) >= :MES THEN 1 ELSE 0 END AS LIBERADO FROM TABEMPRESA "
          "WHERE EMPRESA = :EMPRESA"),
        {{Q("MES"), FMes}, {Q("EMPRESA"), empresa}});
    const QString liberado = !trava.isEmpty() && dbvalue::toInt64(trava.values.at(0)) == 1 ? Q("Sim") : Q("Não");
    QHash<QString, std::pair<bool, QVariant>> linhas; // TABELA -> (sent, package key)
    for (const Row& r : Conexao().selectAll(
             Q("SELECT TABELA, ENVIOU, RETORNO_CHAVEPACOTE FROM TCE_PROTOCOLO WHERE CHAVE = :CHAVE "
               "AND TABELA LIKE 'CONTABIL_PARTE_%' AND TIPO1 = :ANO AND TIPO2 = :MES ORDER BY PK_TCE_PROTOCOLO"),
             {{Q("CHAVE"), QString::number(empresa)}, {Q("ANO"), Ano()}, {Q("MES"), mes}})) {
        const QString tabela = dbvalue::toString(r.value(Q("TABELA")));
        // Several rows for one part are merged: it counts as sent if one of them says "S", and the
        // key is the first that is not null, lowest PK first.
        auto& l = linhas[tabela];
        l.first = l.first || dbvalue::toString(r.value(Q("ENVIOU"))) == u"S";
        if (l.second.isNull())
            l.second = r.value(Q("RETORNO_CHAVEPACOTE"));
    }
    for (qryEnvioP->First(); !qryEnvioP->Eof(); qryEnvioP->Next()) {
        // A part without a ledger row gets the default pair, not sent and no key, and so shows
        // "Não".
        const auto l = linhas.value(qryEnvioP->FieldByName(Q("TIPO")).AsString());
        qryEnvioP->Edit();
        qryEnvioP->FieldByName(Q("ENVIAR")).SetAsString(Q("N"));
        qryEnvioP->FieldByName(Q("LIBERADO")).SetAsString(liberado);
        qryEnvioP->FieldByName(Q("VISUALIZA")).SetAsString(l.first ? Q("Sim") : Q("Não"));
        qryEnvioP->FieldByName(Q("CHAVE_CONTABIL")).SetValue(l.second);
        qryEnvioP->Post();
    }
    qryEnvioP->First();
}

bool TEnviaRegistrosContabeis::EnviaPartes()
{
    if (FMEMOJson)
        FMEMOJson->Clear();
    // The cut and the status are brought up to date before anything is decided, so parts already
    // sent are skipped and a broken run resumes where it stopped.
    CarregaPartes();
    if (FEmpresa.trimmed().isEmpty())
        return false;
    QStringList mensagens;
    const int empresa = Entidade();
    const QString mes = MesTexto();
    // VerificaSeqContabil reads entity, month and interfaces from these members, so they must be
    // set before the loop reaches it.
    dmRegistrosContabeis->FUg = QString::number(empresa);
    dmRegistrosContabeis->FMes = mes;
    dmRegistrosContabeis->FProgresso = FProgresso;
    dmRegistrosContabeis->FlblProgresso = FlblProgresso;
    dmRegistrosContabeis->FMensagens = FMensagens;
    dmRegistrosContabeis->FAguarde = FAguarde;

    if (!qryEnvio->Active() || qryEnvio->IsEmpty()) {
        Mensagem(Q("Nenhum Registro marcado para envio"));
        return false;
    }
    // These answers come from the status row as it was last opened. They spare the user a useless
    // run; the binding check is MesEncerrado under the claim.
    qryEnvio->First();
    if (qryEnvio->FieldByName(Q("VISUALIZAR")).AsString().startsWith(u'S')) {
        Mensagem(Q("Registro Contabil já foi enviado"));
        return false;
    }
    if (qryEnvio->FieldByName(Q("ENVIAR")).AsString() != u"S") {
        Mensagem(Q("Nenhum Registro marcado para envio"));
        return false;
    }

    const ParamList ug{{Q("UG"), empresa}};
    const ParamList ugMes{{Q("UG"), empresa}, {Q("MES"), FMes}};
    // Looks at the entity's entries of all months, while temEncerramento is limited to the chosen
    // month.
    const bool temLancamentos =
        Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER)"), ug);
    const bool temEncerramento =
        temLancamentos && Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) "
                                   "AND EXTRACT(MONTH FROM DATAE) = :MES AND IE IN (31, 32, 33, 34)"),
                                 ugMes);
    DataExtincao extincao(Conexao());
    bool finaliza = false;
    // December without entries of kinds 31 to 34 is refused outright if the entity has entries of
    // kind 4; otherwise the user decides. An entity with no entries at all skips both questions.
    if (temLancamentos && FMes == 12 && !temEncerramento) {
        if (Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) AND IE = 4"), ug)) {
            Mensagem(Q("A finalização do diário não foi realizada. Não será possível enviar os registros referentes "
                       "ao mês 12."));
            return false;
        }
        if (!Pergunta(Q("Entidade não possui lançamentos, deseja continuar ?")))
            return false;
    }
    // Only an entity with an extinction date can have such entries in another month sent along. A
    // no still sends the month, with finaliza false and the date untouched.
    if (temLancamentos && FMes != 12 && temEncerramento
        && Existe(Q("SELECT FIRST 1 1 FROM TABEMPRESA WHERE EMPRESA = :UG AND DATA_EXT IS NOT NULL"), ug)) {
        if (Pergunta(Q("Entidade possui lançamentos de finalização no mes selecionado para envio, deseja enviar "
                       "junto ?"))) {
            finaliza = true;
            extincao.Guarda(empresa);
        }
    }

    bool resultado = false;
    const int totalPartes = qryEnvioP->RecordCount();
    int linha = 0;
    for (qryEnvioP->First(); !qryEnvioP->Eof(); qryEnvioP->Next()) {
        // A stop is noticed between parts only; a part under way is finished and committed first.
        if (ParadaPedida())
            break;
        ++linha;
        const QString parteNome = qryEnvioP->FieldByName(Q("parte_nome")).AsString();
        const int parte = qryEnvioP->FieldByName(Q("parte")).AsInteger();
        const QString tabela = qryEnvioP->FieldByName(Q("TIPO")).AsString();
        const bool final = parteNome == u"Parte Final";
        const Aguarde gerando(FAguarde, Q("Gerando ") + parteNome);
        mensagens.clear();
        const bool jaEnviada = !qryEnvioP->FieldByName(Q("VISUALIZA")).AsString().startsWith(u'N');
        // Every part was sent and the month is not closed (the run that sent the last one ended
        // before its closing call had an answer): the closing call under the ledger's key.
        const bool soEncerramento = jaEnviada && final && !FckApenasJson;
        // Parts already sent only move the bar. The final one goes on when it was sent, because
        // the status test above has shown the month is not closed yet.
        if (jaEnviada && !soEncerramento) {
            TEtalvorJsonPadrao::AtualizaPB(FProgresso, totalPartes, linha, nullptr, QString());
            continue;
        }
        if (!jaEnviada) {
            // Renumbering is needed only while an entry of the month lacks its control number, and
            // only before the first part, since later parts must carry on with the numbers already
            // sent. It has to happen before the claim is taken, because it commits transactions of
            // its own on this connection.
            if (parte == 1
                && Existe(Q("SELECT FIRST 1 1 FROM CONDIA_TCE WHERE UG = CAST(:UG AS INTEGER) "
                            "AND EXTRACT(MONTH FROM DATAE) = :MES AND COALESCE(SEQ_SAGRES, '') = ''"),
                          ugMes)
                && !dmRegistrosContabeis->VerificaSeqContabil()) {
                Mensagem(Q("Não foi possivel acertar a sequencia contabil, entre em contato com o suporte tecnico"),
                         TTipoMensagem::Aviso);
                break;
            }
            // The date goes back after the renumbering and before this part is built; for later
            // parts the call finds nothing to restore.
            extincao.Devolve();
        }

        TEtalvorJsonRegistrosContabeisParcial b(&Conexao(), &CadCli(), FFluxoZOMP, FPCASP);
        b.FProgresso = FProgresso;
        b.FLabel = FlblProgresso;
        // The two sequences bound the entries of the part; for the empty month's single part the
        // last one was never filled.
        b.Finicio = qryEnvioP->FieldByName(Q("primeira_sequencia")).AsInteger();
        b.FFim = qryEnvioP->FieldByName(Q("ultima_sequencia")).AsInteger();
        b.FParte = parte;
        b.FNome = tabela;
        b.FHomologa = FckHomologacao;
        b.FFinaliza = finaliza;
        b.FPadraoBrantova = !FckResto;
        b.FFinal = final;
        b.FEnvioContabilParcial = true;
        b.FPeriodo = Ano() + mes;
        // The builder writes its messages into this list, which is declared outside the loop and
        // so outlives each builder.
        b.FMensagensRetorno = &mensagens;
        // Keeps the builder from closing by itself: the part has to be committed before
        // EncerraPacote makes the closing call.
        b.FEncerraAposParte = false;

        if (soEncerramento) {
            if (EncerraPacote(b, mensagens, true) == TEncerramento::Encerrado)
                resultado = true;
            break;
        }
        // Generating JSON takes no claim and leaves resultado false, which is why EnviaRegistros
        // does not treat a false result as a failure in this mode.
        if (FckApenasJson) {
            const QString json = b.VisualizarJson(empresa, mensagens, QString::number(FMes));
            Linhas(FMEMOJson, {QuebraLinha() + parteNome + Q(" Json gerado com sucesso"), json});
            if (!mensagens.isEmpty()) {
                Linhas(FMEMOJson, {kAsteriscos, Q("Erro ao gerar JSON dos Registros Contábeis: ")});
                Linhas(FMEMOJson, mensagens);
                Linhas(FMEMOJson, {kAsteriscos + QuebraLinha()});
            }
            TEtalvorJsonPadrao::AtualizaPB(FProgresso, totalPartes, linha, nullptr, QString());
            continue;
        }

        // The part under the month's claim: sent by nobody else meanwhile, its row and the key
        // committed together after the court accepted it.
        {
            // The scope of this block is the claim. Every way out without Confirma rolls the
            // transaction back, which is harmless for the exits that have only read.
            ReservaPacote reserva(Conexao(), empresa, Ano(), mes);
            if (!reserva.Tomada()) {
                LogOutraEstacao(parteNome);
                break;
            }
            if (MesEncerrado()) {
                LogJaEnviado();
                break;
            }
            if (ParteEnviada(tabela)) {
                Linhas(FMEMOLog, {QuebraLinha() + parteNome + Q(" já enviada por outra estação.")});
                TEtalvorJsonPadrao::AtualizaPB(FProgresso, totalPartes, linha, nullptr, QString());
                continue;
            }
            // Part 1 starts a package, so a fingerprint stored by an earlier one is not compared;
            // it is replaced below. From part 2 on the entries must equal both the cut in memory
            // and the one stored at part 1.
            if (RecusaSeMudou(parte == 1 ? std::nullopt : reserva.Impressao())) {
                reserva.Confirma();
                break;
            }
            if (!b.EnviarDadosETALVOR(empresa, QString::number(FMes), mensagens)) {
                QStringList log;
                RegistraRespostaPerdida(b);
                // These two lines leave out the messages, which say that the court may hold the part.
                if (b.RespostaPerdida() && ClassificaFalhaParte(mensagens) != TFalhaParte::Outra)
                    log << QuebraLinha() + LinhaRespostaPerdida(TOperacaoEnvio::Envio);
                // After a late answer or a failed connection the parts already sent stay, and the
                // next run continues behind them. Any other error deletes the month's part rows,
                // so the next run begins at part 1.
                switch (ClassificaFalhaParte(mensagens)) {
                case TFalhaParte::TempoResposta:
                    log << QuebraLinha() + Q("Tempo limite de resposta atingido, tente enviar novamente");
                    break;
                case TFalhaParte::Conexao:
                    log << QuebraLinha() + Q("Erro de conexão ao tentar enviar ") + parteNome
                               + Q(", tente enviar novamente, o processo ira continuar de onde parou");
                    break;
                case TFalhaParte::Outra:
                    log << QuebraLinha() + Q("Erro ao enviar Registros Contábeis ") + parteNome
                               + Q(", consulte o log de erros, e envie todas as partes novamente: ")
                        << mensagens;
                    ApagaPartes();
                    break;
                }
                // Committed although the part failed: otherwise the rollback would undo the
                // deletion above and whatever the send wrote to the ledger.
                reserva.Confirma();
                Linhas(FMEMOLog, log);
                break;
            }
            // Stored in the same transaction as the row of part 1, so the two exist together or
            // not at all.
            if (parte == 1)
                reserva.GuardaImpressao(FImpressaoPartes);
            // Must come before EncerraPacote, which starts another claim on the same connection.
            reserva.Confirma();
        }
        resultado = true;
        // After the final part, committed, the closing call; a refused closing says so in the log
        // instead of the part's success.
        if (final && !b.FChaveContabil.isEmpty()
            && EncerraPacote(b, mensagens, false) == TEncerramento::Recusado) {
            TEtalvorJsonPadrao::AtualizaPB(FProgresso, totalPartes, linha, nullptr, QString());
            continue;
        }
        Linhas(FMEMOLog, {QuebraLinha() + parteNome + Q(" Enviada com sucesso")});
        Linhas(FMEMOLog, mensagens);
        TEtalvorJsonPadrao::AtualizaPB(FProgresso, totalPartes, linha, nullptr, QString());
    }
    // Also needed when no part was left to send. Called here and not left to the destructor, so
    // that an error is not lost.
    extincao.Devolve();
    return resultado;
}

TEnviaRegistrosContabeis::TEncerramento TEnviaRegistrosContabeis::EncerraPacote(
    TEtalvorJsonRegistrosContabeisParcial& b, QStringList& aMensagens, bool aSoEncerramento)
{
    // Serves two situations. Right after the final part, b already holds the package key and the
    // counts. With aSoEncerramento b is new, so the key is taken from the ledger and the counts
    // are computed again. The cursor of qryEnvioP must stand on the final part in both cases.
    const int empresa = Entidade();
    const QString mes = MesTexto();
    const QString parteNome = qryEnvioP->FieldByName(Q("parte_nome")).AsString();
    ReservaPacote reserva(Conexao(), empresa, Ano(), mes);
    if (!reserva.Tomada()) {
        LogOutraEstacao(parteNome);
        return TEncerramento::NaoFeito;
    }
    // Asked again because the claim was released between the final part and this call, and another
    // station may have closed the month in that gap.
    if (MesEncerrado()) {
        LogJaEnviado();
        return TEncerramento::NaoFeito;
    }
    if (aSoEncerramento) {
        if (!TodasEnviadas())
            return TEncerramento::NaoFeito;
        // The stored fingerprint is passed here because closing would otherwise confirm counts
        // taken from entries that differ from those sent.
        if (RecusaSeMudou(reserva.Impressao())) {
            reserva.Confirma();
            return TEncerramento::NaoFeito;
        }
        if (reserva.Chave().isEmpty()) {
            Linhas(FMEMOLog, {QuebraLinha() + Q("Chave do pacote de ") + CaptionMes(FMes)
                              + Q(" não encontrada: o encerramento não foi feito.")});
            return TEncerramento::NaoFeito;
        }
        // The month's counts, as the final part computes them.
        Json::Value documento = Json::Value::object();
        // Only the values that building leaves in b are wanted; the document itself is dropped.
        if (!b.ValidaDados(empresa, QString::number(FMes), aMensagens)
            || !b.MontaJson(empresa, QString::number(FMes), aMensagens, documento)) {
            Linhas(FMEMOLog, aMensagens);
            return TEncerramento::NaoFeito;
        }
        b.FChaveContabil = reserva.Chave();
    }
    b.Encerra();
    // A refused closing makes the whole package void on this side: parts, key and fingerprint go,
    // and Confirma makes that final. The next run sends everything again from part 1.
    if (b.FNaoEncerrou) {
        // The court's own words, and no receipt.
        RegistraRespostaPerdida(b);
        ApagaPartes();
        LimpaChavePacote();
        reserva.Confirma();
        Linhas(FMEMOLog, aMensagens);
        Linhas(FMEMOLog, {QuebraLinha()
                          + Q("Erro ao fazer o encerramento Contabil no e-Talvor, faça os ajustes e reenvie as partes")});
        return TEncerramento::Recusado;
    }
    // The receipt and the diary lock commit together.
    if (b.FTravaDiario)
        dmRegistrosContabeis->TRAVA_DIARIO(QString::number(empresa), mes);
    reserva.Confirma();
    // After a final part just sent, EnviaPartes writes the success line and the messages itself.
    if (aSoEncerramento) {
        Linhas(FMEMOLog, {QuebraLinha() + Q("Encerramento do pacote de ") + CaptionMes(FMes) + Q(" enviado com sucesso")});
        Linhas(FMEMOLog, aMensagens);
    }
    return TEncerramento::Encerrado;
}

void TEnviaRegistrosContabeis::RegistraRespostaPerdida(const TEtalvorJsonPadrao& b)
{
    // Counts one uncertain result, which EnviaRegistros turns into a notice after the run, even
    // when the run as a whole succeeded.
    if (b.RespostaPerdida())
        FResultado.Registra(false, true);
}

bool TEnviaRegistrosContabeis::CancelaRegistros()
{
    QStringList mensagens;
    TEtalvorJsonCancelaEnvio b(&Conexao(), &CadCli(), FFluxoZOMP);
    b.FProgresso = FProgresso;
    b.FLabel = FlblProgresso;
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, 1, 1, FlblProgresso, Q("Enviando Solicitação de acesso para o e-Talvor!"));
    b.FTabela = Q("CONTABIL");
    b.FTipo1 = Ano();
    b.FTipo2 = MesTexto();
    b.FJustificativa.clear();
    if (FMotivoDescricao) {
        // Trimmed a second time because the cut at 1024 characters can leave blanks at the end.
        if (const std::optional<QString> motivo =
                FMotivoDescricao->PedeMotivo(Q("Informe a Justificativa(Registro Contabil)"), 1024))
            b.FJustificativa = motivo->trimmed().left(1024).trimmed();
    }
    // A cancelled dialog, a blank reason and a missing dialog all end here, before anything is
    // sent.
    if (b.FJustificativa.isEmpty())
        return false;
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, 1, 1, FlblProgresso, Q("Iniciando Geração do JSON!"));

    bool resultado = false;
    const int empresa = Entidade();
    const QString filtro = QString::number(empresa);
    if (!qryCancela->Active())
        return false;
    for (qryCancela->First(); !qryCancela->Eof(); qryCancela->Next()) {
        // The tick is that of the cancel tab's own status set, independent of the one on the send
        // tab.
        if (qryCancela->FieldByName(Q("ENVIAR")).AsString() != u"S")
            continue;
        mensagens.clear();
        // Shows the request only; the parts and the key stay in the ledger, because nothing was
        // cancelled at the court.
        if (FckApenasJson) {
            Linhas(FMEMOJson, {b.VisualizarJson(empresa, mensagens, filtro)});
            if (!mensagens.isEmpty()) {
                Linhas(FMEMOJson, {QuebraLinha() + kAsteriscos,
                                   QuebraLinha() + Q("Não foi possível gerar o JSON de Cancelamento do Registro Contabil"),
                                   QuebraLinha()});
                Linhas(FMEMOJson, mensagens);
                Linhas(FMEMOJson, {kAsteriscos});
            }
        } else if (b.EnviarDadosETALVOR(empresa, filtro, mensagens)) {
            // The month can be sent again: its parts and its package key go.
            ApagaPartes();
            LimpaChavePacote();
            Linhas(FMEMOLog, {kAsteriscos, QuebraLinha() + Q("Registro Contabil Cancelado com Sucesso: "), QuebraLinha()});
            Linhas(FMEMOLog, mensagens);
            Linhas(FMEMOLog, {kAsteriscos});
            resultado = true;
        } else {
            RegistraRespostaPerdida(b);
            Linhas(FMEMOLog,
                   {kAsteriscos, QuebraLinha() + Q("Erro ao cancelar o envio do Registro Contabil: "), QuebraLinha()});
            Linhas(FMEMOLog, mensagens);
            Linhas(FMEMOLog, {kAsteriscos});
        }
    }
    return resultado;
}

// ---------------------------------------------------------------------------------------------
// The aux tab: debts and bank accounts

bool TEnviaRegistrosContabeis::EnviaDadosAux()
{
    // Two flags are needed because a kind without selected records counts neither as tried nor as
    // failed. Debts sent and no account selected gives true; nothing selected in either gives
    // false; one failure in either gives false.
    bool tentou = false;
    bool falhou = false;
    QStringList tipos;
    for (QryEnvioAux->First(); !QryEnvioAux->Eof(); QryEnvioAux->Next())
        if (QryEnvioAux->FieldByName(Q("ENVIAR")).AsString() == u"S")
            tipos << QryEnvioAux->FieldByName(Q("TIPO")).AsString();
    for (const QString& tipo : tipos) {
        if (ParadaPedida())
            break;
        const std::optional<bool> r = tipo == kTipoDividas ? EnviaRegistrosAux(false) : EnviaRegistrosAux(true);
        if (r) {
            tentou = true;
            falhou = falhou || !*r;
        }
    }
    return tentou && !falhou;
}

bool TEnviaRegistrosContabeis::EnviaDividas()
{
    return EnviaRegistrosAux(false).value_or(false);
}

bool TEnviaRegistrosContabeis::EnviaContas()
{
    return EnviaRegistrosAux(true).value_or(false);
}

// Returns nothing when no record is selected, true when no record failed and false when at least
// one did. A failed record does not stop the following ones.
std::optional<bool> TEnviaRegistrosContabeis::EnviaRegistrosAux(bool aContas)
{
    if (FMEMOJson)
        FMEMOJson->Clear();
    const int empresa = Entidade();
    TFDQuery& lista = aContas ? *dmRegistrosContabeis->qryConta : *dmRegistrosContabeis->qryDivida;
    const QString campoChave = aContas ? Q("PK_DESCON") : Q("PK_DIVIDA");
    const QString campoNome = aContas ? Q("CONTA") : Q("NDIV");
    // Reopened on every run so that the marks come from the protocol rows as they are now.
    lista.Close();
    lista.ParamByName(Q("EMPRESA")).SetAsInteger(empresa);
    lista.Open();
    lista.SetFilter([](DataSet& d) { return d.FieldByName(Q("ENVIAR")).AsString() == u"S"; });
    // The list belongs to dmRegistrosContabeis and outlives this call, so the filter has to go on
    // every way out, the empty selection and exceptions included.
    const auto semFiltro = qScopeGuard([&lista] { lista.ClearFilter(); });
    // Counted with the filter on, so this is the number of marked records and not of all records
    // of the entity.
    const int total = lista.RecordCount();
    if (total == 0) {
        Mensagem(aContas ? Q("Nenhuma Conta Bancária selecionada para ser enviada!") + QuebraLinha() + QuebraLinha()
                               + Q("Operação cancelada.")
                         : Q("Nenhuma Divida selecionada para ser enviada no pacote de janeiro !") + QuebraLinha()
                               + QuebraLinha() + Q("Operação cancelada."),
                 aContas ? TTipoMensagem::Aviso : TTipoMensagem::Informacao);
        return std::nullopt;
    }
    TEtalvorJsonPadrao::AtualizaPB(FProgresso, total + 1, total, FlblProgresso,
                                   aContas ? Q("Exportando Contas Bancarias...") : Q("Exportando Dividas..."));

    // Declared before the builders, which keep a pointer to it, so it is destroyed after them.
    QStringList mensagens;
    std::unique_ptr<TEtalvorJsonRegistrosDivida> divida;
    std::unique_ptr<TEtalvorJsonRegistrosContas> contas;
    TEtalvorJsonPadrao* b = nullptr;
    // The period and the message list are set through the concrete types; from there on one base
    // pointer serves both kinds, and the loop below need not tell them apart.
    if (aContas) {
        contas = std::make_unique<TEtalvorJsonRegistrosContas>(&Conexao(), &CadCli(), FFluxoZOMP);
        contas->FPeriodo = Ano() + MesTexto();
        contas->FMensagensRetorno = &mensagens;
        b = contas.get();
    } else {
        divida = std::make_unique<TEtalvorJsonRegistrosDivida>(&Conexao(), &CadCli(), FFluxoZOMP);
        divida->FPeriodo = Ano() + MesTexto();
        divida->FMensagensRetorno = &mensagens;
        b = divida.get();
    }
    b->FProgresso = FProgresso;
    b->FLabel = FlblProgresso;
    b->FZomp_Usuario = ZOMP_Usuario;

    // The marked records, read before the sends change their marks.
    std::vector<std::pair<QString, QString>> registros; // key, name
    for (lista.First(); !lista.Eof(); lista.Next())
        registros.emplace_back(lista.FieldByName(campoChave).AsString(), lista.FieldByName(campoNome).AsString());

    bool falhou = false;
    int linha = 0;
    for (const auto& [chave, nome] : registros) {
        if (ParadaPedida())
            break;
        ++linha;
        mensagens.clear();
        if (FckApenasJson) {
            // For debts the JSON view keeps only the last record, since it is cleared before each
            // one; for accounts the texts follow one another.
            if (!aContas && FMEMOJson)
                FMEMOJson->Clear();
            Linhas(FMEMOJson, {b->VisualizarJson(empresa, mensagens, chave)});
            if (!mensagens.isEmpty()) {
                falhou = true;
                Linhas(FMEMOJson, {kAsteriscos, aContas ? Q("Erro ao gerar JSON da Conta ") + nome + Q(" : ")
                                                        : Q("Erro ao gerar JSON da Divida: ")});
                Linhas(FMEMOJson, mensagens);
                Linhas(FMEMOJson, {kAsteriscos + QuebraLinha()});
            }
        } else if (b->EnviarDadosETALVOR(empresa, chave, mensagens)) {
            Linhas(FMEMOLog, {QuebraLinha() + kAsteriscos,
                              QuebraLinha() + (aContas ? Q("Conta ") : Q("Divida ")) + nome + Q(" enviado com sucesso!"),
                              QuebraLinha() + Q("Retorno do e-Talvor:") + QuebraLinha()});
            Linhas(FMEMOLog, mensagens);
            Linhas(FMEMOLog, {QuebraLinha() + kAsteriscos});
        } else {
            // The failure is remembered and the loop goes on; a lost answer is counted as well, so
            // that the notice at the end of the run can mention it.
            falhou = true;
            RegistraRespostaPerdida(*b);
            Linhas(FMEMOLog, {aContas ? Q("Erro ao enviar Conta ") + nome + Q(" :  ") : Q("Erro ao enviar divida: ")});
            Linhas(FMEMOLog, mensagens);
        }
        mensagens.clear();
        TEtalvorJsonPadrao::AtualizaPB(FProgresso, total, linha, nullptr, QString());
    }
    return !falhou;
}
