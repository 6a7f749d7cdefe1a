// The information-complement columns of the accounting matrix: golden answers of every layout,
// exercise layout and mode, and the edge cases of the layouts.
#include "ServicoTeste.h"

#include <gtest/gtest.h>

namespace {

const QVariant kAntes = QStringLiteral("<antes>");

struct Resposta {
    bool mudou;
    QVariant valor;
};

Resposta MSC(TPCASP& p, int tipo, const char* modo)
{
    QVariant r = kAntes;
    p.GetCamposMSC(tipo, QString::fromLatin1(modo), r);
    return {r != kAntes, r};
}

Resposta TipoEmpresa(TPCASP& p, int tipo, const char* modo)
{
    QVariant r = kAntes;
    p.GetCamposMSCTipoEmpresa(tipo, QString::fromLatin1(modo), r);
    return {r != kAntes, r};
}

QString Texto(const Resposta& r)
{
    if (!r.mudou)
        return QStringLiteral("<sem resposta>");
    if (r.valor.typeId() == QMetaType::QStringList)
        return QStringLiteral("[") + r.valor.toStringList().join(u',') + u']';
    return r.valor.toString();
}

TEST(CamposMSC, Golden_answers_of_every_layout_exercise_and_mode)
{
    Golden golden(QStringLiteral("campos_msc.txt"));
    for (const char* ex : {"2017", "2018", "2019", "2020", "2021", "2024"}) {
        auto p = Servico("SC", QString::fromLatin1(ex));
        for (int tipo = -1; tipo <= 10; ++tipo)
            for (const char* modo : {"S", "G", "L", "A", "s"})
                golden.Confere(QStringLiteral("MSC %1 %2 %3").arg(ex).arg(tipo).arg(modo), Texto(MSC(*p, tipo, modo)));
        // The revenue-nature join of layout 6 by the revenue structure's level count and state.
        for (const char* uf : {"PB", "PA", "CE", "MS", "BA", "RS", "TO"}) {
            auto q = Servico(QString::fromLatin1(uf), QString::fromLatin1(ex));
            golden.Confere(QStringLiteral("MSC %1 6 L %2 %3").arg(ex, uf).arg(q->GetNiveisReceita()),
                           Texto(MSC(*q, 6, "L")));
        }
    }
    for (const char* ex : {"2021", "2022", "2024", "2025"}) {
        auto p = Servico("SC", QString::fromLatin1(ex));
        for (int tipo = -1; tipo <= 10; ++tipo)
            for (const char* modo : {"A", "S", "G", "L", "a"})
                golden.Confere(QStringLiteral("TIPOEMPRESA %1 %2 %3").arg(ex).arg(tipo).arg(modo),
                               Texto(TipoEmpresa(*p, tipo, modo)));
    }
}

TEST(CamposMSC, Edge_cases_of_the_layouts)
{
    auto e2018 = Servico("SC", "2018");
    for (const char* modo : {"S", "G", "L"})
        EXPECT_FALSE(MSC(*e2018, 9, modo).mudou) << modo;
    EXPECT_TRUE(Texto(MSC(*Servico("SC", "2019"), 9, "S")).endsWith(QLatin1String("A.ANO_DOC AS AI, ")));
    // 2017 takes the last layout, as 2023 does (the revenue join of layout 6 also depends on the
    // revenue structure, which differs).
    for (int tipo = 1; tipo <= 9; ++tipo) {
        for (const char* modo : {"S", "G", "L"}) {
            if (tipo == 6 && QLatin1String(modo) == QLatin1String("L"))
                continue;
            EXPECT_EQ(Texto(MSC(*Servico("SC", "2017"), tipo, modo)), Texto(MSC(*Servico("SC", "2023"), tipo, modo)));
        }
    }
    // Layout 3 of 2018: every select answer ends with a comma; the constant DC is not grouped.
    EXPECT_TRUE(Texto(MSC(*e2018, 3, "S")).endsWith(QLatin1String("'0' DC, ")));
    EXPECT_EQ(Texto(MSC(*e2018, 3, "G")),
              " ,C.CONTA_MATRIZ, case when (a.balco like '1%' or a.balco like '2%') then (case coalesce(a.isf, "
              "X.IDENTIFICADOR_SUP_FINAN) when 'F' then '1' else '2' end) else null end");
    EXPECT_TRUE(Texto(MSC(*e2018, 8, "S")).contains(QLatin1String("'0' AS DC, ")));
    // Layout 8 groups by DC only where DC is an expression of the account (2019 to 2021).
    EXPECT_TRUE(Texto(MSC(*Servico("SC", "2020"), 8, "G")).contains(QLatin1String("B.CONTA_MATRIZ like '21%'")));
    EXPECT_FALSE(Texto(MSC(*Servico("SC", "2024"), 8, "G")).contains(QLatin1String("stn_sql")));
    EXPECT_TRUE(Texto(MSC(*Servico("SC", "2024"), 8, "S")).contains(QLatin1String("stn_sql")));
    // Layout 6 in 2024: NR falls back on RE, and the RE join closes the answer.
    EXPECT_TRUE(Texto(MSC(*Servico("SC", "2024"), 6, "S")).contains(QLatin1String("COALESCE(D.CONTA_MATRIZ, RE.CONTA_MATRIZ) AS NR")));
    EXPECT_TRUE(Texto(MSC(*Servico("SC", "2024"), 6, "L")).endsWith(QLatin1String(" LEFT JOIN RECTAB RE ON RE.CODRE = D.CODRE_ORIGEM ")));
    // MS with 10 levels in 2020: the tenth-character branches; SC: the plain four branches.
    const QString ms = Texto(MSC(*Servico("MS", "2021"), 6, "L"));
    EXPECT_TRUE(ms.contains(QLatin1String("CHAR_LENGTH(A.CODRE) >= 10")));
    EXPECT_TRUE(ms.contains(QLatin1String("SUBSTRING(A.CODRE FROM 2 FOR 12)||'000000'")));
    const QString sc = Texto(MSC(*Servico("SC", "2020"), 6, "L"));
    EXPECT_FALSE(sc.contains(QLatin1String("CHAR_LENGTH")));
    EXPECT_EQ(sc.count(QLatin1String(" WHEN ")), 3);
    // Layout 0 has no complements; unknown layouts and lower-case modes no answer.
    for (const char* modo : {"S", "G", "L"})
        EXPECT_EQ(MSC(*e2018, 0, modo).valor, QVariant(QString(QLatin1String("")))) << modo;
    EXPECT_FALSE(MSC(*e2018, -1, "S").mudou);
    EXPECT_FALSE(MSC(*e2018, 10, "S").mudou);
    EXPECT_FALSE(MSC(*e2018, 1, "s").mudou);
    EXPECT_FALSE(MSC(*e2018, 1, "A").mudou);
}

TEST(CamposMSC, Layout_6_join_needs_a_revenue_structure_of_8_to_11_levels)
{
    // Before 2018 an SP client has 7 levels: no revenue-nature join.
    EXPECT_EQ(Servico("SP", "2016")->GetNiveisReceita(), 7);
    EXPECT_FALSE(MSC(*Servico("SP", "2016"), 6, "L").mudou);
    EXPECT_TRUE(MSC(*Servico("SP", "2016"), 6, "S").mudou);
}

TEST(CamposMSC, By_entity_type_from_2022)
{
    auto e2021 = Servico("SC", "2021");
    for (int tipo = 0; tipo <= 9; ++tipo)
        for (const char* modo : {"A", "S", "G", "L"})
            EXPECT_FALSE(TipoEmpresa(*e2021, tipo, modo).mudou);
    EXPECT_TRUE(Texto(TipoEmpresa(*Servico("SC", "2025"), 2, "S")).contains(QLatin1String("SUBSTRING(A.FONRO FROM 1 FOR 4) FR")));
    EXPECT_FALSE(Texto(TipoEmpresa(*Servico("SC", "2024"), 2, "S")).contains(QLatin1String(" FR,")));
    EXPECT_TRUE(Texto(TipoEmpresa(*Servico("SC", "2024"), 7, "G")).contains(QLatin1String("A.CDFUNCAO, A.CDSUBFUNCAO")));
    EXPECT_EQ(TipoEmpresa(*Servico("SC", "2022"), 9, "A").valor.toStringList(),
              QStringList({"UG", "BALCO", "CDCATEC", "CDFUNCAO", "CDSUBFUNCAO", "FONRO", "ANO_DOC", "NDOC"}));
    EXPECT_EQ(TipoEmpresa(*Servico("SC", "2022"), 0, "A").valor.toStringList(), QStringList({"UG", "BALCO"}));
    for (const char* modo : {"S", "G", "L"})
        EXPECT_EQ(TipoEmpresa(*Servico("SC", "2022"), 0, modo).valor.toString(), QString()) << modo;
    EXPECT_EQ(TipoEmpresa(*Servico("SC", "2022"), 5, "L").valor.toString(),
              " LEFT JOIN TABEMPRESA C ON C.EMPRESA = A.UG ");
    EXPECT_FALSE(TipoEmpresa(*Servico("SC", "2022"), 10, "S").mudou);
    EXPECT_THROW(TipoEmpresa(*Servico("SC", "20x2"), 1, "S"), std::invalid_argument);
}

} // namespace
