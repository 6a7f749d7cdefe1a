/*
 * Keeps the remuneration and value rows of each branch in seven queries whose changes are cached
 * until applied. The constructors settle the connection and create the queries closed; Reabre then
 * picks each statement by the query's Name and narrows it to the session's database number, which
 * is read once and kept. Editing runs in order: AbreQry or Incluir opens a branch, Alterar puts
 * its rows into edit, and Gravar posts and applies them. Trava is shared by the insert handlers of
 * the remuneration queries, and Incluir lifts it while seeding. VerificaLRF bypasses the queries
 * and counts rows directly in the tables.
 */
#include "config/RegistrosLRF.h"

#include "data/CadCli.h"
#include "data/DmFD.h"
#include "data/Tdm.h"

namespace {
#define Q QStringLiteral

const QString kExecutivo = Q("1");

bool Executivo(const QString& poder)
{
    return poder == kExecutivo;
}

// The month's name of a remuneration row's MES, for its grid.
void NomeDoMes(DataSet& d)
{
    d.FieldByName(Q("REFERENCIA")).SetValue(TRegistrosLRF::NomeMes(d.FieldByName(Q("MES")).Value()));
}

} // namespace

TRegistrosLRF::TRegistrosLRF(Connection* aCnx, TCadCli* aCadCli)
    : FCnx(aCnx ? aCnx : DmFD().FDCnx.get())
    , FCadCli(aCadCli)
{
    CriaQueries();
}

TRegistrosLRF::TRegistrosLRF(const ConnectionParams& aBase)
    : FNumeroDBSessao(NumeroDBSessao())
{
    // The user name is copied into the callback now, so this connection keeps reporting the user
    // who started the run even if ZOMP_Usuario changes later.
    FConexaoPropria = ConexaoPropria(aBase, FNumeroDBSessao, [usuario = ZOMP_Usuario] { return usuario; });
    FCnx = FConexaoPropria.get();
    CriaQueries();
}

TRegistrosLRF::~TRegistrosLRF()
{
    // The order matters: queries and the client record use the connection and must go first. Left
    // to the members' own destruction, which runs in reverse order of declaration, FConexaoPropria
    // would be destroyed before the queries.
    for (auto* q : {&qryPrefeito, &qryVice, &qryPresidente, &qryVereador, &qryExtra, &qryLRFExecutivo,
                    &qryLRFLegislativo})
        q->reset();
    FCadCliPropria.reset();
    FConexaoPropria.reset();
}

void TRegistrosLRF::CriaQueries()
{
    const auto cria = [this](std::unique_ptr<TFDQuery>& q, const QString& nome, bool remuneracao) {
        q = std::make_unique<TFDQuery>(FCnx);
        // Not just a label: Reabre finds the statement and the sort order by this name.
        q->Name = nome;
        q->CachedUpdates = true;
        q->SetUpdateTable(remuneracao ? Q("ETALVOR_REMUNERACAO") : Q("ETALVOR_LRF"));
        if (remuneracao) {
            q->AddCalcField(Q("REFERENCIA"), FieldType::VarChar, 20);
            q->OnCalcFields = NomeDoMes;
            // Trava is read at the moment of each insertion, so changing it takes effect at once
            // on queries already open. The value queries have no such lock.
            q->BeforeInsert = [this](DataSet&) {
                if (Trava)
                    throw EInclusaoTravada();
            };
        }
    };
    cria(qryPrefeito, Q("qryPrefeito"), true);
    cria(qryVice, Q("qryVice"), true);
    cria(qryPresidente, Q("qryPresidente"), true);
    cria(qryVereador, Q("qryVereador"), true);
    cria(qryExtra, Q("qryExtra"), true);
    cria(qryLRFExecutivo, Q("qryLRFExecutivo"), false);
    cria(qryLRFLegislativo, Q("qryLRFLegislativo"), false);
}

QString TRegistrosLRF::NomeMes(const QVariant& aMes)
{
    static const QString nomes[] = {Q("Janeiro"), Q("Fevereiro"), Q("Março"),    Q("Abril"),
                                    Q("Maio"),    Q("Junho"),     Q("Julho"),    Q("Agosto"),
                                    Q("Setembro"), Q("Outubro"),  Q("Novembro"), Q("Dezembro"),
                                    Q("13º Salário")};
    bool ok = false;
    // Null and non-numeric text leave `ok` false and give "", and the range check protects the
    // array index: 1 reads nomes[0], 13 reads nomes[12].
    const int mes = aMes.isNull() ? 0 : aMes.toInt(&ok);
    return ok && mes >= 1 && mes <= 13 ? nomes[mes - 1] : QString();
}

