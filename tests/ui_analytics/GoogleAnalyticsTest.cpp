/*
 * Tests the analytics client end to end: hits queued through TGoogleAnalytics are sent by a
 * background worker to a loopback double that records the requests. GetGoogleAnalytics gives the
 * client made from the INI settings, or none when they do not allow it; LiberaGoogleAnalytics ends
 * it and tells whether the queue was handled in time. Because sending is asynchronous, tests wait
 * for hits or release the client before reading them. The cases cover parameters and order,
 * excluded logins, the first-visit flag, failing endpoints and the limits of the queue.
 */
#include "Ambiente.h"

#include "data/Tdm.h"
#include "platform/rtl/IniFile.h"
#include "ui/GoogleAnalytics.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// The order counts: the first 22 names of a hit are compared with this list as it stands. Its size
// also tells proprios() where the event's own parameters begin, so a new common parameter must be
// added here at its place.
const QStringList kComuns{
    QStringLiteral("v"),    QStringLiteral("tid"), QStringLiteral("cid"),  QStringLiteral("uid"), QStringLiteral("ul"),
    QStringLiteral("sr"),   QStringLiteral("uap"), QStringLiteral("uapv"), QStringLiteral("uapa"), QStringLiteral("an"),
    QStringLiteral("ds"),   QStringLiteral("geoid"), QStringLiteral("de"), QStringLiteral("sd"),  QStringLiteral("gtm"),
    QStringLiteral("uaw"),  QStringLiteral("_s"),  QStringLiteral("sid"),  QStringLiteral("sct"), QStringLiteral("seg"),
    QStringLiteral("_ee"),  QStringLiteral("_ss"),
};

// The parameter names after the 22 common ones.
QStringList proprios(const AnalyticsHit& h)
{
    // A session_end hit has 23 names, so only "en" is left.
    return h.paramNames().mid(kComuns.size());
}

// The accents, the blanks and the "&" in the city make a wrong encoding show up in the checks of
// geoid.
const QString kLugar = QStringLiteral("cidade=São José & Cia\nestado=SC\npais=Brasil\n");

} // namespace

