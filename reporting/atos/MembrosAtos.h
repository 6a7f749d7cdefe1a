#pragma once
// The member table of the legal-acts controller: the kinds of the two kind lists in list order,
// one send member and one cancel member per kind, as data. Texts are as the user reads them;
// "{COLUMN}" in a text or pattern is the text of that column of the record's row, "\r" one
// carriage return.
#include "reporting/atos/DmAtosJuridicos.h"

#include <QString>

#include <optional>
#include <vector>

using TConsultaAtos = std::unique_ptr<TFDQuery> TDmAtosJuridicos::*;

// A row of the kind lists.
struct TTipoListaAtos {
    QString tipo{};           // the kind's caption (TIPO)
    QString tabela{};         // TABELA of its protocol rows
    QString tipoEnv{};        // TIPO1 of its protocol rows; "{EXERCICIO}" for the exercise year
    QString tipo2{};          // TIPO2 group of its rows: "" or "CRED"
    QString descricaoEnvio{}; // DESCRICAO on the send list
    QString descricaoCancela{}; // DESCRICAO on the cancel list; empty: not on the cancel list
};

// What happens after an exception while a send run handles a record.
enum class TAposExcecao {
    ProximoRegistro, // first group: the next record
    FimDoLoop,       // second group: the message list to the log, and the run ends
};

struct TMembroEnvio {
    QString run{};      // "EnviaPrePubLicitacao"
    QString tipo{};     // kind caption: the kind-list row it serves and the ledger kind of its answer folder
    TConsultaAtos consulta{};
    QString builder{};  // class name of its builder (BuildersAtos.h)
    QString arquivo{};  // answer file pattern ("{PK_CADLIC}.txt")
    QString filtro{};   // record filter pattern ("{PK_CADLIC}")
    TAposExcecao aposExcecao = TAposExcecao::ProximoRegistro;
    // Builder settings: at creation, and before each record.
    std::optional<bool> credenciamento{};
    std::optional<bool> apostilamento{};
    bool ateModalidade = false;   // FAteModalidade := the controller's (AteModalidade runs first)
    bool desdobro = false;        // FDesdobro := the controller's
    bool codif = false;           // FCodif := {CODIF}; the answer folder gets the supplier's folder
    // Shape of the run.
    bool ocorrencia = false;      // the follow-up of occurrences of type 20 and 21
    bool semRetorno = false;      // the success block has no "Retorno do e-Talvor:" line
    bool barraFixa = false;       // the bar does not move per record
    bool blocoContrato = false;   // the only-JSON block of the contracts
    // Texts.
    QString semMarcado{};    // information when nothing is marked
    QString inicio{};        // progress caption at the start
    QString porRegistro{};   // progress caption per record
    QString todosEnviados{}; // progress caption at the end, nothing failed
    QString algunsFalharam{};
    QString excecao{};       // error dialog, followed by the exception's text
    QString falhaJson{};     // only-JSON block of a record with messages
    QString sucesso{};
    QString falha{};
};

// The protocol row of a kind query's record: the row a tick marks and a cancellation cancels.
// Patterns over the query's row.
struct TLinhaProtocoloAtos {
    TConsultaAtos consulta{};
    QString tabela{};
    QString chave{};      // CHAVE: the record key
    QString tipo1{};
    QString tipo2{};
    QString fornecedor{}; // FK_DESFOR of an accreditation row ("": none)
};

// A cancel run; the row it cancels is the protocol row of its query.
struct TMembroCancela {
    QString run{};      // "CancelaPrePubLicitacao"
    QString tipo{};     // kind caption
    TConsultaAtos consulta{};
    QString titulo{};   // caption of the reason dialog
    QString semMarcado{};
    QString inicio{};
    QString falhaJson{};
    QString sucesso{};
    QString falha{};
};

// The kinds in list order (the order of the runs).
const std::vector<TTipoListaAtos>& TiposListaAtos();
// The protocol rows of the fifteen kind queries, and the one of a query.
const std::vector<TLinhaProtocoloAtos>& LinhasProtocoloAtos();
const TLinhaProtocoloAtos& LinhaProtocoloAtos(TConsultaAtos aConsulta);
const std::vector<TMembroEnvio>& MembrosEnvio();
const std::vector<TMembroCancela>& MembrosCancela();
// The member of a kind caption or of a run name; nullptr when there is none.
const TMembroEnvio* MembroEnvio(const QString& aTipoOuRun);
const TMembroCancela* MembroCancela(const QString& aTipoOuRun);

// A pattern with each "{COLUMN}" replaced by the text of that column of the row.
QString PreencheAtos(const QString& aPadrao, DataSet& aLinha);