// Chosen on first use and then kept. An instance with its own connection never borrows the central
// data module's record; it creates one on that connection.
TCadCli& TRegistrosLRF::CadCli()
{
    if (!FCadCli) {
        if (!FConexaoPropria && dmPtr() && dm().CadCli) {
            FCadCli = dm().CadCli.get();
        } else {
            FCadCliPropria = std::make_unique<TCadCli>(FCnx, FNumeroDBSessao);
            FCadCli = FCadCliPropria.get();
        }
    }
    return *FCadCli;
}

int TRegistrosLRF::NumeroDB()
{
    // A separate flag is needed because -1 is a valid answer and cannot also mean "not read yet".
    if (!FDBLido) {
        FDB = CadCli().GetDB();
        FDBLido = true;
    }
    return FDB;
}

QString TRegistrosLRF::CondicaoDB(const QString& aAlias)
{
    const int db = NumeroDB();
    // With database number 3 and alias R this gives " AND R.DB = 3". It starts with AND, so the
    // statement it is added to must already have a WHERE clause.
    return db < 0 ? QString() : Q(" AND %1.DB = %2").arg(aAlias).arg(db);
}

void TRegistrosLRF::Mensagem(const QString& aTexto, TTipoMensagem aTipo) const
{
    if (FMensagens)
        FMensagens->Mensagem(aTexto, aTipo);
}

std::vector<TFDQuery*> TRegistrosLRF::QueriesDoPoder(const QString& poder) const
{
    if (Executivo(poder))
        return {qryPrefeito.get(), qryVice.get(), qryLRFExecutivo.get()};
    return {qryPresidente.get(), qryVereador.get(), qryExtra.get(), qryLRFLegislativo.get()};
}

std::vector<TFDQuery*> TRegistrosLRF::Queries() const
{
    return {qryPrefeito.get(), qryVice.get(),   qryPresidente.get(),  qryVereador.get(),
            qryExtra.get(),    qryLRFExecutivo.get(), qryLRFLegislativo.get()};
}

void TRegistrosLRF::Reabre(TFDQuery& q)
{
    // The statement of each query, limited to the session's database number.
    static const QHash<QString, QString> sqls = {
        {Q("qryPrefeito"), Q("SELECT * from etalvor_remuneracao R where cargo in (1)")},
        {Q("qryVice"), Q("SELECT * from etalvor_remuneracao R where cargo in (2)")},
        {Q("qryPresidente"), Q("SELECT * from etalvor_remuneracao R where cargo in (3)")},
        {Q("qryVereador"), Q("SELECT * from etalvor_remuneracao R where cargo in (4)")},
        {Q("qryExtra"), Q("SELECT * from etalvor_remuneracao R where cargo in (5)")},
        {Q("qryLRFExecutivo"), Q("SELECT * from etalvor_lrf R where entidade = 1")},
        {Q("qryLRFLegislativo"), Q("SELECT * from etalvor_lrf R where entidade = 2")},
    };
    // The name prefix decides the sort: qryLRFExecutivo sorts by its primary key, qryVice by
    // month. A new query needs an entry in the table above and a name that follows this prefix
    // rule.
    const bool remuneracao = q.Name.startsWith(Q("qryLRF")) == false;
    q.Close();
    q.SetSQL(sqls.value(q.Name) + CondicaoDB(Q("R"))
             + (remuneracao ? Q(" ORDER BY R.MES, R.PK_ETALVOR_REMUNERACAO") : Q(" ORDER BY R.PK_ETALVOR_LRF")));
    q.Open();
}

void TRegistrosLRF::AbreQry(const QString& poder)
{
    for (TFDQuery* q : QueriesDoPoder(poder))
        Reabre(*q);
}

void TRegistrosLRF::FechaQry()
{
    for (TFDQuery* q : Queries()) {
        if (q->State() == DataSetState::Edit || q->State() == DataSetState::Insert)
            q->Cancel();
        q->Close();
    }
}

// Reopens first, so emptiness is judged on the table's present rows. Months run from 1 to `meses`,
// so 13 includes the 13th salary. `cargo` must be the one the query filters on, or the new rows
// would vanish at the next reopening. Trava must be off.
void TRegistrosLRF::SeedRemuneracao(TFDQuery& q, int cargo, int meses)
{
    Reabre(q);
    if (!q.IsEmpty())
        return;
    for (int mes = 1; mes <= meses; ++mes) {
        q.Append();
        q.FieldByName(Q("PK_ETALVOR_REMUNERACAO")).SetAsInteger(-1);
        // NumeroDB gives -1 when the database holds one client; that value is stored as it is, and
        // CondicaoDB then adds no filter.
        q.FieldByName(Q("DB")).SetAsInteger(NumeroDB());
        q.FieldByName(Q("MES")).SetAsInteger(mes);
        q.FieldByName(Q("CARGO")).SetAsInteger(cargo);
        q.FieldByName(Q("VALOR")).SetAsInteger(0);
        q.Post();
    }
    q.ApplyUpdates();
}

