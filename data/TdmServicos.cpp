// The services of the central data module that screens and controllers of every area call: the
// entity permissions of the signed-in user, the lock dates of an entity, the opening of another
// exercise's database, CSV export of a data set and the audit shortcuts.
#include "data/Caminhos.h"
#include "data/DmLog.h"
#include "data/Instalacao.h"
#include "data/Tdm.h"
#include "platform/db/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/Relatorio.h"
#include "platform/rtl/Format.h"
#include "platform/rtl/Strings.h"
#include "platform/rtl/EvCriptografa.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace {
#define Q QStringLiteral

const QString kMaster = Q("MASTER");

// Read from the installation's settings on each call, so both the permission queries and the
// filter follow the value in force at that moment.
QString moduloPermissao()
{
    return Instalacao::Valor(Q("ModuloPermissaoEntidade"));
}

// The comparison is exact and case-sensitive, unlike the login matches in SQL below, which fold
// both sides with UPPER.
bool usuarioMaster()
{
    return ZOMP_Usuario == kMaster;
}

// Runs the query and keeps just the first column of each row, as text. The column wanted must
// therefore come first in the SELECT; no rows give an empty list.
QStringList primeiraColuna(Connection& cnx, const QString& sql, const ParamList& params = {})
{
    QStringList r;
    for (const Row& linha : cnx.selectAll(sql, params))
        r.append(dbvalue::toString(linha.values.at(0)));
    return r;
}

// An entity list of whole numbers written into an IN list: only digits and an optional sign pass.
QString listaNumeros(const QStringList& numeros)
{
    // Each entry is parsed and printed again, so the text placed in the SQL holds nothing but
    // numbers: " 3", "x", "07" become "3, 7". Entries that do not parse are dropped, and the
    // result may be empty; callers test for that before building an IN list, since IN () is not
    // valid SQL.
    QStringList validos;
    for (const QString& n : numeros)
        if (const auto v = TryStrToInt64(n.trimmed()))
            validos.append(QString::number(*v));
    return validos.join(Q(", "));
}

// "dd/mm/yyyy" (the program's short date format); a text that is no such date raises ConvertError.
QDate dataCurta(const QString& texto)
{
    const QDate d = QDate::fromString(texto.trimmed(), Q("dd/MM/yyyy"));
    // Impossible days are refused as well as malformed text: "31/02/2024" raises.
    if (!d.isValid())
        throw ConvertError(Q("'%1' is not a valid date").arg(texto));
    return d;
}

// The column name cannot be bound as a parameter, so it is put into the UPDATE text; it comes from
// these two fixed names and not from the caller's text. The empty answer for another kind tells
// callers to do nothing.
QString colunaTrava(const QString& tipo)
{
    if (tipo == u"TDO")
        return Q("TRAVADIARIO");
    if (tipo == u"TRA")
        return Q("TRAVA");
    return QString();
}
} // namespace

QString FiltroEntidadeUsuario(Connection& cnx, const QString& modulo, const QString& PREFIX, const QString& TIPO)
{
    if (usuarioMaster())
        return QString();
    // One matching row is enough to know that the user is limited in this module. Without one the
    // filter is empty and the caller's query stays unrestricted.
    const Row limite = cnx.selectOne(Q("SELECT FIRST 1 P.FK_SENHA FROM PERMISSAO P "
                                       "INNER JOIN SENHA S ON S.PK_SENHA = P.FK_SENHA "
                                       "WHERE P.MODULO = :MODULO AND UPPER(S.LOGIN) = UPPER(:LOGIN)"),
                                     {{Q("MODULO"), modulo}, {Q("LOGIN"), ZOMP_Login}});
    if (limite.isEmpty())
        return QString();
    const QString coluna = PREFIX.trimmed().isEmpty() ? Q("empresa") : PREFIX + Q(".empresa");
    // The condition is self-contained text, as the caller pastes it into its own SQL and binds
    // nothing for it. With PREFIX "A" and TIPO "AND" it starts "AND EXISTS (" and compares
    // PE.OPCAO with CAST(A.empresa AS VARCHAR(20)), because OPCAO holds the entity number as text.
    // The three values go in through a single arg call, so a "%1" inside the login is not taken
    // for a placeholder.
    return TIPO + Q(" EXISTS (SELECT 1 FROM PERMISSAO PE INNER JOIN SENHA SE ON SE.PK_SENHA = PE.FK_SENHA "
                    "WHERE PE.MODULO = %1 AND UPPER(SE.LOGIN) = UPPER(%2) "
                    "AND PE.OPCAO = CAST(%3 AS VARCHAR(20))) ")
                      .arg(QuotedStr(modulo), QuotedStr(ZOMP_Login), coluna);
}

QString Tdm::GET_FILTRO_ENTIDADE(const QString& PREFIX, const QString& TIPO)
{
    return FiltroEntidadeUsuario(*Conexao, moduloPermissao(), PREFIX, TIPO);
}

