/*
 * Loads the client record of CADCLI and keeps its fields in memory, while other values are queried
 * on demand. refreshConnection drives the load: it stores the database number, sets the session
 * context and, if the record is not yet loaded for that number, lets CarregaCliente add missing
 * columns and read it. FiltraDB is what the statements on CADCLI, AUTORCAM and the parameter
 * tables share: it adds the database condition, which depends on the script number found by
 * EstruturaDB. Parameters come from two cached queries that FECHA_CDS_PARAMETRO closes and the
 * next lookup opens again.
 */
#include "data/CadCli.h"

#include "pcasp/PCASPTexto.h"

#include <QRegularExpression>

namespace {
// A column the load may have to create. Names are in upper case because Firebird stores unquoted
// identifiers that way in its system tables.
struct ColunaNova {
    const char* tabela;
    const char* coluna;
    const char* ddl;
};

// tabela and coluna must name the very column that ddl adds. If they differed, AdicionaColunas
// would not find it and would try the ALTER TABLE again on each load.
const ColunaNova kColunas[] = {
    {"CADCLI", "EST", "ALTER TABLE CADCLI ADD EST VARCHAR(2)"},
    {"CADCLI", "MEXER", "ALTER TABLE CADCLI ADD MEXER VARCHAR(4)"},
    {"CADCLI", "CGC", "ALTER TABLE CADCLI ADD CGC VARCHAR(18)"},
    {"CADCLI", "CLNT1", "ALTER TABLE CADCLI ADD CLNT1 VARCHAR(80)"},
    {"CADCLI", "CONTROLE_RESERVA", "ALTER TABLE CADCLI ADD CONTROLE_RESERVA VARCHAR(1)"},
    {"CADCLI", "CID", "ALTER TABLE CADCLI ADD CID VARCHAR(30)"},
    {"CADCLI", "SEMXML", "ALTER TABLE CADCLI ADD SEMXML VARCHAR(1)"},
    {"CADCLI", "CICLO_PPA", "ALTER TABLE CADCLI ADD CICLO_PPA INTEGER"},
    {"CADCLI", "PCASP", "ALTER TABLE CADCLI ADD PCASP VARCHAR(1)"},
    {"CADCLI", "CIDADE_IBGE", "ALTER TABLE CADCLI ADD CIDADE_IBGE VARCHAR(7)"},
    {"CADCLI", "CARREGA_XML", "ALTER TABLE CADCLI ADD CARREGA_XML VARCHAR(1)"},
    {"CADCLI", "EMPRESA", "ALTER TABLE CADCLI ADD EMPRESA INTEGER"},
    {"TABEMPRESA", "TIPO", "ALTER TABLE TABEMPRESA ADD TIPO INTEGER"},
};

// The pointer is tested first, so a null connection counts as disconnected instead of being
// dereferenced.
bool conectado(Connection* c)
{
    return c && c->connected();
}
} // namespace

TCadCli::TCadCli(Connection* _Conexao, int _db)
    : FQuery(std::make_unique<Query>(_Conexao))
    , FQryAux(std::make_unique<Query>(_Conexao))
    , FCdsConfig_ZOMP(std::make_unique<Query>(_Conexao))
    , FCdsConfig_ZOMP_Empresa(std::make_unique<Query>(_Conexao))
    , FConexao(_Conexao)
    , FDB(_db)
{
    // FDB already equals _db here, so the first load happens because FAtualizado starts as false,
    // not because the number changed.
    refreshConnection(_db);
}

TCadCli::~TCadCli() = default;

// Repeating the same number renews the context but does not read the record again, since
// CarregaCliente stops at FAtualizado. A negative number forgets the script number, so EstruturaDB
// asks VERSAO again, and it does not open a closed connection; one that is already open still gets
// the context and the load.
void TCadCli::refreshConnection(int _db)
{
    if (_db != FDB)
        FAtualizado = false;
    // Stored before the steps below, because the context value and the filter of the load both
    // read FDB.
    FDB = _db;
    if (_db < 0)
        vNROSCRIPT = -1;
    else if (!FConexao->connected())
        FConexao->open();
    if (FConexao->connected()) {
        setContextoDB(FConexao);
        CarregaCliente();
    }
}

