#pragma once
// TImportaContabil: replaces one month of one entity's ledger entries (CONDIA_TCE) with the entries of
// the court's ledger spreadsheet for that month (a support tool of the record-status screen).
//
// The workbook's sheet 5 is read (sheet 4 when its row 2, column 3 gives no month); row 1 is a
// header, every later row with a text in column 2 is an entry: control number, date, account,
// current-account text (cut back into the current-account columns by the layout of the account's
// current-account type), side, kind, description, amount, reversal and indicator.
//
// Everything is read before anything is written, and the month's old entries are deleted and the
// new ones written in one transaction: a row that cannot be read or written leaves the month as it
// was; a deletion that fails ends the import. The entries take the numbers after the table's
// highest SEQUENCIA, and GEN_CONDIA_TCE is set so that its next value follows the last of them (the
// same on every Firebird version).
//
// It shows nothing itself: the question and the messages go through FMensagens, the wait window's
// texts through FAguarde (both optional). It runs on the thread that owns its connection.
#include "reporting/core/Tela.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

class Connection;

// The columns of CONDIA_TCE that the current-account text of a type fills, with their pieces.
using TPecasContaCorrente = QList<QPair<QString, QString>>;

// The current-account type of an account's current-account description: the number its digits
// form; none for a blank description or a type outside 1 to 19. Throws std::runtime_error for a
// description that is not blank and has no digit.
std::optional<int> TipoContaCorrenteImportacao(const QString& aDescricao);

// The pieces of the trimmed current-account text of a type (each trimmed; a piece beyond the end of
// the text is empty). Type 14 fills the contract columns when the 5th and 6th characters of the
// trimmed account are "08", else the agreement columns. Type 19 reads the layout its composition
// writes: the year, the supplier's identification (14 digits when the text is long enough for it,
// else 11), the name (41 characters, not stored), function, subfunction, nature and the source.
TPecasContaCorrente DivideContaCorrente(int aTipo, const QString& aTexto, const QString& aConta);

class TImportaContabil {
public:
    explicit TImportaContabil(Connection& aCnx);

    IMensagens* FMensagens = nullptr;
    IAguarde* FAguarde = nullptr;

    // Imports the workbook into the month it names for the entity aEntidade. False when it stopped
    // without writing (no month found, the question declined, the deletion refused: each with its
    // message). Throws (PlanilhaErro, DbError, std::runtime_error) when the workbook or a row cannot
    // be read or an entry cannot be written; the ledger is then as it was.
    bool Importa(const QString& aArquivo, const QString& aEntidade);

    // After an import: the month replaced ("03"), the entries written and the last SEQUENCIA given.
    QString Mes() const { return FMes; }
    int Importados() const { return FImportados; }
    qint64 UltimaSequencia() const { return FUltima; }

private:
    void Aguarde(const QString& aTitulo);
    void Mensagem(const QString& aTexto);

    Connection& FCnx;
    QString FMes;
    int FImportados = 0;
    qint64 FUltima = 0;
};
