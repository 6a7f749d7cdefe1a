#pragma once
// The protocol ledger TCE_PROTOCOLO: one row per reported record and kind with the selection
// marks for sending and cancelling, the court's receipt codes, who sent it, when and to which
// environment; the same table keeps the key of each open accounting package and the budget
// options. Here: the marks and their shown values, the kinds of every area with the rows they key
// on and their answer folders, and every write of the ledger (marking, receipts, cancellation,
// later sends, package keys, removal of surplus rows). Each write is posted and applied at once,
// in a transaction of its own (or inside the caller's open transaction); database errors reach
// the caller.
#include "platform/db/Connection.h"
#include "platform/db/Query.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <vector>

// Mark values of ENVIOU, CANCELA, CONTRATO, LICITACAO and CONVENIO.
inline const QString kMarcaSelecionado = QStringLiteral("X"); // selected
inline const QString kMarcaFeito = QStringLiteral("S");       // done (sent, cancelled)
inline const QString kMarcaNao = QStringLiteral("N");         // not done

// The mark a tick (aSelecionado) or an untick leaves on a mark column holding aAtual: a done mark
// ("S") stays, only the court's answers change it; otherwise "X" or "N".
QString MarcaAposSelecao(const QString& aAtual, bool aSelecionado);

// Shown values of a mark (ENVIOU or CANCELA). ENVIAR / CANCELAR: "S" when the mark is "X", else
// "N". ENVIOU_TCE / CANCELOU_TCE: the mark, with "X", null and blank read as "N".
QString ValorEnviar(const QVariant& aMarca);
QString ValorEnviouTCE(const QVariant& aMarca);
// The same as SQL expressions over a column ("P.ENVIOU"), for the data sets that join the ledger
// (a missing joined row gives "N" in both).
QString SqlEnviar(const QString& aColuna);
QString SqlEnviouTCE(const QString& aColuna);

// The key of a protocol row. TABELA always; every other part only when set. Texts compare with a
// null column read as empty ("" finds a row whose TIPO1 is null or empty); CHAVE compares as text.
struct TChaveProtocolo {
    QString Tabela;
    std::optional<QString> Chave;
    std::optional<QString> Tipo1;
    std::optional<QString> Tipo2;
    std::optional<QVariant> Empresa; // an entity number; a null QVariant finds EMPRESA null
    std::optional<qint64> Desfor;    // FK_DESFOR
    bool SomentePendentes = false;   // only rows whose ENVIOU is set and is not "S"
};

// One protocol row opened for a change: the first row of the key (lowest PK_TCE_PROTOCOLO) in
// edit, or, when none matches and Inclui is asked, a new row with PK_TCE_PROTOCOLO -1 (the
// database gives the key), the key's columns and DATA today, HORA now. Aplica posts and applies.
class TRegistroProtocolo {
public:
    enum class SeFaltar { Inclui, Nada };
    TRegistroProtocolo(Connection& aCnx, const TChaveProtocolo& aChave, SeFaltar aFalta = SeFaltar::Inclui);
    // The row with that PK_TCE_PROTOCOLO (and TABELA, when given); never appends.
    static TRegistroProtocolo PorPK(Connection& aCnx, qint64 aPK, const QString& aTabela = QString());
    TRegistroProtocolo(TRegistroProtocolo&&) noexcept;
    TRegistroProtocolo& operator=(TRegistroProtocolo&&) noexcept;
    ~TRegistroProtocolo();

    bool Existe() const; // a row is open (found or appended)
    bool Novo() const;   // the row is a new one
    QVariant Valor(const QString& aColuna) const;
    QString Texto(const QString& aColuna) const; // null -> ""
    void Define(const QString& aColuna, const QVariant& aValor);
    // DATA := today, HORA := now.
    void Carimba();
    // Posts and applies the change (nothing without a row); after it the row holds its real key.
    void Aplica();
    qint64 PK() const;

private:
    TRegistroProtocolo();
    std::unique_ptr<Query> m_qry;
    bool m_novo = false;
};

