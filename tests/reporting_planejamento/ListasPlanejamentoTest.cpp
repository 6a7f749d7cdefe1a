// The hearing, document and publicity lists of the planning documents: documents fetched through
// the document-flow facade over loopback, the facade missing, and the rows, messages and numbering
// of the change kinds.
#include "AmbientePlanejamento.h"

#include "reporting/planejamento/EtalvorJsonPlanejamento.h"
#include "tests/support/FluxoTeste.h"

using namespace planejamento_teste;
using envio_teste::FluxoTeste;

namespace {

#define Q QStringLiteral

// The document kept in the rows of the acts below, in Base64.
const QString kBlob = QString::fromLatin1(QByteArray("conteudo do ato").toBase64());

// Reaches the lists of a planning document.
class TListas : public TEtalvorJsonPlanejamento {
public:
    using TEtalvorJsonPlanejamento::TEtalvorJsonPlanejamento;
    using TEtalvorJsonPlanejamento::Audiencias;
    using TEtalvorJsonPlanejamento::Documentos;
    using TEtalvorJsonPlanejamento::Publicidades;
    QString GetURI() override { return QString(); }
    bool MontaJson(int, const QString&, QStringList&, Json::Value&) override { return true; }
    void GravaProtocolo() override {}
};

struct Rotulo : IRotuloProgresso {
    QStringList textos;
    void SetCaption(const QString& t) override { textos << t; }
    void Repaint() override {}
};

class ListasPlanejamentoTest : public ::testing::TestWithParam<DbMode> {
protected:
    // A publicity act (and document) of the law type, keyed by entity, decree or plan change.
    void Ato(int id, int tipo, const QVariant& decreto, const QVariant& alteracao, const QString& numero,
             const QString& idFluxo = QString())
    {
        amb.cnx->execute(Q("INSERT INTO TRANSP_ATOS_PUBLICACOES (ID_ANEXOS, DB, EMPRESA, TIPO_PUBLICIDADE, FK_CADDECRETO, "
                           "FK_PPA_CADASTRO, ID_FX_ARQUIVO, ARQUIVO_TIPO, ARQUIVO_DESCRICAO, ARQUIVO, DATA_PUBLICACAO, "
                           "VEICULO_PUBLICACAO, NUMERO, TIPO_MEIO_COMUNICACAO, URL) VALUES (:ID, 1, 1, :TIPO, :DEC, :ALT, "
                           ":FX, 'pdf', :DESC, 'conteudo do ato', '2026-03-03', 'Diário Oficial', :NUM, 11, 'https://x/')"),
                         {{Q("ID"), id}, {Q("TIPO"), tipo}, {Q("DEC"), decreto}, {Q("ALT"), alteracao},
                          {Q("FX"), idFluxo.isEmpty() ? QVariant() : QVariant(idFluxo)},
                          {Q("DESC"), Q("Ato %1").arg(id)}, {Q("NUM"), numero}});
    }

