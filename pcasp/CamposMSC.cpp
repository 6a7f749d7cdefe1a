/*
 * Builds the SQL pieces that complete a query over a table aliased A: select columns, their
 * grouping forms and the left joins they read from. Both entry points pick a layout row by TipoIC
 * and year, then look up its blank-separated labels in one shared item table, so select and
 * grouping texts come from the same entry. Type 6 layouts of the first entry point also assemble a
 * revenue join whose key depends on year, state and level count. The QVariant is written only when
 * a layout and a mode match; the TPCASP methods pass on the object's state and drop the success
 * flag.
 */
#include "pcasp/CamposMSC.h"

#include "pcasp/TPCASP.h"

#include <QStringList>

#include <optional>
#include <stdexcept>

namespace msc {

namespace {

// ---- items ---------------------------------------------------------------------------------------

enum class Grupo { SemAlias, Omitido, Proprio };

// The select texts read columns through table aliases: C, D, E and RE come from the joins built
// below, while A, B and X have to be supplied by the surrounding query. An item can be put in a
// layout only if that layout's join brings the alias it reads.
struct Item {
    const char* rotulo;
    const char* select;
    Grupo grupo = Grupo::SemAlias;  // grouping form: the select text without its alias, none, or `proprio`
    // Read only for Proprio, where grouping differs from selecting: FS-CODES selects one
    // concatenated value but groups by its two columns separately.
    const char* proprio = nullptr;
};

// clang-format off
const Item kItens[] = {
    {"PO", "C.CONTA_MATRIZ AS PO"},
    {"PO-TIPO", "CASE WHEN C.TIPO = 1 THEN '10131' WHEN C.TIPO = 2 THEN '20231' WHEN C.TIPO = 8 THEN '10132' ELSE '10131' END AS PO"},
    {"FP", "case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end FP"},
    {"FP-B", "case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end FP"},
    {"DC-0", "'0' DC", Grupo::Omitido},
    {"DC-0-AS", "'0' AS DC", Grupo::Omitido},
    {"DC-RGF", "case when exists (select first 1 x.balco from stn_sql x where x.ANEXO = 'RGF02' AND x.ITEM <=19 AND x.BALCO LIKE '2%' AND x.EXERCICIO=(select first 1 cadcli.mexer from cadcli) and x.balco = a.balco) then null else 1 end DC", Grupo::Omitido},
    {"DC-B", "case when B.CONTA_MATRIZ like '21%' THEN '1' when B.CONTA_MATRIZ like '22%' AND coalesce(a.isf, X.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end DC"},
    {"DC-A", "case when A.BALCO like '21%' THEN '1' when A.BALCO like '22%' AND coalesce(a.isf, B.IDENTIFICADOR_SUP_FINAN) = 'F' THEN '1' else null end DC"},
    {"FR", "A.FONTE_STN FR"},
    {"FR-FONRO", "SUBSTRING(A.FONRO FROM 1 FOR 4) FR"},
    {"CF", "CASE WHEN CAST(COALESCE(A.COMPFR_STN, '0') AS INTEGER) = 0 THEN NULL ELSE A.COMPFR_STN END CF"},
    {"CO", "CASE   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS varchar(4)) = '' THEN NULL   WHEN CAST(SUBSTRING(COALESCE(A.FONRO, '00000000') FROM 5 FOR 4) AS INTEGER) = 0 THEN NULL   ELSE SUBSTRING(A.FONRO FROM 5 FOR 4) END CO"},
    {"NR", "D.CONTA_MATRIZ AS NR"},
    {"NR-RE", "COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ) AS NR"},
    {"NR-CODRE", "SUBSTRING(A.CODRE FROM 1 FOR 8) AS NR"},
    {"FS", "E.CONTA_MATRIZ AS FS"},
    {"FS-CODES", "A.CDFUNCAO||A.CDSUBFUNCAO AS FS", Grupo::Proprio, "A.CDFUNCAO, A.CDSUBFUNCAO"},
    {"ND-8", "SUBSTRING(D.CONTA_MATRIZ FROM 1 FOR 8) AS ND"},
    {"ND", "A.CDCATEC_STN AS ND"},
    {"ND-CATEC", "A.CDCATEC AS ND"},
    {"ES", "CASE WHEN A.TIPO_MSC = 'ED' THEN '1' WHEN A.TIPO_MSC = 'SD' THEN '2' END AS ES"},
    {"AI", "A.ANO_DOC AS AI"},
};
// clang-format on

const Item& ItemDe(const QString& rotulo)
{
    for (const Item& i : kItens)
        if (rotulo == QLatin1String(i.rotulo))
            return i;
    // The labels come from the constant tables in this file, so a miss means a table entry without
    // an item. It shows only when that layout is requested in mode S or G.
    throw std::logic_error("matrix columns: unknown item " + rotulo.toStdString());
}

// Works on plain text: it cuts at the last blank, then drops a trailing AS. "C.CONTA_MATRIZ AS PO"
// becomes "C.CONTA_MATRIZ AS" and then "C.CONTA_MATRIZ"; "A.FONTE_STN FR" needs only the first
// cut. A select text grouped this way must end in a one-word alias, or the end of its expression
// is lost.
QString SemAlias(const QString& select)
{
    QString s = select.trimmed();
    s.truncate(s.lastIndexOf(u' '));  // the alias
    s = s.trimmed();
    // The blank before AS keeps a column whose name merely ends in those letters from being cut.
    if (s.endsWith(QLatin1String(" AS"), Qt::CaseInsensitive))
        s.chop(3);
    return s.trimmed();
}

QStringList Rotulos(const char* itens)
{
    // Skipping empty parts turns "" into an empty list; otherwise it would hold one empty label,
    // which ItemDe rejects with an exception.
    return QString::fromLatin1(itens).split(u' ', Qt::SkipEmptyParts);
}

// "S": the items, each followed by a comma, so that the select list goes on after them.
QString Selecao(const char* itens)
{
    QString s;
    for (const QString& r : Rotulos(itens))
        s += QString::fromLatin1(ItemDe(r).select) + QStringLiteral(", ");
    return s;
}

// "G": a blank and a comma, then the grouping forms (the constant and sub-select DC items left out).
QString Agrupamento(const char* itens)
{
    QStringList g;
    for (const QString& r : Rotulos(itens)) {
        const Item& i = ItemDe(r);
        // Omitido matches neither branch, so "PO FP DC-0" selects three columns and groups by two.
        if (i.grupo == Grupo::SemAlias)
            g << SemAlias(QString::fromLatin1(i.select));
        else if (i.grupo == Grupo::Proprio)
            g << QString::fromLatin1(i.proprio);
    }
    // "PO FR" gives " ,C.CONTA_MATRIZ, A.FONTE_STN", so the caller's GROUP BY must already hold a
    // column. With nothing to group by, no stray comma is left.
    return g.isEmpty() ? QString() : QStringLiteral(" ,") + g.join(QStringLiteral(", "));
}

// ---- joins ---------------------------------------------------------------------------------------

const QString kJoinEmpresa = QStringLiteral(" LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG ");
const QString kJoinFuncao =
    QStringLiteral(" LEFT JOIN TABFUNCAOSUBFUNCAO E ON E.FUNCAO = A.CDFUNCAO AND E.SUBFUNCAO = A.CDSUBFUNCAO ");
// The revenue join also uses the alias D, for RECTAB, so the two joins cannot be combined in one
// layout.
const QString kJoinCatec = QStringLiteral(" LEFT JOIN TABCATEC D ON D.CATEC = A.CDCATEC ");

enum class Join { Empresa, EmpresaFuncao, EmpresaCatecFuncao, EmpresaReceita };

// ---- layouts -------------------------------------------------------------------------------------

enum class Exercicio { E2018, E2019, E2020a2021, Outros };

// One row per TipoIC and year group; the search stops at the first match, so a second row for the
// same pair would have no effect. The order of the labels is the order of the selected columns.
// Type 9 has no 2018 row, and that request yields no result.
struct Leiaute {
    int tipoIC;
    Exercicio exercicio;
    const char* itens;
    Join join;
};

constexpr Exercicio X18 = Exercicio::E2018;
constexpr Exercicio X19 = Exercicio::E2019;
constexpr Exercicio X20 = Exercicio::E2020a2021;
constexpr Exercicio XOU = Exercicio::Outros;

// clang-format off
const Leiaute kLeiautes[] = {
    {1, X18, "PO", Join::Empresa}, {1, X19, "PO", Join::Empresa}, {1, X20, "PO", Join::Empresa}, {1, XOU, "PO", Join::Empresa},
    {2, X18, "PO FP", Join::Empresa}, {2, X19, "PO FP", Join::Empresa}, {2, X20, "PO FP", Join::Empresa}, {2, XOU, "PO FP", Join::Empresa},
    {3, X18, "PO FP DC-0", Join::Empresa}, {3, X19, "PO FP DC-0", Join::Empresa}, {3, X20, "PO FP DC-0", Join::Empresa},
    {3, XOU, "PO FP DC-RGF", Join::Empresa},
    {4, X18, "PO FP FR", Join::Empresa}, {4, X19, "PO FP FR", Join::Empresa}, {4, X20, "PO FP FR", Join::Empresa},
    {4, XOU, "PO FP FR CF", Join::Empresa},
    {5, X18, "PO FR", Join::Empresa}, {5, X19, "PO FR", Join::Empresa}, {5, X20, "PO FR", Join::Empresa},
    {5, XOU, "PO FR CF", Join::Empresa},
    {6, X18, "PO FR NR", Join::EmpresaReceita}, {6, X19, "PO FR NR", Join::EmpresaReceita},
    {6, X20, "PO FR CF NR", Join::EmpresaReceita}, {6, XOU, "PO FR CF NR-RE", Join::EmpresaReceita},
    {7, X18, "PO FS FR ND-8", Join::EmpresaCatecFuncao}, {7, X19, "PO FS FR ND ES", Join::EmpresaFuncao},
    {7, X20, "PO FS FR CF ND ES", Join::EmpresaFuncao}, {7, XOU, "PO FS FR CF ND", Join::EmpresaFuncao},
    {8, X18, "PO FP DC-0-AS FR", Join::Empresa}, {8, X19, "PO FP FR DC-B", Join::Empresa},
    {8, X20, "PO FP FR DC-B", Join::Empresa}, {8, XOU, "PO FP FR DC-RGF", Join::Empresa},
    {9, X19, "PO FS FR ND ES AI", Join::EmpresaFuncao}, {9, X20, "PO FS FR CF ND ES AI", Join::EmpresaFuncao},
    {9, XOU, "PO FS FR CF ND AI", Join::EmpresaFuncao},
};
// clang-format on

Exercicio LeiauteDoExercicio(const QString& exercicio)
{
    if (exercicio == QLatin1String("2018"))
        return X18;
    if (exercicio == QLatin1String("2019"))
        return X19;
    if (exercicio == QLatin1String("2020") || exercicio == QLatin1String("2021"))
        return X20;
    // Any other text lands here, including an empty one and years before 2018, not just 2022
    // onwards.
    return XOU;
}

// ---- the revenue-nature join of layout 6 -----------------------------------------------------------

// Width of the revenue-code key and its filler by level count.
struct Chave {
    // Both ways of building the key reach the same length: nine levels give 8 characters + "0000"
    // or, for 2018, 10 + "00", which is 12 either way. From 8 to 11 levels the lengths are 10, 12,
    // 14 and 16.
    int niveis;
    int largura;
    const char* complemento;
    int largura2018;  // the 2018 join cuts the code to this width and adds "00"
};

const Chave kChaves[] = {
    {8, 8, "00", 8},
    {9, 8, "0000", 10},
    {10, 12, "00", 12},
    {11, 14, "00", 14},
};

const QString kCodre = QStringLiteral("A.CODRE");

QString Quando(const QString& condicao, const QString& valor)
{
    // The leading blank lets branches be appended directly after CASE or after one another.
    return QStringLiteral(" WHEN ") + condicao + QStringLiteral(" THEN ") + valor;
}

// The key of RECTAB.CODRENUMERO for the entry's revenue code.
QString ChaveReceita(Exercicio ex, const Chave& k, const QString& uf, const QString& ufReceita)
{
    const QString s = QStringLiteral("'%1'").arg(QLatin1String(k.complemento));
    // Codes starting with 999 are held out here because they have a branch of their own below.
    const QString nove = kCodre + QStringLiteral(" LIKE '9%' AND ") + kCodre + QStringLiteral(" NOT LIKE '999%'");
    // This rule goes by ufReceita, whereas the MS and PA rules below go by uf.
    const bool pb = ufReceita == QLatin1String("PB") && k.niveis == 8;
    QString c = QStringLiteral("CASE");
    if (pb) {
        c += Quando(nove, QStringLiteral("(SELECT FIRST 1 SUBSTRING(REPLACE(Z.CODRE, '.', '') FROM 1 FOR 8)||'00' FROM "
                                         "RECORC_DEDUCOES Z WHERE Z.COD_TCE = A.CODRE )"));
    } else {
        // SQL takes the first WHEN that matches, and a 97 code also meets the wider test for 9, so
        // this branch has to come first.
        c += Quando(kCodre + QStringLiteral(" LIKE '97%'"), QStringLiteral("REPLACE(A.CODRE, '9', '1')||") + s);
        if (uf == QLatin1String("MS") && k.niveis == 10 && ex != X19) {
            // After the leading 9 is dropped, a 13-character code gives 10 + 4 digits in the
            // Outros group or 12 + 2 in 2020 and 2021, both reaching the 14 of a ten-level key.
            c += Quando(nove + QStringLiteral(" AND CHAR_LENGTH(A.CODRE) >= 10"),
                        ex == XOU ? QStringLiteral("SUBSTRING(A.CODRE FROM 2 FOR 10)||'0000'")
                                  : QStringLiteral("SUBSTRING(A.CODRE FROM 2 FOR 12)||'00'"));
            // Reached by codes shorter than 10 characters, so it must stay after the length test:
            // 9 characters leave 8, and six zeros make 14.
            c += Quando(nove, QStringLiteral("SUBSTRING(A.CODRE FROM 2 FOR 12)||'000000'"));
        } else {
            // With eight levels, "917180121" loses its 9 and becomes "17180121" + "00" =
            // "1718012100".
            c += Quando(nove, QStringLiteral("SUBSTRING(A.CODRE FROM 2 FOR %1)||").arg(k.largura) + s);
        }
    }
    // In this case the key is looked up through the CODRE_ORIGEM of the code's own RECTAB row; in
    // the others a single zero is appended.
    if (ex == XOU && k.niveis == 8 && !pb)
        c += Quando(kCodre + QStringLiteral(" LIKE '999%'"),
                    QStringLiteral("(SELECT (SELECT H.NUMERO FROM PEGA_NUMERO(Y.CODRE_ORIGEM) H) FROM RECTAB Y WHERE "
                                   "Y.CODRENUMERO = A.CODRE)"));
    else
        c += Quando(kCodre + QStringLiteral(" LIKE '999%'"), QStringLiteral("A.CODRE||'0'"));
    // Keeps two more characters of the code than the general rule, and the total stays 12: 10 +
    // "00" against 8 + "0000".
    if (uf == QLatin1String("PA") && k.niveis == 9 && ex != X19)
        c += QStringLiteral(" ELSE SUBSTRING(A.CODRE FROM 1 FOR 10)||'00'");
    else
        c += QStringLiteral(" ELSE SUBSTRING(A.CODRE FROM 1 FOR %1)||").arg(k.largura) + s;
    return c + QStringLiteral(" END");
}

// Whatever the level count, the row that the NR items read ends up under the alias D. With eight
// levels the key finds it directly; with more, the key finds F, and F.CODRE_ORIGEM leads to D.
std::optional<QString> JoinReceita(Exercicio ex, int niveis, const QString& uf, const QString& ufReceita)
{
    const Chave* k = nullptr;
    for (const Chave& c : kChaves)
        if (c.niveis == niveis)
            k = &c;
    if (!k)
        return std::nullopt;  // no revenue structure of that many levels
    const QString origem = QStringLiteral(" LEFT JOIN RECTAB D ON D.CODRE = F.CODRE_ORIGEM ");
    // The 2018 join ignores both states and does not test VALIDO; its key is a plain cut with "00"
    // added.
    if (ex == X18) {
        const QString chave = QStringLiteral("substring(A.CODRE FROM 1 FOR %1)||'00'").arg(k->largura2018);
        if (niveis == 8)
            return QStringLiteral(" LEFT JOIN RECTAB D ON D.CODRENUMERO = ") + chave + u' ';
        return QStringLiteral(" LEFT JOIN RECTAB F ON F.CODRENUMERO = ") + chave + u' ' + origem;
    }
    const QString tabela = niveis == 8 ? QStringLiteral("D") : QStringLiteral("F");
    // The conditions sit in the ON clause of a left join, so an entry without a matching revenue
    // row stays in the result with a null NR instead of disappearing.
    QString j = QStringLiteral(" LEFT JOIN RECTAB %1 ON %1.CODRENUMERO = ").arg(tabela) + ChaveReceita(ex, *k, uf, ufReceita)
                + QStringLiteral(" AND %1.VALIDO = 'S'").arg(tabela);
    if (ex != X19)
        j += QStringLiteral(" AND %1.CONTA_MATRIZ IS NOT NULL").arg(tabela);
    // The conditions above end without a blank, and with eight levels the caller's SQL may follow
    // directly.
    j += u' ';
    if (niveis != 8)
        j += origem;
    // Needed by NR-RE, which falls back to this table. The fallback matters from nine levels on,
    // where the CONTA_MATRIZ test applies to F and D may still have none.
    if (ex == XOU)
        j += QStringLiteral(" LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM ");
    return j;
}

// ---- layouts of GetCamposMSCTipoEmpresa -----------------------------------------------------------

struct LeiauteEmpresa {
    // The names in `campos` are handed out as they stand in mode A; unlike the item lists, they
    // are not labels of kItens.
    int tipoIC;
    const char* campos;
    const char* itens2022;  // 2022 to 2024
    const char* itens2025;  // from 2025
};

// clang-format off
const LeiauteEmpresa kLeiautesEmpresa[] = {
    {0, "UG BALCO", "", ""},
    {1, "UG BALCO", "PO-TIPO", "PO-TIPO"},
    {2, "UG BALCO ISF", "PO-TIPO FP-B", "PO-TIPO FP-B FR-FONRO CO"},
    {3, "UG BALCO ISF", "PO-TIPO FP-B DC-0", "PO-TIPO FP-B DC-0 FR-FONRO CO"},
    {4, "UG BALCO ISF FONRO", "PO-TIPO FP-B FR-FONRO CO", "PO-TIPO FP-B FR-FONRO CO"},
    {5, "UG BALCO FONRO", "PO-TIPO FR-FONRO CO", "PO-TIPO FR-FONRO CO"},
    {6, "UG BALCO CODRE FONRO", "PO-TIPO FR-FONRO CO NR-CODRE", "PO-TIPO FR-FONRO CO NR-CODRE"},
    {7, "UG BALCO CDCATEC CDFUNCAO CDSUBFUNCAO FONRO", "PO-TIPO FS-CODES FR-FONRO CO ND-CATEC", "PO-TIPO FS-CODES FR-FONRO CO ND-CATEC"},
    {8, "UG BALCO ISF FONRO", "PO-TIPO FP-B FR-FONRO DC-A", "PO-TIPO FP-B FR-FONRO DC-A"},
    {9, "UG BALCO CDCATEC CDFUNCAO CDSUBFUNCAO FONRO ANO_DOC NDOC", "PO-TIPO FS-CODES FR-FONRO CO ND-CATEC AI", "PO-TIPO FS-CODES FR-FONRO CO ND-CATEC AI"},
};
// clang-format on

constexpr int kAnoTipoEmpresa = 2022;
// Both limits are inclusive: 2021 gets no layout, 2024 still uses itens2022 and 2025 the newer
// list.
constexpr int kAnoTipoEmpresaFonte = 2025;

} // namespace

// Returns false, leaving Resultado untouched, for an unknown type, year and type pair, or mode.
// `niveisReceita` is a callback so that the level count is fetched only when the revenue join is
// requested, in mode L of type 6.
bool Campos(const QString& exercicio, const QString& uf, const QString& ufReceita,
            const std::function<int()>& niveisReceita, int TipoIC, const QString& Modo, QVariant& Resultado)
{
    // Type 0 has no row in kLeiautes, so it is answered before the search and for any year.
    if (TipoIC == 0) {
        // The layout without complements.
        if (Modo != QLatin1String("S") && Modo != QLatin1String("G") && Modo != QLatin1String("L"))
            return false;
        Resultado = QString(QLatin1String(""));
        return true;
    }
    const Exercicio ex = LeiauteDoExercicio(exercicio);
    for (const Leiaute& l : kLeiautes) {
        if (l.tipoIC != TipoIC || l.exercicio != ex)
            continue;
        if (Modo == QLatin1String("S")) {
            Resultado = Selecao(l.itens);
            return true;
        }
        if (Modo == QLatin1String("G")) {
            Resultado = Agrupamento(l.itens);
            return true;
        }
        // Mode A is refused here too; only CamposTipoEmpresa serves it.
        if (Modo != QLatin1String("L"))
            return false;
        switch (l.join) {
        case Join::Empresa:
            Resultado = kJoinEmpresa;
            return true;
        case Join::EmpresaFuncao:
            Resultado = kJoinEmpresa + kJoinFuncao;
            return true;
        case Join::EmpresaCatecFuncao:
            Resultado = kJoinEmpresa + kJoinCatec + kJoinFuncao;
            return true;
        case Join::EmpresaReceita:
            // The level count may have no entry in kChaves; the request then fails as a whole
            // rather than returning the company join alone.
            if (const std::optional<QString> j = JoinReceita(ex, niveisReceita(), uf, ufReceita)) {
                Resultado = kJoinEmpresa + *j;
                return true;
            }
            return false;
        }
    }
    return false;
}

bool CamposTipoEmpresa(int ano, int TipoIC, const QString& Modo, QVariant& Resultado)
{
    if (ano < kAnoTipoEmpresa)
        return false;
    for (const LeiauteEmpresa& l : kLeiautesEmpresa) {
        if (l.tipoIC != TipoIC)
            continue;
        // The two lists differ only for types 2 and 3, which gain FR-FONRO and CO from 2025.
        const char* itens = ano >= kAnoTipoEmpresaFonte ? l.itens2025 : l.itens2022;
        if (Modo == QLatin1String("A")) {
            // This mode stores a QStringList, while the others store a QString, so the caller has
            // to read the variant according to the mode it asked for.
            Resultado = Rotulos(l.campos);
        } else if (Modo == QLatin1String("S")) {
            Resultado = Selecao(itens);
        } else if (Modo == QLatin1String("G")) {
            Resultado = Agrupamento(itens);
        } else if (Modo == QLatin1String("L")) {
            // The company join is enough for the other types because their items read nothing from
            // D, E or RE. Type 0 selects nothing and needs no join.
            Resultado = TipoIC == 0 ? QString(QLatin1String("")) : kJoinEmpresa;
        } else {
            return false;
        }
        return true;
    }
    return false;
}

} // namespace msc

// The success flag is not passed on: when nothing matches, Resultado keeps the value the caller
// put in, so it should be set to a known value beforehand.
void TPCASP::GetCamposMSC(int TipoIC, const QString& Modo, QVariant& Resultado)
{
    msc::Campos(FExercicio, FEstado, F_UF_RECEITA, [this] { return GetNiveisReceita(); }, TipoIC, Modo, Resultado);
}

// The year goes in as a number to be compared with limits, whereas GetCamposMSC passes FExercicio
// as text to be matched exactly.
void TPCASP::GetCamposMSCTipoEmpresa(int TipoIC, const QString& Modo, QVariant& Resultado)
{
    msc::CamposTipoEmpresa(Ano(), TipoIC, Modo, Resultado);
}