// The value comes from this object's FDB even when another connection is passed in, so a second
// connection gets the same context.
void TCadCli::setContextoDB(Connection* _Conexao)
{
    if (!conectado(_Conexao))
        return;
    try {
        _Conexao->execute(QStringLiteral("EXECUTE PROCEDURE SET_CONTEXTO('_DB', :VALOR)"),
                          {{QStringLiteral("VALOR"), QString::number(FDB)}});
    } catch (const DbError&) {
        // Databases without the context procedure work without a context.
    }
}

// After a successful read vNROSCRIPT is 0 or more and the stored answer is reused; a disconnected
// call also returns the last answer. An empty VERSAO leaves vNROSCRIPT at -1, so the next call
// queries again. Script 15343 gives false, 15344 gives true.
bool TCadCli::EstruturaDB()
{
    if (!conectado(FConexao) || vNROSCRIPT >= 0)
        return FEstruturaDB;
    FEstruturaDB = false;
    const Row r = FConexao->selectOne(QStringLiteral("SELECT NROSCRIPT FROM VERSAO"));
    if (!r.isEmpty()) {
        vNROSCRIPT = static_cast<int>(dbvalue::toInt64(r.values.at(0)));
        FEstruturaDB = vNROSCRIPT > 15343;
    }
    return FEstruturaDB;
}

// The number given to refreshConnection is handed out only when EstruturaDB holds; with an older
// structure even a stored 3 comes back as -1.
int TCadCli::GetDB()
{
    return EstruturaDB() ? FDB : -1;
}

// TPFILTRO is the keyword that joins the condition to the caller's text: WHERE if the statement
// has no condition yet, AND if it continues one. The call may itself query VERSAO through GetDB.
QString TCadCli::FiltraDB(const QString& ALIAS, const QString& TPFILTRO)
{
    return FiltraDBTexto(GetDB(), ALIAS, TPFILTRO);
}

// Has to run before the load, whose SELECT names the CADCLI columns listed above and would fail if
// one were missing. A single catalog query finds which exist, and each entry is then looked up in
// that result.
void TCadCli::AdicionaColunas()
{
    try {
        QStringList condicoes;
        for (const ColunaNova& c : kColunas)
            condicoes << QStringLiteral("(RDB$RELATION_NAME = '%1' AND RDB$FIELD_NAME = '%2')")
                             .arg(QLatin1String(c.tabela), QLatin1String(c.coluna));
        FQryAux->Close();
        // TRIM removes the blank padding of the system name columns, so Locate can compare plain
        // names.
        FQryAux->SetSQL(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) AS TBL, TRIM(RDB$FIELD_NAME) AS CLMN "
                                       "FROM RDB$RELATION_FIELDS WHERE ")
                        + condicoes.join(QStringLiteral(" OR ")));
        FQryAux->Open();
        for (const ColunaNova& c : kColunas) {
            const bool existe = FQryAux->Locate({QStringLiteral("TBL"), QStringLiteral("CLMN")},
                                                {QString::fromLatin1(c.tabela), QString::fromLatin1(c.coluna)});
            if (existe)
                continue;
            // Each column has its own try, so one refused ALTER TABLE does not keep the remaining
            // columns from being added.
            try {
                FConexao->execute(QString::fromLatin1(c.ddl));
            } catch (const DbError&) {
                // No rights or a locked table: the load reads what exists.
            }
        }
        FQryAux->Close();
    } catch (const DbError&) {
        FQryAux->Close();
    }
}