TEST(GoogleAnalytics, SessaoEnviaOsHitsEmOrdemComSeusParametros)
{
    AmbienteAnalytics a(kLugar + QStringLiteral("first_open=S\n"));
    const auto ga = GetGoogleAnalytics();
    ASSERT_TRUE(ga);
    ga->StartSession(QStringLiteral("TFrmPrincipalVelmorask"), QStringLiteral("Início"));
    ga->PageView(QStringLiteral("TfrmA"), QStringLiteral("Tela A"));
    // The value of obs holds the separators of a query string, so it comes back whole only if "="
    // and "&" are encoded.
    TParesNomeValor pares{{QStringLiteral("tipo"), QStringLiteral("Empenho")}, {QStringLiteral("obs"), QStringLiteral("a=b&c d")}};
    ga->Event(QStringLiteral("enviou"), pares);
    pares.clear(); // the hit keeps its own copy
    ga->Exception(QStringLiteral("falhou"), false);
    ga->Exception(QStringLiteral("caiu"), true);
    ga->ScreenView(QStringLiteral("Configurações"));
    ga->FormOpen(QStringLiteral("TfrmB"));
    ga->EndSession();
    // Eight calls make nine hits: with first_open=S, StartSession sends first_visit besides
    // session_start.
    ASSERT_TRUE(a.coleta.waitForHits(9));
    const QList<AnalyticsHit> hits = a.coleta.hits();
    // An assertion that ends the test, because the checks below index the list up to 8.
    ASSERT_EQ(hits.size(), 9);

    const QString cid = hits.at(0).param(QStringLiteral("cid"));
    // The client id is random, so only its form is checked: ten digits, the first from 1 to 7 and
    // the others from 0 to 8, then a dot and a number.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-7][0-8]{9}\\.\\d+$")).match(cid).hasMatch()) << cid.toStdString();
    for (int i = 0; i < hits.size(); ++i) {
        const AnalyticsHit& h = hits.at(i);
        SCOPED_TRACE(i);
        EXPECT_EQ(h.method, QStringLiteral("GET"));
        EXPECT_EQ(h.path, QStringLiteral("/g/collect"));
        EXPECT_EQ(h.paramNames().mid(0, kComuns.size()), kComuns);
        EXPECT_EQ(h.param(QStringLiteral("v")), QStringLiteral("2"));
        EXPECT_EQ(h.param(QStringLiteral("tid")), QStringLiteral("G-TESTE12345"));
        EXPECT_EQ(h.param(QStringLiteral("cid")), cid);
        // The session id is the part of the client id after the dot: for 1234567801.1700 it would
        // be 1700.
        EXPECT_EQ(h.param(QStringLiteral("sid")), cid.section(u'.', 1));
        // The counter starts at 1 and grows by one per hit, so this also proves that the hits
        // arrived in the order they were queued.
        EXPECT_EQ(h.param(QStringLiteral("seg")), QString::number(i + 1));
        EXPECT_EQ(h.param(QStringLiteral("uid")), QStringLiteral("JOAO"));
        EXPECT_EQ(h.param(QStringLiteral("ul")), QStringLiteral("pt-br"));
        // Joins the AnalyticsAppName written by secao() and the application version set in
        // Ambiente.cpp; a change to either must be repeated here.
        EXPECT_EQ(h.param(QStringLiteral("an")), QStringLiteral("e-Talvor 1.0.3.12"));
        EXPECT_EQ(h.param(QStringLiteral("ds")), QStringLiteral("app"));
        // A city holding "&" and blanks arrives whole; the blanks travel percent-encoded.
        EXPECT_EQ(h.param(QStringLiteral("geoid")), QStringLiteral("São José & Cia,SC,Brasil"));
        EXPECT_TRUE(h.query.contains(QStringLiteral("Jos%C3%A9%20%26%20Cia"))) << h.query.toStdString();
        EXPECT_EQ(h.param(QStringLiteral("de")), QStringLiteral("UTF-8"));
        // Colour depth and screen size depend on the machine running the tests, so only their form
        // is checked.
        EXPECT_TRUE(h.param(QStringLiteral("sd")).endsWith(QStringLiteral("-bits")));
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+x\\d+$")).match(h.param(QStringLiteral("sr"))).hasMatch());
        EXPECT_EQ(h.param(QStringLiteral("gtm")), QStringLiteral("2oeb90"));
        EXPECT_EQ(h.param(QStringLiteral("uaw")), QStringLiteral("0"));
        EXPECT_EQ(h.param(QStringLiteral("_s")), QStringLiteral("1"));
        EXPECT_EQ(h.param(QStringLiteral("sct")), QStringLiteral("1"));
        EXPECT_EQ(h.param(QStringLiteral("_ee")), QStringLiteral("1"));
        EXPECT_TRUE(QStringList({QStringLiteral("0"), QStringLiteral("1")}).contains(h.param(QStringLiteral("_ss"))));
        EXPECT_EQ(h.header("authority"), QByteArray("127.0.0.1"));
        EXPECT_EQ(h.header("accept-language"), QByteArray("pt-BR,pt;q=0.9,en-US;q=0.8,en;q=0.7"));
        EXPECT_EQ(h.header("sec-ch-ua"), QByteArray("\"e-Talvor\";v=\"1.0.3.12\""));
        EXPECT_EQ(h.header("sec-fetch-mode"), QByteArray("no-cors"));
        EXPECT_EQ(h.header("sec-fetch-site"), QByteArray("cross-site"));
    }

    const auto en = [&](int i) { return hits.at(i).param(QStringLiteral("en")); };
    EXPECT_EQ(en(0), QStringLiteral("session_start"));
    // The whole list is compared, so an extra, missing or misplaced parameter fails even if the
    // values below are right.
    EXPECT_EQ(proprios(hits.at(0)),
              (QStringList{QStringLiteral("en"), QStringLiteral("ep.user_city"), QStringLiteral("ep.user_region"),
                           QStringLiteral("ep.user_country"), QStringLiteral("ep.app_version"), QStringLiteral("ep.user_login")}));
    // The same three INI values that geoid joins with commas travel one by one here.
    EXPECT_EQ(hits.at(0).param(QStringLiteral("ep.user_city")), QStringLiteral("São José & Cia"));
    EXPECT_EQ(hits.at(0).param(QStringLiteral("ep.user_region")), QStringLiteral("SC"));
    EXPECT_EQ(hits.at(0).param(QStringLiteral("ep.user_country")), QStringLiteral("Brasil"));
    EXPECT_EQ(hits.at(0).param(QStringLiteral("ep.app_version")), QStringLiteral("1.0.3.12"));
    EXPECT_EQ(hits.at(0).param(QStringLiteral("ep.user_login")), QStringLiteral("JOAO"));

    EXPECT_EQ(en(1), QStringLiteral("first_visit"));
    EXPECT_EQ(proprios(hits.at(1)), (QStringList{QStringLiteral("en"), QStringLiteral("dl"), QStringLiteral("dt")}));
    // The two arguments of StartSession appear in first_visit, as location and title;
    // session_start does not carry them.
    EXPECT_EQ(hits.at(1).param(QStringLiteral("dl")), QStringLiteral("TFrmPrincipalVelmorask"));
    EXPECT_EQ(hits.at(1).param(QStringLiteral("dt")), QStringLiteral("Início"));

    EXPECT_EQ(en(2), QStringLiteral("page_view"));
    EXPECT_EQ(hits.at(2).param(QStringLiteral("dl")), QStringLiteral("TfrmA"));
    EXPECT_EQ(hits.at(2).param(QStringLiteral("dt")), QStringLiteral("Tela A"));

    EXPECT_EQ(en(3), QStringLiteral("enviou"));
    // Each pair's name gets the prefix "ep." and the pairs keep their order: tipo becomes ep.tipo.
    // Both are still there although the caller cleared its list after the call.
    EXPECT_EQ(proprios(hits.at(3)), (QStringList{QStringLiteral("en"), QStringLiteral("ep.tipo"), QStringLiteral("ep.obs")}));
    EXPECT_EQ(hits.at(3).param(QStringLiteral("ep.obs")), QStringLiteral("a=b&c d"));

    EXPECT_EQ(en(4), QStringLiteral("error"));
    EXPECT_EQ(hits.at(4).param(QStringLiteral("ep.description")), QStringLiteral("falhou"));
    EXPECT_EQ(hits.at(4).param(QStringLiteral("ep.fatal")), QStringLiteral("0"));
    EXPECT_EQ(en(5), QStringLiteral("error"));
    // A true flag travels as -1, not 1; false is 0. Both kinds of exception share the event name
    // "error", so this value alone tells them apart.
    EXPECT_EQ(hits.at(5).param(QStringLiteral("ep.fatal")), QStringLiteral("-1"));

    EXPECT_EQ(en(6), QStringLiteral("screen_view"));
    // The bare name from the settings, without the version that the common parameter "an" adds.
    EXPECT_EQ(hits.at(6).param(QStringLiteral("ep.app_name")), QStringLiteral("e-Talvor"));
    EXPECT_EQ(hits.at(6).param(QStringLiteral("ep.screen_name")), QStringLiteral("Configurações"));

    // A form opening: page view without a title, so no `dt`.
    EXPECT_EQ(en(7), QStringLiteral("page_view"));
    EXPECT_EQ(proprios(hits.at(7)), (QStringList{QStringLiteral("en"), QStringLiteral("dl")}));
    EXPECT_EQ(hits.at(7).param(QStringLiteral("dl")), QStringLiteral("TfrmB"));

    EXPECT_EQ(en(8), QStringLiteral("session_end"));
    EXPECT_EQ(proprios(hits.at(8)), QStringList{QStringLiteral("en")});
}

