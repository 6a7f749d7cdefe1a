/*
 * Tests the data grids against an in-memory dataset filled with one mark, one name and one memo
 * field per row. Clicks are made by calling the grid with a model index; the grid writes to the
 * dataset, and the tests read the result back from the dataset, the model or the painted pixels.
 * Model rows count from 0 and dataset records from 1, so row 1 is record 2. The consult grid
 * covers marking, sorting and the current-row colour, and the other grid covers pending changes.
 */
#include "Apoio.h"
#include "platform/db/MemDataSet.h"
#include "platform/ui/ZOMPDBGrid.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {
// A client dataset with a check field ENVIAR and a name, rows with the given marks.
void monta(MemDataSet& ds, const QStringList& marcas)
{
    FieldDef enviar;
    enviar.name = QStringLiteral("ENVIAR");
    enviar.type = FieldType::VarChar;
    enviar.size = 1;
    FieldDef nome;
    nome.name = QStringLiteral("NOME");
    nome.type = FieldType::VarChar;
    nome.size = 40;
    FieldDef memo;
    memo.name = QStringLiteral("OBS");
    memo.type = FieldType::TextBlob;
    ds.AddFieldDef(enviar);
    ds.AddFieldDef(nome);
    ds.AddFieldDef(memo);
    ds.CreateDataSet();
    // Names run backwards from the letter E: three rows become NOME E, NOME D and NOME C.
    // Insertion order is thus descending, and an ascending sort has a visible effect.
    int i = 0;
    for (const QString& m : marcas) {
        ds.Append();
        ds.FieldByName(QStringLiteral("ENVIAR")).SetAsString(m);
        ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("NOME %1").arg(QChar(u'E' - i++)));
        ds.Post();
    }
    // Committing makes the rows count as unchanged, so that only later edits appear as pending.
    ds.CommitUpdates();
    ds.First();
}

QStringList marcas(DataSet& ds)
{
    QStringList r;
    // The walk moves the dataset's cursor, so the position is kept and restored before the
    // controls are enabled again; the tests also rely on the current record.
    const int atual = ds.RecNo();
    ds.DisableControls();
    for (ds.First(); !ds.Eof(); ds.Next())
        r << ds.FieldByName(QStringLiteral("ENVIAR")).AsString();
    ds.SetRecNo(atual);
    ds.EnableControls();
    return r;
}
} // namespace

TEST(ZOMPDBGrid, CliqueNaColunaDeMarcaGravaSNEDisparaOAfterPost)
{
    MemDataSet ds;
    // Three starting marks that all count as unticked: N, empty and a lower-case s.
    monta(ds, {QStringLiteral("N"), QString(), QStringLiteral("s")});
    QStringList postados;
    // Connected only after the rows are filled, so that the posts made while filling are not
    // recorded.
    ds.AfterPost = [&](DataSet& d) { postados << d.FieldByName(QStringLiteral("ENVIAR")).AsString(); };
    TZOMPDBGridConsulta grade;
    grade.SetDataSet(&ds);
    grade.SetCampoCK(QStringLiteral("ENVIAR"));
    grade.SetCheckBox(true);
    grade.CampoCKEditar = true;
    const int ck = grade.ColunaCK();
    ASSERT_EQ(ck, 0);

    // The clicked row need not be the current one: the dataset stands on record 1, and the change
    // lands in record 2, whose empty mark becomes S.
    grade.ClicaCelula(grade.Modelo()->index(1, ck));
    EXPECT_EQ(marcas(ds), (QStringList{QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("s")}));
    grade.ClicaCelula(grade.Modelo()->index(1, ck));
    grade.ClicaCelula(grade.Modelo()->index(2, ck)); // a lower-case s is not ticked: becomes S
    EXPECT_EQ(marcas(ds), (QStringList{QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("S")}));
    // Each click posts exactly once, and the handler already sees the new mark.
    EXPECT_EQ(postados, (QStringList{QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("S")}));
    EXPECT_EQ(grade.Modelo()->data(grade.Modelo()->index(2, ck), Qt::DisplayRole).toString(), QStringLiteral("S"));

    // A click on another column ticks only with AutoCheck.
    grade.ClicaCelula(grade.Modelo()->index(0, 1));
    EXPECT_EQ(marcas(ds).first(), QStringLiteral("N"));
    // With AutoCheck on, the same click on the name column now turns the first row from N to S.
    grade.AutoCheck = true;
    grade.ClicaCelula(grade.Modelo()->index(0, 1));
    EXPECT_EQ(marcas(ds).first(), QStringLiteral("S"));
}

