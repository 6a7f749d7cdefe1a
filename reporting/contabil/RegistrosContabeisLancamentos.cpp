// The ledger entries of a part ("lancamentosContabeis") and the current-account text of an entry.
#include "reporting/contabil/EtalvorJsonRegistrosContabeisParcial.h"

#include "data/FuncoesGerais.h"
#include "data/Interposers.h"
#include "platform/rtl/Format.h"
#include "reporting/core/LayoutEtalvor.h"

#include <QHash>

#include <functional>
#include <vector>

namespace {
// Writes the ledger entries of one part, bounded by the sequence numbers Finicio and FFim, and
// composes the current-account text that goes with an entry. A table of layouts says which columns
// a type needs and how they are joined; compoe picks the layout and SetCamposCC turns a failure
// into a message. MontaLancamentos reads the ordered groups first, then queries the entries once
// per account description because the columns differ by type, and finally brings the two together
// by control number. ContaLancamentos counts over the whole month instead of the part.
#define Q QStringLiteral

// ---- The current-account layouts --------------------------------------------------------------

// Blank: nothing but blanks and control characters.
bool branco(const QString& s)
{
    // An empty text has no character to fail the test, so it counts as blank. A no-break space
    // (code 160) does not.
    for (const QChar c : s)
        if (c.unicode() > 32)
            return false;
    return true;
}

QString Z(int n, const QString& x)
{
    return ZerosEsquerda(n, x);
}

// Pads with blanks on the left and never cuts: B(16, "000123/25") puts 7 blanks before the 9
// characters, and a text of 16 or more comes back whole.
QString B(int n, const QString& x)
{
    return x.size() >= n ? x : QString(n - x.size(), u' ') + x;
}

QString D(const QString& x)
{
    return SomenteNumeros(x);
}

// Characters i to j of x (1-based; fewer when x is shorter).
QString trecho(const QString& x, int i, int j)
{
    // mid counts from 0 and takes a length: trecho("2025", 3, 4) becomes mid(2, 2) and gives "25".
    return x.mid(i - 1, j - i + 1);
}

// What a layout reads of the entry: its columns as text, untrimmed, and the builder's settings.
struct Campos {
    // Only a reference, so the record must outlive this object; SetCamposCC builds it for a single
    // call.
    const TRegistroEtalvor& r;
    int exercicio;
    bool padraoBrantova;

    QString operator()(const char* coluna) const { return r.Texto(QLatin1String(coluna)); }
    // A column read as an integer when it holds one (a blank one holds none).
    std::optional<qint64> inteiro(const char* coluna) const { return r.InteiroOpcional(QLatin1String(coluna)); }

