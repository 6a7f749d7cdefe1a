#pragma once
// TRegistroEtalvor: the one record reader of every document builder.
//
// A builder turns one record of the accounting database into one court document. It reads that
// record (the first row of its query, or the row that a caller's cache FDMQry holds for the
// record's key) through TRegistroEtalvor and through nothing else, so that every builder treats a
// missing column, a null, a number held as text and a date held as text alike.
//
// | accessor            | gives                                                      | null or blank |
// |---------------------|------------------------------------------------------------|---------------|
// | Texto               | the value as text: amounts with their scale, dates          | "" (null)     |
// |                     | "YYYY-MM-DD" (with " hh:mm:ss" when a time is set)          |               |
// | Aparado             | Texto trimmed                                              | ""            |
// | Vazio               | Aparado is empty (the check of a mandatory value)          | true          |
// | Opcional            | Texto, nothing for a null                                  | nothing (null)|
// | Inteiro             | a whole number: an integer column, a numeric column without | no value      |
// |                     | a fraction, or digits with an optional sign                 |               |
// | Valor               | the exact amount with its own scale (a double column       | no value      |
// |                     | rounded to 2 decimals; text with "." or "," as decimal mark)|               |
// | InteiroOpcional,    | as Inteiro / Valor, nothing for a null or blank value       | nothing       |
// | ValorOpcional       |                                                            |               |
// | Data                | "YYYY-MM-DD" of a date, a timestamp or a date text         | no value      |
// | DataOpcional        | as Data, nothing for a null or blank value                 | nothing       |
// | DataOuZero          | as Data, the zero date "1899-12-30" for a null or blank    | "1899-12-30"  |
// | NumeroDeTexto       | a JSON number whose text is the column's text unchanged    | no value      |
// | UnidadeOrcamentaria | the budget-unit code read as an integer, at least five     | no value      |
// |                     | digits ("12" -> "00012", "-12" -> "-00012")                 |               |
// | Parametro           | the value as read, to bind as a query parameter            | null          |
//
// Rules:
// - Column names are compared without regard to case.
// - One rule for a null: texts read it as empty; a number, an amount, a date or a budget unit is
//   never made up for it: "no value" is ERegistroEtalvor ("Registro PK_VIEWLIQ 201: a coluna
//   VADEM não tem valor"), unless the builder asks through an Opcional form because the layout
//   gives the empty value a meaning of its own (a sum of no retentions is 0). A blank text counts
//   as null for the value accessors. The builders' checks of mandatory values (the validation
//   messages) run on Vazio before anything is built.
// - One rule for a value that does not convert: ERegistroEtalvor naming the record and the column
//   ("Registro PK_VIEWLIQ 201: a coluna NEMPG ("1A") não é um número inteiro válido"). Never a
//   silent zero. ERegistroEtalvor is a std::runtime_error: the builder's MontaJson catches it with
//   every other error and adds its own prefix ("Erro ao enviar liquidação: ...").
// - A record that was not found (no row for the filter) reads every column as null; Encontrado()
//   tells it apart. Its columns are still those of the query or cache.
// - A column that the row does not have is a programming error: std::logic_error naming it.
// - Texts that a builder composes from several columns convert through InteiroDe / NumeroDe,
//   which name the record and what the text was made of.
//
// How a builder reads its row (TEtalvorJsonLiquidacao): the base's RegistroDoDocumento gives the
// record of the mode's key: from the cache when a caller loaded FDMQry (found by the key's
// columns), otherwise the first row of the builder's query with its parameters bound.
//
//     TRegistroEtalvor TEtalvorJsonLiquidacao::LeRegistro(const QString& aFiltroRegistro)
//     {
//         if (FPKEMP)
//             return RegistroDoDocumento({{QStringLiteral("PKEMP"), QStringLiteral("NUMSUB")},
//                                         {aFiltroRegistro, QString::number(FNumliq)}},
//                                        MontaSQL(aFiltroRegistro),
//                                        {{QStringLiteral("FILTRO"), aFiltroRegistro}, {QStringLiteral("NUMLIQ"), FNumliq}});
//         return RegistroDoDocumento({{QStringLiteral("PK_VIEWLIQ")}, {aFiltroRegistro}}, MontaSQL(aFiltroRegistro),
//                                    {{QStringLiteral("FILTRO"), aFiltroRegistro}});
//     }
//
//     // ValidaDados: the checks, in their order, as data.
//     Verifica(LeRegistro(aFiltroRegistro),
//              {{TVerificacao::Igual, "ENVIOU", QStringLiteral("Esta liquidação já foi enviada!"), "S"},
//               {TVerificacao::Vazio, "DATAE", QStringLiteral("A Data da liquidação deve ser preenchida!")}},
//              aMensagensRetorno);
//     // MontaJson: each key through the accessor of its kind.
//     const TRegistroEtalvor r = LeRegistro(aFiltroRegistro);
//     aJson["dataLiquidacao"] = Json::Text(r.Data(QStringLiteral("DATAE")));
//     aJson["numeroEmpenho"] = Json::Int(r.Inteiro(QStringLiteral("NEMPG")));
//     aJson["unidadeOrcamentaria"] = Json::Text(r.UnidadeOrcamentaria(QStringLiteral("CODUNDORC")));
//     aJson["valorLiquidacao"] = Json::Amount(r.Valor(QStringLiteral("VADEM")));
//
// Rows of a list (the supporting documents of a liquidation) come one record per row from the
// base's ParaCadaRegistro.
#include "platform/db/DataSet.h"
#include "platform/json/JsonDocument.h"
#include "platform/rtl/Decimal.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// A value of a record that does not convert to what the court layout needs.
class ERegistroEtalvor : public std::runtime_error {
public:
    // aOrigem says where the text came from ("a coluna NEMPG", "sequencialPagamentoEmpenho
    // (ORDPGSEQ)"); aEsperado what it should have been ("um número inteiro válido").
    ERegistroEtalvor(const QString& aRegistro, const QString& aOrigem, const QString& aTexto, const QString& aEsperado);
    // "Registro <aRegistro>: <aOrigem> não tem valor".
    static ERegistroEtalvor SemValor(const QString& aRegistro, const QString& aOrigem);
    const QString& Mensagem() const { return m_mensagem; }

private:
    explicit ERegistroEtalvor(const QString& aMensagem);
    QString m_mensagem;
};

