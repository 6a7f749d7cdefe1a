// Direct purchases and accreditations: golden documents of a 2025 and a 2026 dispensation, each
// sent in both exercises (the bid's year decides), and of an accreditation; the receipt on the row
// with an empty TIPO2, never on an accreditation row; accreditation numbering; attached files from
// the document-flow service; every refusal with nothing posted.
#include "AmbienteResultado.h"

#include "reporting/atos/EtalvorJsonCompraDireta.h"

using namespace resultado_teste;

namespace {

// QStringLiteral accepts only a string literal, so codes held in char pointers go through
// QString::fromUtf8 instead.
#define Q QStringLiteral

// GoogleTest builds a new fixture for each test and database mode, so the tests share no builder
// or court double through it. The environment starts in exercise 2026 unless a test changes it.
class CompraDiretaTest : public ::testing::TestWithParam<DbMode> {
protected:
    AmbienteResultado amb{GetParam()};

    // Both fields are set before the builder is handed over: the flag asks for an accreditation
    // and the code picks the supplier. Callers may dereference the returned pointer in place,
    // because the temporary lives until the end of the full expression.
    std::unique_ptr<TEtalvorJsonCompraDireta> Credenciamento(const QString& codif)
    {
        auto b = amb.Builder<TEtalvorJsonCompraDireta>();
        b->FCredenciamento = true;
        b->FCodif = codif;
        return b;
    }
};

TEST_P(CompraDiretaTest, GoldenDocumentsFollowTheBidsYearAndTheReceiptKeepsAnEmptyTipo2)
{
    // The two paths differ only in the /v2 prefix. Bid 23521 is expected on the first and 23522 on
    // the second, whichever exercise is open.
    const QString v1 = Q("/atosjuridicos/comprasDiretasDispensaInexibilidadeLicitacao/enviar");
    const QString v2 = Q("/v2/atosjuridicos/comprasDiretasDispensaInexibilidadeLicitacao/enviar");
    // An accreditation of bid 23521 already registered: the plain purchase's receipt never lands on it.
    amb.Executa(Q("INSERT INTO TCE_PROTOCOLO (PK_TCE_PROTOCOLO, TABELA, CHAVE, TIPO1, TIPO2, FK_DESFOR, NUMERO_CRED, "
                  "ENVIOU, RETORNO_REGINF) VALUES (-1, 'CADLIC', '23521', 'DILIC', 'CRED', 23551, 1, 'S', 'REG-CRED')"));
    // The order matters to the checks after the loop: sends 0 and 1 are bid 23521, sends 2 and 3
    // are bid 23522. Each bid keeps one golden document across both exercises.
    const struct {
        int exercicio;
        const char* chave;
        const char* golden;
        QString caminho;
    } casos[] = {
        {2025, "23521", "compra_direta_2025", v1},
        {2026, "23521", "compra_direta_2025", v1},
        {2026, "23522", "compra_direta_2026", v2},
        {2025, "23522", "compra_direta_2026", v2},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.exercicio);
        amb.Exercicio(c.exercicio);
        auto b = amb.Builder<TEtalvorJsonCompraDireta>();
        EnviaEConfere(amb, *b, QString::fromUtf8(c.chave), QString::fromUtf8(c.golden), c.caminho);
    }
    // Two sends of 23521 leave one plain row, holding the second receipt: at(1) counts from zero.
    // The accreditation row still has REG-CRED, supplier 23551 and number 1. An added row or a
    // changed REG-CRED would mean a receipt landed in the wrong place.
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23521"), {"FK_DESFOR", "NUMERO_CRED", "USUARIO", "CANCELA"}),
              (QStringList{Q("DILIC CRED S REG-CRED 23551 1 - -"),
                           Q("DILIC - S ") + amb.court.registros().at(1).codigoRegistroInformacao + Q(" - - MARIA N")}));
    // The last send of the loop was for 23522, so the court double's latest code must be the one
    // on its single row.
    EXPECT_EQ(Linhas(amb, Q("CADLIC"), Q("23522")), QStringList{Q("DILIC - S ") + UltimoRegistro(amb)});
}