TEST(ZOMPDBGrid, SemCampoCKEditarNadaMuda)
{
    MemDataSet ds;
    monta(ds, {QStringLiteral("N"), QStringLiteral("S")});
    int posts = 0;
    ds.AfterPost = [&](DataSet&) { ++posts; };
    TZOMPDBGridConsulta grade;
    grade.SetDataSet(&ds);
    grade.SetCampoCK(QStringLiteral("ENVIAR"));
    grade.SetCheckBox(true);
    // AutoCheck alone is not enough: CampoCKEditar is left unset, so neither the click on the mark
    // column nor the one on the name column posts anything.
    grade.AutoCheck = true;
    grade.ClicaCelula(grade.Modelo()->index(0, 0));
    grade.ClicaCelula(grade.Modelo()->index(1, 1));
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(marcas(ds), (QStringList{QStringLiteral("N"), QStringLiteral("S")}));
}

TEST(ZOMPDBGrid, ModoRadioDeixaSoAUltimaEscolha)
{
    MemDataSet ds;
    monta(ds, {QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    TZOMPDBGridConsulta grade;
    grade.SetDataSet(&ds);
    grade.SetCampoCK(QStringLiteral("ENVIAR"));
    grade.SetRadioButton(true);
    EXPECT_FALSE(grade.CheckBox());
    grade.CampoCKEditar = true;
    // Row 4 is marked first, then row 1; the second choice must clear the first, which leaves N,
    // S, N, N, N.
    grade.ClicaCelula(grade.Modelo()->index(4, 0));
    grade.ClicaCelula(grade.Modelo()->index(1, 0));
    EXPECT_EQ(marcas(ds), (QStringList{QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("N"),
                                       QStringLiteral("N")}));
    // Clearing the other rows must not leave the cursor elsewhere: it ends on record 2, the row
    // chosen last.
    EXPECT_EQ(ds.RecNo(), 2);
}

TEST(ZOMPDBGrid, LinhasListradasECorDaLinhaAtual)
{
    MemDataSet ds;
    monta(ds, {QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N")});
    TZOMPDBGridConsulta consulta;
    consulta.SetDataSet(&ds);
    // Record 1 is model row 0, the row expected in the current-row colour below.
    ds.SetRecNo(1);
    EXPECT_EQ(consulta.CorDaCelula(consulta.Modelo()->index(0, 1), false), QColor(247, 222, 156)); // current row
    EXPECT_EQ(consulta.CorDaCelula(consulta.Modelo()->index(1, 1), false), QColor(239, 239, 230)); // even
    EXPECT_EQ(consulta.CorDaCelula(consulta.Modelo()->index(2, 1), false), QColor(247, 247, 239)); // odd
    TZOMPDBGridUso uso;
    uso.SetDataSet(&ds);
    // This grid does not colour the current row by itself: row 0 is record 1 and gets the odd
    // stripe. The highlight appears only when the second argument is true.
    EXPECT_EQ(uso.CorDaCelula(uso.Modelo()->index(0, 1), false), QColor(247, 247, 239));
    EXPECT_EQ(uso.CorDaCelula(uso.Modelo()->index(1, 1), true), QColor(247, 222, 156));
    // Halves round to the even number: the column is 10 + 12 = 22 here and 10 + 14 = 24 for the
    // wider cell. The row is 20 + (18 - 16) / 2 = 21.
    EXPECT_EQ(TZOMPDBGridBase::PosicaoGlyph(QRect(10, 20, 41, 18)), QPoint(22, 21)); // 20.5 - 8 = 12.5 -> 12
    EXPECT_EQ(TZOMPDBGridBase::PosicaoGlyph(QRect(10, 20, 43, 18)), QPoint(24, 21)); // 21.5 - 8 = 13.5 -> 14
}

TEST(ZOMPDBGrid, GlyphMarcadoSoParaS)
{
    MemDataSet ds;
    monta(ds, {QStringLiteral("S"), QStringLiteral("N"), QStringLiteral("s")});
    TZOMPDBGridConsulta grade;
    grade.resize(400, 200);
    grade.SetDataSet(&ds);
    grade.SetCampoCK(QStringLiteral("ENVIAR"));
    grade.SetCheckBox(true);
    grade.show();
    // Pending events are handled first, so the grid is laid out and visible before it is grabbed.
    ProcessaEventos();
    const QImage img = grade.viewport()->grab().toImage();
    const QImage marcado = TdmBPL::Obtem().Imagens().Image(TdmBPL::CheckMarcado).toImage();
    // Looks for a clearly green pixel inside the mark cell, which serves as the sign of a ticked
    // glyph. QRect's bottom and right are the last pixels inside, hence the inclusive loops.
    auto temVerde = [&](int linha) {
        const QRect r = grade.visualRect(grade.Modelo()->index(linha, 0));
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c(img.pixel(x, y));
                if (c.green() > 100 && c.red() < 60 && c.blue() < 60)
                    return true;
            }
        return false;
    };
    EXPECT_FALSE(marcado.isNull());
    EXPECT_TRUE(temVerde(0));
    EXPECT_FALSE(temVerde(1));
    // The lower-case s is drawn unticked, in line with the click rule that turns it into S.
    EXPECT_FALSE(temVerde(2));
}

TEST(ZOMPDBGrid, TituloOrdenaAlternandoENaoOrdenaMemo)
{
    MemDataSet ds;
    monta(ds, {QStringLiteral("N"), QStringLiteral("S"), QStringLiteral("N")}); // NOME E, D, C
    TZOMPDBGridConsulta grade;
    grade.SetDataSet(&ds);
    // Reads the names through the grid's model, so the list shows the order in which the rows are
    // displayed.
    auto nomes = [&] {
        QStringList r;
        for (int i = 0; i < grade.Modelo()->rowCount(); ++i)
            r << grade.Modelo()->data(grade.Modelo()->index(i, 1), Qt::DisplayRole).toString();
        return r;
    };
    grade.ClicaTitulo(1);
    EXPECT_EQ(grade.IndiceAtual(), QStringLiteral("idxNOMEAsc"));
    // The first click defines both directions at once and uses the ascending one; further clicks
    // only switch between them.
    EXPECT_EQ(grade.IndexDefs(), (QStringList{QStringLiteral("idxNOMEAsc"), QStringLiteral("idxNOMEDec")}));
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("NOME C"), QStringLiteral("NOME D"), QStringLiteral("NOME E")}));
    grade.ClicaTitulo(1);
    EXPECT_EQ(grade.IndiceAtual(), QStringLiteral("idxNOMEDec"));
    EXPECT_EQ(nomes(), (QStringList{QStringLiteral("NOME E"), QStringLiteral("NOME D"), QStringLiteral("NOME C")}));
    grade.ClicaTitulo(1);
    EXPECT_EQ(grade.IndiceAtual(), QStringLiteral("idxNOMEAsc"));
    grade.ClicaTitulo(2); // memo column: no sort
    EXPECT_EQ(grade.IndiceAtual(), QStringLiteral("idxNOMEAsc"));
    grade.ClicaTitulo(0);
    EXPECT_EQ(grade.IndiceAtual(), QStringLiteral("idxENVIARAsc"));
    // Sorting by another column replaces the pair of definitions, so the count stays at 2 instead
    // of growing to 4.
    EXPECT_EQ(grade.IndexDefs().size(), 2);
}