QStringList Tdm::entidadesPermitidas()
{
    if (usuarioMaster())
        return primeiraColuna(*Conexao, Q("SELECT A.EMPRESA FROM TABEMPRESA A WHERE A.EMPRESA >= 0 ORDER BY A.EMPRESA"));
    // Permission rows are matched here by the user's code in encrypted form. Crip is shared by the
    // whole module, so its text is set right before CriptoBin reads it.
    Crip->SetText(ZOMP_Codigo);
    return primeiraColuna(*Conexao,
                          Q("SELECT A.EMPRESA FROM TABEMPRESA A "
                            "INNER JOIN PERMISSAO B ON B.OPCAO = CAST(A.EMPRESA AS VARCHAR(20)) "
                            "WHERE B.CODIGO = :CODIGO AND B.MODULO = :MODULO ORDER BY A.EMPRESA"),
                          {{Q("CODIGO"), Crip->CriptoBin()}, {Q("MODULO"), moduloPermissao()}});
}

QStringList Tdm::grupoEntPermitidas()
{
    const QStringList permitidas = entidadesPermitidas();
    // Collects the entities outside the user's list. With entities 1, 2 and 3 and permission for 1
    // and 2, this becomes "3". It stays empty when the user has no entities, and the EXISTS below
    // then finds no group either.
    QString proibidas;
    if (!permitidas.isEmpty()) {
        const QString lista = listaNumeros(permitidas);
        if (!lista.isEmpty())
            proibidas = listaNumeros(primeiraColuna(
                *Conexao, Q("SELECT EMPRESA FROM TABEMPRESA WHERE EMPRESA NOT IN (%1) ORDER BY EMPRESA").arg(lista)));
    }
    if (usuarioMaster())
        return primeiraColuna(*Conexao, Q("SELECT Z.GRUPO FROM TABEMPGRUPO Z ORDER BY Z.GRUPO"));
    Crip->SetText(ZOMP_Codigo);
    // A group needs at least one permitted entity to appear; DISTINCT is needed because the join
    // yields one row per entity of the group.
    QString sql = Q("SELECT DISTINCT Z.GRUPO FROM TABEMPGRUPO Z "
                    "INNER JOIN TABEMPREL Y ON Y.GRUPO = Z.GRUPO "
                    "INNER JOIN TABEMPRESA A ON A.EMPRESA = Y.EMPRESA "
                    "WHERE EXISTS (SELECT 1 FROM PERMISSAO B WHERE B.OPCAO = CAST(A.EMPRESA AS VARCHAR(20)) "
                    "AND B.CODIGO = :CODIGO AND B.MODULO = :MODULO)");
    // One forbidden member removes the whole group: with 3 forbidden, a group of 2 and 3 is left
    // out while a group of 1 and 2 stays.
    if (!proibidas.isEmpty())
        sql += Q(" AND Z.GRUPO NOT IN (SELECT T.GRUPO FROM TABEMPREL T WHERE T.EMPRESA IN (%1))").arg(proibidas);
    return primeiraColuna(*Conexao, sql + Q(" ORDER BY 1"),
                          {{Q("CODIGO"), Crip->CriptoBin()}, {Q("MODULO"), moduloPermissao()}});
}

void Tdm::DestravaEntidade(const QString& tipo, const QString& entidade)
{
    ::DestravaEntidade(*Conexao, tipo, entidade);
}

void Tdm::TravaEntidade(const QString& tipo, const QString& entidade, const QString& data)
{
    ::TravaEntidade(*Conexao, tipo, entidade, data);
}

void DestravaEntidade(Connection& cnx, const QString& tipo, const QString& entidade)
{
    const QString coluna = colunaTrava(tipo);
    const auto empresa = TryStrToInt(entidade.trimmed());
    if (coluna.isEmpty() || !empresa)
        return;
    // The IS NOT NULL test leaves a row that is already unlocked untouched.
    cnx.execute(Q("UPDATE TABEMPRESA SET %1 = NULL WHERE EMPRESA = :EMPRESA AND %1 IS NOT NULL").arg(coluna),
                {{Q("EMPRESA"), *empresa}});
}

void TravaEntidade(Connection& cnx, const QString& tipo, const QString& entidade, const QString& data)
{
    const QString coluna = colunaTrava(tipo);
    const auto empresa = TryStrToInt(entidade.trimmed());
    if (coluna.isEmpty() || !empresa || data.trimmed().isEmpty())
        return;
    // A stored date later than the new one stays: a lock date only moves forward.
    cnx.execute(Q("UPDATE TABEMPRESA SET %1 = :DATA WHERE EMPRESA = :EMPRESA AND (%1 IS NULL OR %1 <= :DATA)")
                    .arg(coluna),
                {{Q("DATA"), dataCurta(data)}, {Q("EMPRESA"), *empresa}});
}