    // F: the source code, "0000" written "7000".
    QString F() const
    {
        // Only the exact text "0000" is replaced; the column is not trimmed, so "0000 " passes
        // unchanged.
        const QString f = (*this)("FONCODIGO");
        return f == u"0000" ? Q("7000") : f;
    }
    // With "1", "500" and "0000" the result is "15007000". The pieces are not padded, so its
    // length depends on the columns.
    QString fonte() const { return (*this)("FONINDUSO") + (*this)("FONGRUPO") + F(); }
    // FI: the supplier's identification, 14 digits for a company (FORN_TIPO 1), else 11.
    QString FI() const
    {
        // Type 14 does not require FORN_IDENT, so an empty identification can get here and is
        // padded like any other.
        const QString ident = (*this)("FORN_IDENT");
        return (*this)("FORN_TIPO").trimmed() == u"1" ? Z(14, ident) : Z(11, ident);
    }
    // C: the contract number of types 11 and 14; from 2025 a six-character number gets "/" and
    // the year's last two digits unless it holds the mark already.
    QString C(const QString& marca) const
    {
        // With ANO_CONTRATO 2025, "000123" becomes "000123/25", while "1/2025" also has six
        // characters but already holds the mark and stays. Without a readable year the number is
        // returned as stored.
        const QString numero = (*this)("NUMCONTRATO");
        const std::optional<qint64> ano = inteiro("ANO_CONTRATO");
        if (ano && NumeracaoEtalvor(static_cast<int>(*ano)) && numero.size() == 6)
            return numero.contains(marca) ? numero : numero + u'/' + trecho((*this)("ANO_CONTRATO"), 3, 4);
        return numero;
    }
    // A: the action piece of types 3 and 17.
    QString A() const
    {
        // With TIPOACAO "1" and CDPROJATIV "2045" the usual form is "01" followed by "0045": the
        // first character of CDPROJATIV is dropped and the rest padded to 4. When APENAS_ACAO is
        // "S", TIPOACAO alone fills the six places. MontaLancamentos adds both action columns to
        // its query for types 3 and 17 only.
        if ((*this)("APENAS_ACAO") == u"S")
            return Z(6, (*this)("TIPOACAO"));
        return Z(2, (*this)("TIPOACAO")) + Z(4, trecho((*this)("CDPROJATIV"), 2, 4));
    }
};

// One layout: the type, the exercises it serves, the fields that must not be blank, those that
// must not be empty, an extra condition, and the composition.
struct Leiaute {
    // A type may have several entries in the table; compoe tries them in table order.
    int tipo;
    enum { Sempre, Ate2025, Desde2026 } exercicios;
    // A text made only of blanks fails this list but passes naoVazios, which tests nothing but the
    // length.
    std::vector<const char*> naoBrancos;
    std::vector<const char*> naoVazios;
    // Left empty when the type has no further condition; compoe checks for that before calling it.
    std::function<bool(const Campos&)> condicao;
    // Called only after the two lists and the condition have passed, so it may take those columns
    // as filled.
    std::function<QString(const Campos&)> compoe;
};

// Built once, on the first call. Types 4 and 5 have one layout on each side of the 2026 change,
// and type 14 has two told apart by their conditions: an act "08" with an empty NUMCONTRATO fails
// the first and is tried as an agreement by the second. A new column used in a composition must
// also be among the columns the entry queries select.
const std::vector<Leiaute>& Leiautes()
{
    static const std::vector<Leiaute> leiautes = {
        {1, Leiaute::Sempre, {"CODRE", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {},
         [](const Campos& c) {
             // Only a TIPO_MOV that starts with 9 is written; any other, such as "01", is replaced
             // by an empty text before padding, so the following pieces keep their places.
             const QString mov = c("TIPO_MOV");
             return Z(2, mov.startsWith(u'9') ? mov : QString()) + trecho(c("CODRE"), 1, 8) + c.fonte();
         }},
        {2, Leiaute::Sempre, {"FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {}, [](const Campos& c) { return c.fonte(); }},
        {3, Leiaute::Sempre, {"TIPOACAO", "CDPROJATIV", "CDCATEC", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {},
         [](const Campos& c) { return Z(5, c("UE")) + Q("99") + c.A() + trecho(D(c("CDCATEC")), 1, 6) + c.fonte(); }},
        {4, Leiaute::Ate2025, {"TIPO_RECURSO"}, {}, {}, [](const Campos& c) { return Z(2, c("TIPO_RECURSO")); }},
        {4, Leiaute::Desde2026, {"TIPO_RECURSO"}, {"FONGRUPO"}, {},
         [](const Campos& c) { return Z(2, c("TIPO_RECURSO")) + c("FONGRUPO"); }},
        {5, Leiaute::Ate2025, {"BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {},
         [](const Campos& c) {
             // A filled check digit is joined with a hyphen, "12345" and "6" giving "12345-6"; a
             // blank one gets no hyphen. The padding to 15 comes after the joining, so the hyphen
             // uses up one of the places.
             const QString dv = c("DVCONTA_XML");
             const QString v = branco(dv) ? dv : u'-' + dv;
             return Z(4, c("BANCO")) + Z(6, c("AGENCIA") + c("DVAGENCIA")) + Z(15, c("CONTA_XML") + v) + c.fonte();
         }},
        {5, Leiaute::Desde2026, {"BANCO", "AGENCIA", "DVAGENCIA", "CONTA_XML", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {},
         {},
         [](const Campos& c) {
             // From 2026 the check digit follows the account directly, without the hyphen of the
             // earlier layout.
             return Z(4, c("BANCO")) + Z(6, c("AGENCIA") + c("DVAGENCIA")) + Z(15, c("CONTA_XML") + c("DVCONTA_XML"))
                    + c.fonte();
         }},
        {6, Leiaute::Sempre, {"FORN_IDENT"}, {}, {}, [](const Campos& c) { return c.FI(); }},
        {7, Leiaute::Sempre, {"ANO_DOC", "NDOC", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {},
         [](const Campos& c) {
             // Both forms of the document fill 20 places. For year 2024 and number 57 the doubled
             // form is "20242024" and 57 in 12 digits, the plain one "2024" and 57 in 16 digits.
             // The doubled year needs both the FPadraoBrantova setting and a year for which
             // NumeracaoEtalvor is false.
             const QString ano = c("ANO_DOC");
             const bool anoDuplo =
                 c.padraoBrantova && !NumeracaoEtalvor(static_cast<int>(c.r.Inteiro(Q("ANO_DOC"))));
             const QString documento =
                 anoDuplo ? ano + ano + Z(12, D(c("NDOC"))) : ano + Z(16, D(c("NDOC")));
             return Z(5, c("UE")) + documento + Q("0000000000000000") + c.fonte();
         }},
        {8, Leiaute::Sempre, {"TIPO_MOV", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {},
         [](const Campos& c) { return Z(2, c("TIPO_MOV")) + c.fonte(); }},
        {9, Leiaute::Sempre, {"ORGAO_TIPO", "FONINDUSO", "FONGRUPO", "FONCODIGO"}, {}, {},
         [](const Campos& c) { return Z(2, c("ORGAO_TIPO")) + c.fonte(); }},
        {10, Leiaute::Sempre, {"DIVIDA_ANO", "DIVIDA", "ORIGEM", "FORN_IDENT"}, {"NATUREZA"}, {},
         [](const Campos& c) {
             // The identification stands last because its length varies between 11 and 14; the
             // pieces before it can then be found by position.
             return c("DIVIDA_ANO") + Z(16, c("DIVIDA")) + Z(2, c("ORIGEM")) + Z(2, c("NATUREZA")) + c.FI();
         }},
        {11, Leiaute::Sempre, {"ATO_ANO", "NUMEROATO", "ANO_CONTRATO", "CODCONTRIBUICAO"}, {"NUMCONTRATO"}, {},
         [](const Campos& c) {
             // The act and contract numbers are padded with blanks here, where the other act
             // layout, type 15, uses Z.
             return c("ATO_ANO") + B(16, c("NUMEROATO")) + c("ANO_CONTRATO") + B(16, c.C(Q("/20")))
                    + c("CODCONTRIBUICAO");
         }},
        {12, Leiaute::Sempre, {"ANO_DOC", "PROCESSO", "FORN_IDENT"}, {}, {},
         [](const Campos& c) { return c("ANO_DOC") + Z(20, c("PROCESSO")) + c.FI(); }},
        {13, Leiaute::Sempre,
         {"ANO_CONTRATO", "NUMCONTRATO", "FORN_IDENT", "CDFUNCAO", "CDSUBFUNCAO", "CDCATEC", "FONINDUSO", "FONGRUPO",
          "FONCODIGO"},
         {}, {},
         [](const Campos& c) {
             // The nature is cut to its first six digits after SomenteNumeros has been applied, so
             // separators in CDCATEC do not take up places.
             return c("ANO_CONTRATO") + Z(16, c("NUMCONTRATO")) + c.FI() + c("CDFUNCAO") + c("CDSUBFUNCAO")
                    + trecho(D(c("CDCATEC")), 1, 6) + c.fonte();
         }},
        // 14: a contract (TIPOATO "08") or else an agreement; the supplier is not required.
        {14, Leiaute::Sempre, {"TIPOATO"}, {"NUMCONTRATO"},
         [](const Campos& c) { return c("TIPOATO").trimmed() == u"08"; },
         [](const Campos& c) { return c("ANO_CONTRATO") + Z(2, c("TIPOATO")) + B(16, c.C(Q("/202"))) + c.FI(); }},
        {14, Leiaute::Sempre, {"TIPOATO"}, {"NUMCONV"},
         [](const Campos& c) { return !(c("TIPOATO").trimmed() == u"08" && !c("NUMCONTRATO").isEmpty()); },
         [](const Campos& c) { return c("ANO_CONV") + Z(2, c("TIPOATO")) + B(16, c("NUMCONV")) + c.FI(); }},
        {15, Leiaute::Sempre, {"ATO_ANO", "NUMEROATO"}, {}, {},
         [](const Campos& c) { return c("ATO_ANO") + Z(16, c("NUMEROATO")); }},
        {16, Leiaute::Sempre, {"EXERC_COMPET", "FORN_IDENT", "NOME"}, {}, {},
         [](const Campos& c) { return c("EXERC_COMPET") + c.FI() + Z(41, trecho(c("NOME"), 1, 41)); }},
        {17, Leiaute::Sempre, {"TIPOACAO", "CDPROJATIV"}, {}, {}, [](const Campos& c) { return Q("99") + c.A(); }},
        {18, Leiaute::Sempre, {"FONINDUSO", "FONGRUPO", "FONCODIGO", "FORN_IDENT"}, {}, {},
         [](const Campos& c) { return c.fonte() + c.FI(); }},
        {19, Leiaute::Sempre,
         {"ANO_DOC", "FORN_IDENT", "NOME", "CDFUNCAO", "CDSUBFUNCAO", "CDCATEC", "FONINDUSO", "FONGRUPO", "FONCODIGO"},
         {}, {},
         [](const Campos& c) {
             // DivideContaCorrente cuts this text back into columns when a spreadsheet is
             // imported, so a change of order or width here must be made there too. The name is
             // cut and padded to exactly 41 places, which keeps the pieces after it at a known
             // distance.
             return c("ANO_DOC") + c.FI() + Z(41, trecho(c("NOME"), 1, 41)) + c("CDFUNCAO") + c("CDSUBFUNCAO")
                    + trecho(D(c("CDCATEC")), 1, 6) + c.fonte();
         }},
    };
    return leiautes;
}

bool serveExercicio(const Leiaute& l, int exercicio)
{
    // The two bounded cases are opposite answers of the same LayoutV2 test, so for any exercise
    // exactly one layout of such a pair serves.
    switch (l.exercicios) {
    case Leiaute::Ate2025:
        return !LayoutV2(exercicio);
    case Leiaute::Desde2026:
        return LayoutV2(exercicio);
    default:
        return true;
    }
}

// The composition of the first layout of the type that serves the exercise and whose fields and
// condition hold; nothing otherwise.
std::optional<QString> compoe(const Campos& c, int tipo)
{
    for (const Leiaute& l : Leiautes()) {
        if (l.tipo != tipo || !serveExercicio(l, c.exercicio))
            continue;
        bool preenchido = true;
        for (const char* coluna : l.naoBrancos)
            preenchido = preenchido && !branco(c(coluna));
        for (const char* coluna : l.naoVazios)
            preenchido = preenchido && !c(coluna).isEmpty();
        // A layout that fails does not end the search; a later one of the same type may still fit,
        // as with type 14.
        if (preenchido && (!l.condicao || l.condicao(c)))
            return l.compoe(c);
    }
    // An unknown type and a blank required field both end here, and the caller cannot tell them
    // apart.
    return std::nullopt;
}

const QString kLinhaErro = Q("---------------------------------- ERRO ----------------------------------");
const QString kLinhaFim = QString(76, u'-');

// ---- The entries --------------------------------------------------------------------------------

// CORRENTE_DESC of an entry: the account's description for the financial-surplus attribute P, else
// its plain one.
QString descricao(const QString& diario, const QString& plano)
{
    // The entry's own ISF wins over the account's attribute. The outer COALESCE turns a missing
    // description into an empty text, which can be compared with :DESC. The group query and the
    // entry queries must both use this expression, since the entries are looked up by the text it
    // gives.
    return Q("COALESCE(CASE WHEN COALESCE(%1.ISF, %2.IDENTIFICADOR_SUP_FINAN) = 'P' THEN %2.ESPECIFIC_P "
             "ELSE %2.ESPECIFIC END, '')")
        .arg(diario, plano);
}

// The condition of a part's entries (bound :UG, :SEQ_INICIO, :SEQ_FIM, :DATA_INICIO, :DATA_FIM).
QString filtroParte(const QString& diario)
{
    // Both ends of the sequence range are included, so two parts that shared a boundary number
    // would both write that entry.
    return Q("%1.UG = CAST(:UG AS INTEGER) AND %1.SEQUENCIA BETWEEN :SEQ_INICIO AND :SEQ_FIM "
             "AND %1.DATAE BETWEEN :DATA_INICIO AND :DATA_FIM")
        .arg(diario);
}

// A control number whose entries fall under two account descriptions makes two groups, and its
// entries are written in two runs.
struct Grupo {
    QString seqSagres;
    QString descricao;
};

} // namespace

// Returns the composed current-account text of the given type, or an empty text after adding a
// message block that identifies the record. It does not throw for a type without a layout or for
// blank fields, so the caller goes on with its other rows.
QString TEtalvorJsonRegistrosContabeisParcial::SetCamposCC(const TRegistroEtalvor& LQry, const QString& aFiltroConta,
                                                           QStringList& aMensagensRetorno)
{
    const Campos campos{LQry, LExercicio, FPadraoBrantova};
    // A filter that is not a number becomes -1, which no layout has, and so ends in the message
    // below.
    const std::optional<QString> texto = compoe(campos, StrToIntDef(aFiltroConta.trimmed(), -1));
    if (texto)
        return *texto;
    QString registro;
    // The columns present tell where the record came from: the entry queries here name the
    // sequence LC_SEQUENCIA, while the investment rows of MontaAplicacoes have neither sequence
    // column and are identified by Nome().
    if (LQry.TemColuna(Q("LC_SEQUENCIA")))
        registro = Q("Inconsistência encontrada no lançamento com a sequência: ") + LQry.Texto(Q("LC_SEQUENCIA"));
    else if (LQry.TemColuna(Q("SEQUENCIA")))
        registro = Q("Inconsistência encontrada no lançamento com a sequência: ") + LQry.Texto(Q("SEQUENCIA"));
    else
        registro = Q("Inconsistência encontrada na aplicação financeira: ") + LQry.Nome();
    aMensagensRetorno << QuebraLinha() + kLinhaErro << registro
                      << Q("Motivo: Lançamento com campos inválidos de acordo com a especificação: ") + aFiltroConta
                      << Q("Ação necessária: Verifique os campos em vermelho do lançamento no Diário Razão.")
                      << kLinhaFim;
    return QString();
}

// Works in three steps: the groups in output order, the entries of each description, then the
// array. A description without column rules or a group without control number costs only its own
// entries and a message.
Json::Value TEtalvorJsonRegistrosContabeisParcial::MontaLancamentos(const TMes& m, QStringList& aMensagens)
{
    const ParamList parametros{{Q("UG"), m.entidade},          {Q("SEQ_INICIO"), Finicio},
                               {Q("SEQ_FIM"), FFim},            {Q("DATA_INICIO"), m.inicio},
                               {Q("DATA_FIM"), m.fim}};
    // The group query gives CONDIA_TCE the alias A, which hides the table's name, so the prefix is
    // changed. This is done on a copy because the entry queries use the filter as it is.
    const QString filtroIE = QString(LFiltraIE).replace(Q("CONDIA_TCE."), Q("A."));

    // The groups (control number, description) of the part, in order.
    std::vector<Grupo> grupos;
    // The distinct descriptions in order of first appearance; their number is the number of entry
    // queries to run.
    QStringList descricoes;
    {
        TFDQuery q;
        // The sort by control number and then description settles the order of the whole array.
        AbreQuery(q,
                  Q("SELECT DISTINCT A.SEQ_SAGRES, %1 AS CORRENTE_DESC FROM CONDIA_TCE A "
                    "INNER JOIN CONPLA_TCE B ON B.BALCO = A.BALCO WHERE %2%3 ORDER BY 1, 2")
                      .arg(descricao(Q("A"), Q("B")), filtroParte(Q("A")), filtroIE),
                  parametros);
        for (q.First(); !q.Eof(); q.Next()) {
            const TRegistroEtalvor g = TRegistroEtalvor::DaLinhaAtual(q, Q("grupo"));
            grupos.push_back({g.Texto(Q("SEQ_SAGRES")), g.Texto(Q("CORRENTE_DESC"))});
            if (!descricoes.contains(grupos.back().descricao))
                descricoes.append(grupos.back().descricao);
        }
    }

    // The entries of each description, by control number, each with the columns of its type.
    struct Entradas {
        int tipo = 0;
        // False when the type has no column rules: its groups are then passed over, which differs
        // from a type that was queried and gave no rows.
        bool respondido = true;
        QHash<QString, std::vector<TRegistroEtalvor>> porSeq;
    };
    QHash<QString, Entradas> porDescricao;
    for (const QString& desc : std::as_const(descricoes)) {
        Entradas& e = porDescricao[desc];
        // A blank description means an account without current account and gives type 0; otherwise
        // the type is the number PegaNumero finds in the text.
        e.tipo = branco(desc) ? 0 : StrToInt(PegaNumero(desc));
        // No value means the type is not defined, while an empty list is valid and just adds no
        // columns to the query.
        const std::optional<QString> campos = CamposDoTipo(e.tipo);
        if (!campos) {
            e.respondido = false;
            aMensagens.append(Q("Conta corrente do tipo %1 (%2) não tem colunas definidas nas regras do PCASP do "
                                "estado e exercício do cliente.")
                                  .arg(e.tipo)
                                  .arg(desc.trimmed()));
            continue;
        }
        // Only these two layouts use the action piece, so only they pay for the join with
        // TCEKV_TIPOACAO.
        const bool comAcao = e.tipo == 3 || e.tipo == 17;
        // The LC_ prefix keeps the fixed columns apart from those the type adds, which carry their
        // table names; two equal names in the WITH query would be an error.
        QString sql = Q("WITH CONTABIL AS (SELECT DISTINCT CONDIA_TCE.SEQ_SAGRES AS LC_SEQ_SAGRES, "
                        "CONDIA_TCE.SEQUENCIA AS LC_SEQUENCIA, CONDIA_TCE.DATAE AS LC_DATAE, "
                        "CONDIA_TCE.BALCO AS LC_BALCO, ");
        if (!campos->trimmed().isEmpty())
            sql += *campos + Q(", ");
        if (comAcao)
            sql += Q("COALESCE(TCEKV_TIPOACAO.TIPOACAO, CONDIA_TCE.CDPROJATIV) AS TIPOACAO, "
                     "TCEKV_TIPOACAO.APENAS_ACAO AS APENAS_ACAO, ");
        // The side and the amount both test the debit first, so they agree: debit 0 and credit 250
        // give '01' and 250. The surplus attribute is filled only for accounts whose
        // IDENTIFICADOR_SUP_FINAN is 'X'.
        sql += Q("CASE WHEN CONDIA_TCE.DEBIT <> 0 THEN '02' WHEN CONDIA_TCE.CREDI <> 0 THEN '01' ELSE '00' END "
                 "AS LC_TIPO_LANCTO, ")
               + LPegaIE
               + Q(" AS LC_TIPO_MOVTO, CONDIA_TCE.DISCRI AS LC_DISCRI, COALESCE(CONDIA_TCE.ESTORNO, 'N') AS LC_ESTORNO, "
                   "CASE WHEN CONDIA_TCE.DEBIT <> 0 THEN CONDIA_TCE.DEBIT WHEN CONDIA_TCE.CREDI <> 0 THEN "
                   "CONDIA_TCE.CREDI ELSE 0 END AS LC_VALOR, "
                   "CASE WHEN CONPLA_TCE.IDENTIFICADOR_SUP_FINAN = 'X' THEN COALESCE(CONDIA_TCE.ISF, '') ELSE '' END "
                   "AS LC_ISF, ")
               + descricao(Q("CONDIA_TCE"), Q("CONPLA_TCE"))
               + Q(" AS LC_CORRENTE_DESC FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO ");
        if (comAcao)
            sql += Q("LEFT JOIN TCEKV_TIPOACAO ON TCEKV_TIPOACAO.PROGRAMA = CONDIA_TCE.CDPROGRAMA "
                     "AND TCEKV_TIPOACAO.FUNCAO = CONDIA_TCE.CDFUNCAO AND TCEKV_TIPOACAO.SUBFUNCAO = CONDIA_TCE.CDSUBFUNCAO "
                     "AND TCEKV_TIPOACAO.PROJATIV = CONDIA_TCE.CDPROJATIV AND TCEKV_TIPOACAO.EMPRESA = CONDIA_TCE.UG ");
        // The description is compared outside the WITH query because LC_CORRENTE_DESC is a
        // computed column that exists only in its result.
        sql += Q("WHERE ") + filtroParte(Q("CONDIA_TCE")) + LFiltraIE
               + Q(") SELECT * FROM CONTABIL WHERE COALESCE(LC_CORRENTE_DESC, '') = :DESC "
                   "ORDER BY LC_SEQ_SAGRES, LC_SEQUENCIA");
        // A copy for each query, so that the :DESC of one description does not stay in the list
        // for the next.
        ParamList p = parametros;
        p.emplace_back(Q("DESC"), desc);
        TFDQuery q;
        AbreQuery(q, sql, p);
        for (q.First(); !q.Eof(); q.Next()) {
            TRegistroEtalvor r = TRegistroEtalvor::DaLinhaAtual(q, Q("SEQUENCIA ") + q.FieldByName(Q("LC_SEQUENCIA")).AsString());
            // Rows arrive ordered by sequence, so each list keeps the order in which its entries
            // are written.
            e.porSeq[r.Texto(Q("LC_SEQ_SAGRES"))].push_back(std::move(r));
        }
    }

    Json::Value lancamentos = Json::Value::array();
    // The exercise's last two digits, "26" for 2026; used only under LayoutV2.
    const QString prefixo2026 = QString::number(LExercicio).right(2);
    const int total = static_cast<int>(grupos.size());
    for (int i = 0; i < total; ++i) {
        const Grupo& g = grupos[static_cast<size_t>(i)];
        // Every description of a group was put into the hash by the loop above, so this finds an
        // existing item and adds none.
        const Entradas& e = porDescricao[g.descricao];
        // Gives the reference below something to refer to when the group has no rows, as happens
        // when its type was not queried.
        static const std::vector<TRegistroEtalvor> nenhuma;
        const auto achadas = e.porSeq.constFind(g.seqSagres);
        const std::vector<TRegistroEtalvor>& linhas = achadas == e.porSeq.cend() ? nenhuma : *achadas;
        // Reported once per group, with the sequence of its first entry; none of the group's
        // entries is written.
        if (branco(g.seqSagres)) {
            aMensagens.append(Q("Seq sagres vazia! Lançamento com a sequência: %1 sem número de controle.")
                                  .arg(linhas.empty() ? QString() : linhas.front().Texto(Q("LC_SEQUENCIA"))));
        } else if (e.respondido) {
            for (const TRegistroEtalvor& r : linhas) {
                Json::Value l = Json::Value::object();
                const QString isf = r.Texto(Q("LC_ISF"));
                // The key is left out, not written empty, when the entry has no attribute.
                if (!branco(isf))
                    l["atributoSuperavitFinanceiro"] = Json::Text(isf);
                l["codigoContaContabil"] = Json::Text(r.Texto(Q("LC_BALCO")));
                // Type 0 has no current account and gets no key. For the other types the key is
                // written even when SetCamposCC returns an empty text; its message tells which
                // entry failed.
                if (e.tipo > 0)
                    l["contaCorrenteContabil"] = Json::Text(SetCamposCC(r, QString::number(e.tipo), aMensagens));
                l["dataLancamento"] = Json::Text(r.Data(Q("LC_DATAE")));
                l["historicoLancamento"] = Json::Text(r.Texto(Q("LC_DISCRI")).left(150));
                l["indicativoEstornoLancamento"] = Json::Text(r.Texto(Q("LC_ESTORNO")));
                // Under LayoutV2 control number 123 of 2026 becomes "26" and 123 padded to 14
                // places, 16 in all; before that it goes out as stored.
                l["numeroControle"] = Json::Text(LayoutV2(LExercicio) ? prefixo2026 + Z(14, g.seqSagres) : g.seqSagres);
                l["numeroSequencial"] = Json::Int(r.Inteiro(Q("LC_SEQUENCIA")));
                l["tipoLancamento"] = Json::Text(r.Texto(Q("LC_TIPO_LANCTO")));
                l["tipoMovimentoContabil"] = Json::Text(r.Texto(Q("LC_TIPO_MOVTO")));
                l["valorLancamento"] = Json::Amount(r.Valor(Q("LC_VALOR")));
                lancamentos.push_back(std::move(l));
            }
        }
        // The progress text shows the group about to be written; the last group has no successor
        // and shows its own number.
        const QString proxima = i + 1 < total ? grupos[static_cast<size_t>(i + 1)].seqSagres : g.seqSagres;
        Progresso(total, i + 1, Q("Exportando Lançamentos Contabeis... SEQ: ") + proxima);
    }
    return lancamentos;
}

// Counts the month's entries without the sequence range, so the result covers all parts. The inner
// join with CONPLA_TCE is the one the entry queries use: an entry whose account is not there is
// neither written nor counted.
void TEtalvorJsonRegistrosContabeisParcial::ContaLancamentos(const TMes& m)
{
    TFDQuery q;
    AbreQuery(q,
              Q("SELECT COUNT(*) AS QTD FROM CONDIA_TCE INNER JOIN CONPLA_TCE ON CONPLA_TCE.BALCO = CONDIA_TCE.BALCO "
                "WHERE CONDIA_TCE.UG = CAST(:UG AS INTEGER) AND CONDIA_TCE.DATAE BETWEEN :DATA_INICIO AND :DATA_FIM")
                  + LFiltraIE,
              {{Q("UG"), m.entidade}, {Q("DATA_INICIO"), m.inicio}, {Q("DATA_FIM"), m.fim}});
    // A COUNT without GROUP BY gives exactly one row, 0 for an empty month, so no end-of-data test
    // is needed.
    q.First();
    LQtdLancamentos = q.FieldByName(Q("QTD")).AsInteger();
}
