/*
 * Adds program-wide behaviour to the data layer's connection, query and dataset classes. Two
 * command-line switches, held behind a mutex, decide through RegraColunasChave whether key columns
 * lose their required and key flags. A background thread looks for an idle connection and hands
 * its closing to the main thread when there is an application object. Client datasets find their
 * PK_ and DB columns on opening, then give new rows the session's DB number and a temporary
 * negative key.
 */
#include "data/Interposers.h"

#include "data/Tdm.h"
#include "platform/db/DbError.h"

#include <QCoreApplication>
#include <QDebug>
#include <QMutex>
#include <QRandomGenerator>

#include <limits>

// ---------------------------------------------------------------------------------------------
// Command-line switches

namespace {
struct Chaves {
    // False until the switches are known, which tells "not read yet" from "read and both off".
    bool lidas = false;
    bool design = false;
    bool ignorapk = false;
};

QMutex g_chavesLock;
Chaves g_chaves;

// Returns a copy taken under the lock. Before the application object exists there are no arguments
// to read, so the defaults go out unmarked and a later call tries again.
Chaves chaves()
{
    QMutexLocker locker(&g_chavesLock);
    if (!g_chaves.lidas && QCoreApplication::instance()) {
        const QStringList args = QCoreApplication::arguments();
        // Argument 0 is the program, so "app x design ignorapk" turns both on. value() gives an
        // empty text for a missing argument, which leaves the switch off.
        g_chaves = {true, args.value(2) == QLatin1String("design"), args.value(3) == QLatin1String("ignorapk")};
    }
    return g_chaves;
}

QMutex g_sinkLock;
SinkMensagemSimples g_sinkMensagem;
} // namespace

bool ModoDesign()
{
    return chaves().design;
}

bool IgnoraPK()
{
    return chaves().ignorapk;
}

bool RegraColunasChave()
{
    const Chaves c = chaves();
    // Off in one case only: design without ignorapk.
    return !c.design || c.ignorapk;
}

void LeChavesLinhaComando(const QStringList& argumentos)
{
    DefineChavesLinhaComando(argumentos.value(2) == QLatin1String("design"),
                             argumentos.value(3) == QLatin1String("ignorapk"));
}

void DefineChavesLinhaComando(bool design, bool ignorapk)
{
    QMutexLocker locker(&g_chavesLock);
    // Marks the switches as read, so chaves() won't replace these values with the command line.
    g_chaves = {true, design, ignorapk};
}

void SetShowMessageSink(SinkMensagemSimples sink)
{
    QMutexLocker locker(&g_sinkLock);
    g_sinkMensagem = std::move(sink);
}

void ShowMessage(const QString& texto)
{
    // The sink is copied under the lock and called after its release; a sink that itself calls
    // ShowMessage or SetShowMessageSink would otherwise block on the same mutex.
    SinkMensagemSimples sink;
    {
        QMutexLocker locker(&g_sinkLock);
        sink = g_sinkMensagem;
    }
    if (sink)
        sink(texto);
    else
        qWarning().noquote() << texto;
}

int NumeroDBSessao()
{
    // -1 stands for no session number, when the data module or its CadCli is absent.
    Tdm* d = dmPtr();
    return d && d->CadCli ? d->CadCli->GetDB() : -1;
}

// ---------------------------------------------------------------------------------------------
// TFDConnection

TFDConnection::TFDConnection()
{
    // The data layer already fetches whole results, runs statements read committed, commits on
    // disconnect and attaches on first use; reconnecting after a lost connection is set here.
    params().autoReconnect = true;
    UpdateActivity();
}

TFDConnection::~TFDConnection()
{
    // Ends the monitor while the connection is still whole, because the thread uses it until its
    // destructor has waited.
    FMonitorThread.reset();
}

void TFDConnection::UpdateActivity()
{
    updateActivity();
}

QDateTime TFDConnection::LastActivity() const
{
    return lastActivity();
}

// ---------------------------------------------------------------------------------------------
// TIdleMonitorThread

TIdleMonitorThread::TIdleMonitorThread(TFDConnection* AConnection)
    : FConnection(AConnection)
{
}