TEST(GoogleAnalytics, NadaVaiParaLoginEmBrancoOuMasterNemSemRede)
{
    struct Caso {
        QString login;
        bool online;
        bool envia;
    };
    // The login is trimmed before it is compared with MASTER, and case counts: " MASTER " is kept
    // out but "master" sends. The last two cases differ only in the connection.
    const Caso casos[] = {
        {QString(), true, false},
        {QStringLiteral("   "), true, false},
        {QStringLiteral("MASTER"), true, false},
        {QStringLiteral(" MASTER "), true, false},
        {QStringLiteral("master"), true, true},
        {QStringLiteral("JOAO"), false, false},
        {QStringLiteral("JOAO"), true, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.login.toStdString() + (c.online ? "" : " offline"));
        AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
        const bool online = c.online;
        // AmbienteAnalytics has just set an online computer and the login JOAO, so both must be
        // replaced after it is built.
        SetVerificaConexao([online] { return online; });
        ZOMP_Login = c.login;
        const auto ga = GetGoogleAnalytics();
        // A client exists even for an excluded login or without a connection: the hit is held
        // back, not the creation of the client.
        ASSERT_TRUE(ga);
        ga->PageView(QStringLiteral("TfrmTeste"), QStringLiteral("TfrmTeste"));
        ASSERT_TRUE(LiberaGoogleAnalytics()); // every queued hit handled
        const QList<AnalyticsHit> hits = a.coleta.hits();
        ASSERT_EQ(hits.size(), c.envia ? 1 : 0);
        if (c.envia) {
            EXPECT_EQ(hits.first().param(QStringLiteral("uid")), c.login);
        }
    }
}