bool Tdm::AbreConexaoAnoAnterior(const QString& AnoANT, const QString& PathAnoANT, bool MostraMSG,
                                 Connection* conexaoAux)
{
    const int exercicio = CadCli ? StrToIntDef(CadCli->Exercicio(), 0) : 0;
    // With exercise 2024, year 2025 looks under "BP" and 2023 under "BA"; the exercise itself also
    // falls under "BA". Without a client record the exercise counts as 0, so a positive year takes
    // "BP".
    const QString codigo = (StrToIntDef(AnoANT, 0) > exercicio ? Q("BP") : Q("BA")) + PathAnoANT;
    const QString arquivo = Q("ZOMP") + AnoANT + Q(".FDB");
    // The check comes before any connection is touched: on failure the target keeps its current
    // database and state.
    if (!AbreConexaoFB(arquivo, codigo)) {
        if (MostraMSG && AvisoUsuario) {
            if (!PathAnoANT.isEmpty())
                AvisoUsuario(Q("Não foi encontrada a base de dados referente ao exercício de ") + AnoANT + Q("\r")
                             + Q("DIGITE MANUALMENTE."));
            else
                AvisoUsuario(Q("Não foi encontrada a Base de Dados do ano Anterior ! ") + Q("\r")
                             + Q("Alguns relatórios ficarão incompletos sem essas informações!"));
        }
        return false;
    }
    const QString base = RetornaCaminho(codigo) + arquivo;
    Connection& alvo = conexaoAux ? *conexaoAux : *ConexaoAnt;
    // Closed first, since a new database path takes effect only at the next connect. A caller's
    // connection receives the path in its own parameters; for ConexaoAnt the choice is kept in
    // FBaseAnoAnterior, which a call with conexaoAux leaves alone.
    alvo.close();
    if (conexaoAux)
        alvo.params().database = base;
    else
        FBaseAnoAnterior = base;
    alvo.open();
    return true;
}

QString Tdm::DataSetParaCSV(DataSet& ds)
{
    if (!ds.Active() || ds.IsEmpty())
        return QString();
    const QString fim = Q("\r\n");
    const std::vector<Field*> campos = ds.AllFields();
    QString texto;
    for (const Field* f : campos)
        texto += f->FieldName() + u';';
    texto += fim;
    // Reading moves the data set's cursor, which is left at the end. Fields A and B with values
    // "x;y" and "3" give the lines "A;B;" and "xy;3;": semicolons are removed so that the columns
    // stay aligned with the header.
    ds.First();
    while (!ds.Eof()) {
        for (const Field* f : campos)
            texto += f->AsString().remove(u';') + u';';
        texto += fim;
        ds.Next();
    }
    return texto;
}

void Tdm::SaveToCSV(const QString& Caminho, const QString& Arquivo, DataSet& ds)
{
    if (!QDir(Caminho).exists() && !QDir().mkpath(Caminho))
        throw EInstalacao(Q("Não é possível criar o diretório: ") + Caminho);
    // Folder and name are joined as they are, so Caminho must end with a separator. An existing
    // file is replaced, and a data set without rows leaves a file holding just the byte order
    // mark.
    QFile f(Caminho + Arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EInstalacao(Q("Não é possível gravar o arquivo: ") + Caminho + Arquivo);
    f.write("\xEF\xBB\xBF");
    f.write(DataSetParaCSV(ds).toUtf8());
}

void Tdm::_Log_SQL(const QString& _Usuario, const QString& _Log)
{
    RegistraLog(_Usuario, _Log, TAcao::acSQL);
}

void Tdm::_Log_SQL(const QString& _Usuario, const QString& _Log, TAcao _Acao)
{
    RegistraLog(_Usuario, _Log, _Acao);
}

QString Tdm::Retorna_Cargo(const QString&, const QString&, int, const QString&, const QString&)
{
    return QString();
}

QString Tdm::Retorna_Autorizador(const QString&, const QString&, const QString&, int, double, const QString&)
{
    return QString();
}

void Tdm::RBPrint(TRelatorio R, DataSet* dados)
{
    // R is passed by value, so these settings override the caller's without changing its own
    // report.
    R.zoom = 100;
    R.autor = kPublicador;
    R.pdfA = true;
    R.exportaPlanilha = true;
    R.aplicacaoPlanilha = kAplicacaoPlanilha;
    R.abreAposExportar = true;
    const bool comLinhas = dados && dados->Active() && !dados->IsEmpty();
    if (comLinhas)
        dados->DisableControls();
    // Re-enables the controls on every way out, also when Imprime throws. It holds null when
    // nothing was disabled, which keeps the disable and enable calls paired.
    struct Reativa {
        DataSet* d;
        ~Reativa()
        {
            if (d)
                d->EnableControls();
        }
    } reativa{comLinhas ? dados : nullptr};
    Imprime(R, dados);
}
