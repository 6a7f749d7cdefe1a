#pragma once
// The two registers of the fiscal-management report: the monthly remuneration of the mayor,
// vice-mayor, chamber president, councillors and extraordinary sessions (ETALVOR_REMUNERACAO, one
// amount per office and month) and the additional values of each branch (ETALVOR_LRF, six amounts).
// The fiscal-law register screen edits them through these queries and operations; the report's data
// module (TdmGestaoFiscal) is built on this class, and the report's builder reads the same rows.
//
// A branch (`poder`) is "1" for the executive (mayor, vice-mayor, executive values) and any other
// text for the legislative (president, councillors, extraordinary sessions, legislative values).
// Every query reads, and every operation writes and deletes, only the rows of the session's
// database number (TCadCli::GetDB) when the database holds several: the rows of other databases
// are never touched.
//
// No widgets: messages go through IMensagens (none: not shown).
#include "data/Interposers.h"
#include "reporting/core/Tela.h"

#include <QString>

#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TCadCli;

// A new remuneration row refused while the register is locked (Trava): the insertion is abandoned
// without a message.
class EInclusaoTravada : public std::exception {
public:
    const char* what() const noexcept override { return "inclusão travada"; }
};

class TRegistrosLRF {
public:
    // Queries on aCnx (the FireDAC connection FDCnx when null) with the client record aCadCli (the
    // central data module's when null). Nothing is opened or read.
    explicit TRegistrosLRF(Connection* aCnx = nullptr, TCadCli* aCadCli = nullptr);
    // Queries on a connection of its own to aBase (a run on a worker thread); its client record is
    // read on first use.
    explicit TRegistrosLRF(const ConnectionParams& aBase);
    virtual ~TRegistrosLRF();
    TRegistrosLRF(const TRegistrosLRF&) = delete;
    TRegistrosLRF& operator=(const TRegistrosLRF&) = delete;

    // ETALVOR_REMUNERACAO of CARGO 1 to 5 (columns PK_ETALVOR_REMUNERACAO, DB, CARGO, MES, VALOR and
    // the month's name REFERENCIA), by month.
    std::unique_ptr<TFDQuery> qryPrefeito;
    std::unique_ptr<TFDQuery> qryVice;
    std::unique_ptr<TFDQuery> qryPresidente;
    std::unique_ptr<TFDQuery> qryVereador;
    std::unique_ptr<TFDQuery> qryExtra;
    // ETALVOR_LRF of ENTIDADE 1 and 2 (PK_ETALVOR_LRF, DB, ENTIDADE, VALOR1 to VALOR6).
    std::unique_ptr<TFDQuery> qryLRFExecutivo;
    std::unique_ptr<TFDQuery> qryLRFLegislativo;

    // True: a new remuneration row is refused (EInclusaoTravada); Incluir lifts it while it seeds.
    bool Trava = false;
    IMensagens* FMensagens = nullptr;

    // "Janeiro" to "Dezembro", "13º Salário" for 13, "" for anything else.
    static QString NomeMes(const QVariant& aMes);

    // Closes and opens the branch's queries.
    void AbreQry(const QString& poder);
    // Cancels an edit in progress and closes every query.
    void FechaQry();
    // Seeds every empty query of the branch with zero rows (mayor, vice-mayor and councillors 13
    // months, president and extraordinary sessions 12, one value row) and applies them; a query that
    // has rows is left as it is.
    void Incluir(const QString& poder);
    // Puts each query of the branch into edit on its current row.
    void Alterar(const QString& poder);
    // Deletes every row of the branch's queries and applies the deletions.
    void Excluir(const QString& poder);
    // Posts a pending edit or insertion of each query of the branch and applies the changes.
    void Gravar(const QString& poder);
    // True when the registers hold the branch's data: remuneration rows of its offices and its value
    // row. Otherwise says which register is missing (information) and gives False. `poder` is the
    // entity's TABEMPRESA.TIPO ("1" executive, "2" legislative); the bimester is not used.
    bool VerificaLRF(const QString& poder, const QString& orgao, const QString& bimestre);

    // The queries of the branch, remuneration lists first.
    std::vector<TFDQuery*> QueriesDoPoder(const QString& poder) const;
    std::vector<TFDQuery*> Queries() const;
    // The connection of the queries.
    Connection* ConexaoDados() const { return FCnx; }

protected:
    Connection& Conexao() const { return *FCnx; }
    TCadCli& CadCli();
    // The session's database number of the register rows (-1: the database holds one client).
    int NumeroDB();
    // The condition on the session's database number (alias.DB), empty for -1.
    QString CondicaoDB(const QString& aAlias);
    void Mensagem(const QString& aTexto, TTipoMensagem aTipo) const;

    std::unique_ptr<TFDConnection> FConexaoPropria;
    Connection* FCnx = nullptr;

private:
    void CriaQueries();
    void SeedRemuneracao(TFDQuery& q, int cargo, int meses);
    void SeedLRF(TFDQuery& q, int entidade);
    void Reabre(TFDQuery& q);

    TCadCli* FCadCli = nullptr;
    std::unique_ptr<TCadCli> FCadCliPropria;
    int FNumeroDBSessao = -1;
    bool FDBLido = false;
    int FDB = -1;
};