void TRegistrosLRF::SeedLRF(TFDQuery& q, int entidade)
{
    Reabre(q);
    if (!q.IsEmpty())
        return;
    q.Append();
    q.FieldByName(Q("PK_ETALVOR_LRF")).SetAsInteger(-1);
    q.FieldByName(Q("DB")).SetAsInteger(NumeroDB());
    q.FieldByName(Q("ENTIDADE")).SetAsInteger(entidade);
    for (int i = 1; i <= 6; ++i)
        q.FieldByName(Q("VALOR%1").arg(i)).SetAsInteger(0);
    q.Post();
    q.ApplyUpdates();
}

void TRegistrosLRF::Incluir(const QString& poder)
{
    Trava = false;
    // Locks the register again on every exit, including an exception while seeding. It sets Trava
    // to true rather than restoring the earlier value, so the register is locked after Incluir
    // even if it was not before.
    struct Trava_ {
        bool& t;
        ~Trava_() { t = true; }
    } volta{Trava};
    if (Executivo(poder)) {
        SeedRemuneracao(*qryPrefeito, 1, 13);
        SeedRemuneracao(*qryVice, 2, 13);
        SeedLRF(*qryLRFExecutivo, 1);
    } else {
        SeedRemuneracao(*qryPresidente, 3, 12);
        SeedRemuneracao(*qryVereador, 4, 13);
        SeedRemuneracao(*qryExtra, 5, 12);
        SeedLRF(*qryLRFLegislativo, 2);
    }
}

void TRegistrosLRF::Alterar(const QString& poder)
{
    // An empty query stays as it is: editing it would start a row without office or branch.
    for (TFDQuery* q : QueriesDoPoder(poder))
        if (q->Active() && !q->IsEmpty())
            q->Edit();
}

void TRegistrosLRF::Excluir(const QString& poder)
{
    for (TFDQuery* q : QueriesDoPoder(poder)) {
        if (!q->Active())
            Reabre(*q);
        // An edit or insertion in progress is dropped first, so the loop deletes only posted rows.
        if (q->State() == DataSetState::Edit || q->State() == DataSetState::Insert)
            q->Cancel();
        q->First();
        // Each deletion shortens the set, so the loop tests for emptiness instead of moving
        // forward. The deletions are cached until ApplyUpdates below.
        while (!q->IsEmpty())
            q->Delete();
        if (q->UpdatesPending())
            q->ApplyUpdates();
    }
}

void TRegistrosLRF::Gravar(const QString& poder)
{
    for (TFDQuery* q : QueriesDoPoder(poder)) {
        // The post must come first: a row still being edited is not yet among the cached changes
        // that UpdatesPending reports.
        if (q->State() == DataSetState::Edit || q->State() == DataSetState::Insert)
            q->Post();
        if (q->Active() && q->UpdatesPending())
            q->ApplyUpdates();
    }
}

// Tests only that rows exist, not that all months or values are filled in. For "2" it looks for
// offices 3, 4 and 5 and then for ENTIDADE 2. The first register found empty ends the check, so at
// most one message is shown.
bool TRegistrosLRF::VerificaLRF(const QString& poder, const QString&, const QString&)
{
    bool ok = false;
    const int tipo = poder.trimmed().toInt(&ok);
    const QString cargos = Executivo(poder) ? Q("(1,2)") : Q("(3,4,5)");
    const Row remuneracoes = Conexao().selectOne(
        Q("SELECT COUNT(*) FROM ETALVOR_REMUNERACAO R WHERE R.CARGO IN %1").arg(cargos) + CondicaoDB(Q("R")));
    if (dbvalue::toInt64(remuneracoes.values.at(0)) == 0) {
        Mensagem(Q("Dados da LRF (Remunerações) não foram encontrados. Acesse: Menu Lateral Auxiliares - LRF - Digite as "
                   "informações"),
                 TTipoMensagem::Informacao);
        return false;
    }
    // A `poder` that is not a number binds null, which equals no ENTIDADE, so the count is 0 and
    // the result False.
    const Row valores = Conexao().selectOne(Q("SELECT COUNT(*) FROM ETALVOR_LRF R WHERE R.ENTIDADE = :ENTIDADE")
                                                + CondicaoDB(Q("R")),
                                            {{Q("ENTIDADE"), ok ? QVariant(tipo) : QVariant()}});
    if (dbvalue::toInt64(valores.values.at(0)) == 0) {
        Mensagem(Q("Dados da LRF (Informações Adicionais) não foram encontrados. Acesse: Menu Lateral Auxiliares - LRF - "
                   "Digite as informações"),
                 TTipoMensagem::Informacao);
        return false;
    }
    return true;
}
