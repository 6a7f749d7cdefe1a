// The weekly schedule read from the installation file, the minute tick with an injected clock, and
// the scheduled run against the court double: every unsent record of each entity, the notices,
// a run that blocks the next slot, a stopped or failed run.
#include "reporting/execucao/DmExecucaoOrcamentaria.h"
#include "tests/reporting_agenda/AgendaApoio.h"
#include "tests/reporting_execucao/AmbienteExecucao.h"
#include "tests/support/RespostaPerdidaTeste.h"
#include "tests/support/ui/TelaTeste.h"

#include <QDir>
#include <QFile>

#include <condition_variable>
#include <optional>
#include <mutex>
#include <thread>

using namespace agenda_teste;
using namespace execucao_teste;

namespace {
#define Q QStringLiteral

TEST(AgendaTest, OnlyExactCodesAndSlotsAreFlagged)
{
    struct Caso {
        const char* semana;
        const char* hora;
        QDateTime momento;
        bool agendado;
    };
    const Caso casos[] = {
        {"SEG;QUA;", "08:00;14:30;", Momento(0, 8, 0), true},    // Monday 08:00
        {"SEG;QUA;", "08:00;14:30;", Momento(2, 14, 30), true},  // Wednesday 14:30
        {"SEG;QUA;", "08:00;14:30;", Momento(0, 14, 30), true},
        {"SEG;QUA;", "08:00;14:30;", Momento(1, 8, 0), false},   // Tuesday
        {"SEG;QUA;", "08:00;14:30;", Momento(6, 8, 0), false},   // Sunday
        {"SEG;QUA;", "08:00;14:30;", Momento(0, 8, 1), false},   // the minute after
        {"SEG;QUA;", "08:00;14:30;", Momento(0, 7, 59), false},
        {"SEG;QUA;", "08:00;14:30;", Momento(0, 8, 30), false},
        {"seg;qua", "08:00;14:30", Momento(2, 14, 30), true},    // lower case, no final ";"
        {"SEG;", "8:00;", Momento(0, 8, 0), false},              // "8:00" is no slot
        {" SEG;", "08:00;", Momento(0, 8, 0), true},             // the whole text is trimmed first
        {"QUA; SEG;", "08:00;", Momento(0, 8, 0), false},        // a token is not trimmed
        {"SEG;", "08:00; 14:30;", Momento(0, 14, 30), false},
        {"SAB;", "23:30;", Momento(5, 23, 30), true},            // Saturday, the last slot
        {"DOM;", "00:00;", Momento(6, 0, 0), true},              // Sunday, the first slot
        {"", "08:00;", Momento(0, 8, 0), false},
        {"SEG;", "", Momento(0, 8, 0), false},
    };
    InstalacaoTeste inst;
    for (const Caso& c : casos) {
        inst.escreveIni(Q("[ETALVOR_CONFIG]\nEnvia_Semana=") + QString::fromUtf8(c.semana) + Q("\nEnvia_Hora=")
                        + QString::fromUtf8(c.hora) + u'\n');
        TCONFDB conf;
        EXPECT_EQ(conf.FAgendaEnvio.Agendado(c.momento), c.agendado)
            << c.semana << " / " << c.hora << " at " << c.momento.toString(Q("ddd dd/MM HH:mm")).toStdString();
    }
}

TEST(AgendaTest, WeekdayComesFromTheDateAndTheListsKeepTheirOrder)
{
    EXPECT_EQ(TAgenda::CodigoSemana(QDate(2026, 3, 7)), Q("SAB"));
    EXPECT_EQ(TAgenda::CodigoSemana(QDate(2026, 3, 8)), Q("DOM"));
    EXPECT_EQ(TAgenda::CodigoSemana(QDate(2026, 3, 9)), Q("SEG"));

    InstalacaoTeste inst;
    inst.escreveIni(Q("[ETALVOR_CONFIG]\nEnvia_Semana=qua;seg;XYZ;;\nEnvia_Hora=14:30;08:00;\n"));
    TCONFDB conf;
    EXPECT_EQ(conf.FAgendaEnvio.TextoSemana(), Q("SEG;QUA;"));
    EXPECT_EQ(conf.FAgendaEnvio.TextoHora(), Q("08:00;14:30;"));
    EXPECT_EQ(conf.FAgendaEnvio.Hora[47].codigo, Q("23:30"));

    // A changed file is read again by carregaConf; a missing one gives an empty schedule.
    inst.escreveIni(Q("[ETALVOR_CONFIG]\nEnvia_Semana=SEX;\n"));
    conf.carregaConf();
    EXPECT_EQ(conf.FAgendaEnvio.TextoSemana(), Q("SEX;"));
    EXPECT_EQ(conf.FAgendaEnvio.TextoHora(), QString());
    QFile::remove(ArquivoIniInstalacao());
    conf.carregaConf();
    EXPECT_EQ(conf.FAgendaEnvio.TextoSemana(), QString());
}

TEST(AgendaTest, UnreadableInstallationFileMeansNoRun)
{
    InstalacaoTeste inst;
    TdmMaquina central;
    SetDm(&central);
    TickSemBase t(Momento(0, 8, 0));
    // A folder where the file should be: it cannot be read.
    QFile::remove(ArquivoIniInstalacao());
    ASSERT_TRUE(QDir().mkpath(inst.pasta() + Q("ZOMP.INI")));
    t.envio.TimerAgTimer();
    EXPECT_FALSE(t.iniciou);
    EXPECT_TRUE(t.avisos.linhas.isEmpty());
    EXPECT_EQ(t.envio.Confdb.FAgendaEnvio.TextoSemana(), QString());
    SetDm(nullptr);
}

// Holds the court double's answers from its first request until released.
class Comporta {
public:
    explicit Comporta(LoopbackDouble& d)
        : duble(d)
    {
        d.setLogger([this](const QString&) {
            std::unique_lock trava(m);
            chegou = true;
            cv.notify_all();
            cv.wait(trava, [this] { return aberta; });
        });
    }
    bool EsperaChegar()
    {
        std::unique_lock trava(m);
        return cv.wait_for(trava, std::chrono::seconds(30), [this] { return chegou; });
    }
    ~Comporta()
    {
        Abre();
        duble.setLogger({});
    }
    void Abre()
    {
        std::lock_guard trava(m);
        aberta = true;
        cv.notify_all();
    }

private:
    LoopbackDouble& duble;
    std::mutex m;
    std::condition_variable cv;
    bool chegou = false;
    bool aberta = false;
};

class EnvioAgendadoTest : public ::testing::TestWithParam<DbMode> {
protected:
    EnvioAgendadoTest()
    {
        SetDm(&central);
        Agenda(Q("SEG;QUA;"), Q("08:00;14:30;"));
        envio.Base = [this] { return amb.db.params(); };
        envio.Agora = [this] { return agora; };
    }
    ~EnvioAgendadoTest() override
    {
        envio.Para();
        SetDm(nullptr);
    }