// The zero date a layout gives for a date the record does not hold.
inline const QString kDataZeroEtalvor = QStringLiteral("1899-12-30");

class TRegistroEtalvor {
public:
    // Column name (upper case) -> position in the values.
    using Colunas = QHash<QString, int>;

    // A record of no columns that was not found (every accessor names the missing column).
    TRegistroEtalvor() = default;
    // The current row of aDados; not found when the dataset is closed, empty or past its end.
    static TRegistroEtalvor DaLinhaAtual(DataSet& aDados, const QString& aNome);
    // A row given by its values, in the order of aColunas.
    static TRegistroEtalvor DaLinha(std::shared_ptr<const Colunas> aColunas, std::vector<QVariant> aValores,
                                    const QString& aNome);
    // A record of the given columns that was not found (every column reads as null).
    static TRegistroEtalvor NaoEncontrado(std::shared_ptr<const Colunas> aColunas, const QString& aNome);
    // Every column of aDados, in its positions.
    static std::shared_ptr<const Colunas> ColunasDe(DataSet& aDados);

    bool Encontrado() const { return m_encontrado; }
    // Names the record in messages ("PK_VIEWLIQ 201").
    const QString& Nome() const { return m_nome; }
    bool TemColuna(const QString& aColuna) const;

    QString Texto(const QString& aColuna) const;
    QString Aparado(const QString& aColuna) const { return Texto(aColuna).trimmed(); }
    bool Vazio(const QString& aColuna) const { return Aparado(aColuna).isEmpty(); }
    std::optional<QString> Opcional(const QString& aColuna) const;
    qint64 Inteiro(const QString& aColuna) const;
    Decimal Valor(const QString& aColuna) const;
    std::optional<qint64> InteiroOpcional(const QString& aColuna) const;
    std::optional<Decimal> ValorOpcional(const QString& aColuna) const;
    QString Data(const QString& aColuna) const;
    std::optional<QString> DataOpcional(const QString& aColuna) const;
    QString DataOuZero(const QString& aColuna) const { return DataOpcional(aColuna).value_or(kDataZeroEtalvor); }
    Json::Value NumeroDeTexto(const QString& aColuna) const;
    QString UnidadeOrcamentaria(const QString& aColuna) const;
    QVariant Parametro(const QString& aColuna) const { return Bruto(aColuna); }

    // A text composed by the builder, read as an integer / as a JSON number unchanged; aOrigem
    // names it in the message ("numeroEstorno (SEQUENCIA_LANC2)").
    qint64 InteiroDe(const QString& aTexto, const QString& aOrigem) const;
    Json::Value NumeroDe(const QString& aTexto, const QString& aOrigem) const;

private:
    const QVariant& Bruto(const QString& aColuna) const;
    // The column's value, or nothing for a null or a blank text.
    const QVariant* Preenchido(const QString& aColuna) const;
    const QVariant& Exige(const QString& aColuna) const;
    // The column converted by aConverte; nothing for no value; ERegistroEtalvor when it does not
    // convert.
    template <class T>
    std::optional<T> Converte(const QString& aColuna, std::optional<T> (*aConverte)(const QVariant&),
                              const QString& aEsperado) const;
    [[noreturn]] void NaoConverte(const QString& aColuna, const QString& aTexto, const QString& aEsperado) const;

    std::shared_ptr<const Colunas> m_colunas;
    std::vector<QVariant> m_valores;
    QString m_nome;
    bool m_encontrado = false;
};

// A check of a record before it is built (ValidaDados): its message is added when the column's
// trimmed text is empty (Vazio), is the given text (Igual) or is not (Diferente).
struct TVerificacao {
    enum Caso { Vazio, Igual, Diferente };
    Caso caso;
    const char* coluna;
    QString mensagem;
    const char* texto = "";
};
// Runs the checks in their order; every one that fails adds its message to aMensagens.
void Verifica(const TRegistroEtalvor& r, std::initializer_list<TVerificacao> aVerificacoes, QStringList& aMensagens);

// Rows of a loaded dataset found by the text of key columns (trimmed, compared exactly); the
// first row of a key wins. Built on the first search after the dataset was loaded or changed
// (DataSet::Generation), then each search is one hash lookup. Filters of the dataset are not
// looked at, nor is its cursor moved.
class TIndiceRegistros {
public:
    // The record whose key columns hold aValores (not found when none); a key column that the
    // dataset lacks is a std::logic_error.
    TRegistroEtalvor Localiza(DataSet& aDados, const QStringList& aColunas, const QStringList& aValores,
                              const QString& aNome);

private:
    void Constroi(DataSet& aDados, const QStringList& aColunas);

    const DataSet* m_dados = nullptr;
    std::uint64_t m_geracao = 0;
    QStringList m_colunas;
    std::shared_ptr<const TRegistroEtalvor::Colunas> m_mapa;
    QHash<QString, const DataSet::RowData*> m_linhas;
};