void TCadCli::CarregaCliente()
{
    if (!conectado(FConexao) || FAtualizado)
        return;
    // Closed together with the reload, otherwise parameters cached under the previous database
    // number would go on answering.
    FECHA_CDS_PARAMETRO();
    AdicionaColunas();

    FQuery->Close();
    FQuery->SetSQL(QStringLiteral("SELECT CC.EST, CC.MEXER, CC.CGC, CC.SEMXML, CC.CLNT1, CC.CICLO_PPA, "
                                  "CC.CONTROLE_RESERVA, CC.CID, CC.ENDERE, CC.PCASP, CC.CIDADE_IBGE, "
                                  "CC.CARREGA_XML, CC.EMPRESA, CC.ORDCRE FROM CADCLI CC")
                   + FiltraDB(QStringLiteral("CC"), QStringLiteral("WHERE")));
    FQuery->Open();
    // Set only after Open succeeds: if the query throws, the flag stays false and the next
    // refreshConnection tries the load again.
    FAtualizado = true;
    auto txt = [&](const char* n) { return FQuery->FieldByName(QLatin1String(n)).AsString(); };
    // Only the exact text S means true; N, a blank or a lower-case s gives false.
    auto flag = [&](const char* n) { return txt(n) == u"S"; };
    FEstado = txt("EST");
    FExercicio = txt("MEXER");
    FCNPJ = txt("CGC");
    FSEMXML = flag("SEMXML");
    FCLNT1 = txt("CLNT1");
    FCicloPPA = FQuery->FieldByName(QStringLiteral("CICLO_PPA")).AsInteger();
    FCONTROLE_RESERVA = flag("CONTROLE_RESERVA");
    FCidade = txt("CID");
    FENDERECO = txt("ENDERE");
    FPCASP = flag("PCASP");
    FCidade_IBGE = txt("CIDADE_IBGE");
    FCarregaXML = flag("CARREGA_XML");
    FOrdcre = flag("ORDCRE");
    FQuery->Close();
}

// No connection and no row both give an empty string, which callers cannot tell from an empty
// column.
QString TCadCli::Escalar(const QString& sql, const QString& coluna)
{
    if (!conectado(FConexao))
        return QString();
    const Row r = FConexao->selectOne(sql);
    if (r.isEmpty())
        return QString();
    return dbvalue::toString(r.value(coluna));
}

QString TCadCli::Empresa()
{
    return Escalar(QStringLiteral("select empresa from cadcli") + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                   QStringLiteral("EMPRESA"));
}

// This statement has no WHERE, so the filter joined with AND extends the ON clause; for an inner
// join that selects the same rows.
QString TCadCli::EmpresaTipo()
{
    return Escalar(QStringLiteral("select a.tipo from tabempresa a inner join cadcli b on b.empresa = a.empresa")
                       + FiltraDB(QStringLiteral("B"), QStringLiteral("AND")),
                   QStringLiteral("Tipo"));
}

QString TCadCli::CHAVE()
{
    return Escalar(QStringLiteral("select CHAVE FROM CADCLI") + FiltraDB(QString(), QStringLiteral("WHERE")),
                   QStringLiteral("CHAVE"));
}

// NULLIF turns an empty orcamento into NULL and COALESCE turns NULL into IMPLANTADO, so an
// unfilled column answers true. A different text, or no row at all, answers false.
bool TCadCli::Implantado()
{
    if (!conectado(FConexao))
        return false;
    return Escalar(QStringLiteral("select coalesce(NULLIF(orcamento,''), 'IMPLANTADO') as orcamento from cadcli")
                       + FiltraDB(QStringLiteral("CADCLI"), QStringLiteral("WHERE")),
                   QStringLiteral("ORCAMENTO"))
           == u"IMPLANTADO";
}

// tipoLei is bound as a parameter, while coluna only picks from the row already read, so it has to
// be LEI or PK_AUTORCAM.
QString TCadCli::LeiInicial(const QString& tipoLei, const QString& coluna)
{
    if (!conectado(FConexao))
        return QString();
    const Row r = FConexao->selectOne(QStringLiteral("SELECT A.LEI, A.PK_AUTORCAM FROM AUTORCAM A WHERE A.TIPOLEI = :TIPOLEI")
                                          + FiltraDB(QStringLiteral("A"), QStringLiteral("AND")),
                                      {{QStringLiteral("TIPOLEI"), tipoLei}});
    return r.isEmpty() ? QString() : dbvalue::toString(r.value(coluna));
}

QString TCadCli::LeiPPAInicial() { return LeiInicial(QStringLiteral("PPA"), QStringLiteral("LEI")); }
QString TCadCli::LeiLDOInicial() { return LeiInicial(QStringLiteral("LDO"), QStringLiteral("LEI")); }
QString TCadCli::LeiLOAInicial() { return LeiInicial(QStringLiteral("LOA"), QStringLiteral("LEI")); }
QString TCadCli::PKLeiPPAInicial() { return LeiInicial(QStringLiteral("PPA"), QStringLiteral("PK_AUTORCAM")); }
QString TCadCli::PKLeiLDOInicial() { return LeiInicial(QStringLiteral("LDO"), QStringLiteral("PK_AUTORCAM")); }