// The order counts: ask for the end, wake the sleep, then wait. Without the release the wait could
// last a whole check interval, and a QThread must not be destroyed while running.
TIdleMonitorThread::~TIdleMonitorThread()
{
    requestInterruption();
    FSleepEvent.release();
    wait();
}

void TIdleMonitorThread::run()
{
    while (!isInterruptionRequested()) {
        // A sleep that can be cut short: a timeout returns false and leads to the next round.
        if (FSleepEvent.tryAcquire(1, FCheckInterval))
            break; // woken: the monitor is being destroyed
        Rodada(QDateTime::currentDateTime());
    }
}

bool TIdleMonitorThread::Ocioso(const QDateTime& agora) const
{
    return FConnection->LastActivity().secsTo(agora) >= FIdleTimeoutSeconds;
}

void TIdleMonitorThread::Rodada(const QDateTime& agora)
{
    // An exception that left the thread's run() would end the program, so a failed round is
    // dropped and the next one tries again.
    try {
        if (!FConnection || !FConnection->connected() || !Ocioso(agora))
            return;
        // An open transaction counts as activity: the idle time starts again, and the connection
        // gets a full period after the round that saw it.
        if (FConnection->inTransaction()) {
            FConnection->UpdateActivity();
            return;
        }
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread())
            DesconectaSeOcioso(agora);
        else // the monitor object lives on the main thread; a call queued after its end is dropped
            QMetaObject::invokeMethod(this, [this, agora] { DesconectaSeOcioso(agora); }, Qt::QueuedConnection);
    } catch (...) {
    }
}