// How a sub-kind column (TIPO1, TIPO2) takes part in a kind's rows.
struct TColunaTipo {
    enum class Uso {
        Fora,   // "-": not part of the key, not written
        Chave,  // part of the key and written on new rows
        Gravada // written with every receipt, not part of the key
    };
    Uso uso = Uso::Fora;
    QString Valor;            // fixed value ("" is the empty sub-kind)
    bool PorRegistro = false; // the value comes with each record (year, month, sequence, ...)
    bool SoReenvio = false;   // written only when the row already holds a receipt (RETORNO_IDREMESSA)
};

// One record kind of an area and its protocol rows (the receipt row; the marked row where the
// selection marks lie on another row).
struct TTipoProtocolo {
    QString Nome{};                   // the kind's caption ("Empenhos"); rows that are no kind have a name of their own
    QString Area{};                   // "execucao", "planejamento", "atos", "contabil"
    QString Tabela{};                 // TABELA of the receipt row
    QString TabelaDesde2026{};        // TABELA from exercise 2026 on, when it changes
    bool TabelaComSufixo = false;     // TABELA is Tabela + a per-record suffix (the part number)
    TColunaTipo Tipo1{};
    TColunaTipo Tipo2{};
    bool Empresa = false;             // EMPRESA is part of the key (and written)
    bool Fornecedor = false;          // FK_DESFOR is part of the key (and written)
    QString ColunaFK{};               // foreign-key column that receives CHAVE on a new receipt row
    bool Usuario = true;              // the receipt writes USUARIO
    bool TipoEnvio = true;            // the receipt writes TIPO_ENVIO
    bool Cancela = true;              // the receipt writes CANCELA "N"
    QString TabelaMarca{};            // TABELA of the marked row when it is another row ("ORDPAG")
    QString ColunaMarca{};            // the mark column when it is not ENVIOU (later sends: "CONTRATO", ...);
                                      // such kinds record their receipt with GravaEnvioPosterior
    QString PastaResposta{};          // answer folder under the folder of code "TD" ("ETALVOR\DESPES\"); "" none
    bool PastaPorFornecedor = false;  // the supplier code and a separator follow PastaResposta
};

// Every kind of every area, in the order of the ledger's description.
const std::vector<TTipoProtocolo>& TiposProtocolo();
// The kind with that caption or name; nullptr when there is none.
const TTipoProtocolo* TipoProtocolo(const QString& aNome);
// TABELA of a kind's receipt row in an exercise year (and with the per-record suffix).
QString TabelaDoTipo(const TTipoProtocolo& aTipo, int aExercicio, const QString& aSufixo = QString());

// The answer folder of a kind: RetornaCaminho("TD") + its folder (+ the supplier code made safe as
// a folder name + separator for the accreditation kind), created when missing; "" for kinds that
// write no answer file.
QString PastaRespostaTipo(const TTipoProtocolo& aTipo, const QString& aFornecedor = QString());
// The "ETALVOR" folder under the folder of code "TD" (the per-entity logs of the scheduled sending).
QString PastaEtalvor();

// What a successful send of one record writes into its receipt row.
struct TReciboProtocolo {
    QString Chave;                  // the builder's FChave
    std::optional<int> Empresa;     // the entity, for kinds that key on it
    QString Tipo1;                  // per-record TIPO1 (year, bimester, account type)
    QString Tipo2;                  // per-record TIPO2 (month, payment sequence)
    std::optional<qint64> Desfor;   // supplier of an accreditation row
    QString SufixoTabela;           // part number of an accounting part row
    int Exercicio = 0;              // exercise year (kinds whose TABELA changes in 2026)
    QString CodigoRegistro;         // "codigoRegistroInformacao" -> RETORNO_REGINF
    QString IdRemessa;              // "idRemessaOnline" -> RETORNO_IDREMESSA (null when blank or not a number)
    QString Usuario;                // signed-in user's name
    bool Homologa = false;          // TIPO_ENVIO 1, else 0
    ParamList Colunas;              // further columns the kind's builder sets (CONTRATO, NUMERO_CRED, ...)
    bool SomentePendentes = false;  // look the row up only among rows with ENVIOU set and not "S"
};

// The data a cancellation needs of a sent row.
struct TEnvioRegistrado {
    qint64 PK = 0;              // PK_TCE_PROTOCOLO
    QString CodigoRegistro;     // RETORNO_REGINF
};

// The ledger's operations on one connection (the FireDAC connection FDCnx, or a builder's FCnx).
class TProtocoloTCE {
public:
    explicit TProtocoloTCE(Connection& aCnx);