TEST(GoogleAnalytics, DesligadoSemIdDePropriedadeOuSemUrlBase)
{
    struct Caso {
        const char* nome;
        QString secao; // %1: the double's base URL
    };
    // An id made of blanks counts as missing. A host name that only begins with 127. is refused
    // like other remote hosts over http, while the loopback address is accepted, as the last check
    // of this test shows.
    const Caso casos[] = {
        {"sem secao", QString()},
        {"sem nada", QStringLiteral("[analytics]\nAnalyticsAppName=e-Talvor\n")},
        {"sem id", QStringLiteral("[analytics]\nAnalyticsBaseURL=%1\n")},
        {"id em branco", QStringLiteral("[analytics]\nAnalyticsPropertyID=   \nAnalyticsBaseURL=%1\n")},
        {"sem url", QStringLiteral("[analytics]\nAnalyticsPropertyID=G-TESTE12345\n")},
        {"http para outro computador", QStringLiteral("[analytics]\nAnalyticsPropertyID=G-TESTE12345\n"
                                                      "AnalyticsBaseURL=http://coleta.exemplo.com.br\n")},
        {"nome que so comeca com 127.", QStringLiteral("[analytics]\nAnalyticsPropertyID=G-TESTE12345\n"
                                                       "AnalyticsBaseURL=http://127.attacker.example\n")},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Cases with %1 get an acceptable loopback URL, so what turns analytics off there is the
        // id and not the address. Nothing has to listen on that port, since no client is made.
        AmbienteAnalytics a(c.secao.contains(QStringLiteral("%1")) ? c.secao.arg(QStringLiteral("http://127.0.0.1:9")) : c.secao,
                            false);
        EXPECT_FALSE(GetGoogleAnalytics());
        // The INI file is left as it was: no analytics keys are written while analytics is off.
        EXPECT_FALSE(IniFile(a.inst.pasta() + QStringLiteral("ZOMP.INI")).ValueExists(QStringLiteral("analytics"), QStringLiteral("first_open")));
    }
    // The counter-check: without it the loop above would also pass if analytics were off in every
    // installation.
    AmbienteAnalytics a;
    EXPECT_TRUE(GetGoogleAnalytics()) << "with both settings analytics is on";
}

TEST(GoogleAnalytics, IdDePropriedadeVazioRecusaOHitSemEnfileirar)
{
    AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
    // Blanks count as no id. New() itself does not complain; the error comes with the first hit.
    const auto ga = TGoogleAnalytics::New(QStringLiteral("  "), QStringLiteral("JOAO"));
    // The message is checked too, so EXPECT_THROW would not be enough. The error is raised in the
    // calling thread, before the hit reaches the worker.
    try {
        ga->PageView(QStringLiteral("TfrmTeste"), QStringLiteral("TfrmTeste"));
        FAIL() << "no error";
    } catch (const EGoogleAnalytics& e) {
        EXPECT_EQ(e.Mensagem, QStringLiteral("Google Property ID \"TID\" não informado!"));
    }
    EXPECT_THROW(ga->StartSession(QString(), QString()), EGoogleAnalytics);
    // The same client, given an id, sends; the refused hits were never counted.
    TGoogleAnalytics::New(QStringLiteral("G-TESTE12345"), QStringLiteral("JOAO"))->PageView(QStringLiteral("x"), QString());
    ASSERT_TRUE(a.coleta.waitForHits(1));
    EXPECT_EQ(a.coleta.hits().first().param(QStringLiteral("seg")), QStringLiteral("1"));
}