// Only a value that is not blank is kept; a blank one is queried again on the next call.
QString TCadCli::TRAVA()
{
    if (FTRAVA.trimmed().isEmpty())
        FTRAVA = Escalar(QStringLiteral("SELECT TRAVA FROM CADCLI") + FiltraDB(QString(), QStringLiteral("WHERE")),
                         QStringLiteral("TRAVA"));
    return FTRAVA;
}

void TCadCli::SetTRAVA(const QString& valor)
{
    // The table is written first: if SetCampo throws, FTRAVA keeps its former value.
    SetCampo(QStringLiteral("TRAVA"), valor);
    FTRAVA = valor;
}

QString TCadCli::TRAVADIARIO()
{
    if (FTRAVADIARIO.trimmed().isEmpty())
        FTRAVADIARIO = Escalar(QStringLiteral("SELECT TRAVADIARIO FROM CADCLI") + FiltraDB(QString(), QStringLiteral("WHERE")),
                               QStringLiteral("TRAVADIARIO"));
    return FTRAVADIARIO;
}

void TCadCli::SetTRAVADIARIO(const QString& valor)
{
    SetCampo(QStringLiteral("TRAVADIARIO"), valor);
    FTRAVADIARIO = valor;
}

// Selects the whole row and looks the name up among its fields, so campo never becomes part of the
// SQL text. It reuses FQuery, the query of CarregaCliente, and closes it on both the normal and
// the unknown-column path.
QString TCadCli::GetCampo(const QString& campo)
{
    if (!conectado(FConexao))
        return QString();
    FQuery->Close();
    FQuery->SetSQL(QStringLiteral("select * from cadcli") + FiltraDB(QString(), QStringLiteral("WHERE")));
    FQuery->Open();
    Field* f = FQuery->FindField(campo);
    if (!f) {
        FQuery->Close();
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.\r\n")
                          + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    }
    const QString valor = f->AsString();
    FQuery->Close();
    return valor;
}