    // Sets the send and cancel marks of the row (TABELA, CHAVE, TIPO1, TIPO2, EMPRESA), appending it
    // when missing: ENVIOU "X" when aEnviar is "S", else "N"; CANCELA likewise from aCancelar; a mark
    // that is "S" stays (MarcaAposSelecao). Shows the central wait window "Aguarde..." while it works. A
    // blank aEmpresa is an EMPRESA null.
    void MarcaEnvio(const QString& aTabela, qint64 aPK, const QString& aEnviar, const QString& aTIPO1,
                    const QString& aTIPO2, const QString& aEmpresa, const QString& aCancelar);

    // Sets the marks of the row (TABELA, CHAVE, TIPO1) of a kind whose done marks stay (the planning
    // kinds), appending it when missing: DATA, HORA and EMPRESA := aEmpresa (blank: null); ENVIOU,
    // unless it is "S", "X" when aEnviar is "S" else "N"; CANCELA likewise from aCancelar. A record
    // already sent or cancelled is therefore never selected for that again. Shows the central wait
    // window "Aguarde..." while it works.
    void MarcaSelecao(const QString& aTabela, const QString& aChave, const QString& aTipo1, const QString& aEnviar,
                      const QString& aCancelar, const QString& aEmpresa);

    // The budget options, one row each: TABELA "PARAM_ORC", TIPO1 the option ("MOD", "DESD"), TIPO2
    // "S" (on) or "N" (off); appended without CHAVE when missing. OpcaoOrcamento: TIPO2 of the row,
    // nothing when there is none.
    void GravaOpcaoOrcamento(const QString& aTipo1, bool aLigada);
    std::optional<QString> OpcaoOrcamento(const QString& aTipo1);

    // Deletes every row whose (TABELA, CHAVE) pair occurs more than once and whose ENVIOU is "N" or
    // "X"; sent rows stay. Returns the number of rows deleted.
    int AcertaRegistros();

    // The receipt rule of a kind: finds its receipt row by the kind's key with the record's values
    // or appends it (with CHAVE copied into the kind's foreign-key column), then sets ENVIOU "S",
    // DATA, HORA, RETORNO_REGINF, RETORNO_IDREMESSA and, where the kind writes them, CANCELA "N",
    // USUARIO and TIPO_ENVIO, the written sub-kinds and the further columns. Returns the row's key.
    // A kind with a ColunaMarca, or an accreditation without Desfor, raises std::invalid_argument.
    qint64 GravaRecibo(const TTipoProtocolo& aTipo, const TReciboProtocolo& aRecibo);

    // The registered row that a cancellation of (TABELA, CHAVE, TIPO1, TIPO2) sends back: the first
    // row of aTabela with a non-blank RETORNO_REGINF whose CHAVE, TIPO1 and TIPO2 (null read as
    // empty) equal the values; FK_DESFOR must also equal aDesfor when aTipo2 is "CRED". The entity
    // is not part of the search. Empty when there is none.
    std::optional<TEnvioRegistrado> LocalizaEnvio(const QString& aTabela, const QString& aChave,
                                                  const QString& aTipo1, const QString& aTipo2,
                                                  const QString& aDesfor = QString());

    // After an accepted cancellation of row aPK: DATA, HORA; RETORNO_REGINF and RETORNO_IDREMESSA
    // cleared; on a "DESPES" row the first of CONTRATO, LICITACAO, CONVENIO holding "S" becomes "X";
    // ENVIOU "N", CANCELA "S". False (nothing written) when the row does not exist.
    bool MarcaCancelado(qint64 aPK);

    // Receipt of a later send of a commitment: on the "DESPES" row aPK, aColuna ("CONTRATO",
    // "LICITACAO" or "CONVENIO") := "S", DATA, HORA; nothing else. False when there is no such row.
    bool GravaEnvioPosterior(qint64 aPK, const QString& aColuna);

    // Stores the package key of an entity and period (YYYYMM) in the row "CHAVE_CONTABIL" / year /
    // month / EMPRESA (appended with CHAVE the entity, DATA and HORA when missing).
    void SalvarChavePacote(const QString& aPeriodo, const QString& aChavePacote, int aEntidade);

private:
    Connection& m_cnx;
};
