/*
 * Replaces one month of an entity's ledger entries in CONDIA_TCE with the rows of an XLS sheet.
 * Importa takes the month from the first data row, asks for confirmation and reads the whole sheet
 * into memory, so that a bad cell stops the import before the database is touched. For each row,
 * the account's description in CONPLA_TCE gives a current-account type, and DivideContaCorrente
 * cuts the row's text into columns by that type's layout. The delete and the inserts then share
 * one transaction, and the sequence generator is moved on once it is committed.
 */
#include "reporting/contabil/ImportaContabil.h"

#include "platform/db/Connection.h"
#include "platform/sheet/Planilha.h"

#include <QHash>
#include <stdexcept>

namespace {
#define Q QStringLiteral

// One piece of a current-account text: the column, its start (from 1) and length (0: to the end).
struct Peca {
    // Goes as plain text into the column list of the INSERT, so it must be a constant of this file
    // and the name of a column of CONDIA_TCE.
    const char* coluna;
    int inicio;
    int tamanho;
};

const QHash<int, QList<Peca>>& Leiautes()
{
    // Positions count from 1 and need not cover the whole text: type 17 skips the first two
    // characters. A type 2 text "15000000" gives FONINDUSO "1", FONGRUPO "500" and FONCODIGO
    // "0000". Types 14 and 19 are absent because their layout also depends on the account or on
    // the text's length.
    static const QHash<int, QList<Peca>> leiautes = {
        {1, {{"TIPO_MOV", 1, 2}, {"CODRE", 3, 8}, {"FONINDUSO", 11, 1}, {"FONGRUPO", 12, 3}, {"FONCODIGO", 15, 4}}},
        {2, {{"FONINDUSO", 1, 1}, {"FONGRUPO", 2, 3}, {"FONCODIGO", 5, 4}}},
        {3, {{"UE", 1, 5}, {"CDPROJATIV", 6, 6}, {"CDCATEC", 12, 6}, {"FONINDUSO", 18, 1}, {"FONGRUPO", 19, 3},
             {"FONCODIGO", 22, 4}}},
        {4, {{"TIPO_RECURSO", 1, 2}}},
        {5, {{"BANCO", 1, 4}, {"AGENCIA", 5, 5}, {"DVAGENCIA", 10, 1}, {"CONTA_XML", 11, 15}, {"FONINDUSO", 26, 1},
             {"FONGRUPO", 27, 3}, {"FONCODIGO", 30, 4}}},
        {6, {{"FORN_IDENT", 1, 0}}},
        {7, {{"UE", 1, 5}, {"ANO_DOC", 6, 4}, {"NDOC", 10, 16}, {"FONINDUSO", 26, 1}, {"FONGRUPO", 27, 3},
             {"FONCODIGO", 30, 4}}},
        {8, {{"TIPO_MOV", 1, 2}, {"FONINDUSO", 3, 1}, {"FONGRUPO", 4, 3}, {"FONCODIGO", 7, 4}}},
        {9, {{"ORGAO_TIPO", 1, 2}, {"FONINDUSO", 3, 1}, {"FONGRUPO", 4, 3}, {"FONCODIGO", 7, 4}}},
        {10, {{"DIVIDA_ANO", 1, 4}, {"DIVIDA", 5, 16}, {"ORIGEM", 21, 2}, {"NATUREZA", 23, 2}, {"FORN_IDENT", 25, 14}}},
        {11, {{"ATO_ANO", 1, 4}, {"NUMEROATO", 5, 16}, {"ANO_CONTRATO", 21, 4}, {"NUMCONTRATO", 25, 16},
              {"CODCONTRIBUICAO", 41, 2}}},
        {12, {{"ANO_DOC", 1, 4}, {"PROCESSO", 5, 20}, {"FORN_IDENT", 25, 14}}},
        {13, {{"ANO_CONTRATO", 1, 4}, {"NUMCONTRATO", 5, 16}, {"FORN_IDENT", 21, 14}, {"CDFUNCAO", 35, 2},
              {"CDSUBFUNCAO", 37, 3}, {"CDCATEC", 40, 6}, {"FONINDUSO", 46, 1}, {"FONGRUPO", 47, 3}, {"FONCODIGO", 50, 4}}},
        {15, {{"ATO_ANO", 1, 4}, {"NUMEROATO", 5, 20}}},
        {16, {{"EXERC_COMPET", 1, 4}, {"FORN_IDENT", 5, 15}}},
        {17, {{"CDPROJATIV", 3, 6}}},
        {18, {{"FONINDUSO", 1, 1}, {"FONGRUPO", 2, 3}, {"FONCODIGO", 5, 4}, {"FORN_IDENT", 9, 15}}},
    };
    return leiautes;
}

// The two layouts of type 14 cut at the same positions and differ only in the columns that receive
// the year and the number.
const QList<Peca> kContrato14 = {{"ANO_CONTRATO", 1, 4}, {"TIPOATO", 5, 2}, {"NUMCONTRATO", 7, 16}, {"FORN_IDENT", 23, 15}};
const QList<Peca> kConvenio14 = {{"ANO_CONV", 1, 4}, {"TIPOATO", 5, 2}, {"NUMCONV", 7, 16}, {"FORN_IDENT", 23, 15}};

// Type 19 as its composition writes it: year (4), supplier (14 or 11), name (41), function (2),
// subfunction (3), nature (6), source (1 + 3 + 4).
QList<Peca> Leiaute19(int tamanhoTexto)
{
    // The full text has 78 characters with a 14-character supplier and 75 with an 11-character
    // one, so the length tells them apart.
    const int fornecedor = tamanhoTexto >= 4 + 14 + 41 + 2 + 3 + 6 + 8 ? 14 : 11;
    // The 41 characters of the name are stepped over and not stored. The function therefore starts
    // at 5 + 14 + 41 = 60 or at 5 + 11 + 41 = 57, and the later pieces shift with it.
    const int funcao = 5 + fornecedor + 41;
    return {{"ANO_DOC", 1, 4},          {"FORN_IDENT", 5, fornecedor}, {"CDFUNCAO", funcao, 2},
            {"CDSUBFUNCAO", funcao + 2, 3}, {"CDCATEC", funcao + 5, 6},  {"FONINDUSO", funcao + 11, 1},
            {"FONGRUPO", funcao + 12, 3}, {"FONCODIGO", funcao + 15, 4}};
}

// One entry read from the spreadsheet.
struct Lancamento {
    int linha = 0;
    // 0 when column 1 does not hold a whole number.
    qint64 seqSagres = 0;
    QDate data;
    QString conta;
    TPecasContaCorrente pecas;
    // "1" sends the amount to CREDI and "2" to DEBIT; with any other value the entry has no
    // amount.
    QString lado;
    QString valor; // "1234.56", empty for none
    int ie = 4;
    QString discri;
    QString estorno;
    QString isf;
};

// The amount of column 9: thousands points dropped, the decimal comma read as the separator.
QString Valor(const QString& texto, int linha)
{
    QString t = texto;
    // The points must go before the comma is replaced, or the new decimal point would be removed
    // too: "1.234,56" becomes "1234,56" and then "1234.56".
    t.remove(u'.');
    t.replace(u',', u'.');
    if (t.isEmpty())
        return QString();
    bool ok = false;
    // The conversion only tests the text. The text itself is returned, so the amount never takes
    // on the rounding of a double.
    t.toDouble(&ok);
    if (!ok)
        throw std::runtime_error(Q("Linha %1 do XLS: o valor \"%2\" da coluna 9 não é um número válido")
                                     .arg(linha)
                                     .arg(texto)
                                     .toStdString());
    return t;
}

// The month to replace: characters 4 and 5 of row 2, column 3.
QString MesDaFolha(const Planilha& p)
{
    if (p.Linhas() <= 1)
        return QString();
    // From "15/03/2024" this takes "03". A shorter cell gives an empty text, which Importa treats
    // as no month found.
    return AparaCelula(p.Texto(2, 3)).mid(3, 2);
}
} // namespace

