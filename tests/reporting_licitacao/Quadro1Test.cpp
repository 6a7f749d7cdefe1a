// The court's table of allowed combinations of a bid's nature, modality, object type and judging
// criterion: which level refuses a combination and with which message, and what the text tests
// of the descriptions do (accents, case, first key contained).
#include "reporting/atos/Quadro1.h"

#include <gtest/gtest.h>

namespace {

#define Q QStringLiteral

struct Caso {
    const char* nome;
    const char* natureza;
    const char* modalidade;
    const char* objeto;
    const char* criterio;
    bool aceito;
    const QString* mensagem; // nullptr: no message
};

const QString* const semMensagem = nullptr;
const QString* const modalidade = &quadro1::kModalidadeInvalida;
const QString* const objeto = &quadro1::kObjetoInvalido;
const QString* const criterio = &quadro1::kCriterioInvalido;

const Caso kCasos[] = {
    // Natures outside the table, compared as they are: refused without a message.
    {"nature 01", "01", "Pregão Eletrônico", "2", "Menor Preço", false, semMensagem},
    {"nature with a blank", " 1", "Pregão Eletrônico", "2", "Menor Preço", false, semMensagem},
    {"nature 4", "4", "Pregão Eletrônico", "2", "Menor Preço", false, semMensagem},
    {"empty nature", "", "Pregão Eletrônico", "2", "Menor Preço", false, semMensagem},
    // Criterion sets per object of a modality.
    {"1 electronic auction, works 7, highest price", "1", "Pregão Eletrônico", "7", "Maior Preço", true, semMensagem},
    {"2 electronic auction, works 7, highest price", "2", "Pregão Eletrônico", "7", "Maior Preço", false, criterio},
    {"1 in-person auction 9, highest discount (set C)", "1", "Pregão Presencial", "9", "Maior Desconto", false, criterio},
    {"1 electronic competition 9, highest discount (set B)", "1", "Concorrência Eletrônica", "9", "Maior Desconto", true,
     semMensagem},
    {"51 competition: no such modality", "51", "Concorrência", "2", "Menor Preço", false, modalidade},
    {"51 special regime", "51", "Regime Diferenciado", "2", "Técnica e Preço", true, semMensagem},
    {"6 competition, object 9", "6", "Concorrência", "9", "Menor Preço", false, objeto},
    {"50 competition 4, highest price", "50", "Concorrência", "4", "Maior Preço", false, criterio},
    {"50 competition 4, highest bid", "50", "Concorrência", "4", "Maior Lance", true, semMensagem},
    {"50 competition 3 (only there)", "50", "Concorrência", "3", "Menor Preço", true, semMensagem},
    {"1 competition 3", "1", "Concorrência", "3", "Menor Preço", false, objeto},
    {"object 1 nowhere", "50", "Dispensa", "1", "", false, objeto},
    {"3 inexigibility, any criterion", "3", "Inexigibilidade", "6", "qualquer coisa", true, semMensagem},
    {"3 inexigibility, empty criterion", "3", "Inexigibilidade", "6", "", true, semMensagem},
    {"3 auction", "3", "Pregão Eletrônico", "6", "Menor Preço", false, modalidade},
    {"invitation only under 50", "1", "Convite", "2", "Menor Preço", false, modalidade},
    {"50 invitation", "50", "Convite", "6", "Melhor Técnica", true, semMensagem},
    {"7 dispensation, no criterion test", "7", "Dispensa Eletrônica", "9", "", true, semMensagem},
    // The first modality key contained selects the row.
    {"competition before electronic auction", "5", "Concorrência Pregão Eletrônico", "9", "Menor Preço", true,
     semMensagem},
    {"electronic auction alone", "5", "Pregão Eletrônico", "9", "Menor Preço", false, objeto},
    // Accents and case: "Técnica e Preço" matches "TECNICA E PRE".
    {"technique and price", "1", "concorrência", "2", "técnica e preço", true, semMensagem},
    {"empty modality", "1", "", "2", "Menor Preço", false, modalidade},
    {"no criterion key", "1", "Concorrência", "2", "Maior Retorno Econômico", false, criterio},
};

TEST(Quadro1, EachLevelRefusesWithItsMessage)
{
    for (const Caso& c : kCasos) {
        SCOPED_TRACE(c.nome);
        QStringList mensagens{Q("anterior")};
        EXPECT_EQ(ValidaQuadro1(QString::fromUtf8(c.natureza), QString::fromUtf8(c.modalidade), QString::fromUtf8(c.objeto),
                                QString::fromUtf8(c.criterio), mensagens),
                  c.aceito);
        QStringList esperadas{Q("anterior")};
        if (c.mensagem)
            esperadas << *c.mensagem;
        EXPECT_EQ(mensagens, esperadas);
    }
}

// Every cell of the table accepts its own criterion keys (no criterion test: any text).
TEST(Quadro1, EveryCellOfTheTableAcceptsItsCriteria)
{
    for (const quadro1::TNatureza& n : quadro1::Tabela())
        for (const quadro1::TModalidade& m : n.Modalidades)
            for (const quadro1::TObjetos& o : m.Objetos)
                for (const QString& codigo : o.Codigos)
                    for (const QString& chave : o.Criterios.value_or(QStringList{Q("sem teste")})) {
                        SCOPED_TRACE((n.Codigo + u' ' + m.Chave + u' ' + codigo + u' ' + chave).toStdString());
                        QStringList mensagens;
                        EXPECT_TRUE(ValidaQuadro1(n.Codigo, m.Chave, codigo, chave.toLower(), mensagens));
                        EXPECT_TRUE(mensagens.isEmpty());
                    }
}

} // namespace
