#pragma once
// Per-form settings kept in table TAB_INIDB, laid out like an INI file (file, section, key, value)
// per user code, or under "GERAL" for all users. Errors never reach the caller: a failed read gives
// "", a failed write changes nothing; both are logged.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <memory>

class TdmINI {
public:
    // Takes the central data module's connection when that module exists.
    TdmINI();
    ~TdmINI();
    TdmINI(const TdmINI&) = delete;
    TdmINI& operator=(const TdmINI&) = delete;

    static QString Nome() { return QStringLiteral("dmINI"); }

    std::unique_ptr<Query> sqlAtualiza;

    Connection* Conexao() const { return FConexao; }
    // Also points sqlAtualiza at the connection.
    void setConexao(Connection* conexao);

    QString CodigoUsuario;     // user code of the per-user operations (this program leaves it blank)
    QString PK_SENHA_Usuario;  // not used by the operations

    QString GET_INI(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE);
    void SET_INI(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE, const QString& VALOR);
    QString GET_INI_GERAL(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE);
    void SET_INI_GERAL(const QString& ARQUIVO, const QString& SECAO, const QString& CHAVE, const QString& VALOR);

private:
    QString Le(const QString& usuario, const QString& arquivo, const QString& secao, const QString& chave);
    void Grava(const QString& usuario, const QString& arquivo, const QString& secao, const QString& chave,
               const QString& valor);

    Connection* FConexao = nullptr;
};

// The program's settings data module (set by start-up; tests may install their own).
TdmINI* dmINIPtr();
void SetDmINI(TdmINI* instancia);