    Ambiente amb{GetParam()};
    QStringList mensagens;
    int quantidade = -1;
};

TEST_P(ListasPlanejamentoTest, ChangeKindsSelectByTheirKeyAndNumberTheirActsTheirOwnWay)
{
    Ato(11, 4, 26001, QVariant(), Q("Decreto nº 10/2026"));
    Ato(12, 5, QVariant(), 2502, Q("55"));
    auto l = amb.Builder<TListas>();
    Rotulo rotulo;
    l->FLabel = &rotulo;

    Json::Value docs = l->Documentos(TLeiPlanejamento::AlteracaoOrcamentaria, Q("26001"), mensagens, quantidade);
    EXPECT_EQ(quantidade, 1);
    EXPECT_EQ(Textos(docs, {"arquivo", "nomeArquivo"}), QStringList{kBlob + Q(" Ato 11.pdf")});
    EXPECT_EQ(rotulo.textos.last(), Q("Exportando Documentos..."));
    EXPECT_EQ(Textos(l->Publicidades(TLeiPlanejamento::AlteracaoOrcamentaria, Q("26001"), mensagens, quantidade),
                     {"dataPublicacao", "numeroSequencial", "urlPublicidade"}),
              QStringList{Q("2026-03-03 10 https://x/")});
    EXPECT_EQ(Textos(l->Publicidades(TLeiPlanejamento::AlteracaoPPA, Q("2502"), mensagens, quantidade),
                     {"numeroSequencial"}),
              QStringList{Q("55")});
    EXPECT_TRUE(mensagens.isEmpty()) << mensagens.join(u'|').toStdString();

    // Nothing for another decree or plan change: the budget change says so, the plan change does not.
    const QString crie = Q("\r    -- Crie uma publicidade com documento em  -> Modulo Transparencia Admin -> Atos e "
                           "Publicações ");
    EXPECT_TRUE(l->Documentos(TLeiPlanejamento::AlteracaoOrcamentaria, Q("26002"), mensagens, quantidade).empty());
    EXPECT_EQ(quantidade, 0);
    l->Publicidades(TLeiPlanejamento::AlteracaoOrcamentaria, Q("26002"), mensagens, quantidade);
    l->Documentos(TLeiPlanejamento::AlteracaoPPA, Q("2201"), mensagens, quantidade);
    l->Publicidades(TLeiPlanejamento::AlteracaoPPA, Q("2201"), mensagens, quantidade);
    EXPECT_EQ(mensagens,
              (QStringList{Q("Não foi encontrado nenhum Documento para as Alterações Orçamentarias com o numero do "
                             "Decreto!") + crie,
                           Q("Não foi encontrado nenhuma Publidade para as Alterações Orçamentarias com a mesma data do "
                             "decreto!") + crie}));

    // A plan change's act number is read whole: a number with a year is no integer.
    amb.Executa(Q("UPDATE TRANSP_ATOS_PUBLICACOES SET NUMERO = '55/2025' WHERE ID_ANEXOS = 12"));
    EXPECT_THROW(l->Publicidades(TLeiPlanejamento::AlteracaoPPA, Q("2502"), mensagens, quantidade), ERegistroEtalvor);
    EXPECT_THROW(l->Audiencias(TLeiPlanejamento::AlteracaoPPA, mensagens, quantidade), std::logic_error);
}

// Documents kept in the document-flow service are fetched through the session's facade over
// loopback; what the service does not give is written empty and said.
TEST_P(ListasPlanejamentoTest, DocumentsOfTheDocumentFlowComeThroughTheFacade)
{
    FluxoTeste f(amb);
    FluxoDouble& fluxo = f.fluxo;
    TFluxoZOMPIntegracao& facade = *f.facade;
    ASSERT_TRUE(facade.Integrado());

    const std::int64_t lei = fluxo.addArquivo(1, Q("lei.pdf"), "%PDF-1.7 lei");
    const std::int64_t vazio = fluxo.addArquivo(1, Q("vazio.pdf"), QByteArray());
    amb.Executa(Q("UPDATE TRANSP_ATOS_PUBLICACOES SET ID_FX_ARQUIVO = '%1' WHERE ID_ANEXOS = 3").arg(lei));
    Ato(21, 3, QVariant(), QVariant(), Q("1"), QString::number(vazio));
    Ato(22, 3, QVariant(), QVariant(), Q("2"), Q("999"));
    Ato(23, 3, QVariant(), QVariant(), Q("3"), Q("   "));

    auto l = amb.Builder<TListas>(&facade);
    const Json::Value docs = l->Documentos(TLeiPlanejamento::LOA, 1, mensagens, quantidade);
    EXPECT_EQ(quantidade, 4);
    // The service's file, never the row's blob; nothing for the empty and the unknown file; the
    // blob of a row whose id is blank.
    EXPECT_EQ(Textos(docs, {"arquivo"}), (QStringList{QString::fromLatin1(QByteArray("%PDF-1.7 lei").toBase64()),
                                                      QString(), QString(), kBlob}));
    EXPECT_EQ(mensagens, (QStringList{Q("Api de Arquivos não retornou PDF do documento!"),
                                      Q("Api de Arquivos não retornou PDF do documento!")}));
    EXPECT_EQ(fluxo.requestsTo(Q("/api/files/arquivos/%1/download").arg(lei)).size(), 1);
}

INSTANTIATE_TEST_SUITE_P(Modos, ListasPlanejamentoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& i) { return DbModeName(i.param); });

} // namespace
