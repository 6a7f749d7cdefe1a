#pragma once
// TDmNumContabil: what the renumbering of control numbers asks of an entity before it runs: its
// ledger date (TRAVA, the ledger is posted up to it) and its diary lock (TRAVADIARIO), and the lock
// check that both the renumbering dialog and the accounting data module make with them. Also the
// entity look-up and search text of the dialog. Every value reaches the database bound.
#include <QString>

#include <functional>
#include <optional>

class Connection;

class TDmNumContabil {
public:
    // aCnx: the connection of the look-ups (the central data module's main connection when null).
    // AAtualizaLabel and AProgress are the owner's procedures for its status text and its bar.
    TDmNumContabil(std::function<void(const QString&)> AAtualizaLabel, std::function<void(int, int)> AProgress,
                   int AExercicio, Connection* aCnx = nullptr);

    // TRAVA / TRAVADIARIO of the entity as "dd/mm/yyyy"; empty when null or when there is no such
    // entity (a text that is no entity number finds none).
    QString RetornaTravaContabil(const QString& Ug);
    QString RetornaTravaDiario(const QString& Ug);

    // The lock check for renumbering month Mes ("01" to "12") of entity Ug: nothing when it may run,
    // otherwise the message that refuses it. With aDezembroLivre month 12 passes whatever the diary
    // lock (the accounting data module's check); the dialog's check has no such rule.
    std::optional<QString> VerificaTravas(const QString& Ug, const QString& Mes, bool aDezembroLivre);

    // NOME of the entity; nothing when there is no such entity.
    std::optional<QString> NomeEmpresa(const QString& aEmpresa);
    // The search form's SELECT of entities (no value of the user in it).
    static QString SqlPesquisaEntidade();

    std::function<void(int, int)> _FProgress;
    std::function<void(const QString&)> _FAtualizaLabel;
    int _FExercicio = 0;
    bool FAbort = false;
    bool FBusy = false;
    int qtdRegistros = 0;
    int RegAtual = 0;

    Connection& Conexao() const;

private:
    QString DataDaEntidade(const QString& aColuna, const QString& Ug);
    Connection* FCnx;
};
