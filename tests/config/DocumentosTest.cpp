// The court's document-type catalogue of a procurement process.
#include "tests/config/AmbienteConfig.h"

using namespace config_teste;

namespace {

// The catalogue in the row notation: code, "P"/"Z" for spreadsheet/compressed, "N"/"D" for not
// mandatory / depends on the data, the applicability key, "opc"/"opi" for the signed-send texts.
QString Notacao(const std::vector<TDocumentoTCEKV>& docs)
{
    static const QStringList aplicaveis = {
        QStringLiteral("Todos"), QStringLiteral("Superiores a R$ 176.000,00."), QStringLiteral("Superiores a R$ 330.000,00."),
        QStringLiteral("Superiores a R$ 1.430.000,00."), QStringLiteral("Superiores a R$3.300.000,00.")};
    QStringList r;
    for (const TDocumentoTCEKV& d : docs) {
        // The pieces follow a fixed order: number, type letter, mandatory mark, applicability,
        // signed-send mark. Code 98 as a spreadsheet, not mandatory and optional, reads "98P N A11
        // opc".
        QString s = QString::number(d.codigo);
        if (d.tipoDado == QStringLiteral("Planilha"))
            s += u'P';
        else if (d.tipoDado == QStringLiteral("Arquivos Compactados (ZIP e RAR)"))
            s += u'Z';
        else
            EXPECT_EQ(d.tipoDado, QStringLiteral("Texto"));
        // Any other text leaves no mark, so "8 A1" only says that the value is neither of these
        // two.
        if (d.obrigatorio == QStringLiteral("Não"))
            s += QStringLiteral(" N");
        else if (d.obrigatorio == QStringLiteral("Depende dos dados"))
            s += QStringLiteral(" D");
        const int a = aplicaveis.indexOf(d.aplicavel);
        // A text found neither here nor by the prefixes below becomes "A?", which no expected row
        // contains, so an unknown applicability fails the comparison.
        if (a >= 0)
            s += QStringLiteral(" A%1").arg(a + 1);
        else if (d.aplicavel == QStringLiteral("Opcional"))
            s += QStringLiteral(" A11");
        else if (d.aplicavel.startsWith(QStringLiteral("Todas as dispensas")))
            s += QStringLiteral(" A9");
        else if (d.aplicavel.startsWith(QStringLiteral("Para todas as dispensas emergenciais")))
            s += QStringLiteral(" A10");
        else
            s += QStringLiteral(" A?");
        // The two spellings get different marks because the catalogue holds both: row 24 of the
        // 7/2 dispensa expects "opi", the 98 and 99 rows "opc".
        if (d.enviarAssinado == QStringLiteral("Opcional"))
            s += QStringLiteral(" opc");
        else if (d.enviarAssinado == QStringLiteral("Opicional"))
            s += QStringLiteral(" opi");
        // The notation leaves the description out, so it is only checked for being filled; the
        // code in the message tells which row failed.
        EXPECT_FALSE(d.descricao.isEmpty()) << d.codigo;
        r << s;
    }
    // No documents give an empty string, which is what the dispensa case 1/2 expects.
    return r.join(QStringLiteral("; "));
}

TEST(DocumentosTCEKV, Combinacoes)
{
    // Type 99 brings only the optional trio, 98 for a tender and 99 for a dispensa. " dispensa "
    // shows that case and outer spaces don't matter, and the empty modality gives the same rows as
    // the PREGÃO case.
    const struct {
        const char* modalidade;
        const char* licit;
        const char* tipo;
        const char* linhas;
    } casos[] = {
        {"PREGÃO", "1", "10", "8 A1; 9 D A1; 40 A1; 42 A1; 43 A1; 44 A1; 98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
        {"CONCORRÊNCIA", "1", "2", "8 A1; 9 D A1; 18 A5; 24 A5; 26P A5; 28 A5; 40 A1; 98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
        {"CONCORRÊNCIA", "20", "3", "73 A1; 74 A1; 98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
        {"CONCORRÊNCIA", "21", "3",
         "8 A1; 9 A1; 20P A1; 20 A1; 21 A1; 27 A1; 29 D A1; 30 D A1; 41 D A1; 98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
        {"CONCORRÊNCIA", "5", "3", "98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
        {"CONCORRÊNCIA", "1", "99", "98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
        {"DISPENSA", "7", "2",
         "18 A9; 24 N A9 opi; 26P A9; 28 A9; 40 A3; 42 A3; 45 D A3; 46 D A3; 47 D A3; 48 A1; 49 N A3; 51 A3; 52 A3; "
         "55 A10; 99 N A11 opc; 99P N A11 opc; 99Z N A11 opc"},
        {" dispensa ", "3", "7",
         "8 A1; 40 A2; 42 A2; 45 D A2; 46 D A2; 47 A2; 50 A1; 51 A2; 52 A2; 99 N A11 opc; 99P N A11 opc; 99Z N A11 opc"},
        {"INEXIGIBILIDADE", "7", "8",
         "40 A1; 42 A1; 43 A1; 45 D A1; 46 D A1; 47 A1; 48 A1; 49 A1; 49P N A1; 50 A1; 51 A1; 52 A1; "
         "55 A10; 99 N A11 opc; 99P N A11 opc; 99Z N A11 opc"},
        {"INEXIGIBILIDADE", "7", "4",
         "19 D A1; 40 A1; 42 A1; 43 A1; 45 D A1; 46 D A1; 47 A1; 48 A1; 49 A1; 49P N A1; 50 A1; 51 A1; 52 A1; "
         "55 A10; 99 N A11 opc; 99P N A11 opc; 99Z N A11 opc"},
        {"DISPENSA", "3", "99", "99 N A11 opc; 99P N A11 opc; 99Z N A11 opc"},
        {"DISPENSA", "1", "2", ""},
        {"", "1", "10", "8 A1; 9 D A1; 40 A1; 42 A1; 43 A1; 44 A1; 98 N A11 opc; 98P N A11 opc; 98Z N A11 opc"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(std::string(c.modalidade) + " " + c.licit + " " + c.tipo);
        // The modality and the rows go through UTF-8 because the modality has accents; the other
        // two arguments are plain digits.
        EXPECT_EQ(Notacao(DocumentosTCEKV(QString::fromUtf8(c.modalidade), QString::fromLatin1(c.licit),
                                          QString::fromLatin1(c.tipo))),
                  QString::fromUtf8(c.linhas));
    }
}

TEST(DocumentosTCEKV, TabelaDoProcessoAtual)
{
    Base b(DbMode::Embedded);
    // The load below is given only the two codes, so the modality has to come from this process,
    // opened by AbreProcesso.
    b.Executa(QStringLiteral("INSERT INTO CADLIC (PK_CADLIC, EMPRESA, PROCLIC, DESCMODLEI) VALUES (7, 1, '1/2026', 'Dispensa')"));
    TdmConfiguracoes m(b.cnx.get(), b.cadcli.get(), nullptr);
    m.AbreProcesso(7);
    m.CarregarCamposTCEKVDocs(QStringLiteral("7"), QStringLiteral("2"));
    MemDataSet& t = *m.tblDocumentos;
    // The same 17 rows as the case DISPENSA 7/2 above.
    EXPECT_EQ(t.RecordCount(), 17);
    QStringList colunas;
    for (Field* f : t.AllFields())
        colunas << f->FieldName();
    // Whole lists are compared, so a column that is added, dropped or moved fails here.
    EXPECT_EQ(colunas, (QStringList{"CODIGO", "DESCRICAO", "TIPODADO", "OBRIGATORIO", "APLICAVEL", "ENVIARASSINADO",
                                    "DOCUMENTO", "ARQUIVOSTATUS", "NOMEARQUIVO", "CAMINHOARQUIVO", "TIPOARQUIVO", "FK_CADLIC",
                                    "ID_FX_ARQUIVO"}));
    t.First();
    EXPECT_EQ(t.FieldByName(QStringLiteral("DESCRICAO")).AsString(), QStringLiteral("18 - ART"));
    t.Next();
    // The second row is code 24, the one marked "opi" above.
    EXPECT_EQ(t.FieldByName(QStringLiteral("ENVIARASSINADO")).AsString(), QStringLiteral("Opicional"));
    EXPECT_TRUE(t.FieldByName(QStringLiteral("NOMEARQUIVO")).IsNull());
    // Filled again from scratch.
    m.CarregarCamposTCEKVDocs(QStringLiteral("1"), QStringLiteral("2"));
    // A dispensa with 1/2 has no documents, so zero shows that the 17 rows of the first load were
    // removed and not added to.
    EXPECT_EQ(t.RecordCount(), 0);
}

} // namespace