std::optional<int> TipoContaCorrenteImportacao(const QString& aDescricao)
{
    const QString d = AparaCelula(aDescricao);
    if (d.isEmpty())
        return std::nullopt;
    QString digitos;
    // Digits are gathered from the whole description, not just its start: "07 - X" gives 7, while
    // "7 - X 2024" gives 72024, which is out of range and so no type.
    for (const QChar c : d)
        if (c.isDigit())
            digitos += c;
    // A description without a digit is an error, unlike an empty one, which just means that the
    // account has no type. Importa adds the row and the account to the message.
    if (digitos.isEmpty())
        throw std::runtime_error(
            Q("A descrição de conta corrente \"%1\" não tem número de tipo").arg(d).toStdString());
    bool ok = false;
    const qint64 tipo = digitos.toLongLong(&ok);
    if (!ok || tipo < 1 || tipo > 19)
        return std::nullopt;
    return static_cast<int>(tipo);
}

TPecasContaCorrente DivideContaCorrente(int aTipo, const QString& aTexto, const QString& aConta)
{
    const QString texto = AparaCelula(aTexto);
    QList<Peca> pecas;
    // For type 14, characters 5 and 6 of the account number choose the layout: "08" is a contract,
    // anything else an agreement.
    if (aTipo == 14)
        pecas = AparaCelula(aConta).mid(4, 2) == u"08" ? kContrato14 : kConvenio14;
    else if (aTipo == 19)
        pecas = Leiaute19(static_cast<int>(texto.size()));
    else
        pecas = Leiautes().value(aTipo);
    TPecasContaCorrente r;
    for (const Peca& p : pecas) {
        // mid returns an empty text beyond the end, so a short text yields empty pieces for its
        // missing tail and not an error. The pieces are still appended, and their columns are then
        // inserted empty.
        const QString trecho = p.tamanho > 0 ? texto.mid(p.inicio - 1, p.tamanho) : texto.mid(p.inicio - 1);
        r.append({QString::fromLatin1(p.coluna), trecho.trimmed()});
    }
    return r;
}

