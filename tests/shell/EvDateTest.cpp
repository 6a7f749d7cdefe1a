#include "Apoio.h"
#include "platform/ui/EvDateEdit.h"
#include "platform/ui/EvDateRegras.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QFocusEvent>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
const QDate kHoje(2026, 3, 30);

struct CasoSaida {
    const char* digitado;
    int overCentury;
    bool assumeDefault;
    bool aceita;
    const char* resultado;
};
} // namespace

TEST(EvDateRegras, CompletaCorrigeOuRejeitaAoSair)
{
    const CasoSaida casos[] = {
        {"5/3", 0, true, true, "05/03/2026"},          // empty year -> current year
        {"5_/3_/____", 0, true, true, "05/03/2026"},   // the same as the masked edit holds it
        {"00/02/2024", 0, true, true, "29/02/2024"},   // current day 30 cut to the month's end
        {"00/00/2024", 0, true, true, "30/03/2024"},
        {"29/02/2000", 0, true, true, "29/02/2000"},
        {"01/01/51", 50, true, true, "01/01/1951"},    // century rule with OverCentury 50
        {"01/01/50", 50, true, true, "01/01/2050"},
        {"01/01/85", 0, true, true, "01/01/2085"},
        {"1/1/7", 0, true, true, "01/01/2027"},
        {"1/3/2025", 0, true, true, "01/03/2025"},     // one-digit day and month
        {"__/__/____", 0, true, true, "00/00/0000"},   // blank stays blank
        {"15/06/2024", 0, false, true, "15/06/2024"},
        {"01/01/1900", 0, true, true, "01/01/1900"},   // the ends of the years taken
        {"31/12/2099", 0, true, true, "31/12/2099"},
        // Impossible dates are refused, never moved to another day.
        {"31/02/2024", 0, true, false, "31/02/2024"},
        {"31/04/2023", 0, true, false, "31/04/2023"},
        {"15/13/2024", 0, true, false, "15/13/2024"},
        {"32/01/2024", 0, true, false, "32/01/2024"},
        {"00/13/2024", 0, true, false, "00/13/2024"},
        {"29/02/1900", 0, true, false, "29/02/1900"},
        {"29/02/2100", 0, true, false, "29/02/2100"},
        {"31/02/2024", 0, false, false, "31/02/2024"},
        // Years outside the range.
        {"18/01/0320", 0, true, false, "18/01/0320"},
        {"31/12/1899", 0, true, false, "31/12/1899"},
        {"01/01/2100", 0, true, false, "01/01/2100"},
    };
    for (const CasoSaida& c : casos) {
        const evdate::Saida s =
            evdate::AoSair(QString::fromUtf8(c.digitado), u'/', true, c.overCentury, c.assumeDefault, true, kHoje);
        EXPECT_EQ(s.aceita, c.aceita) << c.digitado;
        EXPECT_EQ(s.texto, QString::fromUtf8(c.resultado)) << c.digitado;
    }
}