TEST(GoogleAnalytics, PrimeiraVisitaPelaChaveFirstOpen)
{
    struct Caso {
        QString linha;     // first_open line in the file; empty: no key
        bool primeira;
    };
    // An absent key or exactly "S" means a first visit; a lower-case "s" does not.
    const Caso casos[] = {
        {QString(), true},
        {QStringLiteral("first_open=S\n"), true},
        {QStringLiteral("first_open=s\n"), false},
        {QStringLiteral("first_open=N\n"), false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.linha.toStdString());
        AmbienteAnalytics a(kLugar + c.linha);
        GetGoogleAnalytics()->StartSession(QStringLiteral("p"), QStringLiteral("t"));
        GetGoogleAnalytics()->StartSession(QStringLiteral("p"), QStringLiteral("t")); // the flag is consumed
        GetGoogleAnalytics()->EndSession();
        // Two starts and one end make three hits. A first visit adds one, right after the first
        // session_start, which is why it is inserted at index 1 below.
        const int esperados = c.primeira ? 4 : 3;
        ASSERT_TRUE(a.coleta.waitForHits(esperados));
        QStringList eventos;
        for (const AnalyticsHit& h : a.coleta.hits())
            eventos << h.param(QStringLiteral("en"));
        QStringList previstos{QStringLiteral("session_start"), QStringLiteral("session_start"), QStringLiteral("session_end")};
        if (c.primeira)
            previstos.insert(1, QStringLiteral("first_visit"));
        EXPECT_EQ(eventos, previstos);
        // With first_open=S the file still holds S afterwards: the flag was used up in the client,
        // not in the file. Only the case without a key finds a new "N".
        const IniFile ini(a.inst.pasta() + QStringLiteral("ZOMP.INI"));
        // Written only when absent, as "N", and never again.
        EXPECT_EQ(ini.ReadString(QStringLiteral("analytics"), QStringLiteral("first_open"), QString()),
                  c.linha.isEmpty() ? QStringLiteral("N") : c.linha.section(u'=', 1).trimmed());
    }
}

TEST(GoogleAnalytics, EnderecoQueFalhaNaoSegueOsProximosHits)
{
    struct Caso {
        const char* nome;
        int status;
        bool drop;
    };
    // The second case keeps status 200, so the cut connection is the only thing that goes wrong.
    const Caso casos[] = {{"500", 500, false}, {"conexao cortada", 200, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
        a.coleta.setStatus(c.status);
        a.coleta.setDrop(c.drop);
        const auto ga = GetGoogleAnalytics();
        for (int i = 0; i < 3; ++i)
            ga->PageView(QStringLiteral("TfrmTeste"), QString());
        ASSERT_TRUE(a.coleta.waitForHits(3));
        // The third request carries the count 3, so the worker neither stopped after a failure nor
        // sent an earlier hit again.
        EXPECT_EQ(a.coleta.hits().last().param(QStringLiteral("seg")), QStringLiteral("3"));
    }
}

TEST(GoogleAnalytics, FilaLimitadaEFimQueNaoEsperaOEnderecoPreso)
{
    AmbienteAnalytics a(QStringLiteral("first_open=N\n"));
    // Held before the first hit, so that the worker is surely stuck when the queue is filled.
    a.coleta.hold();
    const auto ga = GetGoogleAnalytics();
    ga->PageView(QStringLiteral("preso"), QString());
    ASSERT_TRUE(a.coleta.waitForHits(1)); // the worker now waits for the endpoint
    // Queuing returns at once while the endpoint holds; beyond the queue's size hits are dropped.
    const int mais = TGoogleAnalytics::kCapacidadeFila + 10;
    // The hit being sent has already left the queue, which is empty here. Of these calls
    // kCapacidadeFila find room and the last 10 are dropped without an error.
    for (int i = 0; i < mais; ++i)
        ga->PageView(QStringLiteral("fila"), QString());
    a.coleta.release();
    // The held hit plus a full queue. Waiting for them also empties the queue, so the next hit is
    // sure to find room.
    ASSERT_TRUE(a.coleta.waitForHits(1 + TGoogleAnalytics::kCapacidadeFila));
    ga->PageView(QStringLiteral("marca"), QString());
    ASSERT_TRUE(a.coleta.waitForHits(2 + TGoogleAnalytics::kCapacidadeFila));
    const QList<AnalyticsHit> hits = a.coleta.hits();
    // The marker was queued last and arrives last, with no surplus hit before it; this proves the
    // 10 were dropped and not merely late.
    ASSERT_EQ(hits.size(), 2 + TGoogleAnalytics::kCapacidadeFila);
    EXPECT_EQ(hits.last().param(QStringLiteral("dl")), QStringLiteral("marca"));

    // The end of the run waits a bounded time for a held endpoint, then lets go.
    a.coleta.hold();
    ga->PageView(QStringLiteral("preso"), QString());
    ASSERT_TRUE(a.coleta.waitForHits(3 + TGoogleAnalytics::kCapacidadeFila));
    QElapsedTimer relogio;
    relogio.start();
    // False: the worker was still waiting for the endpoint when the time ran out.
    EXPECT_FALSE(LiberaGoogleAnalytics());
    EXPECT_LT(relogio.elapsed(), 5000);
    // The lower bound shows that the client did wait for the worker before giving up; the 50 ms
    // allow for imprecise timers.
    EXPECT_GE(relogio.elapsed(), TGoogleAnalytics::kEsperaFinalMs - 50);
}