// Each accredited supplier of 23531 is sent with the bid's highest number so far plus one (the
// count of registered rows while none has a number) in the process number; a re-send takes a new
// number on the same row; the plain purchase keeps "01" there.
TEST_P(CompraDiretaTest, AccreditationNumbering)
{
    amb.Exercicio(2025);
    EnviaEConfere(amb, *Credenciamento(Q("23553")), Q("23531"), Q("credenciamento_2025"),
                  Q("/atosjuridicos/comprasDiretasDispensaInexibilidadeLicitacao/enviar"));
    // Reads the latest posted document, so it has to be called right after the send it is meant to
    // check.
    const auto processo = [&] {
        return Json::ValueText(Json::Parse(amb.Documentos().last().body).value()["numeroProcessoTermo"]);
    };
    // The list starts with the number of the golden send above, before the loop posts anything
    // else.
    QStringList processos{processo()}, mensagens;
    // Supplier 23553 comes again at the end, which makes the fourth send a re-send and not a new
    // accreditation.
    for (const char* codif : {"23554", "23555", "23553"}) {
        ASSERT_TRUE(Credenciamento(QString::fromUtf8(codif))->EnviarDadosETALVOR(1, Q("23531"), mensagens)) << mensagens.join(u'|').toStdString();
        // Other suppliers are accredited in the same bid, yet the document carries just the one
        // chosen through FCodif.
        EXPECT_EQ(Json::Parse(amb.Documentos().last().body).value()["participantesCotacaoContratacao"].size(), 1u);
        processos << processo();
    }
    // The accreditation number is the fifth and sixth digits: 01, 02 and 03 for the three
    // suppliers, then 04 for the re-send of 23553, since the highest number so far was 3.
    EXPECT_EQ(processos, (QStringList{Q("2501010000031/25"), Q("2501020000031/25"), Q("2501030000031/25"),
                                      Q("2501040000031/25")}));
    // Four sends leave three rows, because the re-send reuses its supplier's row. The size is
    // asserted first, as the checks below index the list.
    const QStringList linhas = Linhas(amb, Q("CADLIC"), Q("23531"), {"FK_DESFOR", "NUMERO_CRED"});
    ASSERT_EQ(linhas.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(linhas[i].startsWith(Q("DILIC CRED S "))) << linhas[i].toStdString();
    // The row of 23553 is still the first in key order but now has number 4 in place of 1, while
    // the other two keep theirs.
    EXPECT_TRUE(linhas[0].endsWith(Q(" 23553 4"))) << linhas[0].toStdString();
    EXPECT_TRUE(linhas[1].endsWith(Q(" 23554 2"))) << linhas[1].toStdString();
    EXPECT_TRUE(linhas[2].endsWith(Q(" 23555 3"))) << linhas[2].toStdString();

    // The highest accreditation number is 4 by now, but a plain purchase ignores it. This send
    // also leaves a registered row of its own, which counts in the next check.
    ASSERT_TRUE(amb.Builder<TEtalvorJsonCompraDireta>()->EnviarDadosETALVOR(1, Q("23531"), mensagens));
    EXPECT_EQ(processo(), Q("2501010000031/25"));

    // While no row has a number, the registered rows are counted.
    amb.Executa(Q("UPDATE TCE_PROTOCOLO SET NUMERO_CRED = NULL WHERE CHAVE = '23531'"));
    QString erro;
    // Three accreditation rows and the plain purchase's row make 4 registered rows, none with a
    // number, so the next one is 5 and the digits read 05.
    const Json::Value doc = Monta(*Credenciamento(Q("23554")), Q("23531"), erro);
    EXPECT_EQ(Json::ValueText(doc["numeroProcessoTermo"]), Q("2501050000031/25")) << erro.toStdString();
}

// A 2026 accreditation reads the chosen supplier's quotes by item, with or without lot.
TEST_P(CompraDiretaTest, AccreditationOf2026ReadsTheSuppliersQuotesByItemAndLot)
{
    // The bid's own year is moved to 2026, since that year and not the open exercise decides the
    // form of the document.
    amb.Executa(Q("UPDATE CADLIC SET ANO = 2026 WHERE PK_CADLIC = 23531"));
    amb.Executa(Q("INSERT INTO CADPROLIC (PK_CADPROLIC, DB, FK_CADLIC, NUMLIC, ITEM, LOTELIC, CADPRO, QUAN1) "
                  "VALUES (23618, 1, 23531, 23531, 2, 2, 'S001', 40)"));
    // This quote belongs to supplier 23554 and shares the CADPRO code S001 with the item added
    // above. Its total is 40 x 70 = 2800, the value expected for item 2 below.
    amb.Executa(Q("INSERT INTO CADPRO (PK_CADPRO, DB, NUMLIC, ITEM, ITEMP, CODIF, SUBEM, CODCCUSTO, CADPRO, QUAN1, VAUN1, "
                  "VATO1, STATUS) VALUES (23743, 1, 23531, 2, 2, 23554, 1, 1, 'S001', 40, 70, 2800, 'C')"));
    QString erro;
    const Json::Value doc = Monta(*Credenciamento(Q("23554")), Q("23531"), erro);
    ASSERT_FALSE(doc.is_null()) << erro.toStdString();
    EXPECT_EQ(Textos(doc["participantesCotacaoContratacao"][0]["cotacoes"],
                     {"numeroSequencialItem", "quantidadeItemCotado", "valorTotalCotadoItem"}),
              (QStringList{Q("1 100.00 8500.00"), Q("2 40.00 2800.00")}));
    // The declared count has to match the length of the quote list, here item 1 and the added item
    // 2.
    EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosCotacao"]), Q("2"));
}

TEST_P(CompraDiretaTest, DocumentsOfTheDocumentFlowComeThroughTheFacade)
{
    // Declared before the builder, so it is destroyed after it: the builder gets only a raw
    // pointer to the facade that this object owns.
    FluxoTeste f(amb);
    ASSERT_TRUE(f.facade->Integrado());
    // The returned id is the link between the two sides: it goes into ID_FX_ARQUIVO below and
    // appears again in the download path.
    const std::int64_t id = f.fluxo.addArquivo(1, Q("parecer.pdf"), "%PDF-1.7 parecer juridico");
    amb.Executa(Q("INSERT INTO TCEKV_DOCUMENTO (PK_TCEKV_DOCUMENTO, DB, FK_CADLIC, TPARQDIGITAL, TITULO, CODIGO_TCE, "
                  "ID_FX_ARQUIVO) VALUES (23691, 1, 23521, 'pdf', 'Parecer 03/2025', '9', '%1')")
                    .arg(id));
    auto b = amb.Builder<TEtalvorJsonCompraDireta>(f.facade.get());
    QStringList mensagens;
    ASSERT_TRUE(b->EnviarDadosETALVOR(1, Q("23521"), mensagens)) << mensagens.join(u'|').toStdString();
    const Json::Value doc = Json::Parse(amb.Documentos().last().body).value();
    // The second file's content comes from the service, as its row holds only the id. Its name is
    // the title, slash included, with the pdf extension added. Its nature is expected as "-"
    // although the row has CODIGO_TCE 9.
    EXPECT_EQ(Textos(doc["documentosContratacao"], {"arquivo", "nomeArquivo", "codigoNaturezaArquivo"}),
              (QStringList{QString::fromLatin1(QByteArray("PDF RATIFICACAO 21").toBase64()) + Q(" Ratificação 012025.pdf 5"),
                           QString::fromLatin1(QByteArray("%PDF-1.7 parecer juridico").toBase64())
                               + Q(" Parecer 03/2025.pdf -")}));
    EXPECT_EQ(Json::ValueText(doc["quantidadeRegistrosDocumentoContratacao"]), Q("2"));
    // Exactly one download is expected, so fetching the same file twice for one document would
    // fail here.
    EXPECT_EQ(f.fluxo.requestsTo(Q("/api/files/arquivos/%1/download").arg(id)).size(), 1);
}

TEST_P(CompraDiretaTest, EveryRefusalGivesItsMessagesAndNothingIsPosted)
{
    const QString semItens = Q("\rNão foram encontrado itens no encerramento da Licitação!");
    // Each case gives a title, an exercise, a bid, the statements that spoil the data and the
    // exact messages in order. Several spoil bid 23521 yet expect only their own messages, so one
    // case's changes must not reach the next. The blank EXECUCAO_OBRA shows that a space counts as
    // not filled in.
    const CasoValidacao casos[] = {
        {"an auction is no direct purchase", 2026, Q("23511"), {},
         {Q("\r-Compra direta não encontrada (PK_CADLIC 23511): a licitação deve ser uma Dispensa ou Inexigibilidade")}},
        {"no homologation date nor time", 2026, Q("23521"),
         {Q("UPDATE CADLIC SET DTHOM = NULL, HORENV = NULL WHERE PK_CADLIC = 23521")},
         {Q("\rData da Homologação vinculada para envio esta vazia!    -- Ajuste no cadastro de licitação"),
          Q("\rHora da Homologação vinculada para envio esta vazia!    -- Ajuste no cadastro de licitação")}},
        {"no document", 2026, Q("23521"), {Q("UPDATE DOCUMENTOS_RTF SET TERMO = '00002/25' WHERE PK_DOCUMENTOS_RTF = 23671")},
         {Q("\rNão foi encontrado nenhum documento vinculado a Licitação!\r    -- Crie um Modelo de documento em  -> "
            "Modulo Compras -> Cadastro Licitação -> Documentos -> Imprimir documentos para Licitação")}},
        {"works without specification", 2026, Q("23522"), {Q("UPDATE CADLIC SET EXECUCAO_OBRA = ' ' WHERE PK_CADLIC = 23522")},
         {Q("\rEspecificação Obras/Serviços(TCE) da Licitação não informado!\r    -- Preencha em Modulo Compras -> "
            "Cadastro Licitação ->  9. Tribunal de Contas -> Especificação Obras/Serviços(TCE)")}},
        {"no participant", 2026, Q("23521"), {Q("DELETE FROM PROLIC WHERE FK_CADLIC = 23521")}, {semItens}},
        {"no publication for the homologation", 2026, Q("23521"),
         {Q("UPDATE PUBLICLIC SET HOMOLOG_TCE = NULL WHERE FK_CADLIC = 23521")},
         {Q("\rPublicidade da Licitação não informado!    -- Cadastre em -> Modulo Compras -> Cadastro Licitação -> "
            "Fases -> Publicações")}},
        {"a publication without date", 2026, Q("23521"), {Q("UPDATE PUBLICLIC SET DTPUB = NULL WHERE FK_CADLIC = 23521")},
         {Q("\rData da Publicação vinculada para envio esta vazia!    -- Ajuste em -> Modulo Compras -> Cadastro "
            "Licitação -> Fases -> Publicações")}},
        {"no nature nor object type", 2026, Q("23521"),
         {Q("UPDATE CADLIC SET NATUREZATCE = NULL, TIPOOBJETOTCE = NULL WHERE PK_CADLIC = 23521")},
         {Q("\rNatureza da Licitação não informado!    -- Preencha em Modulo Compras -> Cadastro Licitação ->  9. "
            "Tribunal de Contas -> Tipo Natureza Licitação(TCE)"),
          Q("\rTipo Objeto(TCE) da Licitação não informado!    -- Preencha em Modulo Compras -> Cadastro Licitação ->  "
            "9. Tribunal de Contas -> Tipo Objeto(TCE)")}},
    };
    for (const CasoValidacao& c : casos)
        ConfereValidacao<TEtalvorJsonCompraDireta>(amb, c);

    // The electronic inexigibility is a direct purchase but no accreditation; a supplier not accredited
    // in the bid is refused too.
    const auto credenciamento = [](const char* codif) {
        // The pointer is captured by value. That holds because the callers pass string literals,
        // which live as long as the program.
        return [codif](TEtalvorJsonCompraDireta& b) {
            b.FCredenciamento = true;
            b.FCodif = QString::fromUtf8(codif);
        };
    };
    // The placeholder takes the supplier code, so both accreditation refusals below share this
    // text and differ only in that code.
    const QString naoCredenciado = Q("\r-Credenciamento não encontrado (PK_CADLIC 23531, fornecedor %1): o fornecedor "
                                     "deve estar credenciado numa Dispensa ou Inexigibilidade");
    ConfereValidacao<TEtalvorJsonCompraDireta>(
        amb, {"electronic inexigibility", 2025, Q("23531"), {Q("UPDATE CADLIC SET CODMOD = 23503 WHERE PK_CADLIC = 23531")},
              {naoCredenciado.arg(Q("23553"))}},
        credenciamento("23553"));
    // Only the PROLICS row 23702 loses its mark, and the refusal names supplier 23554; the bid
    // itself is left as it was.
    ConfereValidacao<TEtalvorJsonCompraDireta>(
        amb, {"supplier not accredited", 2025, Q("23531"), {Q("UPDATE PROLICS SET FLG_CREDENC = 'N' WHERE PK_PROLICS = 23702")},
              {naoCredenciado.arg(Q("23554"))}},
        credenciamento("23554"));
    // The same modality change that refused the accreditation must still let the plain purchase be
    // built. The transaction keeps the change from outliving the check.
    amb.cnx->startTransaction();
    amb.Executa(Q("UPDATE CADLIC SET CODMOD = 23503 WHERE PK_CADLIC = 23531"));
    QString erro;
    // EXPECT is used and not ASSERT, which would return from the test at once and skip the
    // rollback below.
    EXPECT_FALSE(Monta(*amb.Builder<TEtalvorJsonCompraDireta>(), Q("23531"), erro).is_null()) << erro.toStdString();
    amb.cnx->rollback();
}

// The generator names each instance after its database mode. GoogleTest needs these names to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Modos, CompraDiretaTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