// Activity after the round's time makes the connection not idle any more.
void TIdleMonitorThread::DesconectaSeOcioso(const QDateTime& agora)
{
    try {
        // Tested again because a queued call runs later than the round that asked for it; a
        // transaction may have begun or the connection closed meanwhile.
        if (FConnection && FConnection->connected() && Ocioso(agora)
            && !FConnection->inTransaction())
            FConnection->close();
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------------
// TFDQuery and TFDDataSet

namespace {
bool nomeDeChave(const QString& nome)
{
    const QString n = nome.toUpper();
    return n.startsWith(QLatin1String("PK_")) || n == QLatin1String("DB");
}

// The attribute step shared by the interposed query and dataset.
void aplicaAtributos(const std::vector<Field*>& campos)
{
    // Calculated fields are skipped and keep their own flags; the others take theirs from the
    // definition.
    for (Field* f : campos) {
        if (!f || f->Def().calculated)
            continue;
        f->Required = f->Def().required;
        f->ReadOnly = f->Def().readOnly;
    }
    if (!RegraColunasChave())
        return;
    // Runs after the copy and touches PK_ columns only; a DB column keeps its InKey flag, although
    // nomeDeChave counts it as a key name.
    for (Field* f : campos)
        if (f && !f->Def().calculated && f->FieldName().toUpper().startsWith(QLatin1String("PK_")))
            f->InKey = false;
}

QVariant comoTipo(const QVariant& v, FieldType tipo)
{
    // Null is settled before the conversions, so it stays null and does not turn into 0 or an
    // empty text.
    if (v.isNull() || !v.isValid())
        return QVariant();
    switch (tipo) {
    case FieldType::Boolean:
        return dbvalue::toBool(v);
    case FieldType::SmallInt:
    case FieldType::Integer:
    case FieldType::BigInt:
        return dbvalue::toInt64(v);
    case FieldType::Numeric:
        return QVariant::fromValue(dbvalue::toDecimal(v));
    case FieldType::Float:
    case FieldType::Double:
        return dbvalue::toDouble(v);
    case FieldType::Date:
        return dbvalue::toDateTime(v).date();
    case FieldType::Time:
        return dbvalue::toDateTime(v).time();
    case FieldType::Timestamp:
        return dbvalue::toDateTime(v);
    case FieldType::Char:
    case FieldType::VarChar:
    case FieldType::TextBlob:
        return dbvalue::toString(v);
    default:
        return v;
    }
}
} // namespace

TFDQuery::TFDQuery(Connection* connection)
    : Query(connection)
{
}

long long TFDQuery::ExecSQL(const QString& ASQL)
{
    return ExecSQL(ASQL, {}, {});
}

long long TFDQuery::ExecSQL(const QString& ASQL, const QVariantList& AParams)
{
    return ExecSQL(ASQL, AParams, {});
}

long long TFDQuery::ExecSQL(const QString& ASQL, const QVariantList& AParams, const std::vector<FieldType>& ATypes)
{
    // An empty text keeps the statement already set, so a query can be run again with other
    // values.
    if (!ASQL.isEmpty())
        SetSQL(ASQL);
    // Too many values are refused before any is set. Fewer are accepted: the loop fills the first
    // parameters and leaves the rest alone.
    if (AParams.size() > ParamCount())
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("%1: %2 parameter values for %3 parameters").arg(Name).arg(AParams.size()).arg(ParamCount()));
    for (qsizetype i = 0; i < AParams.size(); ++i) {
        const auto k = static_cast<size_t>(i);
        // The type list may be shorter than the value list; values beyond its end go in
        // unconverted.
        Params(static_cast<int>(i)).SetValue(k < ATypes.size() ? comoTipo(AParams[i], ATypes[k]) : AParams[i]);
    }
    return Query::ExecSQL();
}

void TFDQuery::SetFieldAttributes(const std::vector<Field*>& AFields)
{
    aplicaAtributos(AFields);
}

void TFDQuery::InternalOpen()
{
    // Has to come first, since the steps below change the definitions and fields of the opened
    // result.
    Query::InternalOpen();
    if (!RegraColunasChave())
        return;
    std::vector<FieldDef> defs;
    bool mudou = false;
    for (const FieldDef& def : FieldDefs()) {
        if (def.calculated)
            continue;
        defs.push_back(def);
        if (def.required && nomeDeChave(def.name)) {
            defs.back().required = false;
            mudou = true;
        }
    }
    // The definitions are replaced only if one changed. The fields are relaxed separately below,
    // as each holds its own Required flag.
    if (mudou)
        SetDataFieldDefs(defs);
    for (Field* f : AllFields())
        if (nomeDeChave(f->FieldName()))
            f->Required = false;
}

void TFDDataSet::SetFieldAttributes(const std::vector<Field*>& AFields)
{
    aplicaAtributos(AFields);
}

// ---------------------------------------------------------------------------------------------
// TClientDataSet

void TClientDataSet::InternalOpen()
{
    // Overwrites whatever the caller put in a DB parameter, before the base class opens the data.
    if (Param* db = FindParam(QStringLiteral("DB")))
        db->SetAsInteger(NumeroDBSessao());
    MemDataSet::InternalOpen();
}

bool TClientDataSet::AddDataPacket(DataSet& pacote)
{
    QString falta;
    // On refusal `falta` names the missing field, which goes to the log; the caller sees only
    // false.
    if (TakeDataPacket(pacote, &falta))
        return true;
    qWarning().noquote() << QStringLiteral("%1: pacote de dados recusado, o campo %2 não veio no pacote.")
                                .arg(Name.isEmpty() ? QStringLiteral("TClientDataSet") : Name, falta);
    return false;
}

void TClientDataSet::DoOpen()
{
    EncontraCampos();
}

void TClientDataSet::EncontraCampos()
{
    // A key name that still exists in the data is kept. Otherwise the first PK_ column is taken,
    // passing over two names: PK_ORIGEM followed by PK_ITEM gives PK_ITEM.
    if (FPK.isEmpty() || !FindField(FPK)) {
        FPK.clear();
        for (const FieldDef& def : FieldDefs()) {
            const QString n = def.name.toUpper();
            if (n.startsWith(QLatin1String("PK_")) && n != QLatin1String("PK_AD_REQ") && n != QLatin1String("PK_ORIGEM")) {
                FPK = def.name;
                break;
            }
        }
        if (!FPK.isEmpty())
            PreparaCampo(FPK);
    }
    if (FDB.isEmpty()) {
        for (const FieldDef& def : FieldDefs()) {
            if (def.name.toUpper() == QLatin1String("DB")) {
                FDB = def.name;
                break;
            }
        }
        if (!FDB.isEmpty())
            PreparaCampo(FDB);
    }
}

// Every definition has its field here, so preparing a field is giving it the update flags and
// making it part of the update key.
void TClientDataSet::PreparaCampo(const QString& nome)
{
    if (Field* f = FindField(nome)) {
        f->InUpdate = true;
        f->InKey = true;
    }
}

void TClientDataSet::DoOnNewRecord()
{
    try {
        MemDataSet::DoOnNewRecord();
        Field* db = FDB.isEmpty() ? nullptr : FindField(FDB);
        if (db && db->IsNull())
            db->SetAsInteger(NumeroDBSessao());
        Field* chave = FPK.isEmpty() ? nullptr : FindField(FPK);
        // A key of zero or more is left as given; a null or negative one goes through
        // ChaveTemporaria.
        if (chave && (chave->IsNull() || chave->AsLargeInt() < 0))
            ChaveTemporaria(*chave);
    } catch (...) {
        // the new row keeps whatever it was given so far
    }
}

void TClientDataSet::ChaveTemporaria(Field& chave)
{
    // Candidates -(r + 1) with r uniform in [0, limite): negative keys that the field's type holds.
    const bool inteiro = chave.DataType() == FieldType::Integer || chave.DataType() == FieldType::SmallInt;
    // For SmallInt r runs from 0 to 32766, so candidates run from -1 to -32767; for Integer they
    // reach -2147483647.
    const quint64 limite = chave.DataType() == FieldType::SmallInt ? 32767u
                           : inteiro                               ? quint64(std::numeric_limits<qint32>::max())
                                                                   : quint64(std::numeric_limits<qint64>::max()) - 1u;
    const int indice = chave.Index();
    // Scans the rows in memory, so a key is unique within this dataset only.
    const auto emUso = [this, indice](qint64 valor) {
        for (const auto& r : Rows()) {
            const QVariant& v = r->values[static_cast<size_t>(indice)];
            if (!v.isNull() && v.isValid() && dbvalue::toInt64(v) == valor)
                return true;
        }
        return false;
    };
    while (chave.IsNull() || chave.AsLargeInt() < 0) {
        qint64 candidato;
        if (chave.IsNull())
            candidato = -static_cast<qint64>(QRandomGenerator::global()->bounded(limite)) - 1;
        else
            candidato = chave.AsLargeInt();
        // A negative key already present is tried first. If a row holds it, the field is cleared,
        // and the next pass draws a random one.
        if (emUso(candidato)) {
            chave.Clear();
            continue;
        }
        chave.SetAsInteger(candidato);
        // Needed because the accepted key is negative too, so the loop condition would still hold.
        break;
    }
}

void TClientDataSet::DoBeforePost()
{
    // The base step runs first, so values it fills in are not reported as missing.
    MemDataSet::DoBeforePost();
    PassoAntesPost();
}

void TClientDataSet::PassoAntesPost()
{
    if (!ModoDesign())
        return;
    // Only informs: the row is posted whatever the list holds, and an error while building or
    // showing it is dropped.
    try {
        QString lista;
        for (const FieldDef& def : FieldDefs()) {
            if (!def.required)
                continue;
            Field* f = FindField(def.name);
            if (f && f->IsNull())
                lista += def.name + QLatin1Char('(') + f->AsString() + QLatin1Char(')') + QLatin1Char('\r');
        }
        if (!lista.isEmpty())
            ShowMessage(QStringLiteral("** ANALISE APENAS EM DESIGN        **\r** CAMPOS REQUERIDOS SEM PREENCHER **\r**")
                        + Name + QStringLiteral("**\r") + lista);
    } catch (...) {
    }
}

// ---------------------------------------------------------------------------------------------

void SetQuerySql(Query* query, const QString& text)
{
    // A null query turns the call into a no-op.
    if (query)
        query->SetSQL(text);
}
