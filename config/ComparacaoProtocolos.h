#pragma once
// The comparison of the protocol ledger with the court's spreadsheet of a service, in two steps that
// can each run away from the screen's thread:
//   1. LePlanilhaComparacao reads the spreadsheet (rows 2 to the last: column 4 the record's code,
//      column 1 the protocol) and matches each row against a copy of the comparison rows the user
//      sees (TdmConfiguracoes::LinhasComparacao). It touches no database.
//   2. GravaAcertosProtocolo writes the protocols to the ledger rows (TdmConfiguracoes::GravaAcertos)
//      through an attachment of its own.
// TExecucaoComparacao runs either step on a worker thread with progress, and stops between rows
// when asked. Both the settings screen and the record-status screen compare through it.
#include "data/Interposers.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

// One comparison row as the spreadsheet is matched against it.
struct TLinhaComparacao {
    qint64 pk = 0; // PK_TCE_PROTOCOLO
    QString codigo;
    QString codigo2; // empty when the service has none
    QString termo;   // TERMOTCE of the contract amendments
};

// What the spreadsheet gave: the protocol of each matched ledger row, and the spreadsheet's rows read.
struct TLeituraPlanilha {
    QHash<qint64, QString> protocolos;
    int linhasLidas = 0;
};

// A protocol to write into a ledger row.
struct TAcertoProtocolo {
    qint64 pk = 0;
    QString protocolo;
};

// Rows done and rows in all.
using TProgressoComparacao = std::function<void(int feitas, int total)>;

// Reads the spreadsheet `aArquivo` (its first sheet) against the rows of the service `aTabela`:
// the amendments (CONTRATOSADITAMENTO) by TERMOTCE, the others by CODIGO, exact and trimmed; on the
// contracts a code with "(" and ")" longer than 11 characters is an amendment row and is skipped; when
// `aSegundaChave`, a code not found is looked up again on CODIGO2 for CADLIC_DIRETA, CONTRATOS and
// VIEWLIQ_AN. A later spreadsheet row for the same record wins. Throws PlanilhaErro when the file
// cannot be read; stops (with what it read) when `aParar` is set.
TLeituraPlanilha LePlanilhaComparacao(const QString& aArquivo, const QString& aTabela, bool aSegundaChave,
                                      const QVector<TLinhaComparacao>& aLinhas, const TProgressoComparacao& aProgresso = {},
                                      const std::atomic<bool>* aParar = nullptr);

// Writes the protocols through an attachment of its own to aBase (made on the calling thread), with
// the session's database number; the number of rows the database refused (their texts in aErros).
int GravaAcertosProtocolo(const ConnectionParams& aBase, const QVector<TAcertoProtocolo>& aAcertos,
                          QStringList& aErros, const TProgressoComparacao& aProgresso = {},
                          const std::atomic<bool>* aParar = nullptr);

// One step of the comparison at a time, on a worker thread. The callbacks run on the worker; a
// screen posts what they carry to its own thread. The destructor asks the step to stop and waits.
class TExecucaoComparacao {
public:
    TExecucaoComparacao();
    ~TExecucaoComparacao();
    TExecucaoComparacao(const TExecucaoComparacao&) = delete;
    TExecucaoComparacao& operator=(const TExecucaoComparacao&) = delete;

    // Step 1; aFim gets the reading, or an empty one and the error text.
    void LePlanilha(const QString& aArquivo, const QString& aTabela, bool aSegundaChave,
                    QVector<TLinhaComparacao> aLinhas, TProgressoComparacao aProgresso,
                    std::function<void(const TLeituraPlanilha&, const QString& erro)> aFim);
    // Step 2; aFim gets the number of refused rows with their texts, or the error that ended the step.
    void GravaAcertos(const ConnectionParams& aBase, QVector<TAcertoProtocolo> aAcertos, TProgressoComparacao aProgresso,
                      std::function<void(int erros, const QStringList& textos, const QString& erro)> aFim);

    bool Rodando() const;
    // Asks the running step to stop before its next row and waits for its end.
    void Para();
    // Waits for the step's end (its aFim has run).
    void Aguarda();

private:
    void Inicia(std::function<void()> corpo);
    std::atomic<bool> m_parar{false};
    std::unique_ptr<QThread> m_thread;
};