    // One tick at `quando`; true when it started a run.
    bool Tick(const QDateTime& quando)
    {
        agora = quando;
        const bool antes = envio.Enviando();
        envio.TimerAgTimer();
        return !antes && envio.Enviando();
    }
    // Waits for the end notice of the run going on: its success flag.
    bool EsperaFim()
    {
        std::optional<bool> fim;
        const auto ligacao = QObject::connect(&envio, &TEnvioAgendado::EnvioTerminado, [&](bool ok) { fim = ok; });
        EXPECT_TRUE(EsperaAte([&] { return fim.has_value(); }, 60000));
        QObject::disconnect(ligacao);
        return fim.value_or(false);
    }
    QString Enviou(const QString& tabela, const QString& chave)
    {
        const Row r = amb.cnx->selectOne(Q("SELECT ENVIOU FROM TCE_PROTOCOLO WHERE TABELA = :T AND CHAVE = :C "
                                           "ORDER BY PK_TCE_PROTOCOLO"),
                                         {{Q("T"), tabela}, {Q("C"), chave}});
        return r.isEmpty() ? Q("-") : dbvalue::toString(r.values.at(0));
    }
    QString LogEntidade(const QString& empresa)
    {
        QFile f(TDMExecucaoOrcamentaria::ArquivoLog(empresa));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // Entity 2 with one commitment of its own and its court code.
    void SegundaEntidade()
    {
        amb.court.addEntidade(Q("0102"), Q("amb-prod-0102"));
        amb.cnx->execute(Q("UPDATE TABEMPRESA SET CODLO_TCE = '0102', TOKEN_TCE = 'amb-prod-0102' WHERE EMPRESA = 2"));
        amb.cnx->execute(Q("INSERT INTO DESDIS (PK_DESDIS, DB, EMPRESA, EXTRA, FICHA, BALCO, PROJATIV, FK_TABPROGRAMA, "
                           "FK_TABFUNCAO, FK_TABSUBFUNCAO, FK_TABUNIDADE, FONINDUSO, FONGRUPO, FONCODIGO) VALUES "
                           "(200, 1, 2, 'N', 1, '331100000', '2012', 1, 1, 1, 1, '1', '500', '0000')"));
        amb.cnx->execute(Q("INSERT INTO TCEKV_TIPOACAO (PK_TCEKV_TIPOACAO, DB, EMPRESA, PROJATIV, FK_TABPROGRAMA, "
                           "FK_TABFUNCAO, FK_TABSUBFUNCAO, TIPOACAO, APENAS_ACAO) VALUES (3, 1, 2, '2012', 1, 1, 1, '5', 'N')"));
        amb.cnx->execute(Q("INSERT INTO DESPES (PK_DESPES, DB, FK_DESDIS, FK_DESFOR, PKEMP, NEMPG, DATAE, PRODU, VADEM, "
                           "CATEC_ANT2, TPEM, ELEMENTO) VALUES (5901, 1, 200, 10, 5901, 901, '2025-03-10', "
                           "'Material da câmara', 90.00, '3.3.90.30.01', 'OR', '30')"));
    }

    TdmMaquina central;
    Ambiente amb{GetParam(), Q("data/execucao_envio.sql")};
    AvisosTeste avisos;
    TEnvioAgendado envio{&avisos};
    QDateTime agora;
};

TEST_P(EnvioAgendadoTest, TickStartsARunOnlyInAFlaggedSlotOnTheBoundServer)
{
    EXPECT_FALSE(Tick(Momento(1, 8, 0)));  // Tuesday
    EXPECT_FALSE(Tick(Momento(0, 8, 1)));
    EXPECT_FALSE(Tick(Momento(2, 15, 0)));
    EXPECT_TRUE(amb.Documentos().isEmpty());
    EXPECT_EQ(avisos.linhas, QStringList(3, Q("icone")));

    // Another computer bound to the schedule, or a computer that is not the server: no run, no icon.
    avisos.linhas.clear();
    central.maquina = Q("OUTRA-MAQUINA");
    EXPECT_FALSE(Tick(Momento(0, 8, 0)));
    central.maquina = kMaquina;
    GravaChave(Q("ZOMP"), Q("Tipo"), Q("ESTACAO"));
    EXPECT_FALSE(Tick(Momento(0, 8, 0)));
    EXPECT_TRUE(avisos.linhas.isEmpty());

    // An edited schedule counts from the next tick: "8:00" never fires.
    GravaChave(Q("ZOMP"), Q("Tipo"), Q("SERVIDOR"));
    GravaChave(kSecaoAgenda, kChaveHora, Q("8:00;"));
    EXPECT_FALSE(Tick(Momento(0, 8, 0)));
    GravaChave(kSecaoAgenda, kChaveHora, Q("08:00;14:30;"));
    EXPECT_TRUE(Tick(Momento(2, 14, 30)));
    EXPECT_TRUE(EsperaFim());
    EXPECT_FALSE(envio.Enviando());
    EXPECT_FALSE(amb.Documentos().isEmpty());
}

TEST_P(EnvioAgendadoTest, RunSendsEveryUnsentRecordOfEachEntityWithItsNotices)
{
    SegundaEntidade();
    GravaChave(kSecaoAgenda, kChaveIntervalo, Q(" 0"));
    ASSERT_TRUE(Tick(Momento(0, 8, 0)));
    EXPECT_TRUE(EsperaFim());

    // Entity 1: every record not sent before was tried. The commitments, the reversal, the
    // liquidation and its reversal and the payment order's unsent parts took their receipts; the
    // records the court's checks refuse are in the entity's log.
    for (const auto& [tabela, chave] : std::vector<std::pair<QString, QString>>{
             {Q("DESPES"), Q("5001")}, {Q("DESPES"), Q("5002")}, {Q("DESPES"), Q("5003")}, {Q("DESPES"), Q("5201")},
             {Q("VIEWLIQ"), Q("6001")}, {Q("VIEWLIQ"), Q("6002")}, {Q("SUBORD"), Q("7101")}, {Q("SUBORD"), Q("7103")},
             {Q("DESPES"), Q("5901")}})
        EXPECT_EQ(Enviou(tabela, chave), Q("S")) << tabela.toStdString() << " " << chave.toStdString();
    const QString log = LogEntidade(Q("1"));
    for (const char* falha : {"Falha ao enviar Empenho 104!", "Falha ao enviar anulação de Empenho 401!",
                              "Falha ao enviar Empenho/Parcela 101/1 do Pagamento 16 !"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(falha))) << falha << "\n" << log.toStdString();
    EXPECT_EQ(Enviou(Q("DESPES"), Q("5004")), Q("-"));
    // Entity 2's commitment went with its own court code.
    QStringList unidades;
    for (const CourtRegistro& r : amb.court.registros())
        unidades.append(r.codigoUg);
    EXPECT_EQ(unidades.count(Q("0102")), 1);
    EXPECT_EQ(unidades.count(Q("0101")), 8);

    // The notices: the six steps of each entity in order, the hide after each entity, the end.
    QStringList esperadas;
    for (const QString& e : {Q("1"), Q("2")}) {
        for (const auto& [espera, balao] : std::vector<std::pair<QString, QString>>{
                 {Q("Enviando (Emp) Empresa: "), Q("Empenhos da Empresa: ")},
                 {Q("Enviando (Emp AN) Empresa: "), Q("Empenhos AN da Empresa: ")},
                 {Q("Enviando (Liq) Empresa: "), Q("Liquidações da Empresa: ")},
                 {Q("Enviando (Liq AN) Empresa: "), Q("Liquidações AN da Empresa: ")},
                 {Q("Enviando (Pag) Empresa: "), Q("Pagamentos da Empresa: ")},
                 {Q("Enviando (Pag AN) Empresa: "), Q("Pagamentos AN da Empresa: ")}}) {
            esperadas << Q("carregando|") + espera + e << Q("balao|Enviando Dados|") + balao + e;
        }
        esperadas << Q("oculta|Aguarde...");
    }
    esperadas << Q("oculta|Aguarde...") << Q("balao|Dados Enviados com sucesso|Aguarde o Proximo Agendamento");
    EXPECT_EQ(avisos.linhas.mid(1), esperadas);
    EXPECT_EQ(avisos.linhas.value(0), Q("icone"));

    // The next slot finds nothing left to send.
    const qsizetype antes = amb.Documentos().size();
    ASSERT_TRUE(Tick(Momento(0, 14, 30)));
    EXPECT_TRUE(EsperaFim());
    EXPECT_EQ(amb.Documentos().size(), antes);
}

// A commitment the court registers and whose answer is lost: the entity log names it and the run
// ends with a notice that the court may hold it, before its end notice.
TEST_P(EnvioAgendadoTest, LostAnswerIsInTheEntityLogAndInANoticeAtTheEnd)
{
    const TempoLeituraCurto tempo;
    GravaChave(kSecaoAgenda, kChaveIntervalo, Q(" 0"));
    amb.court.loseAnswers(Q("/execucaoorcamentaria/empenho/enviar"), LoopbackDouble::AnswerLoss::Stall);
    ASSERT_TRUE(Tick(Momento(0, 8, 0)));
    EXPECT_TRUE(EsperaFim());

    EXPECT_EQ(Enviou(Q("DESPES"), Q("5001")), Q("-"));
    const QString log = LogEntidade(Q("1"));
    const qsizetype bloco = log.indexOf(Q("Falha ao enviar Empenho 101!"));
    ASSERT_GE(bloco, 0) << log.toStdString();
    EXPECT_TRUE(DizQueOTribunalPodeTer(log.mid(bloco, log.indexOf(QString(110, u'*'), bloco) - bloco)));
    const QStringList baloes = avisos.Baloes();
    ASSERT_GE(baloes.size(), 2);
    EXPECT_TRUE(baloes[baloes.size() - 2].startsWith(Q("balao|Envio Automático: respostas não recebidas|")));
    EXPECT_TRUE(DizQueOTribunalPodeTer(baloes[baloes.size() - 2]));
    EXPECT_EQ(baloes.last(), Q("balao|Dados Enviados com sucesso|Aguarde o Proximo Agendamento"));
}

TEST_P(EnvioAgendadoTest, RunningSendBlocksTheNextSlotAndStopsBetweenRecords)
{
    Comporta comporta(amb.court);
    ASSERT_TRUE(Tick(Momento(0, 8, 0)));
    ASSERT_TRUE(comporta.EsperaChegar());
    // The run is still going on at the next flagged slot: that slot passes without a run.
    EXPECT_FALSE(Tick(Momento(0, 14, 30)));
    EXPECT_FALSE(Tick(Momento(2, 8, 0)));
    EXPECT_TRUE(envio.Enviando());

    // Asked to stop (as the program's end does), the run ends before its next record: the
    // interruption notice and a line in the entity's log, never the success balloon.
    envio.PedeParada();
    comporta.Abre();
    EXPECT_FALSE(EsperaFim());
    EXPECT_FALSE(envio.Enviando());
    EXPECT_LE(amb.court.registros().size(), 1);
    EXPECT_EQ(avisos.Baloes().last(), Q("balao|Envio Automático Interrompido|Verifique o log de envio automático"));
    EXPECT_FALSE(avisos.linhas.join(u'\n').contains(Q("Dados Enviados com sucesso")));
    EXPECT_TRUE(LogEntidade(Q("1")).contains(Q("Envio automático interrompido na empresa 1: envio parado antes do fim")))
        << LogEntidade(Q("1")).toStdString();

    // With the run over, the next flagged slot starts one again.
    EXPECT_TRUE(Tick(Momento(2, 8, 0)));
    EXPECT_TRUE(EsperaFim());
}

TEST_P(EnvioAgendadoTest, FailedRunEndsWithTheFailureNotice)
{
    // A database that cannot be opened: the run ends at once, cleaned up.
    envio.Base = [this] {
        ConnectionParams p = amb.db.params();
        p.database += Q(".ausente");
        return p;
    };
    ASSERT_TRUE(Tick(Momento(0, 8, 0)));
    EXPECT_FALSE(EsperaFim());
    EXPECT_FALSE(envio.Enviando());
    EXPECT_EQ(avisos.linhas.mid(avisos.linhas.size() - 2),
              (QStringList{Q("oculta|Aguarde..."), Q("balao|Envio Automático Interrompido|Verifique o log de envio automático")}));
    EXPECT_TRUE(amb.Documentos().isEmpty());

    // An installation without entities sends nothing and ends with the success balloon.
    envio.Base = [this] { return amb.db.params(); };
    amb.cnx->execute(Q("DELETE FROM TABEMPRESA"));
    avisos.linhas.clear();
    ASSERT_TRUE(Tick(Momento(2, 14, 30)));
    EXPECT_TRUE(EsperaFim());
    EXPECT_EQ(avisos.linhas, (QStringList{Q("icone"), Q("oculta|Aguarde..."),
                                          Q("balao|Dados Enviados com sucesso|Aguarde o Proximo Agendamento")}));
    EXPECT_TRUE(amb.Documentos().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Modos, EnvioAgendadoTest, ::testing::ValuesIn(TestDatabase::modes()),
                         [](const auto& info) { return DbModeName(info.param); });

} // namespace