TImportaContabil::TImportaContabil(Connection& aCnx)
    : FCnx(aCnx)
{
}

void TImportaContabil::Aguarde(const QString& aTitulo)
{
    if (FAguarde)
        FAguarde->Mostra(aTitulo);
}

void TImportaContabil::Mensagem(const QString& aTexto)
{
    if (FMensagens)
        FMensagens->Mensagem(aTexto, TTipoMensagem::Informacao);
}

bool TImportaContabil::Importa(const QString& aArquivo, const QString& aEntidade)
{
    // The wait window is hidden once, however the import ends.
    struct Esconde {
        IAguarde* a;
        void operator()()
        {
            if (a)
                a->Esconde();
            a = nullptr;
        }
        // Covers the early returns and the exceptions. After an explicit call the pointer is null,
        // so the window is not hidden twice.
        ~Esconde() { (*this)(); }
    } esconde{FAguarde};
    // Cleared first and set again only after the commit, so a refused or failed import leaves both
    // at 0.
    FImportados = 0;
    FUltima = 0;
    const QString entidade = aEntidade.trimmed();

    Aguarde(Q("Aguarde(Carregando XLS)..."));
    // The second opening, with 3 in place of 4, is tried only when this one gives no month.
    Planilha folha = Planilha::AbreXls(aArquivo, 4);
    FMes = MesDaFolha(folha);
    if (FMes.isEmpty()) {
        folha = Planilha::AbreXls(aArquivo, 3);
        FMes = MesDaFolha(folha);
    }
    if (FMes.isEmpty()) {
        Mensagem(Q("Nenhuma data encontrada na coluna 3 do XLS!"));
        return false;
    }
    bool okMes = false;
    // The number is bound in the DELETE, while FMes keeps the sheet's text for the messages. The
    // check comes before the question, so the user is never asked about an invalid month.
    const int mes = FMes.toInt(&okMes);
    if (!okMes || mes < 1 || mes > 12)
        throw std::runtime_error(Q("O mês \"%1\" da coluna 3 do XLS não é válido").arg(FMes).toStdString());
    // Without a message object there is nobody to ask, and the import goes ahead unconfirmed.
    if (FMensagens
        && !FMensagens->Pergunta(Q("Ao importar o XLS será apagada as informações do mês: ") + FMes + Q(", deseja Prosseguir?")))
        return false;

    // Every row is read before anything is written.
    QHash<QString, QString> descricoes;
    // Loaded once into a hash, so that the row loop below needs no query per row. Accounts marked
    // 'P' take their description from ESPECIFIC_P, the others from ESPECIFIC.
    for (const Row& r : FCnx.selectAll(Q("SELECT BALCO, CASE WHEN (COALESCE(P.IDENTIFICADOR_SUP_FINAN, '') = 'P') "
                                         "THEN COALESCE(P.ESPECIFIC_P, '') ELSE COALESCE(P.ESPECIFIC, '') END "
                                         "CORRENTE_DESC FROM CONPLA_TCE P")))
        descricoes.insert(dbvalue::toString(r.values.at(0)), dbvalue::toString(r.values.at(1)));
    QList<Lancamento> lancamentos;
    for (int linha = 2; linha <= folha.Linhas(); ++linha) {
        // Column 2 decides whether a row counts as an entry; rows where it is empty are passed
        // over without a message.
        if (AparaCelula(folha.Texto(linha, 2)).isEmpty())
            continue;
        Lancamento l;
        l.linha = linha;
        bool ok = false;
        l.seqSagres = AparaCelula(folha.Texto(linha, 1)).toLongLong(&ok);
        if (!ok)
            l.seqSagres = 0;
        const QString data = AparaCelula(folha.Texto(linha, 3));
        l.data = QDate::fromString(data, Q("dd/MM/yyyy"));
        // One invalid date stops the whole import, and as nothing has been deleted yet the month
        // stays as it was.
        if (!l.data.isValid())
            throw std::runtime_error(
                Q("Linha %1 do XLS: \"%2\" da coluna 3 não é uma data válida").arg(linha).arg(data).toStdString());
        l.conta = AparaCelula(folha.Texto(linha, 4));
        const auto desc = descricoes.constFind(l.conta);
        // An account missing from the chart is still imported, only without current-account
        // pieces.
        if (desc != descricoes.constEnd()) {
            std::optional<int> tipo;
            try {
                tipo = TipoContaCorrenteImportacao(desc.value());
            } catch (const std::runtime_error& e) {
                // The two texts go into a single arg call, so a "%1" inside the account or the
                // message is not taken for a place marker.
                throw std::runtime_error(
                    Q("Linha %1 do XLS, conta %2: %3").arg(linha).arg(l.conta, QString::fromUtf8(e.what())).toStdString());
            }
            if (tipo)
                l.pecas = DivideContaCorrente(*tipo, folha.Texto(linha, 5), l.conta);
        }
        l.lado = AparaCelula(folha.Texto(linha, 6)).left(1);
        if (l.lado == u"1" || l.lado == u"2")
            l.valor = Valor(AparaCelula(folha.Texto(linha, 9)), linha);
        // Any cell that does not begin with "1", an empty one included, gives 4.
        l.ie = AparaCelula(folha.Texto(linha, 7)).startsWith(u'1') ? 1 : 4;
        l.discri = AparaCelula(folha.Texto(linha, 8));
        // Only the exact text "Sim" marks a reversal; for anything else the column is left out of
        // the INSERT.
        l.estorno = AparaCelula(folha.Texto(linha, 10)) == u"Sim" ? Q("S") : QString();
        const QString indicador = AparaCelula(folha.Texto(linha, 11));
        l.isf = indicador.isEmpty() ? QString() : indicador.left(1);
        lancamentos.append(l);
    }

    Aguarde(Q("Aguarde(Importando Dados)..."));
    // The delete and the inserts must stand or fall together: if a row is refused, the month's old
    // entries come back with the rollback.
    FCnx.startTransaction();
    try {
        try {
            FCnx.execute(Q("DELETE FROM CONDIA_TCE WHERE EXTRACT(MONTH FROM DATAE) = :MES AND UG = :UG"),
                         {{Q("MES"), mes}, {Q("UG"), entidade}});
        } catch (const DbError& e) {
            // This path returns instead of throwing, so the outer catch does not run and the
            // transaction has to be undone here.
            FCnx.rollback();
            Mensagem(Q("Ocorreu um erro ao limpar o mes ") + FMes + Q(" da entidade ") + entidade + Q(" ") + e.message());
            return false;
        }
        // Read after the delete and over the whole table, not just this entity. If 120 is the
        // highest number left, the first new entry gets 121.
        qint64 ultima = dbvalue::toInt64(
            FCnx.selectOne(Q("SELECT COALESCE(MAX(SEQUENCIA),0) AS SEQUENCIA FROM CONDIA_TCE")).values.at(0));
        Aguarde(Q("Aguarde(Salvando Dados)..."));
        for (const Lancamento& l : lancamentos) {
            QStringList colunas = {Q("SEQUENCIA"), Q("UG"), Q("SEQ_SAGRES"), Q("DATAE"), Q("BALCO"), Q("IE"), Q("DISCRI")};
            ParamList valores = {{Q("P0"), ++ultima},           {Q("P1"), entidade}, {Q("P2"), l.seqSagres},
                                 {Q("P3"), l.data},             {Q("P4"), l.conta},  {Q("P5"), QString::number(l.ie)},
                                 {Q("P6"), l.discri}};
            const auto adiciona = [&](const QString& coluna, const QVariant& valor) {
                // The parameter takes its number from the count of columns before the new one is
                // added: with the seven fixed columns P0 to P6, the first optional one is P7.
                // Appending the column first would break the match with the markers built below.
                valores.emplace_back(Q("P%1").arg(colunas.size()), valor);
                colunas.append(coluna);
            };
            if (!l.valor.isEmpty())
                adiciona(l.lado == u"1" ? Q("CREDI") : Q("DEBIT"), l.valor);
            if (!l.estorno.isEmpty())
                adiciona(Q("ESTORNO"), l.estorno);
            if (!l.isf.isEmpty())
                adiciona(Q("ISF"), l.isf);
            // The columns differ from row to row with the type, which is why the INSERT is
            // composed for each entry. Only the column names enter the text; the pieces are bound.
            for (const auto& [coluna, peca] : l.pecas)
                adiciona(coluna, peca);
            QStringList marcas;
            for (int i = 0; i < colunas.size(); ++i)
                marcas << Q(":P%1").arg(i);
            try {
                FCnx.execute(Q("INSERT INTO CONDIA_TCE (%1) VALUES (%2)").arg(colunas.join(u','), marcas.join(u',')), valores);
            } catch (const DbError& e) {
                // Rethrown with the sheet's row number, so the user can find the entry; the outer
                // catch then undoes the whole import.
                throw std::runtime_error(Q("Linha %1 do XLS: %2").arg(l.linha).arg(e.message()).toStdString());
            }
        }
        FCnx.commit();
        // Also the target of the generator step below. With the generator at 480 and FUltima at
        // 500, it is increased by 20 to reach 500.
        FUltima = ultima;
        FImportados = static_cast<int>(lancamentos.size());
    } catch (...) {
        if (FCnx.inTransaction())
            FCnx.rollback();
        throw;
    }
    // The generator's next value follows the last number given.
    FCnx.selectOne(Q("SELECT GEN_ID(GEN_CONDIA_TCE, CAST(:ULTIMA AS BIGINT) - GEN_ID(GEN_CONDIA_TCE, 0)) FROM RDB$DATABASE"),
                   {{Q("ULTIMA"), FUltima}});
    // Hidden now so that the closing message does not appear together with the wait window.
    esconde();
    Mensagem(Q("Importação concluída!"));
    return true;
}