void TCadCli::SetCampo(const QString& campo, const QString& valor)
{
    if (!conectado(FConexao))
        return;
    // The column name goes into the statement as text: only an existing CADCLI column is accepted.
    static const QRegularExpression identificador(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
    // Catalog names are in upper case, so " trava " is looked up as TRAVA.
    const QString coluna = campo.trimmed().toUpper();
    // A name that fails the pattern skips the catalog query and yields an empty Row, so both kinds
    // of refusal end in the same error below.
    const Row existe = identificador.match(coluna).hasMatch()
                           ? FConexao->selectOne(QStringLiteral("SELECT 1 AS EXISTE FROM RDB$RELATION_FIELDS "
                                                                "WHERE RDB$RELATION_NAME = 'CADCLI' AND TRIM(RDB$FIELD_NAME) = :C"),
                                                 {{QStringLiteral("C"), coluna}})
                           : Row();
    if (existe.isEmpty())
        throw DbError(DbError::Kind::Usage,
                      QStringLiteral("Campo: ") + campo + QStringLiteral(" não encontrado na tabela cadcli.\r\n")
                          + QStringLiteral("Por favor atualizar o sistema ou entra em contato com o nosso suporte"));
    // A column name cannot be a bound parameter, hence the concatenation after the check; the
    // value is bound. An empty valor is stored as NULL, not as an empty text.
    FConexao->execute(QStringLiteral("UPDATE CADCLI SET ") + coluna + QStringLiteral(" = :VALOR")
                          + FiltraDB(QString(), QStringLiteral("WHERE")),
                      {{QStringLiteral("VALOR"), valor.isEmpty() ? QVariant() : QVariant(valor)}});
}

// Closing is how the cache is invalidated: RETORNA_PARAMETRO reloads when it finds the first query
// inactive.
void TCadCli::FECHA_CDS_PARAMETRO()
{
    FCdsConfig_ZOMP->Close();
    FCdsConfig_ZOMP_Empresa->Close();
}

// The first SELECT also asks for PK_CONFIG_ZOMP. If it fails, the same list is read without the
// key and FComChaveConfig records that; an error in this second attempt goes to the caller.
void TCadCli::CarregaCachesParametro()
{
    const QString kOrdem = QStringLiteral(" ORDER BY A.MODULO, A.PARAMETRO");
    FComChaveConfig = true;
    FCdsConfig_ZOMP->Close();
    try {
        FCdsConfig_ZOMP->SetSQL(QStringLiteral("SELECT A.PK_CONFIG_ZOMP, A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_ZOMP A ")
                                + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")) + kOrdem);
        FCdsConfig_ZOMP->Open();
    } catch (const DbError&) {
        FComChaveConfig = false;
        FCdsConfig_ZOMP->SetSQL(QStringLiteral("SELECT A.MODULO, A.PARAMETRO, A.VALOR FROM CONFIG_ZOMP A ")
                                + FiltraDB(QStringLiteral("A"), QStringLiteral("WHERE")) + kOrdem);
        FCdsConfig_ZOMP->Open();
    }
    FCdsConfig_ZOMP_Empresa->Close();
    // Overrides refer to a parameter by its key, so without that key there is nothing to match
    // them with.
    if (!FComChaveConfig)
        return;
    try {
        FCdsConfig_ZOMP_Empresa->SetSQL(
            QStringLiteral("SELECT A.PK_CONFIG_ZOMP_EMPRESA, A.FK_CONFIG_ZOMP, A.EMPRESA, A.VALOR FROM CONFIG_ZOMP_EMPRESA A "
                           "INNER JOIN CONFIG_ZOMP B ON B.PK_CONFIG_ZOMP = A.FK_CONFIG_ZOMP "
                           "WHERE (COALESCE(B.PARAMETROPOR, '') = 'E') ")
            + FiltraDB(QStringLiteral("A"), QStringLiteral("AND"))
            + QStringLiteral(" ORDER BY A.FK_CONFIG_ZOMP, A.EMPRESA"));
        FCdsConfig_ZOMP_Empresa->Open();
    } catch (const DbError&) {
        // A failed override query is tolerated: the query stays closed and RETORNA_PARAMETRO then
        // gives the general value.
        FCdsConfig_ZOMP_Empresa->Close();
    }
}

// Finds the general value, then lets an entity's own value replace it. With session entity " 12 ",
// the text is trimmed and parsed to 12, and the override row with this parameter's key and EMPRESA
// 12 wins, even if its value is blank. Without such a row, or with an entity that is not a number,
// the general value stays.
QString TCadCli::RETORNA_PARAMETRO(const QString& MODULO, const QString& PARAMETRO)
{
    if (!conectado(FConexao))
        return QString();
    if (!FCdsConfig_ZOMP->Active())
        CarregaCachesParametro();
    if (!FCdsConfig_ZOMP->Locate({QStringLiteral("MODULO"), QStringLiteral("PARAMETRO")}, {MODULO, PARAMETRO}))
        return QString();
    QString resultado = FCdsConfig_ZOMP->FieldByName(QStringLiteral("VALOR")).AsString().trimmed();
    const QString empresa = EmpresaSessao ? EmpresaSessao().trimmed() : QString();
    if (FComChaveConfig && FCdsConfig_ZOMP_Empresa->Active() && !empresa.isEmpty()) {
        bool ok = false;
        const qint64 numero = empresa.toLongLong(&ok);
        if (ok) {
            // Read from the row on which the Locate above left the cache, so no other Locate on
            // that query may come in between.
            const QVariant pk = FCdsConfig_ZOMP->FieldByName(QStringLiteral("PK_CONFIG_ZOMP")).Value();
            if (FCdsConfig_ZOMP_Empresa->Locate({QStringLiteral("FK_CONFIG_ZOMP"), QStringLiteral("EMPRESA")},
                                                {pk, QVariant(numero)}))
                resultado = FCdsConfig_ZOMP_Empresa->FieldByName(QStringLiteral("VALOR")).AsString().trimmed();
        }
    }
    return resultado;
}