TEST(EvDateRegras, NormalizaEAnalisa)
{
    EXPECT_EQ(evdate::Normaliza(QStringLiteral("5/3"), u'/', 0, kHoje), QStringLiteral("05/03/0000"));
    EXPECT_EQ(evdate::Normaliza(QStringLiteral("1/12/24"), u'/', 0, kHoje), QStringLiteral("01/12/2024"));
    EXPECT_EQ(evdate::Normaliza(QStringLiteral("1/12/24"), u'/', 20, kHoje), QStringLiteral("01/12/1924"));
    EXPECT_TRUE(evdate::EmBranco(QStringLiteral("00/00/0000")));
    EXPECT_FALSE(evdate::EmBranco(QStringLiteral("00/00/0001")));
    // An 8-character text (two-digit year) gets the current century in the plain edit only.
    EXPECT_EQ(evdate::Analisa(QStringLiteral("05/03/24"), true, kHoje).ano, 2024);
    EXPECT_EQ(evdate::Analisa(QStringLiteral("05/03/24"), false, kHoje).ano, 24);
    EXPECT_FALSE(evdate::DataDoTexto(QStringLiteral("31/02/2024"), true, kHoje).isValid());
    EXPECT_EQ(evdate::ParaValor(QDate()), evdate::DataVazia);
    EXPECT_EQ(evdate::ParaValor(QDate(1899, 12, 30)), 0.0);
    EXPECT_EQ(evdate::DeValor(45658.0), QDate(2025, 1, 1));
    EXPECT_EQ(evdate::DeValor(evdate::DataVazia), QDate());
    // Once an undefined conversion of the double.
    for (const double nenhuma : {6.41238e+294, 1e8, -1e300, std::nan(""), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(evdate::DeValor(nenhuma), QDate()) << nenhuma;
}

TEST(EvDateRegras, GradeDe42DiasComecaNoDomingo)
{
    struct Caso {
        QDate ativa, primeiro, ultimo;
    };
    for (const Caso& c : {Caso{QDate(2024, 3, 15), QDate(2024, 2, 25), QDate(2024, 4, 6)},
                          Caso{QDate(2026, 3, 1), QDate(2026, 3, 1), QDate(2026, 4, 11)},   // the 1st is a Sunday
                          Caso{QDate(2025, 2, 28), QDate(2025, 1, 26), QDate(2025, 3, 8)}}) {
        const QVector<QDate> g = evdate::GradeCalendario(c.ativa);
        ASSERT_EQ(g.size(), 42);
        EXPECT_EQ(g.first(), c.primeiro) << c.ativa.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(g.last(), c.ultimo);
        EXPECT_EQ(g.first().dayOfWeek(), 7);
        for (int i = 1; i < 42; ++i)
            EXPECT_EQ(g[i - 1].addDays(1), g[i]);
    }
}

TEST(EvDateRegras, MoveMesesCortaODia)
{
    EXPECT_EQ(evdate::MoveMeses(QDate(2024, 2, 29), 120), QDate(2034, 2, 28));
    EXPECT_EQ(evdate::MoveMeses(QDate(2024, 12, 31), 1), QDate(2025, 1, 31));
    EXPECT_EQ(evdate::MoveMeses(QDate(2025, 1, 31), -1), QDate(2024, 12, 31));
    EXPECT_EQ(evdate::MoveMeses(QDate(2024, 3, 31), -1), QDate(2024, 2, 29));
    EXPECT_EQ(evdate::MoveMeses(QDate(2024, 5, 15), 12), QDate(2025, 5, 15));
}

namespace {
void sai(QWidget* w)
{
    QFocusEvent e(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

void entra(QWidget* w)
{
    QFocusEvent e(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(w, &e);
}

class EvDateEditTest : public ::testing::Test {
protected:
    void SetUp() override { TEvDateEdit::Hoje = [] { return kHoje; }; }
    void TearDown() override { TEvDateEdit::Hoje = [] { return QDate::currentDate(); }; }
};
} // namespace

TEST_F(EvDateEditTest, UmCampoNovoEstaVazio)
{
    TEvDateEdit e;
    e.SetSeparador(u'/');
    EXPECT_TRUE(e.EmptyDate());
    EXPECT_EQ(e.DateText(), QStringLiteral("00/00/0000"));
    EXPECT_EQ(e.text(), QString());
    entra(&e);
    EXPECT_EQ(e.inputMask(), QStringLiteral("00/00/0000;_"));
    sai(&e);
    EXPECT_TRUE(e.EmptyDate());
    EXPECT_EQ(e.text(), QString());
    for (const double nenhuma : {1e300, std::nan("")}) {
        e.SetDateValue(nenhuma);
        EXPECT_TRUE(e.EmptyDate()) << nenhuma;
        EXPECT_FALSE(e.Data().isValid());
    }
}

TEST_F(EvDateEditTest, AoSairCompletaEMostraAData)
{
    TEvDateEdit e;
    int saidas = 0;
    QObject::connect(&e, &TEvDateEdit::Saiu, [&] { ++saidas; });
    entra(&e);
    e.setText(QStringLiteral("00/02/2024"));
    sai(&e);
    EXPECT_EQ(e.text(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(e.Data(), QDate(2024, 2, 29));
    EXPECT_EQ(e.DateText(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(e.TextoData(), QStringLiteral("29/02/2024"));
    EXPECT_EQ(saidas, 1);

    e.SetData(QDate(2025, 7, 4));
    EXPECT_EQ(e.text(), QStringLiteral("04/07/2025"));
    e.SetDateText(QStringLiteral("1/1/24"));
    EXPECT_EQ(e.Data(), QDate(2024, 1, 1));
}

TEST_F(EvDateEditTest, DataImpossivelERecusadaAVistaENuncaGuardada)
{
    for (const bool assumeDefault : {true, false}) {
        TEvDateEdit e;
        e.AssumeDefault = assumeDefault;
        int saidas = 0;
        QObject::connect(&e, &TEvDateEdit::Saiu, [&] { ++saidas; });
        entra(&e);
        e.setText(QStringLiteral("31/02/2024"));
        sai(&e);
        EXPECT_EQ(saidas, 0);
        EXPECT_TRUE(e.EmptyDate());
        EXPECT_EQ(e.TextoData(), QString());
        EXPECT_EQ(e.text(), QStringLiteral("31/02/2024"));
        // Visible: red text and the reason as the field's tip, until something else is typed.
        EXPECT_TRUE(e.Rejeitada());
        EXPECT_EQ(e.palette().color(QPalette::Text), QColor(Qt::red));
        EXPECT_EQ(e.toolTip(), TEvDateEdit::kDataInvalida);
        e.setText(QStringLiteral("28/02/2024"));
        EXPECT_FALSE(e.Rejeitada());
        EXPECT_EQ(e.toolTip(), QString());
        sai(&e);
        EXPECT_EQ(e.Data(), QDate(2024, 2, 28));
        EXPECT_EQ(saidas, 1);
    }
}

TEST_F(EvDateEditTest, SemAssumeDefaultRejeitaEFicaNoCampo)
{
    TEvDateEdit e;
    e.AssumeDefault = false;
    int erros = 0, saidas = 0;
    e.OnDateError = [&] { ++erros; };
    QObject::connect(&e, &TEvDateEdit::Saiu, [&] { ++saidas; });
    entra(&e);
    e.setText(QStringLiteral("00/02/2024"));
    sai(&e);
    EXPECT_EQ(erros, 1);
    EXPECT_EQ(saidas, 0);
    EXPECT_TRUE(e.EmptyDate());
    EXPECT_EQ(e.text(), QStringLiteral("00/02/2024"));
}

namespace {
// Types a text key by key, as the keyboard does.
void digita(QWidget* w, const QString& texto)
{
    for (const QChar c : texto) {
        const int tecla = c.isDigit() ? Qt::Key_0 + c.digitValue() : c == u'/' ? Qt::Key_Slash : c == u'.' ? Qt::Key_Period : Qt::Key_unknown;
        QKeyEvent p(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &p);
        QKeyEvent s(QEvent::KeyRelease, tecla, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &s);
    }
}

void cola(QWidget* w, const QString& texto)
{
    QGuiApplication::clipboard()->setText(texto);
    QKeyEvent p(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(w, &p);
}

struct CasoDigitado {
    const char* texto;
    bool colado;
    QDate data;   // invalid: refused
};
} // namespace

// Typed into a new field, or over a date already there, then left; whatever the machine's locale.
TEST_F(EvDateEditTest, DatasDigitadasOuColadas)
{
    const CasoDigitado casos[] = {
        {"01/03/2025", false, QDate(2025, 3, 1)},    // as the README writes it
        {"31/05/2025", false, QDate(2025, 5, 31)},
        {"01032025", false, QDate(2025, 3, 1)},      // digits only
        {"1/3/2025", false, QDate(2025, 3, 1)},      // one-digit day and month
        {"1/12/2025", false, QDate(2025, 12, 1)},
        {"15/3/2025", false, QDate(2025, 3, 15)},
        {"1/3/25", false, QDate(2025, 3, 1)},
        {"1.3.2025", false, QDate(2025, 3, 1)},      // a full stop stands for the separator
        {"5/3", false, QDate(2026, 3, 5)},           // the current year
        {"01/03/2025", true, QDate(2025, 3, 1)},     // pasted
        {"1/3/2025", true, QDate(2025, 3, 1)},
        {"01032025", true, QDate(2025, 3, 1)},
        {" 31-05-2025 ", true, QDate(2025, 5, 31)},
        {"31.05.25", true, QDate(2025, 5, 31)},
        {"31/02/2025", false, QDate()},              // impossible
        {"32/01/2025", false, QDate()},
        {"15/13/2025", false, QDate()},
        {"31/04/2025", true, QDate()},
        {"01/03/0320", false, QDate()},              // years out of range
        {"01/01/2100", false, QDate()},
        {"01/01/1899", true, QDate()},
    };
    for (const QLocale& maquina : {QLocale::c(), QLocale(QLocale::Portuguese, QLocale::Brazil), QLocale(QLocale::English, QLocale::UnitedStates)}) {
        QLocale::setDefault(maquina);
        for (const bool sobreData : {false, true}) {
            for (const CasoDigitado& c : casos) {
                const std::string nome = std::string(c.texto) + (c.colado ? " (colado)" : "") + (sobreData ? " sobre data" : "")
                                         + " " + maquina.name().toStdString();
                TEvDateEdit e;
                if (sobreData)
                    e.SetData(QDate(2024, 12, 25));
                entra(&e);
                if (c.colado)
                    cola(&e, QString::fromUtf8(c.texto));
                else
                    digita(&e, QString::fromUtf8(c.texto));
                sai(&e);
                if (c.data.isValid()) {
                    EXPECT_EQ(e.Data(), c.data) << nome << " -> " << e.text().toStdString();
                    EXPECT_EQ(e.text(), c.data.toString(QStringLiteral("dd/MM/yyyy"))) << nome;
                    EXPECT_FALSE(e.Rejeitada()) << nome;
                } else {
                    EXPECT_TRUE(e.EmptyDate()) << nome << " -> " << e.Data().toString(Qt::ISODate).toStdString();
                    EXPECT_TRUE(e.Rejeitada()) << nome;
                }
            }
        }
    }
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

TEST_F(EvDateEditTest, TeclaCAbreOCalendarioPeloBotao)
{
    TEvDateEdit e;
    e.SetShowButton(true);
    int cliques = 0;
    e.OnBtnClick = [&] { ++cliques; };
    QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
    QApplication::sendEvent(&e, &c);
    EXPECT_EQ(cliques, 1);
    EXPECT_FALSE(e.text().contains(u'c'));
    e.SetEnabledBtn(false);
    QApplication::sendEvent(&e, &c);
    EXPECT_EQ(cliques, 1);
}

TEST_F(EvDateEditTest, CalendarioMostraSeisSemanasEEntregaAData)
{
    TEvDateEdit e;
    e.SetSeparador(u'/');
    e.SetData(QDate(2024, 3, 15));
    TFrmDateEdCal* cal = TFrmDateEdCal::Instancia(false);
    EXPECT_EQ(cal, TFrmDateEdCal::Instancia(false));
    EXPECT_EQ(cal->size(), QSize(179, 131));
    cal->Prepara(&e);
    EXPECT_EQ(cal->Grade()->rowCount(), 7);
    EXPECT_EQ(cal->Grade()->columnCount(), 7);
    EXPECT_EQ(cal->DataDaCelula(1, 0), QDate(2024, 2, 25));
    EXPECT_EQ(cal->TextoCelula(1, 0), QStringLiteral("25"));
    EXPECT_EQ(cal->DataDaCelula(6, 6), QDate(2024, 4, 6));
    EXPECT_EQ(cal->TextoCelula(6, 6), QStringLiteral("6"));
    EXPECT_EQ(cal->Grade()->currentRow(), 3); // 15 March: third week
    EXPECT_EQ(cal->Grade()->currentColumn(), 5);
    EXPECT_TRUE(cal->TituloMes().endsWith(QStringLiteral("/2024")));
    EXPECT_TRUE(cal->TituloMes().at(0).isUpper());

    cal->DefineAtiva(QDate(2024, 4, 2)); // a day of the next month refills the grid
    EXPECT_EQ(cal->DataDaCelula(1, 0), QDate(2024, 3, 31));
    cal->DefineAtiva(QDate(2024, 2, 29));
    cal->MoveMes(120);
    EXPECT_EQ(cal->DataAtiva(), QDate(2034, 2, 28));
    cal->Escolhe();
    EXPECT_EQ(e.Data(), QDate(2034, 2, 28));
    EXPECT_EQ(e.text(), QStringLiteral("28/02/2034"));

    // Without a date the calendar opens on today.
    TEvDateEdit vazio;
    cal->Prepara(&vazio);
    EXPECT_EQ(cal->DataAtiva(), kHoje);
}
