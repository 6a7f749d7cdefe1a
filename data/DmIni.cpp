/*
 * Runs two parameterised statements on TAB_INIDB, a select and an upsert, through the one query
 * object sqlAtualiza. The four public operations are thin: they choose the user code,
 * CodigoUsuario or GERAL, and hand over to Le or Grava, which set the SQL text anew on each call
 * and catch what goes wrong. The instance registers nowhere by itself; SetDmINI does that, and the
 * pointer is not owned here.
 */
#include "data/DmIni.h"

#include "data/Tdm.h"

#include <QDebug>

namespace {
TdmINI* g_dmINI = nullptr;
const QString kGeral = QStringLiteral("GERAL");

void registraErro(const char* operacao, const std::exception& e)
{
    // The pointer form of dynamic_cast gives null for any other exception instead of throwing, and
    // what() is then used as UTF-8 text.
    const auto* db = dynamic_cast<const DbError*>(&e);
    qWarning().noquote() << QStringLiteral("TAB_INIDB: falha em %1: %2")
                                .arg(QLatin1String(operacao), db ? db->message() : QString::fromUtf8(e.what()));
}
} // namespace

TdmINI* dmINIPtr()
{
    return g_dmINI;
}

void SetDmINI(TdmINI* instancia)
{
    g_dmINI = instancia;
}

TdmINI::TdmINI()
    : sqlAtualiza(std::make_unique<Query>())
{
    sqlAtualiza->Name = QStringLiteral("sqlAtualiza");
    // Without the central module the connection stays null until setConexao is called. The
    // connection is borrowed, so it must outlive its use here.
    if (Tdm* d = dmPtr())
        setConexao(d->Conexao.get());
}

TdmINI::~TdmINI()
{
    // An instance that is not the registered one, such as a second one made by a test, leaves the
    // registered pointer alone when it dies.
    if (g_dmINI == this)
        g_dmINI = nullptr;
}

void TdmINI::setConexao(Connection* conexao)
{
    FConexao = conexao;
    sqlAtualiza->SetConnection(conexao);
}

QString TdmINI::Le(const QString& usuario, const QString& arquivo, const QString& secao, const QString& chave)
{
    try {
        // The query is shared with Grava and may still be open if an earlier read failed between
        // Open and Close.
        sqlAtualiza->Close();
        sqlAtualiza->SetSQL(QStringLiteral("SELECT VALOR FROM TAB_INIDB WHERE     (CODIGO_USER = :CODIGO_USER) "
                                           "AND (ARQUIVO = :ARQUIVO) AND (SECAO   = :SECAO) AND (CHAVE   = :CHAVE)"));
        sqlAtualiza->ParamByName(QStringLiteral("CODIGO_USER")).SetAsString(usuario);
        sqlAtualiza->ParamByName(QStringLiteral("ARQUIVO")).SetAsString(arquivo);
        sqlAtualiza->ParamByName(QStringLiteral("SECAO")).SetAsString(secao);
        sqlAtualiza->ParamByName(QStringLiteral("CHAVE")).SetAsString(chave);
        sqlAtualiza->Open();
        sqlAtualiza->First();
        // The value is taken before Close. A missing row and a stored empty text look the same to
        // the caller: both give "".
        const QString valor = sqlAtualiza->IsEmpty() ? QString() : sqlAtualiza->FieldByName(QStringLiteral("VALOR")).AsString();
        sqlAtualiza->Close();
        return valor;
    } catch (const std::exception& e) {
        registraErro("GET_INI", e);
        return QString();
    }
}

void TdmINI::Grava(const QString& usuario, const QString& arquivo, const QString& secao, const QString& chave,
                   const QString& valor)
{
    try {
        sqlAtualiza->Close();
        // The four matching columns form the key: a second write with the same user, file, section
        // and key replaces VALOR instead of adding a row.
        sqlAtualiza->SetSQL(QStringLiteral("update or insert into TAB_INIDB (CODIGO_USER, ARQUIVO, SECAO, CHAVE, VALOR) "
                                           "values (:CODIGO_USER, :ARQUIVO, :SECAO, :CHAVE, :VALOR) "
                                           "matching (CODIGO_USER, ARQUIVO, SECAO, CHAVE)"));
        sqlAtualiza->ParamByName(QStringLiteral("CODIGO_USER")).SetAsString(usuario);
        sqlAtualiza->ParamByName(QStringLiteral("ARQUIVO")).SetAsString(arquivo);
        sqlAtualiza->ParamByName(QStringLiteral("SECAO")).SetAsString(secao);
        sqlAtualiza->ParamByName(QStringLiteral("CHAVE")).SetAsString(chave);
        sqlAtualiza->ParamByName(QStringLiteral("VALOR")).SetAsString(valor);
        sqlAtualiza->ExecSQL();
    } catch (const std::exception& e) {
        registraErro("SET_INI", e);
    }
}

QString TdmINI::GET_INI(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE)
{
    return Le(CodigoUsuario, ARQUIVO, SECAO, CHAVE);
}

void TdmINI::SET_INI(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE, const QString& VALOR)
{
    Grava(CodigoUsuario, ARQUIVO, SECAO, CHAVE, VALOR);
}

QString TdmINI::GET_INI_GERAL(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE)
{
    return Le(kGeral, ARQUIVO, SECAO, CHAVE);
}

void TdmINI::SET_INI_GERAL(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE, const QString& VALOR)
{
    Grava(kGeral, ARQUIVO, SECAO, CHAVE, VALOR);
}