TEST(ZOMPDBGrid, UsoMostraAlteracoesPendentesEmCor)
{
    MemDataSet ds;
    monta(ds, {QStringLiteral("N"), QStringLiteral("N")});
    TZOMPDBGridUso uso;
    uso.SetDataSet(&ds);
    // An invalid colour means that the row has no pending change.
    EXPECT_FALSE(uso.CorStatus(0).isValid());
    EXPECT_TRUE(uso.Modelo()->setData(uso.Modelo()->index(0, 1), QStringLiteral("NOVO"), Qt::EditRole));
    EXPECT_EQ(ds.FieldByName(QStringLiteral("NOME")).AsString(), QStringLiteral("NOVO"));
    EXPECT_EQ(uso.CorStatus(0), QColor(0, 0, 255));
    ds.Append();
    ds.FieldByName(QStringLiteral("NOME")).SetAsString(QStringLiteral("INSERIDO"));
    ds.Post();
    // The row was appended straight to the dataset, so the grid is reloaded before row 2 is asked
    // for its colour: green for an inserted row, against blue for a modified one.
    uso.Recarrega();
    EXPECT_EQ(uso.CorStatus(2), QColor(0, 128, 0));
}

TEST(ZOMPDBGrid, ModuloDeGlyphsELiberadoComAGrade)
{
    {
        TZOMPDBGridConsulta g;
        EXPECT_TRUE(TdmBPL::Existe());
        EXPECT_EQ(TdmBPL::Obtem().Imagens().Count(), 6);
    }
    // The inner block has destroyed the only grid of this test; the shared glyph module lives just
    // as long as some grid uses it.
    EXPECT_FALSE(TdmBPL::Existe());
}
